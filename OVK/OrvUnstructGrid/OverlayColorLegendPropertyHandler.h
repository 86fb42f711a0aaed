#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ScalarSettings;
class OverlayColorLegendPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct OverlayColorLegendPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_RESULT_ID = 0,
        TEXT_COLOR,
        LINE_COLOR,
        VISIBILITY_MODE,
        COLOR_MARKER_POSITIONS,
        COLOR_MARKER_COLORS,
        COLOR_MARKER_DESCRIPTIONS,
        CUSTOM_LEGEND_TITLE,
        NUMERIC_FORMAT,
        NUMERIC_PRECISION,
        USER_SCALING_FIRST_DEGREE,
        USER_SCALING_CONSTANT,
        FORCE_UNIFORM_LEVEL_SPACING,
        ABOVE_BELOW_RANGE_MARKER_MODE,
        COLOR_MARKER_BOX_HEIGHT,
        COLOR_MARKER_VERTICAL_MARGIN,
        FORCE_TICKMARKS_OVER_LEGEND,
        TICKMARKS_POSITION,
        VISIBLE
    };
};

// The property set of class type "overlay_color_legend": the colour legend of one scalar result. The
// handler works on the very set it is given and keeps it alive; the set is bound to its result by
// "context_result_id".
class OverlayColorLegendPropertyHandler
    : public ResultPropertyHandlerBase<OverlayColorLegendPropertyHandlerKeys, OverlayColorLegendPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit OverlayColorLegendPropertyHandler(PropertySet* propSet);

    // Applies the keys present to the legend of settings (not null, asserted); colour markers are appended
    // when the three marker arrays are present and of one length. Values of another type than their key's,
    // and values the settings would refuse, are skipped with a warning; the rest applies.
    void applyToScalarSettings(ScalarSettings* settings) const;
    // Writes the legend of settings into the set (not the context, never "visible"): the marker keys only
    // when there are markers, the custom title only when it is not empty.
    void buildProperties(const ScalarSettings& settings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<OverlayColorLegendPropertyHandlerKeys,
    OverlayColorLegendPropertyHandlerPrivate>;
extern template class ResultPropertyHandlerBase<OverlayColorLegendPropertyHandlerKeys,
    OverlayColorLegendPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
