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

template class PropertyHandlerBase<ColorMapperFilledContoursPropertyHandlerKeys,
                                   ColorMapperFilledContoursPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<ColorMapperFilledContoursPropertyHandlerKeys,
                                         ColorMapperFilledContoursPropertyHandlerPrivate>;

ColorMapperFilledContoursPropertyHandler::ColorMapperFilledContoursPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new ColorMapperFilledContoursPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv
