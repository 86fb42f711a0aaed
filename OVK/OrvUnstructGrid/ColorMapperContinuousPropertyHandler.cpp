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

template class PropertyHandlerBase<ColorMapperContinuousPropertyHandlerKeys,
                                   ColorMapperContinuousPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<ColorMapperContinuousPropertyHandlerKeys,
                                         ColorMapperContinuousPropertyHandlerPrivate>;

ColorMapperContinuousPropertyHandler::ColorMapperContinuousPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new ColorMapperContinuousPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv
