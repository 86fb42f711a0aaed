#include "LibRender/zrfOverlayCategoryLegend.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"
#include "zrfLegendTestFont.h"
#include "zrfLegendTestMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zrf;

namespace {

using Rgba = ImageCompare::Rgba;

const Rgba kLegendWhite = {255, 255, 255, -1};
const Rgba kLegendGreen = {0, 255, 0, -1};
const Rgba kLegendRed = {255, 0, 0, -1};
const Rgba kLegendBlue = {0, 0, 255, -1};

bool legendPixelIs(const TestImage& image, int x, int y, const Rgba& color, int tolerance)
{
    const uint8_t* p = image.pixel(x, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(static_cast<int>(p[c]) - color[static_cast<size_t>(c)]) > tolerance) return false;
    return true;
}

// Pixels of the colour within the rectangle [x0, x1] x [y0, y1].
ImageCompare::Box legendInkBox(const TestImage& image, int x0, int y0, int x1, int y1, const Rgba& color, int tolerance)
{
    ImageCompare::Box box;
    for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
        {
            if (!legendPixelIs(image, x, y, color, tolerance)) continue;
            if (box.pixelCount == 0) box.minX = box.maxX = x, box.minY = box.maxY = y;
            box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            ++box.pixelCount;
        }
    return box;
}

} // namespace

// Draws legends into a 200 x 200 window on white, with the shader (false) or fixed-function (true) pipeline.
class OverlayLegendGL : public GLTestFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        m_width = 200;
        m_height = 200;
        GLTestFixture::SetUp();
    }

    bool software() const { return GetParam(); }

    TestImage draw(OverlayItem* item, const Vec2ui& size, OverlayItem::LayoutCorner corner)
    {
        clearWindow(1, 1, 1);
        if (software()) item->renderSoftware(context(), Vec2i(0, 0), size, corner);
        else item->render(context(), Vec2i(0, 0), size, corner);
        return readBack();
    }

    ref<LegendTestFont> m_font = new LegendTestFont;
};

INSTANTIATE_TEST_SUITE_P(Pipelines, OverlayLegendGL, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FixedFunction" : "Shader"; });

TEST_P(OverlayLegendGL, ColorBarShowsTickColorsFrameAndLabels)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 100);
    mapper->setHint({0, 25, 50, 75, 100});
    ref<OverlayColorLegendContinuousDomain> legend = new OverlayColorLegendContinuousDomain(m_font.p());
    legend->setupFromScalarMapper(mapper.p());
    legend->setLineColor(Color3f(0, 1, 0));
    legend->setTextColor(Color3f(1, 0, 0));
    legend->setTickMarksThroughLegendBar(false);

    const TestImage image = draw(legend.p(), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);

    // Ticks every 45 pixels from y 8; sampled two rows inside the bar next to each tick.
    for (int i = 0; i < 5; ++i)
    {
        const int tickY = 8 + 45 * i;
        const int sampleY = i == 4 ? tickY - 3 : tickY + 2;
        const Color3ub expected = LegendTestMapper::texelColor(mapper->texelIndex(25.0 * i));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 16, sampleY, {expected.r(), expected.g(), expected.b(), -1}, 8)) << "tick " << i;
    }

    // Frame in the line colour: left edge at x 4, top edge at y 188.
    EXPECT_TRUE(legendPixelIs(image, 3, 100, kLegendGreen, 8) || legendPixelIs(image, 4, 100, kLegendGreen, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 187, kLegendGreen, 8) || legendPixelIs(image, 16, 188, kLegendGreen, 8));
    // Tick line to the label side.
    EXPECT_TRUE(legendPixelIs(image, 32, 97, kLegendGreen, 8) || legendPixelIs(image, 32, 98, kLegendGreen, 8));

    // Each label has ink right of the tick end, around its tick.
    for (int i = 0; i < 5; ++i)
    {
        const int tickY = 8 + 45 * i;
        const ImageCompare::Box ink = legendInkBox(image, 35, tickY - 8, 120, tickY + 8, kLegendRed, 40);
        ASSERT_FALSE(ink.isEmpty()) << "label " << i;
        EXPECT_GE(ink.minX, 38) << "label " << i;
        EXPECT_LE(ink.minX, 40) << "label " << i;
    }
}

TEST_P(OverlayLegendGL, BarBelowAndAboveTheTicksIsFilled)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 2.5);
    mapper->setHint({0.5, 1.0, 2.0});
    ref<OverlayColorLegendContinuousDomain> legend = new OverlayColorLegendContinuousDomain(m_font.p());
    legend->setupFromScalarMapper(mapper.p());
    legend->setShowTickmarkLabels(false);

    const TestImage image = draw(legend.p(), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    // Normalized 0.2, 0.4, 0.8: ticks at y 53, 98 and 143, with one empty division below the first
    // and one above the last, filled from the range ends to the tick colours.
    const struct { int y; double value; } samples[] = {{10, 0.0}, {51, 0.5}, {55, 0.5}, {141, 2.0}, {186, 2.5}};
    for (const auto& sample : samples)
    {
        const Color3ub c = LegendTestMapper::texelColor(mapper->texelIndex(sample.value));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 16, sample.y, {c.r(), c.g(), c.b(), -1}, 12)) << "row " << sample.y;
    }
}

TEST_P(OverlayLegendGL, LeftLayoutLabelsEndBeforeTheTicks)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 100);
    ref<OverlayColorLegendContinuousDomain> legend = new OverlayColorLegendContinuousDomain(m_font.p());
    legend->setupFromScalarMapper(mapper.p());
    legend->setTextColor(Color3f(1, 0, 0));

    const TestImage image = draw(legend.p(), Vec2ui(200, 200), OverlayItem::TOP_RIGHT);
    // Left of the bar, whose upper end is red too.
    const ImageCompare::Box ink = legendInkBox(image, 0, 0, 168, 199, kLegendRed, 40);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.maxX, 161);
    EXPECT_GE(ink.maxX, 159);
    // The bar is at the right edge.
    EXPECT_FALSE(legendPixelIs(image, 183, 100, kLegendWhite, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 100, kLegendWhite, 8));
}

TEST_P(OverlayLegendGL, TooSmallColorLegendDrawsTextsOnly)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 100);
    ref<OverlayColorLegendContinuousDomain> legend = new OverlayColorLegendContinuousDomain(m_font.p());
    legend->setupFromScalarMapper(mapper.p());
    legend->setLineColor(Color3f(0, 1, 0));
    legend->setTextColor(Color3f(1, 0, 0));
    legend->setTitle("Ab\nCd");

    const TestImage image = draw(legend.p(), Vec2ui(200, 30), OverlayItem::BOTTOM_LEFT);
    EXPECT_FALSE(legendInkBox(image, 0, 0, 199, 29, kLegendRed, 40).isEmpty());
    EXPECT_TRUE(legendInkBox(image, 0, 0, 199, 199, kLegendGreen, 60).isEmpty());
    EXPECT_TRUE(legendInkBox(image, 0, 0, 199, 199, kLegendBlue, 60).isEmpty());
    EXPECT_TRUE(legendInkBox(image, 0, 30, 199, 199, kLegendRed, 40).isEmpty());
}

TEST_P(OverlayLegendGL, CustomMarkersAreDrawnInTheirColors)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 100);
    ref<OverlayColorLegendContinuousDomain> legend = new OverlayColorLegendContinuousDomain(m_font.p());
    legend->setupFromScalarMapper(mapper.p());
    legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_ABOVE, Color3ub(0, 255, 0), "high");

    const TestImage image = draw(legend.p(), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    // Bar 8..155; the marker box of height 25 sits 8 above it: 163..188.
    EXPECT_TRUE(legendPixelIs(image, 16, 175, kLegendGreen, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 159, kLegendWhite, 8));
}

TEST_P(OverlayLegendGL, CategoryBoxesInCategoryColors)
{
    ref<OverlayCategoryLegend> legend = new OverlayCategoryLegend(m_font.p(), m_font.p());
    legend->addCategory("Steel", Color3f(1, 0, 0));
    legend->addCategory("Wood", Color3f(0, 0, 1));

    TestImage image = draw(legend.p(), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    // First category 94..182, second 4..92, x 4..29.
    EXPECT_TRUE(legendPixelIs(image, 16, 96, kLegendRed, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 180, kLegendRed, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 185, kLegendWhite, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 6, kLegendBlue, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 90, kLegendBlue, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 2, kLegendWhite, 8));

    image = draw(legend.p(), Vec2ui(200, 200), OverlayItem::BOTTOM_RIGHT);
    EXPECT_TRUE(legendPixelIs(image, 173, 138, kLegendRed, 8));
    EXPECT_TRUE(legendPixelIs(image, 194, 48, kLegendBlue, 8));
    EXPECT_TRUE(legendPixelIs(image, 16, 138, kLegendWhite, 8));
    EXPECT_TRUE(legendPixelIs(image, 168, 138, kLegendWhite, 8));
}

TEST_P(OverlayLegendGL, TooSmallCategoryLegendDrawsNoBoxes)
{
    ref<OverlayCategoryLegend> legend = new OverlayCategoryLegend(m_font.p(), m_font.p());
    legend->addCategory("Steel", Color3f(1, 0, 0));
    legend->addCategory("Wood", Color3f(0, 0, 1));
    legend->setTitle("Ab\nCd");
    legend->setLineColor(Color3f(0, 1, 0));

    const TestImage image = draw(legend.p(), Vec2ui(200, 30), OverlayItem::BOTTOM_LEFT);
    EXPECT_TRUE(legendInkBox(image, 0, 0, 199, 199, kLegendRed, 60).isEmpty());
    EXPECT_TRUE(legendInkBox(image, 0, 0, 199, 199, kLegendBlue, 60).isEmpty());
    EXPECT_TRUE(legendInkBox(image, 0, 0, 199, 199, kLegendGreen, 60).isEmpty());
    EXPECT_FALSE(legend->pick(16, 10, Vec2i(0, 0), Vec2ui(200, 30), OverlayItem::BOTTOM_LEFT));

    // Boxes of one pixel are drawn and picked; more categories make them thinner, and then neither.
    legend->setTitle("");
    legend->setLineColor(Color3f(1, 0, 0));
    legend->removeAllCategories();
    for (int i = 0; i < 60; ++i) legend->addCategory("C", Color3f(1, 0, 0));
    for (bool drawn : {true, false})
    {
        SCOPED_TRACE(drawn ? "60 categories" : "61 categories");
        if (!drawn) legend->addCategory("C", Color3f(1, 0, 0));
        const TestImage column = draw(legend.p(), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
        EXPECT_EQ(drawn, !legendInkBox(column, 0, 0, 199, 199, kLegendRed, 60).isEmpty());
        EXPECT_EQ(drawn, legend->pick(16, 100, Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT));
    }
}

// A title from a file of thousands of lines: a repaint measures and draws no more of it than the lines the
// legend shows, whichever side the texts are on.
TEST_P(OverlayLegendGL, LongTitlesCostWhatTheLegendShows)
{
    std::wstring title;
    for (int i = 0; i < 2049; ++i) title += i == 0 ? L"Stress xx" : L"\nStress xx";
    ref<GlyphCountingTestFont> font = new GlyphCountingTestFont;
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 100);
    ref<OverlayColorLegendContinuousDomain> colorLegend = new OverlayColorLegendContinuousDomain(font.p());
    colorLegend->setupFromScalarMapper(mapper.p());
    colorLegend->setTitle(String(title));
    colorLegend->setTickMarksPosition(OverlayColorLegendContinuousDomain::TICKMARKS_FOLLOW_LAYOUT);
    ref<OverlayCategoryLegend> categoryLegend = new OverlayCategoryLegend(font.p(), font.p());
    categoryLegend->addCategory("Steel", Color3f(1, 0, 0));
    categoryLegend->setTitle(String(title));
    categoryLegend->setTickMarksPosition(OverlayCategoryLegend::TICKMARKS_FOLLOW_LAYOUT);
    // Lines 12 pixels apart, within two line spacings of the 200 pixels high legend, each measured and drawn,
    // and the tick labels.
    const size_t shownGlyphs = (200 / 12 + 5) * 9 * 2 + 250;
    for (OverlayItem::LayoutCorner corner : {OverlayItem::BOTTOM_LEFT, OverlayItem::BOTTOM_RIGHT})
    {
        SCOPED_TRACE(corner == OverlayItem::BOTTOM_LEFT ? "texts right" : "texts left");
        font->m_lookups = 0;
        const TestImage image = draw(colorLegend.p(), Vec2ui(200, 200), corner);
        EXPECT_LE(font->m_lookups, shownGlyphs) << "colour legend";
        EXPECT_FALSE(legendInkBox(image, 0, 0, 199, 199, {0, 0, 0, -1}, 60).isEmpty());
        font->m_lookups = 0;
        draw(categoryLegend.p(), Vec2ui(200, 200), corner);
        EXPECT_LE(font->m_lookups, shownGlyphs) << "category legend";
    }
}

// A title from a file of 2,048 lines of 4,095 characters: the legend keeps its first lines, measures them once
// for a title and a font, an update that sets the same title again measures nothing, and a repaint with the texts
// left of the bar costs what it costs with a title of as many short lines.
TEST_P(OverlayLegendGL, ALongTitleIsMeasuredOncePerTitleAndFont)
{
    std::wstring longTitle;
    std::wstring shortTitle;
    for (int i = 0; i < 2048; ++i)
    {
        longTitle += (i ? L"\n" : L"") + std::wstring(4095, L'x');
        shortTitle += (i ? L"\n" : L"") + std::wstring(1, L'x');
    }
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 100);
    struct Cost
    {
        size_t set = 0;
        size_t again = 0;
        size_t paint = 0;
    };
    Cost costs[2];
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "short lines" : "long lines");
        ref<GlyphCountingTestFont> font = new GlyphCountingTestFont;
        ref<OverlayColorLegendContinuousDomain> legend = new OverlayColorLegendContinuousDomain(font.p());
        legend->setupFromScalarMapper(mapper.p());
        const String title(i == 0 ? shortTitle : longTitle);
        font->m_lookups = 0;
        legend->setTitle(title);
        legend->setWidthToFitText();
        costs[i].set = font->m_lookups;
        font->m_lookups = 0;
        legend->setTitle(title);
        legend->setWidthToFitText();
        costs[i].again = font->m_lookups;
        font->m_lookups = 0;
        const TestImage image = draw(legend.p(), Vec2ui(200, 200), OverlayItem::BOTTOM_RIGHT);
        costs[i].paint = font->m_lookups;
        EXPECT_FALSE(legendInkBox(image, 0, 0, 199, 199, {0, 0, 0, -1}, 60).isEmpty());
    }
    // The lines kept, each measured once, and the long numbers' widths.
    const size_t keptLines = OverlayColorLegendContinuousDomain::TITLE_LINES;
    const size_t keptLength = OverlayColorLegendContinuousDomain::TITLE_LINE_LENGTH;
    EXPECT_LE(costs[1].set, keptLines * (keptLength + 3) + 2 * keptLength);
    EXPECT_GT(costs[1].set, keptLines * keptLength);
    EXPECT_EQ(costs[0].again, costs[1].again);
    EXPECT_LT(costs[1].again, 100u);
    // The lines within the legend's reach (about 21 of 12 pixels) are laid out by the text drawer, as far as the
    // drawer reads a kept line; none is measured again.
    EXPECT_LE(costs[1].paint, costs[0].paint + 21 * keptLength) << costs[0].paint;
}

// Marker and free labels from a file, each of 256 lines of 1,024 characters (a text as the case layer cuts it): the
// legend keeps, measures and lays out each as the one row it draws beside its box or at its height, so that fitting
// the width and a repaint on either side of the bar cost what labels of that row alone cost.
TEST_P(OverlayLegendGL, LabelsOfManyLongLinesCostTheRowDrawn)
{
    const size_t lines = ShownText::MAX_LINES;
    const size_t length = ShownText::MAX_LINE_LENGTH;
    std::wstring text;
    for (size_t i = 0; i < lines; ++i) text += (i ? L"\n" : L"") + std::wstring(length, i == 0 ? L'x' : L'y');
    const String longLabel(text);
    const String row(ShownText::firstLine(text.c_str(), text.size()));
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 100);
    Array<double> heights(1);
    heights[0] = 0.5;

    size_t costs[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "the row alone" : "many long lines");
        const String& label = i == 0 ? row : longLabel;
        ref<GlyphCountingTestFont> font = new GlyphCountingTestFont;
        ref<OverlayColorLegendContinuousDomain> legend = new OverlayColorLegendContinuousDomain(font.p());
        legend->setupFromScalarMapper(mapper.p());
        legend->setTextColor(Color3f(1, 0, 0));
        legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_ABOVE, Color3ub(0, 0, 255), label);
        legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_BELOW, Color3ub(0, 0, 255), label);
        legend->setCustomLabels({label}, heights);
        legend->setWidthToFitText();
        for (const String& kept : legend->customMarkerLabels()) EXPECT_TRUE(row == kept) << kept.size() << " characters kept";

        for (OverlayItem::LayoutCorner corner : {OverlayItem::BOTTOM_LEFT, OverlayItem::BOTTOM_RIGHT})
        {
            const TestImage image = draw(legend.p(), Vec2ui(200, 200), corner);
            // The row beside the above marker's box: the bar runs from y 41 (4 + 4 + 33) up 114 pixels, and the box
            // of 25 pixels sits 8 above it, its label centred on it.
            const int y = 41 + 114 + 8 + 12;
            EXPECT_FALSE(legendInkBox(image, 0, y - 6, 199, y + 6, kLegendRed, 60).isEmpty());
        }
        costs[i] = font->m_lookups;
    }
    EXPECT_EQ(costs[0], costs[1]);
}
