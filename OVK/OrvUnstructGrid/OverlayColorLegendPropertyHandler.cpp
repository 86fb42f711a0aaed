#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_OverlayColorLegend.h"

namespace orv {
namespace ug {

class OverlayColorLegendPropertyHandlerPrivate
    : public PropertyHandlerRecord<OverlayColorLegendPropertyHandlerPrivate, 19>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = OverlayColorLegendPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_OverlayColorLegend::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = OverlayColorLegendPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_OverlayColorLegend::CONTEXT_RESULT_ID;
        case Keys::TEXT_COLOR: return XQFxPC_OverlayColorLegend::TEXT_COLOR;
        case Keys::LINE_COLOR: return XQFxPC_OverlayColorLegend::LINE_COLOR;
        case Keys::VISIBILITY_MODE: return XQFxPC_OverlayColorLegend::VISIBILITY_MODE;
        case Keys::COLOR_MARKER_POSITIONS: return XQFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS;
        case Keys::COLOR_MARKER_COLORS: return XQFxPC_OverlayColorLegend::COLOR_MARKER_COLORS;
        case Keys::COLOR_MARKER_DESCRIPTIONS: return XQFxPC_OverlayColorLegend::COLOR_MARKER_DESCRIPTIONS;
        case Keys::CUSTOM_LEGEND_TITLE: return XQFxPC_OverlayColorLegend::CUSTOM_LEGEND_TITLE;
        case Keys::NUMERIC_FORMAT: return XQFxPC_OverlayColorLegend::NUMERIC_FORMAT;
        case Keys::NUMERIC_PRECISION: return XQFxPC_OverlayColorLegend::NUMERIC_PRECISION;
        case Keys::USER_SCALING_FIRST_DEGREE: return XQFxPC_OverlayColorLegend::USER_SCALING_FIRST_DEGREE;
        case Keys::USER_SCALING_CONSTANT: return XQFxPC_OverlayColorLegend::USER_SCALING_CONSTANT;
        case Keys::FORCE_UNIFORM_LEVEL_SPACING: return XQFxPC_OverlayColorLegend::FORCE_UNIFORM_LEVEL_SPACING;
        case Keys::ABOVE_BELOW_RANGE_MARKER_MODE: return XQFxPC_OverlayColorLegend::ABOVE_BELOW_RANGE_MARKER_MODE;
        case Keys::COLOR_MARKER_BOX_HEIGHT: return XQFxPC_OverlayColorLegend::COLOR_MARKER_BOX_HEIGHT;
        case Keys::COLOR_MARKER_VERTICAL_MARGIN: return XQFxPC_OverlayColorLegend::COLOR_MARKER_VERTICAL_MARGIN;
        case Keys::FORCE_TICKMARKS_OVER_LEGEND: return XQFxPC_OverlayColorLegend::FORCE_TICKMARKS_OVER_LEGEND;
        case Keys::TICKMARKS_POSITION: return XQFxPC_OverlayColorLegend::TICKMARKS_POSITION;
        case Keys::VISIBLE: return XQFxPC_OverlayColorLegend::VISIBLE;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

template class PropertyHandlerBase<OverlayColorLegendPropertyHandlerKeys, OverlayColorLegendPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<OverlayColorLegendPropertyHandlerKeys,
                                         OverlayColorLegendPropertyHandlerPrivate>;

OverlayColorLegendPropertyHandler::OverlayColorLegendPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new OverlayColorLegendPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv
