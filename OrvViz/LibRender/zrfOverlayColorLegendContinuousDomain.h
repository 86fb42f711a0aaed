#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfShownText.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfOverlayItem.h"

#include <functional>
#include <vector>

namespace zrf {

class Font;
class MatrixState;
class RenderStateTextureBindings;
class RenderStateTextureMapping_FF;
class ScalarMapperContinuousDomain;
class ShaderProgram;
class TextDrawer;

// Layout of one continuous colour legend for one draw or pick call, in pixels of the legend's own
// rectangle (origin lower left, y up).
struct OverlayColorLegendContinuousDomainLayoutInfo
{
    struct Rect
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    OverlayColorLegendContinuousDomainLayoutInfo(const Vec2i& position, const Vec2ui& size, OverlayItem::LayoutCorner corner)
        : position(position), size(size), layoutCorner(corner)
    {
    }

    float charHeight = 0.0f;       // height of the tick marks font's 'A'
    float lineSpacing = 0.0f;      // 1.5 x charHeight
    float titleCharHeight = 0.0f;  // height of the title font's 'A'
    float titleLineSpacing = 0.0f; // 1.5 x titleCharHeight
    Vec2f margins;
    float tickStartX = 0.0f;
    float tickEndX = 0.0f; // end of a tick line on the label side
    float x0 = 0.0f;       // left edge of the bar
    float x1 = 0.0f;       // right edge of the bar
    Rect legendRect;       // x is always the border margin; y and height are the bar's
    Vec2i position;
    Vec2ui size;
    ref<Array<double>> tickPixelPos; // y of every tick; null when there is no bar or no tick
    std::vector<float> markerPos;    // centre y of every custom marker box
    OverlayItem::LayoutCorner layoutCorner;
};

// Colour legend of a scalar result: a vertical bar textured from a scalar mapper's colour-bar
// texture, tick marks with numeric labels, a title of one or more lines above the bar, optional
// custom markers (coloured boxes stacked above or below the bar) and free labels. Everything is
// copied from the mapper at set-up time; set the legend up again when the mapper changes.
class OverlayColorLegendContinuousDomain : public OverlayItem
{
public:
    enum TickMarksPosition
    {
        TICKMARKS_LEFT = 0,         // labels left of the bar, bar at the right edge
        TICKMARKS_RIGHT = 1,        // bar at the left edge, labels right of it
        TICKMARKS_FOLLOW_LAYOUT = 2 // left in the right-hand corners, right otherwise
    };

    enum MarkerPosition
    {
        MARKER_ABOVE = 0,
        MARKER_BELOW = 1 // any value other than MARKER_ABOVE counts as below
    };

    // font: title and tick marks font; must be non-null and loaded. Priority 10.
    explicit OverlayColorLegendContinuousDomain(Font* font);
    ~OverlayColorLegendContinuousDomain() override;

    Vec2ui sizeHint() override;
    Vec2ui maximumSize() override;
    // Width 100; height for the title lines and markers.
    Vec2ui minimumSize() override;

    void render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;
    void renderSoftware(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;
    // True strictly inside the colour bar; labels, title and markers are not pickable.
    bool pick(int x, int y, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;

    // Draws everything; software selects the fixed-function pipeline. Nothing for an empty size.
    virtual void render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner, bool software);

    // Bar texture and ticks from the mapper (its tick hint, else the two range ends).
    void setupFromScalarMapper(const ScalarMapperContinuousDomain* scalarMapper);
    // Explicit tick values in mapper values, kept in the given order.
    void setTickValues(const Array<double>& tickValues, const ScalarMapperContinuousDomain* scalarMapper);
    // Ticks at nice numbers of the shown (scaled) values, about numTicks intervals; a degenerate
    // range or numTicks 0 leaves the ticks unchanged.
    void setupNiceNumbersTickmarks(unsigned int numTicks, const ScalarMapperContinuousDomain* scalarMapper);
    // As above with decades (or nice steps of decades); also unchanged when the range starts below 1e-40.
    void setupNiceNumbersTickmarksLogarithmic(unsigned int numTicks, const ScalarMapperContinuousDomain* scalarMapper);
    // 1, 2, 5 or 10 times a power of ten, the smallest not below x; 0 for x <= 0.
    double niceNumber(double x) const;
    // At least two ticks, the first equal to the last.
    bool zeroRangeLegend() const;

    const Array<double>& tickValues() const { return m_tickValues; }
    const Array<double>& tickValuesNormalized() const { return m_tickValuesNormalized; }
    // Per tick, whether its label was placed by the last setupTextDrawer().
    const std::vector<bool>& tickLabelsDrawn() const { return m_tickLabelDrawn; }

    void setSizeHint(const Vec2ui& size) { m_sizeHint = size; }
    void setTextColor(const Color3f& color) { m_textColor = color; }
    const Color3f& textColor() const { return m_textColor; }
    void setLineColor(const Color3f& color) { m_lineColor = color; }
    const Color3f& lineColor() const { return m_lineColor; }
    void setLineWidth(int width) { m_lineWidth = width; }
    int lineWidth() const { return m_lineWidth; }
    void setLegendBarWidth(unsigned int width) { m_legendBarWidth = width; }
    unsigned int legendBarWidth() const { return m_legendBarWidth; }
    void setShowTickmarkLabels(bool show) { m_showTickmarkLabels = show; }
    bool showTickmarkLabels() const { return m_showTickmarkLabels; }
    // The most digits a label shows: all a double holds (17 significant digits).
    static constexpr int MAX_NUMERIC_PRECISION = 17;
    // Format character and precision of String::number(); precision -1 keeps the default, and a precision above
    // MAX_NUMERIC_PRECISION is held to it.
    void setNumericFormat(char format) { m_numericFormat = format; }
    char numericFormat() const { return m_numericFormat; }
    void setNumericPrecision(int precision) { m_numericPrecision = precision > MAX_NUMERIC_PRECISION ? MAX_NUMERIC_PRECISION : precision; }
    int numericPrecision() const { return m_numericPrecision; }
    void setMarkerBoxHeight(float height) { m_markerBoxHeight = height; }
    float markerBoxHeight() const { return m_markerBoxHeight; }
    void setMarkerVerticalMargin(float margin) { m_markerVerticalMargin = margin; }
    float markerVerticalMargin() const { return m_markerVerticalMargin; }
    // Shown instead of every tick number; empty switches the override off.
    void setOverrideTickMarksText(const String& text) { m_overrideTickMarksText = text; }
    String overrideTickMarksText() const { return m_overrideTickMarksText; }
    void setForceUniformTickMarkSpacing(bool force) { m_forceUniformTickMarkSpacing = force; }
    bool forceUniformTickMarkSpacing() const { return m_forceUniformTickMarkSpacing; }
    void setTickMarksThroughLegendBar(bool through) { m_tickMarksThroughLegendBar = through; }
    bool tickMarksThroughLegendBar() const { return m_tickMarksThroughLegendBar; }
    void setUseTextColorBasedOnBackgroundBrightness(bool use) { m_useTextColorBasedOnBackgroundBrightness = use; }
    bool useTextColorBasedOnBackgroundBrightness() const { return m_useTextColorBasedOnBackgroundBrightness; }
    void setDrawLegendWithMinimumValueOnTop(bool minimumOnTop) { m_drawLegendWithMinimumValueOnTop = minimumOnTop; }
    bool drawLegendWithMinimumValueOnTop() const { return m_drawLegendWithMinimumValueOnTop; }
    void setSkipOverlappingTickMarkLabels(bool skip) { m_skipOverlappingTickMarkLabels = skip; }
    bool skipOverlappingTickMarkLabels() const { return m_skipOverlappingTickMarkLabels; }
    void setTickMarksPosition(TickMarksPosition position) { m_tickMarksPosition = position; }
    TickMarksPosition tickMarksPosition() const { return m_tickMarksPosition; }
    void setResultId(int id) { m_resultId = id; }
    int resultId() const { return m_resultId; }

    // Shown value = value x firstDegreeTerm + constantTerm. A first-degree term of 0 is refused
    // (logged as an error; the previous scaling stays).
    void setNumericScaling(double constantTerm, double firstDegreeTerm);
    double numericScalingConstantTerm() const { return m_numericScalingConstantTerm; }
    double numericScalingFirstDegreeTerm() const { return m_numericScalingFirstDegreeTerm; }

    // Takes a reference to the font; null is refused (asserted) and keeps the current font.
    void setTitleFont(Font* font);
    Font* titleFont() const;
    void setTickMarksFont(Font* font);
    Font* tickMarksFont() const;

    // Split at "\n" into title lines (empty parts dropped); an empty title removes all lines. A legend keeps
    // the first TITLE_LINES lines of TITLE_LINE_LENGTH characters, a cut marked (ShownText::cut), and reads no
    // more of the title than those; the same title again changes nothing, so the lines are measured once per
    // title and font.
    void setTitle(const String& title);
    void setTitle(const wchar_t* chars, size_t size);
    static constexpr size_t TITLE_LINES = ShownText::MAX_LINES;
    static constexpr size_t TITLE_LINE_LENGTH = ShownText::MAX_LINE_LENGTH;
    // The lines joined by "\n".
    String title() const;

    // All-equal tick values then draw one centred label and the bar without ticks.
    void setSingleColorZeroRangeMode(const Color3f& color);
    void disableSingleColorZeroRangeMode() { m_singleColorZeroRangeMode = false; }
    // Writes the stored colour (when color is non-null) and returns whether the mode is on.
    bool isSingleColorZeroRangeModeEnabled(Color3f* color) const;

    // The label is the text's first line, cut at ShownText::MAX_LINE_LENGTH characters and marked (a row beside
    // the box); no more of the text is read, kept, measured or drawn.
    void addCustomMarker(MarkerPosition position, const Color3ub& color, const String& text);
    void clearCustomMarkers();
    // The labels of the markers as the legend draws them, in the order added.
    const std::vector<String>& customMarkerLabels() const { return m_customMarkerLabels; }
    // Sum of (box height + vertical margin) over the markers above and below the bar.
    void customMarkerHeights(float* aboveHeight, float* belowHeight) const;

    // Free labels at heights given as fractions of the bar (lengths must agree); each kept as its first line, as
    // a marker's label is.
    void setCustomLabels(std::vector<String> labels, const Array<double>& relativePositions);
    void clearCustomLabels();

    // The override text, or the unscaled value formatted with the numeric format and precision.
    String tickMarkText(double value) const;
    // Label of a tick value as drawn: the override text, or the scaled value formatted.
    String tickMarkLabelText(double value) const;

    // Width that fits the title, the marker labels and long numbers; the height is kept.
    void setWidthToFitText();

    // Fills the record for its position, size and corner.
    void layoutInfo(OverlayColorLegendContinuousDomainLayoutInfo* layout);

    // Places tick, marker and free labels; rewrites the tick label drawn flags.
    virtual void setupTextDrawer(TextDrawer* textDrawer, OverlayColorLegendContinuousDomainLayoutInfo* layout);
    // Places the title lines.
    virtual void setupTitleTextDrawer(TextDrawer* textDrawer, OverlayColorLegendContinuousDomainLayoutInfo* layout);

protected:
    virtual void renderLegend(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout, const MatrixState& matrixState);
    virtual void renderLegendImmediateMode(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout);
    void renderCustomMarkers(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout, ShaderProgram* program);
    void renderCustomMarkersImmediateMode(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout);

private:
    bool useLeftLayout(LayoutCorner corner) const;
    // The width of a title line in the title font, measured once for the title and font when first asked for.
    unsigned int titleLineWidth(size_t index);
    // Sorts the candidates, converts them back to mapper values and sets them as ticks.
    void setScaledTickValues(std::vector<double> scaledValues, const ScalarMapperContinuousDomain* scalarMapper);
    // Nice-number ticks of the shown range, stepped over the exponents when logarithmic.
    void setupNiceTicks(unsigned int numTicks, const ScalarMapperContinuousDomain* scalarMapper, bool logarithmic);
    // Line list (3 floats per vertex) of the frame and tick lines.
    std::vector<float> frameAndTickLines(const OverlayColorLegendContinuousDomainLayoutInfo& layout, bool software) const;
    // The textured quads of the bar as (bottom, top, bottom texture coordinate, top texture coordinate):
    // one per tick interval and the gaps below the first and above the last tick, or one quad for a
    // zero range. Needs ticks and their pixel positions.
    void forEachBarQuad(const OverlayColorLegendContinuousDomainLayoutInfo& layout,
                        const std::function<void(float, float, const Vec2f&, const Vec2f&)>& drawQuad) const;

    ref<RenderStateTextureBindings> m_textureBindings;
    Array<double> m_tickValues;
    Array<double> m_tickValuesNormalized;
    std::vector<Vec2f> m_tickTextureCoords;
    Vec2f m_rangeStartTextureCoord;
    Vec2f m_rangeEndTextureCoord;
    std::vector<bool> m_tickLabelDrawn;
    bool m_forceUniformTickMarkSpacing;
    bool m_useTextColorBasedOnBackgroundBrightness;
    Vec2ui m_sizeHint;
    Color3f m_textColor;
    Color3f m_lineColor;
    int m_lineWidth;
    std::vector<String> m_titleLines;
    std::vector<unsigned int> m_titleLineWidths; // of m_titleLines in m_titleFont; UINT_MAX: not measured yet
    ref<Font> m_titleFont;
    ref<Font> m_tickMarksFont;
    char m_numericFormat;
    int m_numericPrecision;
    String m_overrideTickMarksText;
    unsigned int m_legendBarWidth;
    bool m_tickMarksThroughLegendBar;
    bool m_drawLegendWithMinimumValueOnTop;
    bool m_skipOverlappingTickMarkLabels;
    TickMarksPosition m_tickMarksPosition;
    bool m_singleColorZeroRangeMode;
    Color3f m_singleZeroRangeColor;
    double m_numericScalingConstantTerm;
    double m_numericScalingFirstDegreeTerm;
    std::vector<MarkerPosition> m_customMarkerPositions;
    std::vector<Color3ub> m_customMarkerColors;
    std::vector<String> m_customMarkerLabels;
    float m_markerBoxHeight;
    float m_markerVerticalMargin;
    int m_borderMargin;
    std::vector<String> m_customLabels;
    Array<double> m_customLabelsRelativePositions;
    bool m_showTickmarkLabels;
    int m_resultId;
    ref<RenderStateTextureMapping_FF> m_textureFF;
};

} // namespace zrf
