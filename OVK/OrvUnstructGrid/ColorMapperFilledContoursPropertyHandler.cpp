#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContours.h"

namespace orv {
namespace ug {

class ColorMapperFilledContoursPropertyHandlerPrivate
    : public PropertyHandlerRecord<ColorMapperFilledContoursPropertyHandlerPrivate, 9>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ColorMapperFilledContoursPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ColorMapperFilledContours::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ColorMapperFilledContoursPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ColorMapperFilledContours::CONTEXT_RESULT_ID;
        case Keys::COLOR_SCHEME: return XQFxPC_ColorMapperFilledContours::COLOR_SCHEME;
        case Keys::LOGARITHMIC_SCALE: return XQFxPC_ColorMapperFilledContours::LOGARITHMIC_SCALE;
        case Keys::LEVEL_VALUES: return XQFxPC_ColorMapperFilledContours::LEVEL_VALUES;
        case Keys::LEVEL_COLORS: return XQFxPC_ColorMapperFilledContours::LEVEL_COLORS;
        case Keys::ABOVE_RANGE_COLOR: return XQFxPC_ColorMapperFilledContours::ABOVE_RANGE_COLOR;
        case Keys::BELOW_RANGE_COLOR: return XQFxPC_ColorMapperFilledContours::BELOW_RANGE_COLOR;
        case Keys::UNDEFINED_COLOR: return XQFxPC_ColorMapperFilledContours::UNDEFINED_COLOR;
        case Keys::UNDEFINED_OPACITY: return XQFxPC_ColorMapperFilledContours::UNDEFINED_OPACITY;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

ColorMapperFilledContoursPropertyHandler::ColorMapperFilledContoursPropertyHandler(PropertySet* propSet)
    : m_pimpl(new ColorMapperFilledContoursPropertyHandlerPrivate(propSet))
{
}

ColorMapperFilledContoursPropertyHandler::~ColorMapperFilledContoursPropertyHandler()
{
}

Str ColorMapperFilledContoursPropertyHandler::propertySetClassType()
{
    return ColorMapperFilledContoursPropertyHandlerPrivate::propertySetClassType();
}

bool ColorMapperFilledContoursPropertyHandler::isValidPropertySet(const PropertySet& propSet)
{
    return ColorMapperFilledContoursPropertyHandlerPrivate::isValidPropertySet(propSet);
}

Variant ColorMapperFilledContoursPropertyHandler::propertyValue(PropertyKey key) const
{
    return m_pimpl->propertyValue(key);
}

void ColorMapperFilledContoursPropertyHandler::setPropertyValue(PropertyKey key, Variant data)
{
    m_pimpl->setPropertyValue(key, data);
}

bool ColorMapperFilledContoursPropertyHandler::decodeContext(int* resultId) const
{
    ZRF_ASSERT_RETURN_VALUE(resultId, false);
    return PropertyHandlerContext::decodeResultId(m_pimpl->propertySet(), m_pimpl->keys()[CONTEXT_RESULT_ID], resultId);
}

void ColorMapperFilledContoursPropertyHandler::encodeContext(int resultId)
{
    setPropertyValue(CONTEXT_RESULT_ID, Variant(resultId));
}

} // namespace ug
} // namespace orv
