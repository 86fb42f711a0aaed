// Pixels drawn with the fringe texture of a legend and with the overlay colour bar it configures.

#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfTextureImage.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfGlyph.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

using namespace zrf;

namespace {

// Solid 5 x 8 blocks advancing 7 pixels: enough text for the overlay legend to lay out.
class LegendBlockFont : public Font
{
public:
    const String& name() const override { return m_name; }
    ref<Glyph> getGlyph(wchar_t character) override
    {
        // operator[] adds a null entry for a new character, and writing through the reference
        // stores the glyph in the map, so a character's glyph is made once.
        ref<Glyph>& glyph = m_glyphs[character];
        if (glyph.isNull()) {
            glyph = new Glyph(character);
            const bool blank = character == L' ';
            glyph->setWidth(blank ? 0 : 5);
            glyph->setHeight(blank ? 0 : 8);
            glyph->setHorizontalBearingX(0);
            glyph->setHorizontalBearingY(blank ? 0 : 8);
            glyph->setHorizontalAdvance(7);
            // A space gets a texture image as well, but an empty one, so the glyph's image is
            // never null.
            ref<TextureImage> image = new TextureImage;
            if (!blank) {
                image->allocate(5, 8);
                image->fill(Color4ub(255, 255, 255, 255));
            }
            glyph->setTextureImage(image.p());
        }
        return glyph;
    }
    unsigned int advance(wchar_t, wchar_t) override { return 7; }
    bool isEmpty() override { return false; }

private:
    String m_name = "LegendBlocks";
    std::map<wchar_t, ref<Glyph>> m_glyphs;
};

// The value shown by each vertical strip of the fringe test, left to right, and its colour.
struct FringeStrip
{
    double value;
    XQByteColor color;
};

// Below and above are set on the legend by FiveLevelLegend. The grey is not set anywhere here: it
// is what the legend itself uses for undefined values, so this constant must follow the legend.
const XQByteColor FRINGE_BELOW(128, 0, 128);
const XQByteColor FRINGE_ABOVE(255, 255, 255);
const XQByteColor FRINGE_UNDEFINED(150, 150, 150);

// Range 0 to 10 in five levels puts the first five values at the level centres: 1 lies in 0 to 2,
// 3 in 2 to 4 and so on. The last three fall below the range, above it and on the undefined value.
const FringeStrip FRINGE_STRIPS[] = {
    {1.0, {0, 0, 255}},   {3.0, {0, 255, 255}},  {5.0, {0, 255, 0}},
    {7.0, {255, 255, 0}}, {9.0, {255, 0, 0}},    {-5.0, FRINGE_BELOW},
    {15.0, FRINGE_ABOVE}, {std::numeric_limits<double>::max(), FRINGE_UNDEFINED},
};
// Must equal the number of entries above. It also fixes the strip width: 2 / 8 = 0.25 in clip
// coordinates, and 128 / 8 = 16 pixels in a window 128 wide, which StripColoursMatch counts on.
const int NUM_FRINGE_STRIPS = 8;

zrf::ref<XQColorLegend> FiveLevelLegend()
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetRange(XQRealRange(0.0, 10.0), false);
    legend->SetNumLevels(5, true);
    legend->SetBelowColor(FRINGE_BELOW, 255);
    legend->SetAboveColor(FRINGE_ABOVE, 255);
    // The texture coordinates and the texture both come from the generated state, so this has to
    // happen before FringeStripsGeo reads the legend.
    legend->Generate();
    return legend;
}

// One quad per strip across the window; every vertex of a strip carries the texture coordinate of its value.
ref<DrawableGeo> FringeStripsGeo(const XQColorLegend& legend)
{
    // Strips do not share vertices, since two neighbours need different texture coordinates on
    // their common edge.
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4 * NUM_FRINGE_STRIPS);
    ref<Array<Vector2<float>>> texCoords = new Array<Vector2<float>>(4 * NUM_FRINGE_STRIPS);
    ref<DrawableGeo> geo = new DrawableGeo;
    for (int i = 0; i < NUM_FRINGE_STRIPS; ++i) {
        const float x0 = -1.0f + 0.25f * i;
        const float x1 = x0 + 0.25f;
        float u = 0.0f;
        float v = 0.0f;
        legend.GetTextureCoordinates(FRINGE_STRIPS[i].value, &u, &v);
        // Lower left, lower right, upper left, upper right: the order in which a triangle strip
        // fills the quad.
        const Vector3<float> corners[4] = {{x0, -1.0f, 0.0f}, {x1, -1.0f, 0.0f}, {x0, 1.0f, 0.0f}, {x1, 1.0f, 0.0f}};
        for (int k = 0; k < 4; ++k) {
            (*vertices)[static_cast<size_t>(4 * i + k)] = corners[k];
            (*texCoords)[static_cast<size_t>(4 * i + k)] = Vector2<float>(u, v);
        }
        // A primitive set per strip keeps the pieces apart; one long triangle strip would add
        // triangles that join neighbours and blend their texture coordinates.
        ref<PrimitiveSetDirect> set = new PrimitiveSetDirect(PT_TRIANGLE_STRIP);
        set->setStartIndex(static_cast<size_t>(4 * i));
        set->setIndexCount(4);
        geo->addPrimitiveSet(set.p());
    }
    geo->setVertexArray(vertices.p());
    geo->setTextureCoordArray(texCoords.p());
    return geo;
}

} // namespace

// Fixture for tests that judge a legend by the pixels it leaves in the window. The helpers work on
// an image already read back, so they need no context and serve the shader and the fixed function
// path alike.
class XQColorLegendGL : public GLTestFixture
{
protected:
    // Success when every strip's centre shows the colour its value maps to.
    static testing::AssertionResult StripColoursMatch(const TestImage& image)
    {
        for (int i = 0; i < NUM_FRINGE_STRIPS; ++i) {
            const XQByteColor& c = FRINGE_STRIPS[i].color;
            // Samples the middle of a strip, x = 8, 24 up to 120, away from the neighbours' edges.
            if (!ImageCompare::pixelNear(image, 16 * i + 8, 64, {c.r, c.g, c.b, -1}, 2)) {
                return testing::AssertionFailure() << "strip of value " << FRINGE_STRIPS[i].value << " lacks its colour";
            }
        }
        return testing::AssertionSuccess();
    }

    // First row from the top (and its run length) where column x has the colour.
    static int TopRunOf(const TestImage& image, int x, const XQByteColor& c, int* runLength)
    {
        for (int y = image.height() - 1; y >= 0; --y) {
            if (ImageCompare::pixelNear(image, x, y, {c.r, c.g, c.b, -1}, 8)) {
                int length = 0;
                // The length test stops at row 0 when the colour reaches the bottom. A colour on
                // rows 150 down to 128 returns 150 with a run of 23.
                while (y - length >= 0 && ImageCompare::pixelNear(image, x, y - length, {c.r, c.g, c.b, -1}, 8)) {
                    ++length;
                }
                *runLength = length;
                return y;
            }
        }
        *runLength = 0;
        return -1;
    }
};

TEST_F(XQColorLegendGL, FringeTextureThroughTheShaderPipeline)
{
    zrf::ref<XQColorLegend> legend = FiveLevelLegend();
    ref<DrawableGeo> geo = FringeStripsGeo(*legend);
    RenderStateTextureBindings* bindings = legend->gocLegendTextureBindings();
    bindings->setupTextures(context());

    ShaderProgramGenerator generator("legendFringes", ShaderSourceProvider::instance(), *group()->capabilities());
    generator.addVertexCode(ShaderSourceRepository::vs_MinimalTexture);
    generator.addFragmentCode(ShaderSourceRepository::src_Texture);
    generator.addFragmentCode(ShaderSourceRepository::fs_Unlit);
    ref<ShaderProgram> program = generator.generate();
    ASSERT_TRUE(program->linkProgram(context())) << program->programInfoLog(context()).toStdString();

    clearWindow(0.0f, 0.0f, 0.0f);
    // The vertices already span -1 to 1, so no view or projection is needed and default matrices
    // do.
    const MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d());
    // A program has to be in use before its uniforms can be set, so this precedes the matrix and
    // sampler uniforms.
    ASSERT_TRUE(program->useProgram(context()));
    program->applyFixedUniforms(context(), state);
    bindings->applyOpenGL(context());
    bindings->applySamplerTextureUnitUniforms(context(), program.p());
    geo->render(context(), program.p(), state);
    ShaderProgram::useNoProgram(context());
    EXPECT_TRUE(StripColoursMatch(readBack()));

    // OpenGL objects can be deleted only while their context is there, so this happens inside the
    // test.
    program->deleteProgram(context());
    bindings->texture(0)->deleteTexture(context());
}

TEST_F(XQColorLegendGL, FringeTextureThroughTheFixedFunctionPipeline)
{
    overrideLegacyCapabilities();
    zrf::ref<XQColorLegend> legend = FiveLevelLegend();
    ref<DrawableGeo> geo = FringeStripsGeo(*legend);
    RenderStateTextureMapping_FF* mapping = legend->gocLegendTextureMappingFF();
    ASSERT_NE(nullptr, mapping);
    mapping->setupTexture(context());
    ASSERT_NE(nullptr, mapping->texture());

    clearWindow(0.0f, 0.0f, 0.0f);
    mapping->applyOpenGL(context());
    // Fixed function texturing may multiply the texel by the current colour; white leaves it
    // unchanged.
    context()->functions()->fixedFunctions()->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d());
    geo->renderImmediateMode(context(), state);
    // A mapping without a texture takes back the texturing state set above, so that it does not
    // leak into later drawing.
    RenderStateTextureMapping_FF(nullptr).applyOpenGL(context());
    EXPECT_TRUE(StripColoursMatch(readBack()));

    mapping->texture()->deleteTexture(context());
}

TEST_F(XQColorLegendGL, OverlayColorBarShowsTheLevelColoursAndTheAboveMarker)
{
    // The fixture has already been set up when the body starts, so the new size takes effect only
    // by tearing it down and setting it up again.
    m_width = 200;
    m_height = 200;
    TearDown();
    SetUp();
    ref<LegendBlockFont> font = new LegendBlockFont;
    const XQByteColor levelColors[5] = {{0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};

    for (bool software : {false, true}) {
        // A new legend per pass, because the pass ends with an above colour set.
        zrf::ref<XQColorLegend> legend = new XQColorLegend;
        legend->SetMode(XQ_LEGEND_LEVELS);
        legend->SetRange(XQRealRange(0.0, 10.0), false);
        legend->SetNumLevels(5, true);
        ref<OverlayColorLegendContinuousDomain> item = new OverlayColorLegendContinuousDomain(font.p());
        legend->configureOverlayColorLegend(item.p());
        // Five levels have six boundaries, and each gets a tick.
        EXPECT_EQ(6u, item->tickValues().size());
        float above = -1.0f;
        float below = -1.0f;
        item->customMarkerHeights(&above, &below);
        EXPECT_EQ(0.0f, above);

        clearWindow(0.0f, 0.0f, 0.0f);
        if (software) {
            item->renderSoftware(context(), Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
        } else {
            item->render(context(), Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
        }
        TestImage image = readBack();
        // The bar spans the rows from the first level's colour at the bottom to the last level's at the top.
        int topRun = 0;
        const int top = TopRunOf(image, 16, levelColors[4], &topRun);
        // Lowest blue row; stays -1 when blue is missing, which the assertions below catch before
        // the rows are used.
        int bottom = -1;
        for (int y = 0; y < image.height() && bottom < 0; ++y) {
            if (ImageCompare::pixelNear(image, 16, y, {0, 0, 255, -1}, 8)) {
                bottom = y;
            }
        }
        ASSERT_GT(top, 0) << software;
        ASSERT_GE(bottom, 0) << software;
        // Both end rows count. With bottom 20 and top 169 the bar has 150 rows, 30 per level, and
        // level 0 is sampled at row 20 + 0.5 * 30 = 35.
        const double band = (top - bottom + 1) / 5.0;
        EXPECT_GT(band, 20.0);
        for (int k = 0; k < 5; ++k) {
            const int y = static_cast<int>(bottom + (k + 0.5) * band);
            const XQByteColor& c = levelColors[k];
            EXPECT_TRUE(ImageCompare::pixelNear(image, 16, y, {c.r, c.g, c.b, -1}, 8))
                << "level " << k << (software ? " fixed function" : " shader");
        }

        // A green above colour adds the "Above" marker box over the bar.
        legend->SetAboveColor(XQByteColor::GREEN, 255);
        legend->configureOverlayColorLegend(item.p());
        item->customMarkerHeights(&above, &below);
        EXPECT_EQ(33.0f, above);
        EXPECT_EQ(33.0f, below);
        clearWindow(0.0f, 0.0f, 0.0f);
        if (software) {
            item->renderSoftware(context(), Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
        } else {
            item->render(context(), Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
        }
        image = readBack();
        int greenRun = 0;
        // The middle level is green too. Searching from the top finds the marker first; without a
        // marker the hit would lie below red and fail the comparison.
        const int greenTop = TopRunOf(image, 16, XQByteColor::GREEN, &greenRun);
        int redRun = 0;
        const int redTop = TopRunOf(image, 16, levelColors[4], &redRun);
        EXPECT_GT(greenTop, redTop);
        EXPECT_GE(greenRun, 20);
        EXPECT_LE(greenRun, 26);
    }
}

TEST(XQColorLegendOverlay, TransferPassesOnlyCustomTicksInsideTheRange)
{
    ref<LegendBlockFont> font = new LegendBlockFont;
    ref<OverlayColorLegendContinuousDomain> item = new OverlayColorLegendContinuousDomain(font.p());
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetTypeID(XQResultID(12, -1));
    legend->SetDescription(XQString(L"Stress\nMPa"));
    // The constant comes first, then the factor: a shown value is 1 + 2 * value.
    legend->SetUserScaling(1.0, 2.0);
    // The range is 0 to 1, so -1 and 2 are dropped. The others keep the order they were given in,
    // unsorted.
    legend->SetCustomInterpolatedTickMarks({-1.0, 0.5, 0.25, 2.0});
    legend->configureOverlayColorLegend(item.p());
    ASSERT_EQ(2u, item->tickValues().size());
    EXPECT_EQ(0.5, item->tickValues()[0]);
    EXPECT_EQ(0.25, item->tickValues()[1]);
    EXPECT_EQ(12, item->resultId());
    EXPECT_EQ(String("Stress\nMPa"), item->title());
    EXPECT_EQ(2.0, item->numericScalingFirstDegreeTerm());
    EXPECT_EQ(1.0, item->numericScalingConstantTerm());
    EXPECT_TRUE(item->forceUniformTickMarkSpacing());
    EXPECT_FALSE(item->tickMarksThroughLegendBar());

    // Without custom ticks: nice numbers over the shown range [1, 3].
    legend->SetCustomInterpolatedTickMarks({});
    legend->configureOverlayColorLegend(item.p());
    EXPECT_FALSE(item->forceUniformTickMarkSpacing());
    ASSERT_GE(item->tickValues().size(), 2u);
    // Ticks are held as legend values: the shown 1 and 3 go back through (shown - 1) / 2 to 0 and
    // 1.
    EXPECT_DOUBLE_EQ(0.0, item->tickValues()[0]);
    EXPECT_DOUBLE_EQ(1.0, item->tickValues()[item->tickValues().size() - 1]);
}
