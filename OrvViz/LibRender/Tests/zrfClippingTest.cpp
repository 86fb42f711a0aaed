/*
 * Checks plane clipping at four levels: the point test on a plane set, the uniform values a
 * controller derives from its planes and a camera, the legal distance ranges along a ray, and the
 * pixels left of a quad drawn through OpenGL. The same rule runs through these levels: by default
 * one plane with the point behind it is enough to clip, while the behind-all flag asks for every
 * plane to have it behind. The first three tests need no GL context; the drawing test takes its
 * context and window from the fixture. Uniforms follow plane or flag changes after an update with
 * a camera, so the tests update before reading them.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniformFloat.h"
#include "Support/zrfGLTestFixture.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfRayClipping.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniform.h"
#include "LibRender/zrfUniformSet.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace zrf;

namespace {

// Largest finite double, the upper end expected for ranges that never meet another plane. The
// ranges are compared exactly, so a result ending in infinity would not match it.
const double kMax = 1.7976931348623157e308;

// Lays the ranges out as min, max, min, max, so the legal parts 0 to 4 and 64 to kMax become {0,
// 4, 64, kMax}. No ranges give an empty vector, which is how a fully clipped ray is expected.
std::vector<double> flatten(const std::vector<Range<double>>& ranges)
{
    std::vector<double> bounds;
    for (const Range<double>& r : ranges)
    {
        bounds.push_back(r.min());
        bounds.push_back(r.max());
    }
    return bounds;
}

// A missing uniform gives -1, which equals none of the expected values 0, 1 and 12, so a wrong
// name fails the comparison instead of dereferencing null.
int intValue(UniformSet* set, const char* name)
{
    const Uniform* uniform = set->uniformByName(name);
    return uniform ? uniform->intPtr()[0] : -1;
}

} // namespace

TEST(ClipPlaneSet, PointTestCopiesAndClear)
{
    ClipPlaneSet set;
    EXPECT_FALSE(set.isPointClipped(Vec3d(0, 0, 0)));
    // With no planes, "behind all of them" would hold trivially; the set must still clip nothing.
    set.setMustBeBehindAllPlanesToClip(true);
    EXPECT_FALSE(set.isPointClipped(Vec3d(0, 0, 0)));

    set.addPlane(Plane(1, 0, 0, 0));  // behind: x < 0
    set.addPlane(Plane(0, 1, 0, 0));  // behind: y < 0
    set.addPlane(Plane(0, 0, 1, 0));  // behind: z < 0
    // Behind the x and y planes but in front of the z plane: two of three are not enough while the
    // flag is set.
    EXPECT_FALSE(set.isPointClipped(Vec3d(-1, -1, 1)));
    EXPECT_TRUE(set.isPointClipped(Vec3d(-1, -1, -1)));
    EXPECT_FALSE(set.isPointClipped(Vec3d(0, -1, -1)));  // on a plane is not behind it

    ClipPlaneSet copy;
    // Assignment must carry over both the planes and the flag, and leave the two sets independent:
    // the flag change and the clear below do not reach the copy.
    copy = set;
    set.setMustBeBehindAllPlanesToClip(false);
    EXPECT_TRUE(set.isPointClipped(Vec3d(-1, 1, 1)));
    EXPECT_FALSE(copy.isPointClipped(Vec3d(-1, 1, 1)));
    // Clearing resets the flag as well as the planes, so the flag is set to true again first to
    // make its reset visible.
    set.clear();
    EXPECT_EQ(0u, set.planeCount());
    EXPECT_FALSE(set.mustBeBehindAllPlanesToClip());
    EXPECT_EQ(3u, copy.planeCount());
}

TEST(ClippingUniformSetController, UniformValues)
{
    Camera camera;
    // The eye sits at z = 10 looking down -z with y up, so world and eye axes agree and eye space
    // differs by a shift of 10 along z.
    camera.setFromLookAt(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0));

    ref<ClippingUniformSetController> controller = new ClippingUniformSetController;
    UniformSet* set = controller->uniformSet();
    // The order matters below, where the planes and the enabled flags are fetched by their
    // positions 1 and 2.
    ASSERT_EQ(4u, set->count());
    EXPECT_STREQ("u_clipPlaneCount", set->uniform(0)->name());
    EXPECT_STREQ("u_ecClipPlanes", set->uniform(1)->name());
    EXPECT_STREQ("u_clipPlaneEnabled", set->uniform(2)->name());
    EXPECT_STREQ("u_numPlanesRequiredForDiscard", set->uniform(3)->name());
    // The enabled array has 12 entries even before a plane is added, whereas the plane array grows
    // with the number of planes.
    EXPECT_EQ(12u, set->uniform(2)->valueCount());

    // An empty set with the flag: the required count stays 1, so nothing is discarded.
    controller->setMustBeBehindAllPlanesToClip(true);
    controller->wrappedAsCameraDependentObject()->updateFromCamera(camera);
    EXPECT_EQ(0, intValue(set, "u_clipPlaneCount"));
    EXPECT_EQ(1, intValue(set, "u_numPlanesRequiredForDiscard"));
    // The plane array keeps one entry of four zeros when there are no planes, so it is never
    // empty.
    ASSERT_EQ(1u, set->uniform(1)->valueCount());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0.0f, set->uniform(1)->floatPtr()[i]);

    // A plane through the eye facing the view direction.
    controller->clear();
    // In world space this plane is -z + 10 = 0. Moved to eye space it passes through the origin,
    // so the offset 10 must become 0 while the normal stays (0, 0, -1).
    controller->addPlane(Plane::fromPointAndNormal(Vec3d(0, 0, 10), Vec3d(0, 0, -1)));
    controller->updateUniformSet(camera);
    const float* ec = set->uniform(1)->floatPtr();
    EXPECT_NEAR(0.0, ec[0], 1e-6);
    EXPECT_NEAR(0.0, ec[1], 1e-6);
    EXPECT_NEAR(-1.0, ec[2], 1e-6);
    EXPECT_NEAR(0.0, ec[3], 1e-6);

    // Eleven more planes bring the total to 12, matching the length of the enabled array. The
    // required count stays 1 until the flag is set, then follows the plane count to 12.
    for (int i = 1; i < 12; ++i) controller->addPlane(Plane(1, 0, 0, i));
    controller->updateUniformSet(camera);
    EXPECT_EQ(12, intValue(set, "u_clipPlaneCount"));
    EXPECT_EQ(1, intValue(set, "u_numPlanesRequiredForDiscard"));
    EXPECT_EQ(12u, set->uniform(1)->valueCount());
    controller->setMustBeBehindAllPlanesToClip(true);
    controller->updateUniformSet(camera);
    EXPECT_EQ(12, intValue(set, "u_numPlanesRequiredForDiscard"));

    ClipPlaneSet planes;
    planes.addPlane(Plane(0, 1, 0, 0));
    // Replaces the 12 planes and the true flag with the contents of the given set, rather than
    // adding to them.
    controller->setFromClipPlaneSet(planes);
    EXPECT_EQ(1u, controller->planeCount());
    EXPECT_FALSE(controller->mustBeBehindAllPlanesToClip());

    ref<ShaderProgram> program = new ShaderProgram("defaults");
    // The program is neither linked nor given a context here; the defaults are plain values stored
    // in it. A plane count of 0 makes a program usable without a controller.
    ClippingUniformSetController::setupDefaultClippingUniformsInShaderProgram(program.p());
    UniformSet* defaults = program->defaultUniformSet();
    ASSERT_NE(nullptr, defaults);
    EXPECT_EQ(0, intValue(defaults, "u_clipPlaneCount"));
    EXPECT_EQ(1, intValue(defaults, "u_numPlanesRequiredForDiscard"));
    EXPECT_EQ(12u, defaults->uniformByName("u_clipPlaneEnabled")->valueCount());
    EXPECT_EQ(1.0f, defaults->uniformByName("u_ecClipPlanes")->floatPtr()[2]);
}

TEST(RayClipping, LegalRanges)
{
    // The plane equation is -x + 5, positive for x < 5, so a ray from the origin along +x is in
    // front for its first 5 units.
    const Plane frontBelow5(-1, 0, 0, 5);  // front: x < 5
    const Plane frontBelow2(-1, 0, 0, 2);
    const Plane frontAbove8(1, 0, 0, -8);
    const Plane frontAbove3(1, 0, 0, -3);
    const Vec3d origin(0, 0, 0);
    const Vec3d plusX(1, 0, 0);

    // One ray and plane list per case. The expected numbers are flattened ranges of squared
    // distance from the ray's origin, with directions of unit length.
    struct Case
    {
        Vec3d origin;
        Vec3d direction;
        std::vector<Plane> planes;
        bool behindAll;
        std::vector<double> expected;
    };
    // Crossing x = 5 from the origin gives 5 squared, 25. From x = 6 going back, the plane is
    // crossed after 1 unit, so the legal part starts at 1. Starting behind and moving away yields
    // the zero-length range {0, 0} in the default mode but no range in behind-all mode. With x < 2
    // and x > 8 as front sides, behind-all mode clips just the gap between them, leaving 0 to 4
    // and 64 to kMax; the default mode needs both front sides at once and leaves nothing.
    // Overlapping front sides merge into one range.
    const std::vector<Case> cases = {
        {origin, plusX, {frontBelow5}, false, {0, 25}},
        {origin, plusX, {frontBelow5}, true, {0, 25}},
        {Vec3d(6, 0, 0), plusX, {frontBelow5}, false, {0, 0}},
        {Vec3d(6, 0, 0), plusX, {frontBelow5}, true, {}},
        {Vec3d(6, 0, 0), Vec3d(-1, 0, 0), {frontBelow5}, false, {1, kMax}},
        {origin, plusX, {frontBelow2, frontAbove8}, true, {0, 4, 64, kMax}},
        {origin, plusX, {frontBelow2, frontAbove8}, false, {}},
        {origin, plusX, {frontBelow5, frontAbove3}, true, {0, kMax}},
        // Planes parallel to the ray clip the whole ray or nothing, by the side of the origin.
        {origin, plusX, {Plane(0, 1, 0, -1)}, false, {}},
        {origin, plusX, {Plane(0, 1, 0, 1)}, false, {0, kMax}},
        {origin, plusX, {Plane(0, 1, 0, 1), frontBelow5}, false, {0, 25}},
        {origin, plusX, {Plane(0, 1, 0, 1), frontBelow2, frontAbove8}, true, {0, kMax}},
        {origin, plusX, {Plane(0, 1, 0, -1), frontBelow2, frontAbove8}, true, {0, 4, 64, kMax}},
        {origin, plusX, {Plane(0, 1, 0, -1)}, true, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(c.expected, flatten(RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(c.origin, c.direction, c.planes, c.behindAll)))
            << "case " << i;
    }
    // Without planes the two criteria functions differ: behind-all returns no range, the other
    // returns one range whose end is infinity rather than kMax.
    EXPECT_TRUE(RayClipping::calcLegalSquaredDistanceRanges_criteriaBehindAllPlanes(origin, plusX, {}).empty());
    EXPECT_EQ(std::numeric_limits<double>::infinity(),
              RayClipping::calcLegalSquaredDistanceRanges_criteriaBehindOneOrMorePlanes(origin, plusX, {}).at(0).max());
}

namespace {

// With identity matrices the corners at -0.5 and 0.5 span the middle half of the window in both
// directions. The vertices run bottom left, bottom right, top left, top right, the order a
// four-vertex strip needs to fill the square with two triangles.
ref<DrawableGeo> makeCentredQuad()
{
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4);
    (*vertices)[0] = Vector3<float>(-0.5f, -0.5f, 0.0f);
    (*vertices)[1] = Vector3<float>(0.5f, -0.5f, 0.0f);
    (*vertices)[2] = Vector3<float>(-0.5f, 0.5f, 0.0f);
    (*vertices)[3] = Vector3<float>(0.5f, 0.5f, 0.0f);
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    ref<PrimitiveSetDirect> strip = new PrimitiveSetDirect(PT_TRIANGLE_STRIP);
    strip->setIndexCount(4);
    geo->addPrimitiveSet(strip.p());
    return geo;
}

int countColouredPixels(const TestImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            // Drawn pixels are pure red on black, so the red channel alone tells them apart.
            if (image.pixel(x, y)[0] > 128) ++count;
        }
    }
    return count;
}

} // namespace

class ClippingGL : public GLTestFixture
{
protected:
    // Draws a red quad over the central 64 x 64 pixels with the controller's planes; returns the pixels drawn.
    int drawClippedQuad(ClippingUniformSetController* controller)
    {
        ShaderProgramGenerator gen("clipped", ShaderSourceProvider::instance(), *group()->capabilities());
        gen.addVertexCode(ShaderSourceRepository::calcClipDistances);
        gen.addVertexCode(ShaderSourceRepository::vs_Minimal);
        gen.addFragmentCode(ShaderSourceRepository::checkDiscard_ClipDistances);
        gen.addFragmentCode(ShaderSourceRepository::src_Color);
        gen.addFragmentCode(ShaderSourceRepository::fs_Unlit);
        ref<ShaderProgram> program = gen.generate();
        // Gives the program a plane count of 0, so a draw with a null controller shows the whole
        // quad.
        ClippingUniformSetController::setupDefaultClippingUniformsInShaderProgram(program.p());
        program->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 0.0f, 0.0f, 1.0f)));
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // cannot be used in a function returning int.
        EXPECT_TRUE(program->linkProgram(context()));

        Camera camera;
        // An identity view matrix makes eye space equal world space, so a plane such as x = 0 cuts
        // the quad exactly through the window's centre.
        camera.setViewMatrix(Mat4d());
        if (controller) controller->wrappedAsCameraDependentObject()->updateFromCamera(camera);

        const MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d());
        ref<DrawableGeo> quad = makeCentredQuad();
        clearWindow(0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(program->useProgram(context()));
        // Defaults go first and the controller's values second: an OpenGL uniform keeps the value
        // written last, so the other order would put the plane count back to 0 and nothing would
        // be clipped.
        program->applyDefaultUniforms(context());
        if (controller) program->applyUniforms(context(), *controller->uniformSet());
        program->applyFixedUniforms(context(), state);
        quad->render(context(), program.p(), state);
        ShaderProgram::useNoProgram(context());
        const int count = countColouredPixels(readBack());
        program->deleteProgram(context());
        return count;
    }
};

TEST_F(ClippingGL, PlanesRemoveTheirPartOfAQuad)
{
    EXPECT_EQ(64 * 64, drawClippedQuad(nullptr));

    ref<ClippingUniformSetController> controller = new ClippingUniformSetController;
    // Removes the half with x < 0, leaving 32 columns of 64 pixels.
    controller->addPlane(Plane(1, 0, 0, 0));
    EXPECT_EQ(32 * 64, drawClippedQuad(controller.p()));

    // By default either plane can clip, so just the quadrant with x > 0 and y > 0 remains, 1024
    // pixels. With the flag, only the quadrant behind both planes goes, leaving 3072.
    controller->addPlane(Plane(0, 1, 0, 0));
    EXPECT_EQ(64 * 64 - 3 * 32 * 32, drawClippedQuad(controller.p()));
    controller->setMustBeBehindAllPlanesToClip(true);
    EXPECT_EQ(64 * 64 - 32 * 32, drawClippedQuad(controller.p()));

    controller->clear();
    // The flag is set again because clearing dropped it. With no planes the required count stays 1
    // and is never reached, so the full quad is drawn.
    controller->setMustBeBehindAllPlanesToClip(true);
    EXPECT_EQ(64 * 64, drawClippedQuad(controller.p()));
}
