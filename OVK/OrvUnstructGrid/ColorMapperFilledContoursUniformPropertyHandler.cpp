#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"

namespace orv {
namespace ug {

class ColorMapperFilledContoursUniformPropertyHandlerPrivate
    : public PropertyHandlerRecord<ColorMapperFilledContoursUniformPropertyHandlerPrivate, 11>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ColorMapperFilledContoursUniformPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ColorMapperFilledContoursUniform::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ColorMapperFilledContoursUniformPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ColorMapperFilledContoursUniform::CONTEXT_RESULT_ID;
        case Keys::RANGE_MIN: return XQFxPC_ColorMapperFilledContoursUniform::RANGE_MIN;
        case Keys::RANGE_MAX: return XQFxPC_ColorMapperFilledContoursUniform::RANGE_MAX;
        case Keys::COLOR_SCHEME: return XQFxPC_ColorMapperFilledContoursUniform::COLOR_SCHEME;
        case Keys::LOGARITHMIC_SCALE: return XQFxPC_ColorMapperFilledContoursUniform::LOGARITHMIC_SCALE;
        case Keys::NUM_COLORS: return XQFxPC_ColorMapperFilledContoursUniform::NUM_COLORS;
        case Keys::LEVEL_COLORS: return XQFxPC_ColorMapperFilledContoursUniform::LEVEL_COLORS;
        case Keys::ABOVE_RANGE_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::ABOVE_RANGE_COLOR;
        case Keys::BELOW_RANGE_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::BELOW_RANGE_COLOR;
        case Keys::UNDEFINED_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_COLOR;
        case Keys::UNDEFINED_OPACITY: return XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_OPACITY;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

ColorMapperFilledContoursUniformPropertyHandler::ColorMapperFilledContoursUniformPropertyHandler(PropertySet* propSet)
    : m_pimpl(new ColorMapperFilledContoursUniformPropertyHandlerPrivate(propSet))
{
}

ColorMapperFilledContoursUniformPropertyHandler::~ColorMapperFilledContoursUniformPropertyHandler()
{
}

Str ColorMapperFilledContoursUniformPropertyHandler::propertySetClassType()
{
    return ColorMapperFilledContoursUniformPropertyHandlerPrivate::propertySetClassType();
}

bool ColorMapperFilledContoursUniformPropertyHandler::isValidPropertySet(const PropertySet& propSet)
{
    return ColorMapperFilledContoursUniformPropertyHandlerPrivate::isValidPropertySet(propSet);
}

Variant ColorMapperFilledContoursUniformPropertyHandler::propertyValue(PropertyKey key) const
{
    return m_pimpl->propertyValue(key);
}

void ColorMapperFilledContoursUniformPropertyHandler::setPropertyValue(PropertyKey key, Variant data)
{
    m_pimpl->setPropertyValue(key, data);
}

bool ColorMapperFilledContoursUniformPropertyHandler::decodeContext(int* resultId) const
{
    ZRF_ASSERT_RETURN_VALUE(resultId, false);
    return PropertyHandlerContext::decodeResultId(m_pimpl->propertySet(), m_pimpl->keys()[CONTEXT_RESULT_ID], resultId);
}

void ColorMapperFilledContoursUniformPropertyHandler::encodeContext(int resultId)
{
    setPropertyValue(CONTEXT_RESULT_ID, Variant(resultId));
}

} // namespace ug
} // namespace orv
