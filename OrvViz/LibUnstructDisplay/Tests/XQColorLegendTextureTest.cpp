/*
 * Checks the texture image a colour legend generates and the ways a value reaches a colour in it.
 * Values turn either into texture coordinates or into colour indices, where 0 stands for
 * undefined, 1 for below the range, 2 for above it and 3 onwards for the levels. A changed setting
 * reaches the image at the next Generate, which also clears the dirty flag, raises the image
 * version and drops the cached texture states. Tests therefore change the legend, generate it and
 * then read texels.
 */
#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/Tests/XQColorLegendTestSupport.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

const double UNDEFINED_VALUE = std::numeric_limits<double>::max();

XQByteColor Texel(const XQColorLegend& legend, int x, int y = 0)
{
    return legend.GetTextureImage()->GetPixel(x, y);
}

::testing::AssertionResult ColorNear(const XQByteColor& actual, const XQByteColor& expected, int tolerance = 0)
{
    if (actual.IsEqual(expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    // The casts make the byte components print as numbers, not as characters.
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ")";
}

} // namespace

TEST(XQColorLegendTexture, NewLegendHasA32By8TextureWithTheColoursInTheMiddle)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetBelowColor(XQByteColor::GREEN, 255);
    legend->SetAboveColor(XQByteColor::WHITE, 255);
    legend->Generate();
    ASSERT_TRUE(legend->IsGenerated());
    const XQRGBImage* image = legend->GetTextureImage();
    EXPECT_EQ(32, image->GetSize().width);
    EXPECT_EQ(8, image->GetSize().height);
    EXPECT_EQ(3, image->GetNumComponents());
    // The 32 texels are 3 below, 1 repeating the first level texel, 24 for the levels (4 to 27), 1
    // repeating the last, and 3 above.
    EXPECT_EQ(24, legend->GetNumGeneratedTextureLevels());
    EXPECT_EQ(20000, legend->GetNumLevelColors());

    for (int x = 0; x <= 2; ++x) {
        EXPECT_TRUE(ColorNear(Texel(*legend, x), XQByteColor::GREEN)) << x;
    }
    EXPECT_TRUE(ColorNear(Texel(*legend, 3), XQByteColor::BLUE));
    EXPECT_TRUE(ColorNear(Texel(*legend, 4), XQByteColor::BLUE));
    EXPECT_TRUE(ColorNear(Texel(*legend, 27), XQByteColor::RED, 12));
    EXPECT_EQ(Texel(*legend, 27), Texel(*legend, 28));
    for (int x = 29; x <= 31; ++x) {
        EXPECT_TRUE(ColorNear(Texel(*legend, x), XQByteColor::WHITE)) << x;
    }
    for (int y = 1; y < 8; ++y) {
        EXPECT_TRUE(ColorNear(Texel(*legend, 16, y), XQByteColor(150, 150, 150))) << y;
    }

    // Reserved entries and the texture coordinates that reach them.
    float u = 0.0f;
    float v = 0.0f;
    legend->GetTextureCoordinates(UNDEFINED_VALUE, &u, &v);
    EXPECT_EQ(0.5f, u);
    // Times the height of 8 this is 7.95, row 7, in the undefined grey. The 0.11875 expected below
    // is 0.95, row 0, while u of 0.01 and 0.99 fall in texels 0 and 31.
    EXPECT_EQ(0.99375f, v);
    legend->GetTextureCoordinates(-1.0, &u, &v);
    EXPECT_EQ(0.01f, u);
    EXPECT_EQ(0.11875f, v);
    legend->GetTextureCoordinates(2.0, &u, &v);
    EXPECT_EQ(0.99f, u);

    XQByteColor color;
    legend->GetColor(3, &color);
    EXPECT_TRUE(ColorNear(color, XQByteColor::BLUE));
    legend->GetColor(0, &color);
    EXPECT_TRUE(ColorNear(color, XQByteColor(150, 150, 150)));
    legend->SetTexturedFringes(false);
    legend->GetColor(1, &color);
    EXPECT_TRUE(ColorNear(color, XQByteColor::GREEN));
}

TEST(XQColorLegendTexture, LevelsModeTextureSizeFollowsTheMaximumTextureSize)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->Generate();
    // Eight tenths of the width, 0.8 * 1024 = 819.2, cut to a whole number.
    EXPECT_EQ(819, legend->GetNumGeneratedTextureLevels());
    EXPECT_EQ(1024, legend->GetTextureImage()->GetSize().width);
    EXPECT_TRUE(legend->GetEvenSpacing());

    legend->SetMaxTextureSize(500);
    legend->Generate();
    // 0.8 * 500 = 400; the image width is then the next power of two, 512.
    EXPECT_EQ(400, legend->GetNumGeneratedTextureLevels());
    EXPECT_EQ(512, legend->GetTextureImage()->GetSize().width);
}

TEST(XQColorLegendTexture, ColourIndicesOfValues)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 10.0, 20.0);
    const double values[] = {UNDEFINED_VALUE, 10.0 - 2e-4, 20.0 + 3e-4, 10.0, 20.0, 10.0 - 0.5e-4, std::nan(""), 15.5};
    unsigned short out[8] = {};
    legend->MapFringeColors(values, 8, nullptr, 8, out);
    // Values within a small margin of the range still count as inside: 0.5e-4 below the minimum
    // gives 3, 2e-4 below gives 1. With 20000 level colours the maximum gets 3 + 19999 = 20002,
    // and 15.5, at 0.55 of the range, gets 3 + 10999 = 11002.
    const unsigned short expected[8] = {0, 1, 2, 3, 20002, 3, 0, 11002};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(expected[i], out[i]) << i;
    }
    // NaN differs between the two calls: a single lookup gives the below index 1, the mapping of
    // an array gives 0.
    EXPECT_EQ(1, legend->GetTextureLevelIndex(std::nan("")));
    EXPECT_EQ(0, legend->GetTextureLevelIndex(UNDEFINED_VALUE));
    EXPECT_EQ(20002, legend->GetTextureLevelIndex(20.0));

    // The indices choose the values: 3 picks 10.0, 1 picks the value below the range, while 9 and
    // -1 lie outside the eight values and give the undefined index 0.
    const int indices[] = {3, 9, -1, 1};
    legend->MapFringeColors(values, 8, indices, 4, out);
    EXPECT_EQ(3, out[0]);
    EXPECT_EQ(0, out[1]);
    EXPECT_EQ(0, out[2]);
    EXPECT_EQ(1, out[3]);
    // With no values to choose from the output is still written, which out[0] shows because it
    // held 3 before.
    legend->MapFringeColors(values, 0, nullptr, 2, out);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, out[1]);
}

TEST(XQColorLegendTexture, ZeroRangeTexture)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 1.0);
    legend->SetRange(XQRealRange(5.0, 5.0), true);
    legend->SetBelowColor(XQByteColor(10, 10, 10), 255);
    legend->SetAboveColor(XQByteColor(20, 20, 20), 255);
    legend->Generate();
    // A zero range leaves nothing to interpolate: its exact value takes the first level index,
    // while 6 counts as above and 4 as below.
    EXPECT_EQ(3, legend->GetTextureLevelIndex(5.0));
    EXPECT_EQ(2, legend->GetTextureLevelIndex(6.0));
    EXPECT_EQ(1, legend->GetTextureLevelIndex(4.0));

    const int width = legend->GetTextureImage()->GetSize().width;
    // Texels a to b carry the levels. For a width of 1024 that is 102 to 921, with one repeated
    // texel on either side before the outer colours begin.
    const int a = static_cast<int>(0.1 * width);
    const int b = static_cast<int>(0.9 * width);
    EXPECT_TRUE(ColorNear(Texel(*legend, a - 2), XQByteColor(10, 10, 10)));
    EXPECT_TRUE(ColorNear(Texel(*legend, a - 1), XQByteColor::BLUE));
    EXPECT_TRUE(ColorNear(Texel(*legend, a), XQByteColor::BLUE));
    EXPECT_TRUE(ColorNear(Texel(*legend, (a + b) / 2), XQByteColor::GREEN));
    EXPECT_TRUE(ColorNear(Texel(*legend, b), XQByteColor::RED));
    EXPECT_TRUE(ColorNear(Texel(*legend, b + 1), XQByteColor::RED));
    EXPECT_TRUE(ColorNear(Texel(*legend, b + 2), XQByteColor(20, 20, 20)));

    const XQByteColor single(255, 0, 255);
    legend->SetSingleColorZeroRangeMode(single);
    XQByteColor reported;
    EXPECT_TRUE(legend->IsSingleColorZeroRangeModeEnabled(&reported));
    EXPECT_EQ(single, reported);
    legend->Generate();
    for (int x = a; x <= b; ++x) {
        ASSERT_TRUE(ColorNear(Texel(*legend, x), single)) << x;
    }
    legend->DisableSingleColorZeroRangeMode();
    EXPECT_FALSE(legend->IsSingleColorZeroRangeModeEnabled(nullptr));
}

TEST(XQColorLegendTexture, TransparencySwitchesTheImageComponentsWithTheVersionIncreasing)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    const int v0 = legend->GetTextureImageVersion();
    legend->SetBelowColor(XQByteColor::BLUE, 128);
    legend->Generate();
    const int v1 = legend->GetTextureImageVersion();
    // One colour with an alpha below 255 gives the whole image an alpha channel, and the opaque
    // colours get 255 in it.
    EXPECT_EQ(4, legend->GetTextureImage()->GetNumComponents());
    EXPECT_EQ(128, legend->GetTextureImage()->GetPixelAlpha(0, 0));
    EXPECT_EQ(255, legend->GetTextureImage()->GetPixelAlpha(10, 0));
    EXPECT_GT(v1, v0);

    zrf::ref<zrf::TextureImage> rgba = new zrf::TextureImage;
    ASSERT_TRUE(legend->updateTexture(rgba.p()));
    EXPECT_EQ(32u, rgba->width());
    EXPECT_EQ(8u, rgba->height());
    EXPECT_EQ(128, rgba->pixel(0, 0).a());

    legend->SetBelowColor(XQByteColor::BLUE, 255);
    legend->Generate();
    EXPECT_EQ(3, legend->GetTextureImage()->GetNumComponents());
    // The version grows with the switch back too, so a user of the image can tell that it changed.
    EXPECT_GT(legend->GetTextureImageVersion(), v1);
}

TEST(XQColorLegendTexture, ColourIndexOfALevelID)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetType(XQ_LEGEND_TYPE_ITEMS);
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->RemoveAllLevels();
    legend->AddLevel(12, XQString(L"a"), XQByteColor::RED);
    legend->AddLevel(40, XQString(L"b"), XQByteColor::GREEN);
    legend->Generate();
    // Level indices start at 3 and follow the position of the level, not its ID; an ID that no
    // level has gives the undefined index 0.
    EXPECT_EQ(3, legend->GetColorIndexByLevelID(12));
    EXPECT_EQ(4, legend->GetColorIndexByLevelID(40));
    EXPECT_EQ(0, legend->GetColorIndexByLevelID(13));
    EXPECT_EQ(0, legend->GetColorIndex(-1));
    XQIntArray ids;
    EXPECT_TRUE(legend->GetLevelIDs(&ids));
    ASSERT_EQ(2, ids.GetNumItems());
    EXPECT_EQ(40, ids[1]);

    // Item legends texture one texel per level; the colour of an index is its level's colour.
    EXPECT_EQ(2, legend->GetNumLevelColors());
    XQByteColor color;
    legend->GetColor(4, &color);
    EXPECT_TRUE(ColorNear(color, XQByteColor::GREEN));
    legend->GetColor(3, &color);
    EXPECT_TRUE(ColorNear(color, XQByteColor::RED));
}

TEST(XQColorLegendTexture, FreedLegendIsRestoredByGenerate)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    // Free drops the generated data but leaves the legend usable: it turns dirty, and Generate
    // builds the data again.
    legend->Free();
    EXPECT_TRUE(legend->IsFreed());
    EXPECT_FALSE(legend->IsGenerated());
    EXPECT_TRUE(legend->GetDirty());
    zrf::ref<zrf::TextureImage> image = new zrf::TextureImage;
    EXPECT_FALSE(legend->updateTexture(image.p()));
    float u = 0.0f;
    float v = 0.0f;
    // Without tables a value outside the levels maps to the undefined row.
    legend->GetTextureCoordinates(5.0, &u, &v);
    EXPECT_EQ(0.99375f, v);

    legend->Generate();
    EXPECT_FALSE(legend->IsFreed());
    EXPECT_TRUE(legend->IsGenerated());
    EXPECT_FALSE(legend->GetDirty());
}

TEST(XQColorLegendTexture, UniformTextureLevelsGiveEveryLevelTheSameTexels)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(4, 0.0, 10.0);
    // Widths of 1, 1, 4 and 4, so that texels shared out by width would differ from texels shared
    // out evenly.
    const double bounds[] = {0.0, 1.0, 2.0, 6.0, 10.0};
    for (int i = 0; i < 4; ++i) {
        legend->GetLevel(i).SetRange(XQRealRange(bounds[i], bounds[i + 1]), false);
    }
    legend->SetForceUniformTextureLevels(true);
    legend->SetDirty(true);
    legend->Generate();
    EXPECT_FALSE(legend->GetEvenSpacing());
    const float width = static_cast<float>(legend->GetTextureImage()->GetSize().width);
    // 819 / 4 = 204.75 is rounded up to 205. Three levels take 615 texels and the last is left
    // with 204, so it is not compared.
    for (int i = 0; i < 3; ++i) {
        const XQLegendLevel& level = legend->GetLevel(i);
        EXPECT_FLOAT_EQ(205.0f / width, level.GetTextureCoordinateEnd() - level.GetTextureCoordinateStart()) << i;
    }
    // Halfway through a level is halfway through its texels.
    float u = 0.0f;
    float v = 0.0f;
    legend->GetTextureCoordinates(4.0, &u, &v);
    const XQLegendLevel& level2 = legend->GetLevel(2);
    EXPECT_NEAR(0.5f * (level2.GetTextureCoordinateStart() + level2.GetTextureCoordinateEnd()), u, 1e-6f);
    EXPECT_EQ(0.11875f, v);
    EXPECT_TRUE(ColorNear(Texel(*legend, static_cast<int>(u * width)), XQByteColor::YELLOW, 0));
}

TEST(XQColorLegendTexture, MoreLevelsThanTextureLevelsWithUniformTexture)
{
    // There are more levels than the 819 texture levels, so some cannot have a texel of their own.
    // Shrinking the first level makes the spacing uneven, a case that even levels would not reach.
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(1000, 0.0, 1.0);
    legend->GetLevel(0).SetRange(XQRealRange(0.0, 0.0005), false);
    legend->SetForceUniformTextureLevels(true);
    legend->SetDirty(true);
    EXPECT_TRUE(legend->Generate());
    EXPECT_TRUE(legend->IsGenerated());
    EXPECT_FALSE(legend->GetEvenSpacing());
    EXPECT_EQ(819, legend->GetNumGeneratedTextureLevels());
}

TEST(XQColorLegendTexture, TextureStatesAreCachedUntilTheNextGeneration)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    EXPECT_EQ(nullptr, legend->GetLegendTextureBindings());
    zrf::RenderStateTextureBindings* bindings = legend->gocLegendTextureBindings();
    ASSERT_NE(nullptr, bindings);
    // The legend keeps the state it made, so a second call must return the same object.
    EXPECT_EQ(bindings, legend->gocLegendTextureBindings());
    EXPECT_EQ(1, bindings->bindingCount());
    EXPECT_EQ(zrf::String("u_texture2D"), bindings->samplerUniformName(0));
    zrf::RenderStateTextureMapping_FF* mapping = legend->gocLegendTextureMappingFF();
    ASSERT_NE(nullptr, mapping);
    // Without clamping, linear filtering with u near 0 or 1 could mix in the texel at the opposite
    // edge, below with above.
    EXPECT_EQ(zrf::Texture2D_FF::CLAMP, mapping->texture()->wrapMode());

    // A dirty legend is generated before its state is made.
    legend->SetRange(XQRealRange(0.0, 4.0), true);
    legend->Generate();
    // Generating drops both cached states, so bindings and mapping must not be used from here on.
    EXPECT_EQ(nullptr, legend->GetLegendTextureBindings());
    EXPECT_EQ(nullptr, legend->GetLegendTextureMappingFF());
    legend->SetAboveColor(XQByteColor::GREEN, 255);
    ASSERT_NE(nullptr, legend->gocLegendTextureBindings());
    EXPECT_FALSE(legend->GetDirty());
}
