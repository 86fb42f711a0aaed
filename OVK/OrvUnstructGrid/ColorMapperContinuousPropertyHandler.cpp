#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"

namespace orv {
namespace ug {

class ColorMapperContinuousPropertyHandlerPrivate
    : public PropertyHandlerRecord<ColorMapperContinuousPropertyHandlerPrivate, 10>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ColorMapperContinuousPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ColorMapperContinuous::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ColorMapperContinuousPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ColorMapperContinuous::CONTEXT_RESULT_ID;
        case Keys::RANGE_MIN: return XQFxPC_ColorMapperContinuous::RANGE_MIN;
        case Keys::RANGE_MAX: return XQFxPC_ColorMapperContinuous::RANGE_MAX;
        case Keys::COLOR_SCHEME: return XQFxPC_ColorMapperContinuous::COLOR_SCHEME;
        case Keys::LOGARITHMIC_SCALE: return XQFxPC_ColorMapperContinuous::LOGARITHMIC_SCALE;
        case Keys::COLORS_AT_VALUES: return XQFxPC_ColorMapperContinuous::COLORS_AT_VALUES;
        case Keys::ABOVE_RANGE_COLOR: return XQFxPC_ColorMapperContinuous::ABOVE_RANGE_COLOR;
        case Keys::BELOW_RANGE_COLOR: return XQFxPC_ColorMapperContinuous::BELOW_RANGE_COLOR;
        case Keys::UNDEFINED_COLOR: return XQFxPC_ColorMapperContinuous::UNDEFINED_COLOR;
        case Keys::UNDEFINED_OPACITY: return XQFxPC_ColorMapperContinuous::UNDEFINED_OPACITY;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

ColorMapperContinuousPropertyHandler::ColorMapperContinuousPropertyHandler(PropertySet* propSet)
    : m_pimpl(new ColorMapperContinuousPropertyHandlerPrivate(propSet))
{
}

ColorMapperContinuousPropertyHandler::~ColorMapperContinuousPropertyHandler()
{
}

Str ColorMapperContinuousPropertyHandler::propertySetClassType()
{
    return ColorMapperContinuousPropertyHandlerPrivate::propertySetClassType();
}

bool ColorMapperContinuousPropertyHandler::isValidPropertySet(const PropertySet& propSet)
{
    return ColorMapperContinuousPropertyHandlerPrivate::isValidPropertySet(propSet);
}

Variant ColorMapperContinuousPropertyHandler::propertyValue(PropertyKey key) const
{
    return m_pimpl->propertyValue(key);
}

void ColorMapperContinuousPropertyHandler::setPropertyValue(PropertyKey key, Variant data)
{
    m_pimpl->setPropertyValue(key, data);
}

bool ColorMapperContinuousPropertyHandler::decodeContext(int* resultId) const
{
    ZRF_ASSERT_RETURN_VALUE(resultId, false);
    return PropertyHandlerContext::decodeResultId(m_pimpl->propertySet(), m_pimpl->keys()[CONTEXT_RESULT_ID], resultId);
}

void ColorMapperContinuousPropertyHandler::encodeContext(int resultId)
{
    setPropertyValue(CONTEXT_RESULT_ID, Variant(resultId));
}

} // namespace ug
} // namespace orv
