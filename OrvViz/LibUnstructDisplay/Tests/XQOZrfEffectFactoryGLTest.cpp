// Effects of both factories drawn through a rendering on a 128 x 128 target.

#include "LibUnstructDisplay/XQOZrfEffectFactorySoftware.h"
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfVertexBundle.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zrf;

namespace {

// A quad over [x0, x1] x [y0, y1] at depth z, wound counter-clockwise seen from +z unless reversed, with
// normals along +z and texture coordinates 0..1.
ref<DrawableGeo> EffectQuad(float x0, float y0, float x1, float y1, float z, bool reversed = false)
{
    ref<Array<Vec3f>> vertices = new Array<Vec3f>(4);
    ref<Array<Vec3f>> normals = new Array<Vec3f>(4);
    ref<Array<Vec2f>> texCoords = new Array<Vec2f>(4);
    const Vec3f corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    const Vec2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        (*vertices)[i] = corners[i];
        (*normals)[i] = Vec3f(0, 0, 1.0f);
        (*texCoords)[i] = uv[i];
    }
    ref<Array<unsigned int>> indices = new Array<unsigned int>(6);
    // Both index orders describe the same two triangles over the same corners. Seen from +z, 0-1-2
    // turns counter-clockwise and 0-2-1 clockwise, so the reversed quad shows its back face. Its
    // normals still point along +z, because only the indices change.
    const unsigned int forward[6] = {0, 1, 2, 0, 2, 3};
    const unsigned int backward[6] = {0, 2, 1, 0, 3, 2};
    for (size_t i = 0; i < 6; ++i) {
        (*indices)[i] = reversed ? backward[i] : forward[i];
    }
    // The arrays are allocated with plain new and handed over as raw pointers through p(); the
    // local ref objects keep them alive until the geometry has been filled in.
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(normals.p());
    geo->setTextureCoordArray(texCoords.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    return geo;
}

// Wraps a geometry and an effect in a part that a model can draw. The bounding box is updated
// last, since it is derived from the drawable set before it. The priority decides the drawing
// order within a frame; parts that overlap and depend on that order must be given different
// values.
ref<Part> EffectPart(DrawableGeo* geo, Effect* effect, int priority = 0)
{
    ref<Part> part = new Part(-1, "");
    part->setDrawable(geo);
    part->setEffect(effect);
    part->setPriority(priority);
    part->updateBoundingBox();
    return part;
}

// Levels cover 0 to 10 in five steps of 2, so the middles lie at 1, 3, 5, 7 and 9. CommonImages
// samples at these values, and the fringe test expects one flat colour for each.
zrf::ref<XQColorLegend> EffectFiveLevelLegend()
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetRange(XQRealRange(0.0, 10.0), false);
    legend->SetNumLevels(5, true);
    legend->Generate();
    return legend;
}

const XQRGBColor EFFECT_RED(1.0f, 0.0f, 0.0f);
const XQRGBColor EFFECT_BLUE(0.0f, 0.0f, 1.0f);
const XQRGBColor EFFECT_ORANGE(1.0f, 0.5f, 0.25f);

} // namespace

// Draws small scenes through the real pipeline and hands back images to compare by pixel. With 32
// pixels a unit and the origin in the middle of the target, a world x lands at pixel 64 + 32x, and
// y follows the same rule: a quad from -1 to 1 covers pixels 32 to 96. The sample positions in the
// tests are worked out this way.
class EffectFactoryGL : public XQDisplayGLFixture
{
protected:
    // Builds the shader-based factory for the capabilities of the current context group. The
    // program factory is also held in m_programs, so it outlives this call; calling again replaces
    // it. The 0.2f is the same number that LitTrianglesMatchTheHeadlight uses as its ambient term.
    zrf::ref<XQZrfEffectFactory> ShaderFactory()
    {
        m_programs = new XQZrfShaderProgramFactory(ShaderSourceProvider::instance(), false, false, 0.2f,
                                                   *group()->capabilities());
        return new XQZrfEffectFactoryStandard(m_programs.p());
    }

    // Draws the parts (in priority order) on black, seen orthographically from +z with 32 pixels a unit.
    TestImage Draw(const std::vector<ref<Part>>& parts)
    {
        ref<ModelBasicList> model = new ModelBasicList;
        for (const ref<Part>& part : parts) {
            model->addPart(part.p());
        }
        // The model box is rebuilt after the parts are in, since it has to enclose them.
        model->updateBoundingBoxesRecursive();
        // The fixture keeps the model beyond this call, and ReleaseModels is called before the
        // switch to the legacy pipeline.
        m_models.push_back(model);
        // The eye sits at z = 5, so a quad at z = 0 is 5 units away and one at z = -1 is 6 away,
        // both well inside the near and far planes of 0.1 and 100. The view height of 4 units over
        // 128 pixels gives the 32 pixels a unit.
        ref<Camera> camera = makeLookAtCamera(128, 128, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
        camera->setProjectionAsOrtho(4.0, 0.1, 100.0);
        return RenderModel(model.p(), camera.p(), "effects");
    }

    // The unlit, transparent, two-sided (lit) and fringe images, shared by both pipelines.
    std::vector<TestImage> CommonImages(XQZrfEffectFactory* factory)
    {
        // The order of the images is a contract with the callers, which pick them by index: 0
        // unlit, 1 transparent, 2 two-sided, 3 fringes.
        std::vector<TestImage> images;
        XQZrfEffectOptions unlit;
        unlit.setLighting(false);
        images.push_back(Draw({EffectPart(EffectQuad(-1, -1, 1, 1, 0).p(),
                                          factory->createNormalTriangles(EFFECT_ORANGE, 0.0f, unlit).p())}));

        // Copied from the unlit options, so lighting stays off and the blend can be worked out by
        // hand: half red over full blue gives 0.5 x 255 = 127.5 in both channels. The red quad
        // needs the higher priority because it is blended with what is already there; drawn first,
        // it would be painted over by the blue one.
        XQZrfEffectOptions transparent = unlit;
        transparent.setTransparent(true, 0.5f);
        images.push_back(Draw({EffectPart(EffectQuad(-1, -1, 1, 1, -1).p(),
                                          factory->createNormalTriangles(EFFECT_BLUE, 0.0f, unlit).p(), 0),
                               EffectPart(EffectQuad(-1, -1, 1, 1, 0).p(),
                                          factory->createNormalTriangles(EFFECT_RED, 0.0f, transparent).p(), 500000)}));

        // Both quads use the same colours and differ only in winding. The left one, over pixels 16
        // to 48, faces the camera and the right one, over pixels 80 to 112, shows its back, so one
        // image covers both colours.
        XQZrfEffectOptions lit;
        images.push_back(Draw({EffectPart(EffectQuad(-1.5f, -1, -0.5f, 1, 0).p(),
                                          factory->createTwoSidedNormalTriangles(EFFECT_RED, EFFECT_BLUE, 0.0f, lit).p()),
                               EffectPart(EffectQuad(0.5f, -1, 1.5f, 1, 0, true).p(),
                                          factory->createTwoSidedNormalTriangles(EFFECT_RED, EFFECT_BLUE, 0.0f, lit).p())}));

        // Five strips, each at the texture coordinate of the middle of a level.
        zrf::ref<XQColorLegend> legend = EffectFiveLevelLegend();
        std::vector<ref<Part>> strips;
        for (int k = 0; k < 5; ++k) {
            // A strip is 0.8 units or 25.6 pixels wide, and five of them fill the 4 units of the
            // view. Strip 2, for example, runs from x = -0.4 to 0.4.
            const float x0 = -2.0f + 0.8f * k;
            ref<DrawableGeo> geo = EffectQuad(x0, -1, x0 + 0.8f, 1, 0);
            ref<Array<Vec2f>> texCoords = new Array<Vec2f>(4);
            float u = 0.0f;
            float v = 0.0f;
            // All four corners get the same coordinate, so nothing is interpolated across the
            // strip and it shows a single legend colour. For k = 2 the looked-up scalar is 5, the
            // middle of the level from 4 to 6.
            legend->GetTextureCoordinates(1.0 + 2.0 * k, &u, &v);
            for (size_t i = 0; i < 4; ++i) {
                (*texCoords)[i] = Vec2f(u, v);
            }
            geo->setTextureCoordArray(texCoords.p());
            strips.push_back(EffectPart(geo.p(), factory->createScalarFringesTriangles(legend.p(), unlit).p()));
        }
        images.push_back(Draw(strips));
        return images;
    }

    zrf::ref<XQZrfShaderProgramFactory> m_programs;
};

// Checks the shared images against colours worked out by hand, which makes them a sound reference
// for the fixed-function comparison further down.
TEST_F(EffectFactoryGL, ShaderEffectsDrawTheirColours)
{
    zrf::ref<XQZrfEffectFactory> factory = ShaderFactory();
    const std::vector<TestImage> images = CommonImages(factory.p());
    EXPECT_TRUE(ImageCompare::pixelNear(images[0], 64, 64, {255, 128, 64, -1}, 1)) << "unlit";
    // Pixel (8, 8) lies outside the quad, which starts at 32, so the background has to be exactly
    // black.
    EXPECT_TRUE(ImageCompare::pixelNear(images[0], 8, 8, {0, 0, 0, -1}, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(images[1], 64, 64, {128, 0, 128, -1}, 2)) << "transparent";
    // Two-sided, lit: the back colour from behind.
    EXPECT_EQ(0, images[2].pixel(32, 64)[2]);
    EXPECT_GT(images[2].pixel(32, 64)[0], 200);
    EXPECT_EQ(0, images[2].pixel(96, 64)[0]);
    EXPECT_GT(images[2].pixel(96, 64)[2], 200);
    const XQByteColor levels[5] = {{0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
    for (int k = 0; k < 5; ++k) {
        // The strip centres are at 12.8 + 25.6k; 13 + 26k stays close to them, giving 13, 39, 65,
        // 91 and 117. The last strip starts at 102.4, so 117 is still well inside it.
        EXPECT_TRUE(ImageCompare::pixelNear(images[3], 13 + 26 * k, 64, {levels[k].r, levels[k].g, levels[k].b, -1}, 2))
            << "level " << k;
    }
}

// Recomputes the lighting on the CPU for the pixel in the middle, where the eye-space position is
// known, and compares it with the drawn quad, first plain and then highlighted.
TEST_F(EffectFactoryGL, LitTrianglesMatchTheHeadlight)
{
    zrf::ref<XQZrfEffectFactory> factory = ShaderFactory();
    XQZrfEffectOptions lit;
    const TestImage plain =
        Draw({EffectPart(EffectQuad(-1, -1, 1, 1, 0).p(), factory->createNormalTriangles(EFFECT_ORANGE, 0.0f, lit).p())});
    // Eye-space fragment (0, 0, -5), light at (0.5, 5, 7): cos = 12 / |(0.5, 5, 12)|; ambient 0.2.
    const double shade = 0.2 + 0.8 * 12.0 / std::sqrt(0.25 + 25.0 + 144.0);
    // Scales a colour channel by the shade, adds the emission, clamps at 1 and rounds to a byte.
    // The shade is about 0.938, so orange becomes 239, 120, 60. With an emission of 0.3 the red
    // channel passes 1 and is clamped to 255, while green and blue become 196 and 136.
    const auto channel = [shade](double c, double emission) {
        return static_cast<int>(std::min(1.0, c * shade + emission) * 255.0 + 0.5);
    };
    EXPECT_TRUE(ImageCompare::pixelNear(plain, 64, 64, {channel(1.0, 0), channel(0.5, 0), channel(0.25, 0), -1}, 2));
    lit.setHighlight(true);
    const TestImage highlighted =
        Draw({EffectPart(EffectQuad(-1, -1, 1, 1, 0).p(), factory->createNormalTriangles(EFFECT_ORANGE, 0.0f, lit).p())});
    EXPECT_TRUE(ImageCompare::pixelNear(highlighted, 64, 64,
                                        {channel(1.0, 0.3), channel(0.5, 0.3), channel(0.25, 0.3), -1}, 2));
}

// Covers decal and modulated textures, then a quad that fills only the depth buffer. The texture
// object belongs to the local attributes, which therefore have to outlive the effects' creation.
TEST_F(EffectFactoryGL, TexturesAndDepthOnly)
{
    zrf::ref<XQZrfEffectFactory> factory = ShaderFactory();
    // Left column red over green, right column white over blue (row 0 at the bottom).
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    image->Alloc(2, 2, true);
    image->SetPixel(0, 0, XQByteColor(0, 255, 0));
    image->SetPixel(1, 0, XQByteColor(0, 0, 255));
    image->SetPixel(0, 1, XQByteColor(255, 0, 0));
    image->SetPixel(1, 1, XQByteColor(255, 255, 255));
    XQFrameSetPartAttributes attributes;
    XQTextureAttributes& texture = attributes.GetTextureAttributes();
    texture.Enable(true);
    texture.SetImage(image.p());
    // Nearest filtering without tiling keeps the four texels apart. The quad covers pixels 32 to
    // 96, so the texels meet at 64, and 48 and 80 are the middles of their halves.
    texture.SetFilterNearest(true);
    texture.SetTile(false);
    texture.SetDecal(true);
    XQZrfEffectOptions unlit;
    unlit.setLighting(false);

    // Magenta has no green, which tells the two modes apart: decal shows the texel unchanged,
    // while modulation multiplies, turning the green texel black and the white one magenta.
    const XQRGBColor magenta(1.0f, 0.0f, 1.0f);
    const TestImage decal =
        Draw({EffectPart(EffectQuad(-1, -1, 1, 1, 0).p(), factory->createTexturedTriangles(magenta, &texture, unlit).p())});
    EXPECT_TRUE(ImageCompare::pixelNear(decal, 48, 48, {0, 255, 0, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(decal, 80, 48, {0, 0, 255, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(decal, 48, 80, {255, 0, 0, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(decal, 80, 80, {255, 255, 255, -1}, 1));
    texture.SetDecal(false);
    const TestImage modulated =
        Draw({EffectPart(EffectQuad(-1, -1, 1, 1, 0).p(), factory->createTexturedTriangles(magenta, &texture, unlit).p())});
    EXPECT_TRUE(ImageCompare::pixelNear(modulated, 48, 48, {0, 0, 0, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(modulated, 80, 80, {255, 0, 255, -1}, 1));

    // The depth-only quad writes no colour but hides the red quad behind its left half.
    const TestImage depth =
        Draw({EffectPart(EffectQuad(-2, -1, 0, 1, 0).p(), factory->createZBufferOnlyTriangles().p(), 0),
              EffectPart(EffectQuad(-1.5f, -1, 1.5f, 1, -1).p(), factory->createNormalTriangles(EFFECT_RED, 0.0f, unlit).p(), 10)});
    EXPECT_TRUE(ImageCompare::pixelNear(depth, 40, 64, {0, 0, 0, -1}, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(depth, 90, 64, {255, 0, 0, -1}, 1));
}

// Draws one part twice and changes only the uniform in between, which shows that the effect reads
// the frame set's uniform at draw time and need not be rebuilt.
TEST_F(EffectFactoryGL, ModeShapeFactorMovesTheQuad)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
    // Unlike in ShaderFactory, the third argument is true here, for programs that use the
    // undisplaced attributes and the mode shape factor.
    zrf::ref<XQZrfShaderProgramFactory> programs =
        new XQZrfShaderProgramFactory(ShaderSourceProvider::instance(), false, true, 0.2f, *group()->capabilities());
    zrf::ref<XQZrfEffectFactoryStandard> factory = new XQZrfEffectFactoryStandard(programs.p());
    // The uniforms are set on the factory before the effect is created, so that the effect can
    // take them up.
    factory->setModeShapeFactorUniform(frameSet->GetModeShapeUniform());
    factory->setModeShapeFactorScalarUniform(frameSet->GetModeShapeScalarUniform());

    // The regular vertices are the displaced position, over pixels 80 to 112, and the extra
    // attributes hold the undisplaced one, over 16 to 48. The two do not overlap: at factor 0
    // pixel 32 is red and 96 black, at factor 1 the other way round.
    ref<DrawableGeo> geo = EffectQuad(0.5f, -0.5f, 1.5f, 0.5f, 0);
    ref<DrawableGeo> undisplaced = EffectQuad(-1.5f, -0.5f, -0.5f, 0.5f, 0);
    geo->setVertexAttribute(new Vec3fVertexAttribute("a_undispVertex", undisplaced->vertexArray()));
    geo->setVertexAttribute(new Vec3fVertexAttribute("a_undispNormal", undisplaced->normalArray()));
    XQZrfEffectOptions unlit;
    unlit.setLighting(false);
    ref<Part> part = EffectPart(geo.p(), factory->createNormalTriangles(EFFECT_RED, 0.0f, unlit).p());

    frameSet->GetModeShapeUniform()->set(0.0f);
    TestImage image = Draw({part});
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 64, {255, 0, 0, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 96, 64, {0, 0, 0, -1}, 0));
    frameSet->GetModeShapeUniform()->set(1.0f);
    image = Draw({part});
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 64, {0, 0, 0, -1}, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 96, 64, {255, 0, 0, -1}, 1));
}

// Draws the shared images with shaders first, then with the fixed-function factory, and compares
// the two sets. The order matters: the reference images must be finished and their models released
// before the capabilities are switched to legacy.
TEST_F(EffectFactoryGL, FixedFunctionFactoryDrawsTheSameImages)
{
    zrf::ref<XQZrfEffectFactory> shader = ShaderFactory();
    const std::vector<TestImage> expected = CommonImages(shader.p());
    ReleaseModels();

    overrideLegacyCapabilities();
    zrf::ref<XQZrfEffectFactory> software = new XQZrfEffectFactorySoftware;
    const std::vector<TestImage> actual = CommonImages(software.p());
    const char* names[] = {"unlit", "transparent", "two-sided", "fringes"};
    for (size_t i : {0u, 1u, 3u}) {
        EXPECT_TRUE(ImageCompare::imagesNear(actual[i], expected[i], 2, 0)) << names[i];
    }
    // Two-sided lighting: the same quads, the front colour in front and the back colour behind. The
    // fixed-function light leaves the back face at its ambient term under Mesa, so only hues compare.
    EXPECT_EQ(ImageCompare::differingBox(actual[2], {0, 0, 0, 255}, 20).minX,
              ImageCompare::differingBox(expected[2], {0, 0, 0, 255}, 20).minX);
    const uint8_t* front = actual[2].pixel(32, 64);
    const uint8_t* back = actual[2].pixel(96, 64);
    EXPECT_GT(front[0], 200);
    // The bytes are widened to int before they are added, so the sum cannot wrap and is zero only
    // if both channels are zero.
    EXPECT_EQ(0, front[1] + front[2]);
    // The limit is far below the 200 asked of the front because of the ambient-only back face: 0.2
    // x 255, for instance, is just 51.
    EXPECT_GT(back[2], 40);
    EXPECT_EQ(0, back[0] + back[1]);
}
