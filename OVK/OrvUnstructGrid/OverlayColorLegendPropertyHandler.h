#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class OverlayColorLegendPropertyHandlerPrivate;

// The property set of class type "overlay_color_legend": the colour legend of one scalar result. The
// handler works on the very set it is given and keeps it alive; the set is bound to its result by
// "context_result_id".
class OverlayColorLegendPropertyHandler
{
public:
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

    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit OverlayColorLegendPropertyHandler(PropertySet* propSet);
    ~OverlayColorLegendPropertyHandler();
    OverlayColorLegendPropertyHandler(const OverlayColorLegendPropertyHandler&) = delete;
    OverlayColorLegendPropertyHandler& operator=(const OverlayColorLegendPropertyHandler&) = delete;

    // "overlay_color_legend".
    static Str propertySetClassType();
    // True when the set's class type equals propertySetClassType() exactly; no key is looked at.
    static bool isValidPropertySet(const PropertySet& propSet);

    // The value under the key's keyword; invalid when absent.
    Variant propertyValue(PropertyKey key) const;
    // Stores data (of the key's value type, asserted) under the key's keyword.
    void setPropertyValue(PropertyKey key, Variant data);

    // The result id of "context_result_id" into *resultId (not null, asserted); false, with *resultId
    // kept, when the key is absent or not an int.
    bool decodeContext(int* resultId) const;
    void encodeContext(int resultId);

private:
    internal::PimplPointerHolder<OverlayColorLegendPropertyHandlerPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
