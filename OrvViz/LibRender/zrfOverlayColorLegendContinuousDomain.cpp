/*
 * Draws a vertical colour bar with tick marks, labels, title and optional marker boxes above and
 * below it. A scalar mapper supplies the bar's texture and, through the tick set-up, three
 * parallel arrays: tick values, their normalized positions and their texture coordinates. For each
 * draw or pick the layout is computed afresh from the size and corner; drawing then fills the text
 * drawers, draws bar, frame and markers with shaders or the fixed-function pipeline, and draws the
 * texts last. The text step must come before the bar step, because it records which tick labels
 * were dropped and the tick lines depend on that record. Both pipelines share the same layout, bar
 * quads and line list, so a change there affects both.
 */
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfOverlayLegendDrawing.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfScalarMapperContinuousDomain.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawer.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zrf {

namespace {

const unsigned int kColorLegendGlLines = 0x0001;         // GL_LINES
const unsigned int kColorLegendGlTriangles = 0x0004;     // GL_TRIANGLES
const unsigned int kColorLegendGlTriangleFan = 0x0006;   // GL_TRIANGLE_FAN
const unsigned int kColorLegendGlUnsignedShort = 0x1403; // GL_UNSIGNED_SHORT
const unsigned int kColorLegendGlFloat = 0x1406;         // GL_FLOAT
const unsigned int kColorLegendGlArrayBuffer = 0x8892;   // GL_ARRAY_BUFFER
const unsigned int kColorLegendGlTexture2D = 0x0DE1;     // GL_TEXTURE_2D
// These two indices go straight to glVertexAttribPointer, so they must match the attribute
// locations that the unlit shader programs are linked with.
const unsigned int kColorLegendVertexAttrib = 0;
const unsigned int kColorLegendTexCoordAttrib = 8;

// The bar's corners run round the perimeter (bottom left, bottom right, top right, top left),
// while a marker's corners run row by row (bottom left, bottom right, top left, top right). The
// index lists below are therefore not interchangeable.
const unsigned short kColorLegendBarTriangles[6] = {0, 1, 2, 0, 2, 3};
const unsigned short kColorLegendMarkerTriangles[6] = {0, 1, 3, 0, 3, 2};
const unsigned short kColorLegendMarkerLines[8] = {0, 1, 1, 3, 3, 2, 2, 0};

} // namespace

// One font serves both title and tick marks until a setter replaces either. The numeric scaling
// starts as the identity (0 + 1 * value), so labels show the mapper's own values.
OverlayColorLegendContinuousDomain::OverlayColorLegendContinuousDomain(Font* font)
    : m_forceUniformTickMarkSpacing(true),
      m_useTextColorBasedOnBackgroundBrightness(false),
      m_sizeHint(200, 200),
      m_textColor(0.0f, 0.0f, 0.0f),
      m_lineColor(0.0f, 0.0f, 0.0f),
      m_lineWidth(1),
      m_titleFont(font),
      m_tickMarksFont(font),
      m_numericFormat('g'),
      m_numericPrecision(-1),
      m_legendBarWidth(25),
      m_tickMarksThroughLegendBar(true),
      m_drawLegendWithMinimumValueOnTop(false),
      m_skipOverlappingTickMarkLabels(true),
      m_tickMarksPosition(TICKMARKS_FOLLOW_LAYOUT),
      m_singleColorZeroRangeMode(false),
      m_singleZeroRangeColor(0.0f, 0.0f, 1.0f),
      m_numericScalingConstantTerm(0.0),
      m_numericScalingFirstDegreeTerm(1.0),
      m_markerBoxHeight(25.0f),
      m_markerVerticalMargin(8.0f),
      m_borderMargin(4),
      m_showTickmarkLabels(true),
      m_resultId(-1)
{
    ZRF_ASSERT(font);
    // The null test is repeated so that a null font fails the first assertion without being
    // dereferenced here.
    ZRF_ASSERT(!font || !font->isEmpty());
    setPriority(10);
}

OverlayColorLegendContinuousDomain::~OverlayColorLegendContinuousDomain() = default;

Vec2ui OverlayColorLegendContinuousDomain::sizeHint()
{
    return m_sizeHint;
}

Vec2ui OverlayColorLegendContinuousDomain::maximumSize()
{
    // The maximum equals the hint, so setWidthToFitText also moves the upper limit of the width.
    return m_sizeHint;
}

// The height grows with the title lines and markers, since both take their space from the bar.
// With the default margin of 4 and marker step of 25 + 8 = 33, two title lines and one marker give
// 50 + 8 + 24 + 33 = 115.
Vec2ui OverlayColorLegendContinuousDomain::minimumSize()
{
    const unsigned int markerStep = static_cast<unsigned int>(static_cast<int>(m_markerBoxHeight + m_markerVerticalMargin));
    const unsigned int height = 50u + 2u * static_cast<unsigned int>(m_borderMargin) + 12u * static_cast<unsigned int>(m_titleLines.size()) +
                                static_cast<unsigned int>(m_customMarkerPositions.size()) * markerStep;
    return Vec2ui(100, height);
}

void OverlayColorLegendContinuousDomain::render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner)
{
    render(oglContext, position, size, corner, false);
}

void OverlayColorLegendContinuousDomain::renderSoftware(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner)
{
    render(oglContext, position, size, corner, true);
}

// ---------------------------------------------------------------------------------------------
// Set-up and ticks
// ---------------------------------------------------------------------------------------------

void OverlayColorLegendContinuousDomain::setupFromScalarMapper(const ScalarMapperContinuousDomain* scalarMapper)
{
    ZRF_ASSERT_RETURN(scalarMapper);

    // The colours are copied into an image at this moment. A later change of the mapper shows in
    // the bar only after this method is called again.
    ref<TextureImage> image = new TextureImage;
    scalarMapper->updateTexture(image.p());

    ref<Texture> texture = new Texture(image.p());
    ref<Sampler> sampler = new Sampler;
    sampler->setWrapMode(Sampler::REPEAT);
    // Nearest filtering keeps neighbouring texels from blending, so the bar shows the mapper's
    // colours with their hard steps.
    sampler->setMinFilter(Sampler::NEAREST);
    sampler->setMagFilter(Sampler::NEAREST);
    m_textureBindings = new RenderStateTextureBindings(texture.p(), sampler.p(), "u_texture2D");

    // The fixed-function pipeline needs its own texture object; it is built from the same image,
    // so both pipelines show the same colours.
    ref<Texture2D_FF> textureFF = new Texture2D_FF(image.p(), Texture2D_FF::MIPMAP_NEVER);
    textureFF->setWrapMode(Texture2D_FF::CLAMP);
    textureFF->setMinFilter(Texture2D_FF::NEAREST);
    textureFF->setMagFilter(Texture2D_FF::NEAREST);
    m_textureFF = new RenderStateTextureMapping_FF(textureFF.p());

    Array<double> ticks = scalarMapper->tickValuesHint();
    // Without suggested ticks the two ends of the domain are used. At least one tick is needed,
    // because the bar is drawn as quads that start and end at ticks.
    if (ticks.size() == 0)
    {
        const double rangeEnds[2] = {scalarMapper->domainValue(0.0), scalarMapper->domainValue(1.0)};
        setTickValues(Array<double>(rangeEnds, 2), scalarMapper);
    }
    else
    {
        setTickValues(ticks, scalarMapper);
    }
}

void OverlayColorLegendContinuousDomain::setTickValues(const Array<double>& tickValues, const ScalarMapperContinuousDomain* scalarMapper)
{
    ZRF_ASSERT_RETURN(scalarMapper);

    // Copied first: the values may be this legend's own tick array.
    const std::vector<double> values(tickValues.ptr(), tickValues.ptr() + tickValues.size());
    // The three arrays are emptied and refilled together: index i means the same tick in each of
    // them, and the layout and bar drawing rely on equal lengths.
    m_tickValues.clear();
    m_tickValuesNormalized.clear();
    m_tickTextureCoords.clear();
    if (!values.empty())
    {
        m_tickValues.assign(values);
        m_tickValuesNormalized.resize(values.size());
        m_tickTextureCoords.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i)
        {
            m_tickValuesNormalized[i] = scalarMapper->normalizedValue(values[i]);
            m_tickTextureCoords[i] = scalarMapper->mapToTextureCoord(values[i]);
        }
    }
    // The colours at the ends of the domain are kept apart from the ticks, for the stretches of
    // bar below the first and above the last tick when the ticks do not reach the ends.
    m_rangeStartTextureCoord = scalarMapper->mapToTextureCoord(scalarMapper->domainValue(0.0));
    m_rangeEndTextureCoord = scalarMapper->mapToTextureCoord(scalarMapper->domainValue(1.0));
}

// Rounds up to 1, 2, 5 or 10 times a power of ten. For 30 the power is 10 and the fraction 3,
// giving 50; for 700 the fraction 7 gives 1000. The result is not below x apart from rounding, so
// a step made from range / numTicks yields no more than about numTicks intervals. Zero and
// negative input give 0, which the caller treats as no step.
double OverlayColorLegendContinuousDomain::niceNumber(double x) const
{
    if (x <= 0.0) return 0.0;
    const int exponent = static_cast<int>(std::floor(std::log10(x)));
    const double power = std::pow(10.0, exponent);
    const double fraction = x / power;
    double niceFraction = 10.0;
    if (fraction <= 1.0) niceFraction = 1.0;
    else if (fraction <= 2.0) niceFraction = 2.0;
    else if (fraction <= 5.0) niceFraction = 5.0;
    return niceFraction * power;
}

// Takes values in the shown, scaled units and in any order. They are sorted because the generator
// appends the range ends last and builds the negative ticks after the positive ones, whereas
// layout and drawing expect neighbours to be adjacent.
void OverlayColorLegendContinuousDomain::setScaledTickValues(std::vector<double> scaledValues, const ScalarMapperContinuousDomain* scalarMapper)
{
    std::sort(scaledValues.begin(), scaledValues.end());
    // Inverts shown = value * first-degree term + constant, since ticks are stored in the mapper's
    // units. The division relies on setNumericScaling refusing a zero term.
    for (double& v : scaledValues) v = (v - m_numericScalingConstantTerm) / m_numericScalingFirstDegreeTerm;
    setTickValues(Array<double>(scaledValues), scalarMapper);
}

void OverlayColorLegendContinuousDomain::setupNiceNumbersTickmarks(unsigned int numTicks, const ScalarMapperContinuousDomain* scalarMapper)
{
    setupNiceTicks(numTicks, scalarMapper, false);
}

void OverlayColorLegendContinuousDomain::setupNiceNumbersTickmarksLogarithmic(unsigned int numTicks, const ScalarMapperContinuousDomain* scalarMapper)
{
    setupNiceTicks(numTicks, scalarMapper, true);
}

// Builds ticks at round numbers of the shown units, plus the two ends of the range. Each early
// return leaves the previous ticks in place. For a range of 12 to 95 and numTicks 5, the raw step
// 16.6 becomes 20 and the ticks are 12, 20, 40, 60, 80 and 95.
void OverlayColorLegendContinuousDomain::setupNiceTicks(unsigned int numTicks, const ScalarMapperContinuousDomain* scalarMapper, bool logarithmic)
{
    ZRF_ASSERT_RETURN(scalarMapper);
    const double c = m_numericScalingConstantTerm;
    const double k = m_numericScalingFirstDegreeTerm;
    // The range is scaled first so that the labels, not the mapper's raw values, come out round.
    const double lo = scalarMapper->domainValue(0.0) * k + c;
    const double hi = scalarMapper->domainValue(1.0) * k + c;
    // The negated comparison also rejects a NaN range. A range that runs downwards, for example
    // through a negative scaling term, is rejected as well.
    if (!(hi - lo > 0.0) || numTicks == 0) return;
    // The logarithm needs a positive lower end, and the upper end is larger by the test above.
    if (logarithmic && lo < 1e-40) return;

    // Steps are taken over the exponents on the logarithmic scale.
    const double a = logarithmic ? std::log10(lo) : lo;
    const double b = logarithmic ? std::log10(hi) : hi;
    const double range = b - a;
    const double rawStep = range / numTicks;
    if (!(rawStep > 0.0)) return;
    const double step = niceNumber(rawStep);
    if (step == 0.0) return;
    // The step was rounded up from the raw step, so this count stays within numTicks; the loops
    // below use it as an upper bound on the ticks they try.
    const int count = static_cast<int>(range / step);

    std::vector<double> candidates;
    // This branch covers ranges without zero, and the logarithmic case, where the steps run over
    // exponents. For 1 to 1000 with numTicks 3 the exponent step is 1, and the inner ticks are 10
    // and 100.
    if (logarithmic || (lo > 0.0 && hi > 0.0) || (lo < 0.0 && hi < 0.0))
    {
        // Starts at the multiple of the step at or below the lower end. The first advance moves
        // inside the range; the second is needed when that multiple still lies within 0.3 steps of
        // the end, where its label would crowd the end's own label.
        double t = std::floor(a / step) * step;
        const double m = 0.3 * step;
        if (t < a + m) t += step;
        if (t < a + m) t += step;
        for (int i = 0; i < count; ++i)
        {
            // The same 0.3 step margin keeps inner ticks away from the upper end. Once t reaches
            // it, the remaining iterations do nothing.
            if (t < b - m)
            {
                candidates.push_back(logarithmic ? std::pow(10.0, t) : t);
                t += step;
            }
        }
    }
    else
    {
        // When the range contains zero, counting starts at zero and goes up, then a second pass
        // covers the negative side. For -30 to 70 with step 20 this gives 0, 20, 40, 60, then -20,
        // and finally the ends.
        double t = 0.0;
        for (int i = 0; i < count; ++i)
        {
            // Drops the zero tick when the lower end is zero or just below it, since the end
            // itself becomes a tick.
            if (t < lo + 0.3 * step)
            {
                t += step;
            }
            else if (t < hi - 0.2 * step)
            {
                candidates.push_back(t);
                t += step;
            }
        }

        // j is the number of whole steps between the lower end and zero, so -j * step is the
        // lowest multiple inside the range: for -30 and step 20, j is 1 and t starts at -20.
        const double j = std::floor(std::fabs(lo) / step);
        t = -j * step;
        if (lo > t) t = step - j * step;
        // A multiple that falls on or close to the lower end is skipped. With a lower end of -40
        // and step 20, t moves from -40 to -20.
        if (t < lo + 0.2 * step) t += step;
        const int negativeCount = static_cast<int>(j);
        for (int i = 0; i < negativeCount; ++i)
        {
            // Stops short of zero, which the upward pass has already dealt with; otherwise zero
            // could be added twice.
            if (t < -0.2 * step)
            {
                candidates.push_back(t);
                t += step;
            }
        }
    }

    // The ends are added in each case, so the outer ticks sit at the ends of the bar. Their place
    // in the list does not matter, as the next call sorts it.
    candidates.push_back(lo);
    candidates.push_back(hi);
    setScaledTickValues(candidates, scalarMapper);
}

// Compares just the first and last tick, which is enough for ordered ticks. A single tick does not
// count as a zero range.
bool OverlayColorLegendContinuousDomain::zeroRangeLegend() const
{
    const size_t n = m_tickValues.size();
    return n >= 2 && m_tickValues[0] == m_tickValues[n - 1];
}

void OverlayColorLegendContinuousDomain::setNumericScaling(double constantTerm, double firstDegreeTerm)
{
    if (firstDegreeTerm == 0.0)
    {
        // Every shown value would be the constant and the tick generators divide by this term.
        ZRF_LOG_ERROR(LogManager::instance()->logger("orv.zrf"),
                      String("OverlayColorLegendContinuousDomain::setNumericScaling(): firstDegreeTerm != 0 failed; the previous "
                             "numeric scaling is kept"));
        return;
    }
    // Stored ticks stay in the mapper's units, so existing tick positions do not move; their
    // labels follow the new scaling at the next draw. Round shown numbers need the tick generator
    // to be run again afterwards.
    m_numericScalingConstantTerm = constantTerm;
    m_numericScalingFirstDegreeTerm = firstDegreeTerm;
}

// ---------------------------------------------------------------------------------------------
// Appearance
// ---------------------------------------------------------------------------------------------

void OverlayColorLegendContinuousDomain::setTitleFont(Font* font)
{
    ZRF_ASSERT_RETURN(font);
    // The cached widths were measured with the old font. UINT_MAX marks them as unmeasured, and
    // the comparison has to come before the font is replaced. Setting the same font keeps the
    // cache.
    if (font != m_titleFont.p()) m_titleLineWidths.assign(m_titleLines.size(), UINT_MAX);
    m_titleFont = font;
}

Font* OverlayColorLegendContinuousDomain::titleFont() const
{
    return m_titleFont.p();
}

void OverlayColorLegendContinuousDomain::setTickMarksFont(Font* font)
{
    ZRF_ASSERT_RETURN(font);
    // Nothing measured with this font is cached, so no reset is needed here.
    m_tickMarksFont = font;
}

Font* OverlayColorLegendContinuousDomain::tickMarksFont() const
{
    return m_tickMarksFont.p();
}

void OverlayColorLegendContinuousDomain::setTitle(const String& title)
{
    setTitle(title.c_str(), title.size());
}

void OverlayColorLegendContinuousDomain::setTitle(const wchar_t* chars, size_t size)
{
    std::vector<String> lines;
    // The text is cut before it is split, so the cut also bounds the number of lines. Null or
    // empty text leaves no lines and removes the title.
    if (chars && size > 0) lines = String(ShownText::cut(chars, size)).split(String("\n"));
    // The legend is configured again on every update of its model, mostly with the title it has.
    if (lines == m_titleLines) return;
    m_titleLines = std::move(lines);
    // One width per line, all unmeasured. titleLineWidth requires the two vectors to have equal
    // length, so they must change together.
    m_titleLineWidths.assign(m_titleLines.size(), UINT_MAX);
}

// Measures a line on first use and then answers from the cache, which spares repeated measuring on
// repaints. An index out of range gives 0 once the assertion has failed.
unsigned int OverlayColorLegendContinuousDomain::titleLineWidth(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_titleLines.size() && m_titleLineWidths.size() == m_titleLines.size(), 0);
    if (m_titleLineWidths[index] == UINT_MAX) m_titleLineWidths[index] = m_titleFont->textExtent(m_titleLines[index]).x();
    return m_titleLineWidths[index];
}

String OverlayColorLegendContinuousDomain::title() const
{
    return legend_drawing::joinTitle(m_titleLines);
}

void OverlayColorLegendContinuousDomain::setSingleColorZeroRangeMode(const Color3f& color)
{
    // Giving a colour also switches the mode on. From then on a zero range gets a single label at
    // mid-bar instead of ticks.
    m_singleColorZeroRangeMode = true;
    m_singleZeroRangeColor = color;
}

bool OverlayColorLegendContinuousDomain::isSingleColorZeroRangeModeEnabled(Color3f* color) const
{
    // The colour is written whether or not the mode is on, so callers must look at the returned
    // flag.
    if (color) *color = m_singleZeroRangeColor;
    return m_singleColorZeroRangeMode;
}

namespace {

// A marker's or free label's text as the legend draws it: one row beside its box or at its height, the first line
// of the text cut and marked as a legend shows a name (ShownText::firstLine). The other lines of a label would run
// up over the bar and the title; a label is kept, measured on every update and laid out on every repaint as this
// row only, whatever the length of the text it was given.
String legendLabel(const String& text)
{
    return String(ShownText::firstLine(text.c_str(), text.size()));
}

} // namespace

void OverlayColorLegendContinuousDomain::addCustomMarker(MarkerPosition position, const Color3ub& color, const String& text)
{
    // Positions, colours and labels are parallel vectors. An empty label is stored too, which
    // keeps the indices aligned; it is skipped when the texts are set up.
    m_customMarkerPositions.push_back(position);
    m_customMarkerColors.push_back(color);
    m_customMarkerLabels.push_back(legendLabel(text));
}

void OverlayColorLegendContinuousDomain::clearCustomMarkers()
{
    m_customMarkerPositions.clear();
    m_customMarkerColors.clear();
    m_customMarkerLabels.clear();
}

// Height that the marker stacks take from the bar on either side. With the default box of 25 and
// margin of 8, two markers above and one below give 66 and 33.
void OverlayColorLegendContinuousDomain::customMarkerHeights(float* aboveHeight, float* belowHeight) const
{
    *aboveHeight = 0.0f;
    *belowHeight = 0.0f;
    for (MarkerPosition position : m_customMarkerPositions)
    {
        if (position == MARKER_ABOVE) *aboveHeight += m_markerBoxHeight + m_markerVerticalMargin;
        else *belowHeight += m_markerBoxHeight + m_markerVerticalMargin;
    }
}

// Replaces the previous labels. Both arguments need the same length: a mismatch is accepted here,
// but setupTextDrawer then fails its assertion and draws none of these labels.
void OverlayColorLegendContinuousDomain::setCustomLabels(std::vector<String> labels, const Array<double>& relativePositions)
{
    m_customLabels.clear();
    m_customLabels.reserve(labels.size());
    for (const String& label : labels) m_customLabels.push_back(legendLabel(label));
    m_customLabelsRelativePositions.clear();
    if (relativePositions.size() > 0) m_customLabelsRelativePositions.assign(relativePositions.ptr(), relativePositions.size());
}

void OverlayColorLegendContinuousDomain::clearCustomLabels()
{
    m_customLabels.clear();
    m_customLabelsRelativePositions.clear();
}

namespace {

// The text of a legend value: "Undefined" for the undefined value (a magnitude above 1e308) and for no number
// at all, never the largest double as a number.
String legendValueText(double value, char format, int precision)
{
    // Written as a negated comparison so that NaN, which fails every comparison, takes this path
    // too.
    if (!(std::fabs(value) <= 1e308)) return String("Undefined");
    return String::number(value, format, precision);
}

} // namespace

// Formats the value as given, without the numeric scaling; tickMarkLabelText is the variant that
// applies it. A non-empty override text replaces the number in both.
String OverlayColorLegendContinuousDomain::tickMarkText(double value) const
{
    if (!m_overrideTickMarksText.isEmpty()) return m_overrideTickMarksText;
    return legendValueText(value, m_numericFormat, m_numericPrecision);
}

String OverlayColorLegendContinuousDomain::tickMarkLabelText(double value) const
{
    if (!m_overrideTickMarksText.isEmpty()) return m_overrideTickMarksText;
    // The undefined value must be recognised before scaling: 1.79e308 times 0.001 would be
    // 1.79e305 and would show as an ordinary number. The scaled result goes through the same test
    // again in legendValueText.
    if (!(std::fabs(value) <= 1e308)) return legendValueText(value, m_numericFormat, m_numericPrecision);
    return legendValueText(value * m_numericScalingFirstDegreeTerm + m_numericScalingConstantTerm, m_numericFormat, m_numericPrecision);
}

// Sets the hinted width from the title, the marker labels and two long sample numbers in the
// current format, leaving the height alone. As the actual ticks are not measured, the width does
// not jump when their values change.
void OverlayColorLegendContinuousDomain::setWidthToFitText()
{
    unsigned int titleWidth = 0;
    for (size_t i = 0; i < m_titleLines.size(); ++i) titleWidth = std::max(titleWidth, titleLineWidth(i));
    // The extra 40 pixels cover the default bar width of 25 and the 10 pixels between bar and
    // label.
    for (const String& label : m_customMarkerLabels) titleWidth = std::max(titleWidth, m_tickMarksFont->textExtent(label).x() + 40u);

    const unsigned int first = m_tickMarksFont->textExtent(String::number(-12345678.123456789, m_numericFormat, m_numericPrecision)).x();
    const unsigned int second = m_tickMarksFont->textExtent(String::number(-1.23456789012e-06, m_numericFormat, m_numericPrecision)).x();
    const unsigned int numberWidth = second > first ? second : first;

    const unsigned int margin = static_cast<unsigned int>(m_borderMargin);
    // The wider need wins. With a margin of 4 and a bar of 25, a number width of 80 needs 120 and
    // a title width of 150 needs 155, so the hint becomes 155.
    m_sizeHint.x() = std::max(numberWidth + margin + m_legendBarWidth + 11u, titleWidth + margin + 1u);
}

// ---------------------------------------------------------------------------------------------
// Layout and picking
// ---------------------------------------------------------------------------------------------

bool OverlayColorLegendContinuousDomain::useLeftLayout(LayoutCorner corner) const
{
    // Layout, texts and tick lines all ask here, which keeps them on the same side for a given
    // corner.
    return legend_drawing::usesLeftLayout(m_tickMarksPosition, corner);
}

// Computes everything in pixels of the legend's own rectangle, with y pointing up from its bottom
// edge. The caller fills in size and corner beforehand.
void OverlayColorLegendContinuousDomain::layoutInfo(OverlayColorLegendContinuousDomainLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(layout);

    float above = 0.0f;
    float below = 0.0f;
    customMarkerHeights(&above, &below);

    layout->charHeight = legend_drawing::glyphHeightOfA(m_tickMarksFont.p());
    layout->lineSpacing = 1.5f * layout->charHeight;
    layout->titleCharHeight = legend_drawing::glyphHeightOfA(m_titleFont.p());
    layout->titleLineSpacing = 1.5f * layout->titleCharHeight;

    const float margin = static_cast<float>(m_borderMargin);
    layout->margins = Vec2f(margin, margin);

    const float barWidth = static_cast<float>(m_legendBarWidth);
    layout->legendRect.x = margin;
    // Half a character is left free below the bar because the label of the lowest tick is centred
    // on the bar's end.
    layout->legendRect.y = 0.5f * layout->charHeight + margin + below;
    layout->legendRect.width = barWidth;
    // The bar gets what is left after margins, title, label room and markers. With a height of
    // 200, characters 10 high in both fonts, one title line and no markers, y is 9 and the height
    // is 200 - 8 - 15 - 15 = 162.
    layout->legendRect.height = static_cast<float>(layout->size.y()) - 2.0f * margin -
                                static_cast<float>(m_titleLines.size()) * layout->titleLineSpacing - layout->lineSpacing - above - below;

    // Too little room for a bar: tick and marker positions are not computed. Both drawing paths
    // and pick test the same limit before they use the bar.
    if (layout->legendRect.width < 1.0f || layout->legendRect.height < 1.0f) return;

    const float sizeX = static_cast<float>(layout->size.x());
    if (useLeftLayout(layout->layoutCorner))
    {
        // With a width of 100, margin 4 and bar 25, the bar spans 71 to 96 and the ticks end at
        // 66. legendRect.x is not adjusted for this side, so drawing and picking take the
        // horizontal position from x0 and x1.
        layout->x1 = sizeX - margin;
        layout->x0 = sizeX - barWidth - margin;
        layout->tickStartX = m_tickMarksThroughLegendBar ? layout->x1 : layout->x0;
        layout->tickEndX = layout->x0 - 5.0f;
    }
    else
    {
        layout->x0 = margin;
        layout->x1 = barWidth + margin;
        layout->tickStartX = m_tickMarksThroughLegendBar ? layout->x0 : layout->x1;
        layout->tickEndX = layout->x1 + 5.0f;
    }

    const double y = layout->legendRect.y;
    const double height = layout->legendRect.height;
    const size_t n = m_tickValues.size();
    // In the single-colour zero-range case no positions are computed, and the later steps skip bar
    // quads and tick lines because of it.
    if (n > 0 && !(m_singleColorZeroRangeMode && zeroRangeLegend()))
    {
        ref<Array<double>> positions = new Array<double>(n);
        // Two equal ticks would share one normalized position, so they are spread over both ends
        // of the bar.
        if (n == 2 && m_tickValues[0] == m_tickValues[1])
        {
            (*positions)[0] = y;
            (*positions)[1] = y + height;
        }
        else if (n == 1 || !m_forceUniformTickMarkSpacing)
        {
            // True positions along the bar, used for one tick or when uniform spacing is switched
            // off.
            for (size_t i = 0; i < n; ++i) (*positions)[i] = m_tickValuesNormalized[i] * height + y;
        }
        else
        {
            double s = 0.0;
            double divisions = static_cast<double>(n - 1);
            if (m_tickValues[0] != m_tickValues[n - 1])
            {
                // Uniform spacing adds an empty division at an end that the ticks do not reach.
                // Normalized ticks 0.2, 0.5 and 1.0 give s = 1 and 3 divisions, so a bar 90 high
                // has them at 30, 60 and 90 above its lower edge.
                s = m_tickValuesNormalized[0] > 0.01 ? 1.0 : 0.0;
                divisions = static_cast<double>(n - 1) + s + (m_tickValuesNormalized[n - 1] < 0.99 ? 1.0 : 0.0);
            }
            for (size_t i = 0; i < n; ++i) (*positions)[i] = (static_cast<double>(i) + s) * (height / divisions) + y;
        }

        if (m_drawLegendWithMinimumValueOnTop)
        {
            // Mirrors each position about the middle of the bar: with y = 10 and height 100, 30
            // becomes 90. Positions then fall with rising index, which forEachBarQuad allows for.
            for (size_t i = 0; i < n; ++i) (*positions)[i] = (y + height) - ((*positions)[i] - y);
        }
        layout->tickPixelPos = positions;
    }

    const float h = m_markerBoxHeight;
    const float v = m_markerVerticalMargin;
    const float top = layout->legendRect.y + layout->legendRect.height;
    const float aboveCount = static_cast<float>(std::count(m_customMarkerPositions.begin(), m_customMarkerPositions.end(), MARKER_ABOVE));
    // Centre of the topmost box. The first marker added above goes to the top and later ones
    // follow down towards the bar: with two markers, boxes of 25 and margins of 8, the centres are
    // 53.5 and 20.5 above the bar's top.
    float nextAbove = (aboveCount - 1.0f) * (h + v) + top + 0.5f * h + v;
    // Below, the first marker sits next to the bar and later ones go further down, with centres
    // 20.5 and then 53.5 under the bar's lower edge at the default sizes.
    float nextBelow = layout->legendRect.y - h - v + 0.5f * h;
    layout->markerPos.clear();
    for (MarkerPosition position : m_customMarkerPositions)
    {
        if (position == MARKER_ABOVE)
        {
            // One entry is added per marker in the order they were added, so index i also fits the
            // colour and label vectors.
            layout->markerPos.push_back(nextAbove);
            nextAbove -= h + v;
        }
        else
        {
            layout->markerPos.push_back(nextBelow);
            nextBelow -= h + v;
        }
    }
}

// Recomputes the layout from its arguments, so it does not depend on an earlier draw. A hit lies
// strictly inside the bar; labels, title and marker boxes do not count.
bool OverlayColorLegendContinuousDomain::pick(int x, int y, const Vec2i& position, const Vec2ui& size, LayoutCorner corner)
{
    OverlayColorLegendContinuousDomainLayoutInfo layout(position, size, corner);
    layoutInfo(&layout);
    if (layout.legendRect.width < 1.0f || layout.legendRect.height < 1.0f) return false;

    const int left = position.x() + static_cast<int>(layout.x0);
    const int bottom = position.y() + static_cast<int>(layout.legendRect.y);
    return left < x && x < left + static_cast<int>(layout.legendRect.width) && bottom < y && y < bottom + static_cast<int>(layout.legendRect.height);
}

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

void OverlayColorLegendContinuousDomain::setupTextDrawer(TextDrawer* textDrawer, OverlayColorLegendContinuousDomainLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(textDrawer);
    ZRF_ASSERT_RETURN(layout);

    textDrawer->setVerticalAlignment(TextDrawer::VA_CENTER);
    textDrawer->setTextColor(m_textColor);
    textDrawer->setUseTextColorBasedOnBackgroundBrightness(m_useTextColorBasedOnBackgroundBrightness);

    float labelX = layout->tickEndX + 5.0f;
    if (useLeftLayout(layout->layoutCorner))
    {
        textDrawer->setHorizontalAlignment(TextDrawer::HA_RIGHT);
        textDrawer->setRelativeOffset(Vec2d(-1.0, 0.0));
        labelX = layout->tickEndX - 5.0f;
    }

    // This record is read by frameAndTickLines, which shortens the ticks of dropped labels. It
    // holds one flag per tick when tick labels are shown and stays empty when they are switched
    // off.
    m_tickLabelDrawn.clear();

    const float barY = layout->legendRect.y;
    const float barHeight = layout->legendRect.height;
    if (m_singleColorZeroRangeMode && zeroRangeLegend())
    {
        textDrawer->addText(tickMarkLabelText(m_tickValues[0]), Vec2f(labelX, barY + 0.5f * barHeight));
        m_tickLabelDrawn.push_back(true);
    }
    else if (m_showTickmarkLabels && layout->tickPixelPos.notNull())
    {
        const Array<double>& positions = *layout->tickPixelPos;
        const size_t n = positions.size();
        // The first and last labels are drawn in any case, so an inner label must keep its
        // distance from the last tick as well as from the label drawn before it.
        const float lastTickY = static_cast<float>(positions[n - 1]);
        float lastDrawnY = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            const float py = static_cast<float>(positions[i]);
            const bool inner = i != 0 && i != n - 1;
            // With a line spacing of 15 and ticks at 0, 10, 20, 30 and 40, the labels at 10 and 30
            // are dropped. Absolute distances are used because the positions descend when the
            // minimum is on top.
            if (inner && m_skipOverlappingTickMarkLabels &&
                (std::fabs(py - lastDrawnY) < layout->lineSpacing || std::fabs(py - lastTickY) < layout->lineSpacing))
            {
                m_tickLabelDrawn.push_back(false);
                continue;
            }
            textDrawer->addText(tickMarkLabelText(m_tickValues[i]), Vec2f(labelX, py));
            m_tickLabelDrawn.push_back(true);
            lastDrawnY = py;
        }
    }

    if (!layout->markerPos.empty())
    {
        const size_t count = std::min(layout->markerPos.size(), m_customMarkerLabels.size());
        for (size_t i = 0; i < count; ++i)
        {
            if (!m_customMarkerLabels[i].isEmpty()) textDrawer->addText(m_customMarkerLabels[i], Vec2f(labelX, layout->markerPos[i]));
        }
    }

    // A mismatch ends the method here, after the tick and marker labels have been added.
    ZRF_ASSERT_RETURN(m_customLabels.size() == m_customLabelsRelativePositions.size());
    for (size_t i = 0; i < m_customLabels.size(); ++i)
    {
        if (m_customLabels[i].isEmpty()) continue;
        // Position 0 is the lower edge of the bar and 1 the upper one, also when the minimum value
        // is drawn on top.
        const float labelY = static_cast<float>(m_customLabelsRelativePositions[i]) * barHeight + barY;
        textDrawer->addText(m_customLabels[i], Vec2f(labelX, labelY));
    }
}

void OverlayColorLegendContinuousDomain::setupTitleTextDrawer(TextDrawer* textDrawer, OverlayColorLegendContinuousDomainLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(textDrawer);
    ZRF_ASSERT_RETURN(layout);

    textDrawer->setVerticalAlignment(TextDrawer::VA_CENTER);
    textDrawer->setTextColor(m_textColor);
    textDrawer->setUseTextColorBasedOnBackgroundBrightness(m_useTextColorBasedOnBackgroundBrightness);

    const bool left = useLeftLayout(layout->layoutCorner);
    // Centre of the first line, placed so that its capital letters touch the top margin.
    float lineY = static_cast<float>(layout->size.y()) - layout->margins.y() - 0.5f * layout->titleCharHeight;
    // Lines are placed top down; those below the legend end the title, neither measured nor handed to the drawer.
    const float reach = 2.0f * std::max(layout->titleLineSpacing, layout->titleCharHeight);
    for (size_t i = 0; i < m_titleLines.size(); ++i)
    {
        if (lineY < -reach) break;
        float lineX = layout->margins.x();
        // The line is placed by its measured width so that it ends at the right margin, above the
        // right-hand bar.
        if (left) lineX = static_cast<float>(layout->size.x()) - layout->margins.x() - static_cast<float>(titleLineWidth(i));
        textDrawer->addText(m_titleLines[i], Vec2f(lineX, lineY));
        lineY -= layout->titleLineSpacing;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void OverlayColorLegendContinuousDomain::render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner,
                                                bool software)
{
    // An empty rectangle is skipped before the context is checked, so such a call draws nothing
    // and raises no assertion.
    if (size.x() == 0 || size.y() == 0) return;
    ZRF_ASSERT_RETURN(oglContext);

    ref<Camera> camera = legend_drawing::applyPixelCamera(oglContext, position, size);

    OverlayColorLegendContinuousDomainLayoutInfo layout(position, size, corner);
    layoutInfo(&layout);

    ref<TextDrawer> tickTextDrawer = new TextDrawer(m_tickMarksFont.p());
    // The texts are set up before the bar is drawn, because the tick lines need the label record
    // this call leaves behind, but they are rendered after it and so lie on top.
    setupTextDrawer(tickTextDrawer.p(), &layout);
    ref<TextDrawer> titleTextDrawer = new TextDrawer(m_titleFont.p());
    setupTitleTextDrawer(titleTextDrawer.p(), &layout);

    const MatrixState matrixState(*camera);
    if (software) renderLegendImmediateMode(oglContext, &layout);
    else renderLegend(oglContext, &layout, matrixState);

    tickTextDrawer->render(oglContext, matrixState, software);
    titleTextDrawer->render(oglContext, matrixState, software);

    ZRF_CHECK_OGL(oglContext);
}

// Returns a flat list of x, y, z triples in which each pair of points is one line: first the four
// frame edges, then the ticks.
std::vector<float> OverlayColorLegendContinuousDomain::frameAndTickLines(const OverlayColorLegendContinuousDomainLayoutInfo& layout, bool software) const
{
    const float x0 = layout.x0;
    const float x1 = layout.x1;
    const float y = layout.legendRect.y;
    const float top = layout.legendRect.y + layout.legendRect.height;

    std::vector<float> lines = {x0, y, 0, x1, y, 0, x1, y, 0, x1, top, 0, x1, top, 0, x0, top, 0, x0, top, 0, x0, y, 0};
    if (m_singleColorZeroRangeMode && zeroRangeLegend()) return lines;
    if (layout.tickPixelPos.isNull()) return lines;

    ZRF_ASSERT_RETURN_VALUE(m_tickValues.size() == m_tickValuesNormalized.size(), lines);
    const Array<double>& positions = *layout.tickPixelPos;
    const bool left = useLeftLayout(layout.layoutCorner);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const float py = static_cast<float>(positions[i]);
        float end = layout.tickEndX;
        if (software)
        {
            // The fixed-function path lets right-hand ticks stick out by a quarter of the bar
            // width, 6.25 for a bar of 25, instead of the fixed 5 pixels.
            if (!left) end = x1 + 0.25f * layout.legendRect.width;
        }
        else
        {
            if (m_tickMarksThroughLegendBar) lines.insert(lines.end(), {x0, py, 0, x1, py, 0});
            // An empty record means that tick labels are switched off, and then the ticks keep
            // their full length.
            const bool labelDrawn = m_tickLabelDrawn.empty() || (i < m_tickLabelDrawn.size() && m_tickLabelDrawn[i]);
            // Start and end coincide, so the tick of a dropped label does not extend beyond the
            // bar; a line across the bar remains if ticks go through it.
            if (!labelDrawn) end = layout.tickStartX;
        }
        lines.insert(lines.end(), {layout.tickStartX, py, 0, end, py, 0});
    }
    return lines;
}

// Splits the bar into quads and hands each one to drawQuad as two heights with their texture
// coordinates. Callers must have checked that there is at least one tick and that the positions
// are set, since both are used unchecked.
void OverlayColorLegendContinuousDomain::forEachBarQuad(const OverlayColorLegendContinuousDomainLayoutInfo& layout,
                                                        const std::function<void(float, float, const Vec2f&, const Vec2f&)>& drawQuad) const
{
    const size_t n = m_tickValues.size();
    const Array<double>& positions = *layout.tickPixelPos;
    const bool zeroRange = n != 1 && m_tickValues[0] == m_tickValues[n - 1];
    const double barY = layout.legendRect.y;
    const double barTop = static_cast<double>(layout.legendRect.y) + layout.legendRect.height;
    if (zeroRange)
    {
        // All ticks are equal, so there is no gradient to follow and one quad with fixed texture
        // coordinates covers the whole bar.
        drawQuad(static_cast<float>(barY), static_cast<float>(barTop), Vec2f(0.1f, 0.07f), Vec2f(0.9f, 0.07f));
    }
    else
    {
        for (size_t i = 0; i + 1 < n; ++i)
        {
            // Each quad runs between neighbouring ticks, so the colour at a tick is right even
            // when uniform spacing moves it. With the minimum on top the first height lies above
            // the second; the coordinates go with their heights, so the colours still fit.
            drawQuad(static_cast<float>(positions[i]), static_cast<float>(positions[i + 1]), m_tickTextureCoords[i], m_tickTextureCoords[i + 1]);
        }

        const bool minOnTop = m_drawLegendWithMinimumValueOnTop;
        // Ticks may stop short of the bar's ends, and the rest is filled with the colours between
        // the outer tick and the end of the domain. With the minimum on top the last tick is the
        // lowest, so the roles of both ends swap.
        const double gapBottom = minOnTop ? positions[n - 1] : positions[0];
        if (gapBottom != barY)
        {
            drawQuad(static_cast<float>(barY), static_cast<float>(gapBottom), minOnTop ? m_rangeEndTextureCoord : m_rangeStartTextureCoord,
                     minOnTop ? m_tickTextureCoords[n - 1] : m_tickTextureCoords[0]);
        }
        const double gapTop = minOnTop ? positions[0] : positions[n - 1];
        if (gapTop != barTop)
        {
            drawQuad(static_cast<float>(gapTop), static_cast<float>(barTop), minOnTop ? m_tickTextureCoords[0] : m_tickTextureCoords[n - 1],
                     minOnTop ? m_rangeStartTextureCoord : m_rangeEndTextureCoord);
        }
    }
}

void OverlayColorLegendContinuousDomain::renderLegend(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout,
                                                      const MatrixState& matrixState)
{
    ZRF_ASSERT_RETURN(layout);
    if (layout->legendRect.width < 1.0f || layout->legendRect.height < 1.0f) return;

    OpenGLFunctions* gl = oglContext->functions();
    // With the depth test off, the order of drawing decides what is on top: bar first, then frame
    // and ticks, then markers.
    RenderStateDepth(false, RenderStateDepth::LESS, true).applyOpenGL(oglContext);

    ShaderProgram* textureProgram = oglContext->resourceManager()->getLinkedUnlitTextureShaderProgram(oglContext);
    if (textureProgram && textureProgram->useProgram(oglContext))
    {
        textureProgram->clearUniformApplyTracking();
        textureProgram->applyFixedUniforms(oglContext, matrixState);
    }

    const size_t n = m_tickValues.size();
    if (m_textureBindings.notNull() && n > 0 && layout->tickPixelPos.notNull())
    {
        const float x0 = layout->x0;
        const float x1 = layout->x1;
        float vertices[12] = {x0, 0, 0, x1, 0, 0, x1, 0, 0, x0, 0, 0};
        float texCoords[8] = {0, 0, 0, 0, 0, 0, 0, 0};

        // With no array buffer bound, OpenGL takes the pointers below as addresses in client
        // memory. It reads them at each draw call, so drawQuad can change the arrays in place
        // without setting the pointers again.
        gl->glBindBuffer(kColorLegendGlArrayBuffer, 0);
        gl->glVertexAttribPointer(kColorLegendVertexAttrib, 3, kColorLegendGlFloat, 0, 0, vertices);
        gl->glEnableVertexAttribArray(kColorLegendVertexAttrib);
        gl->glVertexAttribPointer(kColorLegendTexCoordAttrib, 2, kColorLegendGlFloat, 0, 0, texCoords);
        gl->glEnableVertexAttribArray(kColorLegendTexCoordAttrib);

        m_textureBindings->setupTextures(oglContext);
        m_textureBindings->applyOpenGL(oglContext);
        if (textureProgram) m_textureBindings->applySamplerTextureUnitUniforms(oglContext, textureProgram);

        // Quad from bottom to top, textured from the bottom coordinate to the top coordinate.
        auto drawQuad = [&](float bottom, float top, const Vec2f& bottomCoord, const Vec2f& topCoord) {
            vertices[1] = vertices[4] = bottom;
            vertices[7] = vertices[10] = top;
            texCoords[0] = texCoords[2] = bottomCoord.x();
            texCoords[1] = texCoords[3] = bottomCoord.y();
            texCoords[4] = texCoords[6] = topCoord.x();
            texCoords[5] = texCoords[7] = topCoord.y();
            gl->glDrawElements(kColorLegendGlTriangles, 6, kColorLegendGlUnsignedShort, kColorLegendBarTriangles);
        };

        forEachBarQuad(*layout, drawQuad);

        // The attributes point at local arrays that end with this block, so they must be disabled
        // before any further drawing.
        gl->glDisableVertexAttribArray(kColorLegendVertexAttrib);
        gl->glDisableVertexAttribArray(kColorLegendTexCoordAttrib);
    }

    ShaderProgram* colorProgram = oglContext->resourceManager()->getLinkedUnlitColorShaderProgram(oglContext);
    if (!colorProgram || !colorProgram->useProgram(oglContext))
    {
        // Without the colour program the frame, ticks and markers are left out, but the depth test
        // is switched on again for whatever is drawn next.
        RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
        return;
    }

    const std::vector<float> lines = frameAndTickLines(*layout, false);
    colorProgram->clearUniformApplyTracking();
    colorProgram->applyFixedUniforms(oglContext, matrixState);
    UniformFloat lineColor("u_color", Color4f(m_lineColor, 1.0f));
    colorProgram->applyUniform(oglContext, lineColor);

    gl->glBindBuffer(kColorLegendGlArrayBuffer, 0);
    gl->glEnableVertexAttribArray(kColorLegendVertexAttrib);
    gl->glVertexAttribPointer(kColorLegendVertexAttrib, 3, kColorLegendGlFloat, 0, 0, lines.data());
    // Three floats make a point. The frame alone has 24 floats or 8 points; three labelled ticks
    // through the bar add 12 floats each, which makes 20 points.
    gl->glDrawArrays(kColorLegendGlLines, 0, static_cast<int>(lines.size() / 3));
    gl->glDisableVertexAttribArray(kColorLegendVertexAttrib);

    if (!m_customMarkerPositions.empty()) renderCustomMarkers(oglContext, layout, colorProgram);

    // Leaves no program bound and the depth test on, so that later drawing does not inherit this
    // legend's state.
    ShaderProgram::useNoProgram(oglContext);
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

void OverlayColorLegendContinuousDomain::renderCustomMarkers(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout,
                                                             ShaderProgram* program)
{
    ZRF_ASSERT_RETURN(layout && program);
    OpenGLFunctions* gl = oglContext->functions();

    const float x0 = layout->x0;
    const float x1 = layout->x1;
    // The corners are stored row by row to fit the marker index lists. The x values stay fixed,
    // and the loop rewrites the heights in place before each box.
    float vertices[12] = {x0, 0, 0, x1, 0, 0, x0, 0, 0, x1, 0, 0};
    gl->glBindBuffer(kColorLegendGlArrayBuffer, 0);
    gl->glEnableVertexAttribArray(kColorLegendVertexAttrib);
    gl->glVertexAttribPointer(kColorLegendVertexAttrib, 3, kColorLegendGlFloat, 0, 0, vertices);

    const size_t count = std::min(layout->markerPos.size(), m_customMarkerColors.size());
    for (size_t i = 0; i < count; ++i)
    {
        // markerPos holds the centre of a box, so half the height leads to its lower edge.
        const float bottom = layout->markerPos[i] - 0.5f * m_markerBoxHeight;
        const float top = bottom + m_markerBoxHeight;
        vertices[1] = vertices[4] = bottom;
        vertices[7] = vertices[10] = top;
        legend_drawing::drawOutlinedBox(oglContext, program, Color3f(m_customMarkerColors[i]), m_lineColor, m_lineWidth, kColorLegendMarkerTriangles,
                                        kColorLegendMarkerLines);
    }
    gl->glDisableVertexAttribArray(kColorLegendVertexAttrib);
}

void OverlayColorLegendContinuousDomain::renderLegendImmediateMode(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(layout);
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl->fixedFunctions();
    // The fixed functions may be unavailable in a context; the method then returns before it has
    // changed any state.
    ZRF_ASSERT_RETURN(glff);
    if (layout->legendRect.width < 1.0f || layout->legendRect.height < 1.0f) return;

    RenderStateDepth(false, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    // With lighting on, the colours set below would be replaced by lit material colours.
    RenderStateLighting_FF(false).applyOpenGL(oglContext);

    const size_t n = m_tickValues.size();
    if (m_textureFF.notNull() && n > 0 && layout->tickPixelPos.notNull())
    {
        m_textureFF->setupTexture(oglContext);
        m_textureFF->applyOpenGL(oglContext);
        // White leaves the texel colours unchanged where the texture environment multiplies them
        // by the current colour.
        glff->glColor3f(1.0f, 1.0f, 1.0f);

        const float x0 = layout->x0;
        const float x1 = layout->x1;
        auto drawQuad = [&](float bottom, float top, const Vec2f& bottomCoord, const Vec2f& topCoord) {
            const float v[4][3] = {{x0, bottom, 0}, {x1, bottom, 0}, {x1, top, 0}, {x0, top, 0}};
            // The four corners follow the perimeter, as a fan requires. Both corners at one height
            // share a texture coordinate, so the colour varies only vertically.
            glff->glBegin(kColorLegendGlTriangleFan);
            glff->glTexCoord2fv(bottomCoord.ptr());
            glff->glVertex3fv(v[0]);
            glff->glTexCoord2fv(bottomCoord.ptr());
            glff->glVertex3fv(v[1]);
            glff->glTexCoord2fv(topCoord.ptr());
            glff->glVertex3fv(v[2]);
            glff->glTexCoord2fv(topCoord.ptr());
            glff->glVertex3fv(v[3]);
            glff->glEnd();
        };

        forEachBarQuad(*layout, drawQuad);
        // Texturing must be off before the frame is drawn; otherwise the lines would pick up
        // texels instead of the plain line colour.
        gl->glDisable(kColorLegendGlTexture2D);
    }

    const std::vector<float> lines = frameAndTickLines(*layout, true);
    glff->glColor3fv(m_lineColor.ptr());
    glff->glBegin(kColorLegendGlLines);
    for (size_t i = 0; i + 2 < lines.size(); i += 3) glff->glVertex3fv(&lines[i]);
    glff->glEnd();

    if (!m_customMarkerPositions.empty()) renderCustomMarkersImmediateMode(oglContext, layout);

    ZRF_CHECK_OGL(oglContext);
}

// Fixed-function counterpart of renderCustomMarkers: it uses the same centres and box height, so
// the markers land in the same place in both pipelines.
void OverlayColorLegendContinuousDomain::renderCustomMarkersImmediateMode(OpenGLContext* oglContext, OverlayColorLegendContinuousDomainLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(layout);
    OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);

    const size_t count = std::min(layout->markerPos.size(), m_customMarkerColors.size());
    for (size_t i = 0; i < count; ++i)
    {
        const float bottom = layout->markerPos[i] - 0.5f * m_markerBoxHeight;
        glff->glColor3ubv(m_customMarkerColors[i].ptr());
        legend_drawing::drawOutlinedBoxImmediateMode(glff, layout->x0, layout->x1, bottom, bottom + m_markerBoxHeight, m_lineColor);
    }
}

} // namespace zrf
