#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class Color3f;
class Str;

namespace ug {

class ColorMapper;
class ContourLines;
class ScalarSettingsPrivate;

// How a grid model shows one scalar result: value range, colour mapping, colour legend, contour lines,
// filtering of elements by value and node averaging. The settings read and write the result's display
// settings and colour legend, so a change shows at the model's next update of the visualization. Only
// settings handed out by a model are usable.
class ScalarSettings : public RefCountedObject
{
public:
    // Property texts "off", "all_items", "visible_items".
    enum AutoRangeMode : int
    {
        OFF = 0,
        ALL_ITEMS = 1,
        VISIBLE_ITEMS = 2
    };
    // Property texts "never", "auto", "always".
    enum LegendVisibilityMode : int
    {
        NEVER = 0,
        AUTO = 1,
        ALWAYS = 2
    };
    // Property texts "left", "right", "follow_layout".
    enum TickMarksPosition : int
    {
        LEFT = 0,
        RIGHT = 1,
        FOLLOW_LAYOUT = 2
    };
    // Property texts "above", "below".
    enum MarkerPosition : int
    {
        ABOVE = 0,
        BELOW = 1
    };

    // Unbound, with its own colour mapper and contour lines.
    ScalarSettings();
    ~ScalarSettings() override;

    // The legend range; (0, 1) until the model sets the automatic range.
    double rangeMinimum() const;
    double rangeMaximum() const;
    // Switches the automatic range off and rescales the legend levels to the range.
    void setRange(double min, double max);
    // ALL_ITEMS by default; a value outside the enumeration fails an assertion and changes nothing.
    AutoRangeMode autoRangeMode() const;
    void setAutoRangeMode(AutoRangeMode mode);

    // Only elements with values in the range are drawn; off by default, range (0, 0). Disabling keeps
    // the range.
    bool isFringesElementFilteringEnabled() const;
    double fringesElementFilteringVisibleRangeMinimum() const;
    double fringesElementFilteringVisibleRangeMaximum() const;
    void setFringesElementFilteringVisibleRange(double min, double max);
    void disableFringesElementFiltering();
    // Parts without the result are not drawn; false by default.
    bool filterUndefinedElements() const;
    void setFilterUndefinedElements(bool filter);

    // AUTO by default; values outside the enumeration change nothing.
    LegendVisibilityMode legendVisibilityMode() const;
    void setLegendVisibilityMode(LegendVisibilityMode mode);
    // White by default; an invalid colour fails an assertion and is stored.
    Color3f legendTextColor() const;
    void setLegendTextColor(const Color3f& color);
    Color3f legendLineColor() const;
    void setLegendLineColor(const Color3f& color);
    // Pixels; 1 and 25 by default.
    unsigned int legendLineWidth() const;
    void setLegendLineWidth(unsigned int width);
    unsigned int legendBarWidth() const;
    void setLegendBarWidth(unsigned int width);
    // False by default. Custom continuous colours of the colour mapper are placed again for the new
    // mapping while the mapper is continuous.
    bool logarithmicMapping() const;
    void setLogarithmicMapping(bool logarithmic);
    // Node-averaged values shown; false by default.
    bool nodeAveragedValues() const;
    void setNodeAveragedValues(bool nodeAveraged);
    // "" (the automatic title) by default; an empty title returns to the automatic one.
    Str customLegendTitle() const;
    void setCustomLegendTitle(const Str& title);

    // Custom colour boxes drawn with the legend; none by default. An index must be below
    // colorMarkerCount().
    void addColorMarker(MarkerPosition position, const Color3f& color, const Str& description);
    void clearColorMarkers();
    size_t colorMarkerCount() const;
    MarkerPosition colorMarkerPosition(size_t index) const;
    Color3f colorMarkerColor(size_t index) const;
    Str colorMarkerDescription(size_t index) const;
    // 25.0 and 8.0 by default.
    float colorMarkerBoxHeight() const;
    void setColorMarkerBoxHeight(float height);
    float colorMarkerVerticalMargin() const;
    void setColorMarkerVerticalMargin(float margin);

    // 'g' and -1 (automatic) by default; each setter keeps the other value.
    char numericFormat() const;
    void setNumericFormat(char format);
    int numericPrecision() const;
    void setNumericPrecision(int precision);
    // Labels show value * firstDegreeFactor + constant; 0.0 and 1.0 by default.
    double numericScalingConstant() const;
    double numericScalingFirstDegreeFactor() const;
    void setNumericScaling(double constant, double firstDegreeFactor);

    bool forceTickMarkLinesToCoverLegend() const;
    void setForceTickMarkLinesToCoverLegend(bool force);
    bool drawLegendWithMinimumValueOnTop() const;
    void setDrawLegendWithMinimumValueOnTop(bool minimumOnTop);
    // True by default.
    bool skipOverlappingTickMarkLabels() const;
    void setSkipOverlappingTickMarkLabels(bool skip);
    // NEVER by default; values outside the enumeration change nothing.
    LegendVisibilityMode aboveBelowRangeColorMarkerVisibilityMode() const;
    void setAboveBelowRangeColorMarkerVisibilityMode(LegendVisibilityMode mode);
    // FOLLOW_LAYOUT by default; values outside the enumeration change nothing.
    TickMarksPosition tickMarksPosition() const;
    void setTickMarksPosition(TickMarksPosition position);
    // A zero-width range drawn in one colour; off by default. color (optional) receives the colour
    // while the mode is on.
    bool isSingleColorZeroRangeModeEnabled(Color3f* color) const;
    void setSingleColorZeroRangeMode(const Color3f& color);
    void disableSingleColorZeroRangeMode();
    // True and false by default.
    bool forceUniformTickMarkSpacing() const;
    void setForceUniformTickMarkSpacing(bool force);
    bool forceUniformTextureLevels() const;
    void setForceUniformTextureLevels(bool force);

    // Never null; made with the settings.
    ColorMapper* colorMapper();
    const ColorMapper* colorMapper() const;
    ContourLines* contourLines();
    const ContourLines* contourLines() const;

    ScalarSettingsPrivate* internal_private();
    const ScalarSettingsPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<ScalarSettingsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
