/*
 * Checks a shadow drawn on a flat polygon below a model. The first group of tests needs no OpenGL
 * context: it compares polygon corners, clipping plane, shadow camera, texture sizes and rendering
 * order with hand-computed values, including empty and one-point models. The second group renders
 * the model and its shadow in a 256 x 256 window and compares the pixels with a prediction made by
 * casting eye rays at the same boxes. Pixels near a border between two kinds of surface are left
 * out of the colour comparison, so rasterisation differences do not matter.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfDropShadow.h"
#include "LibViewing/zrfGaussianBlur.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zrf;

namespace {

const double kShadowSqrt3 = std::sqrt(3.0);

// An axis-aligned box, used both to build geometry and to predict pixels. Both corners may be the
// same point, which gives a box without extent.
struct ShadowTestBox
{
    Vector3<double> min;
    Vector3<double> max;
};

ref<DrawableGeo> makeShadowTestBoxGeo(const ShadowTestBox& box)
{
    ref<Array<Vector3<float>>> v = new Array<Vector3<float>>(8);
    // Bits 0, 1 and 2 of the index choose max over min for x, y and z. Corner 5 is binary 101, so
    // it has max x, min y and max z.
    for (int i = 0; i < 8; ++i)
    {
        (*v)[i] = Vector3<float>(static_cast<float>((i & 1) ? box.max.x() : box.min.x()), static_cast<float>((i & 2) ? box.max.y() : box.min.y()),
                                 static_cast<float>((i & 4) ? box.max.z() : box.min.z()));
    }
    GeometryBuilderDrawableGeo builder;
    builder.addVertices(*v);
    // The corners of a face run counter-clockwise seen from outside, so the normals point
    // outwards; 0, 2, 3, 1 gives -z. Keep that winding when changing a face.
    builder.addQuad(0, 2, 3, 1); // z min
    builder.addQuad(4, 5, 7, 6); // z max
    builder.addQuad(0, 1, 5, 4); // y min
    builder.addQuad(2, 6, 7, 3); // y max
    builder.addQuad(0, 4, 6, 2); // x min
    builder.addQuad(1, 3, 7, 5); // x max
    return builder.drawableGeo();
}

// Gives each box its own part and effect, so the part index equals the box index. The bounding
// boxes are updated last, once the parts are in, because the shadow's placement is derived from
// the model's extent.
ref<ModelBasicList> makeShadowTestModel(const OpenGLCapabilities& caps, const std::vector<ShadowTestBox>& boxes)
{
    ref<ModelBasicList> model = new ModelBasicList;
    for (const ShadowTestBox& box : boxes)
    {
        ref<Effect> effect = new Effect;
        effect->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(1, 0, 0, 1)).p());
        model->addPart(makeViewingTestPart(makeShadowTestBoxGeo(box).p(), effect.p(), "box").p());
    }
    model->updateBoundingBoxesRecursive();
    return model;
}

// Capabilities set by hand for desktop OpenGL 4.5, so that shadow objects can be built and
// inspected without a context.
OpenGLCapabilities shadowTestCapabilities()
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    return caps;
}

DropShadow::Options shadowTestOptions(int placement)
{
    DropShadow::Options options;
    options.polygonPlacement = placement;
    return options;
}

void expectFloatVecNear(const Vector3<double>& expected, const Vector3<float>& actual)
{
    EXPECT_NEAR(expected.x(), actual.x(), 1e-5);
    EXPECT_NEAR(expected.y(), actual.y(), 1e-5);
    EXPECT_NEAR(expected.z(), actual.z(), 1e-5);
}

} // namespace

TEST(DropShadow, PolygonCornersOfTheUnitCube)
{
    const OpenGLCapabilities caps = shadowTestCapabilities();
    ref<ModelBasicList> cube = makeShadowTestModel(caps, { { Vector3<double>(-0.5, -0.5, -0.5), Vector3<double>(0.5, 0.5, 0.5) } });
    // Half the cube's diagonal, about 0.866. The polygon is expected this far below the cube's
    // centre, not directly at its bottom face at -0.5.
    const double h = kShadowSqrt3 / 2.0;

    // The line of sight passes through the cube's centre, so both placements must give the same
    // polygon.
    for (int placement : { 0, 1 })
    {
        SCOPED_TRACE(placement);
        ref<Camera> camera = makeLookAtCamera(200, 100, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
        ref<DropShadow> shadow = new DropShadow(cube.p(), camera.p(), shadowTestOptions(placement), caps);
        Vector3<float> c[4];
        ASSERT_TRUE(shadow->polygonCoordinates(&c[0], &c[1], &c[2], &c[3]));
        // Corner order is right near, left near, left far, right far, as seen from the camera on
        // +z. The ray casting further down relies on this order to find the polygon's x and z
        // ranges.
        expectFloatVecNear(Vector3<double>(kShadowSqrt3, -h, h), c[0]);
        expectFloatVecNear(Vector3<double>(-kShadowSqrt3, -h, h), c[1]);
        expectFloatVecNear(Vector3<double>(-kShadowSqrt3, -h, -h), c[2]);
        expectFloatVecNear(Vector3<double>(kShadowSqrt3, -h, -h), c[3]);

        const Plane plane = shadow->currentShadowClippingPlane();
        ASSERT_TRUE(plane.isValid());
        expectVecNear(Vector3<double>(0, 1, 0), plane.normal().normalized(), 1e-6);
        EXPECT_NEAR(0.0, plane.distance(Vector3<double>(5, -h, -3)), 1e-6);
        EXPECT_GT(plane.distance(Vector3<double>(0, 0, 0)), 0.0) << "the model is on the positive side";

        Vector3<double> eye, vrp, up;
        ASSERT_TRUE(shadow->shadowCameraLookAt(&eye, &vrp, &up));
        // The shadow camera stands on the polygon and looks straight up at the model, which is why
        // it sees the footprint from below.
        expectVecNear(Vector3<double>(0, -h, 0), eye);
        expectVecNear(Vector3<double>(0, 0, 0), vrp);
        expectVecNear(Vector3<double>(0, 0, -1), up);

        // Brings the shadow camera and the polygon drawable up to date with the main camera and
        // the model before they are read.
        shadow->prepareForRedraw();
        Camera* shadowCamera = shadow->shadowCamera();
        EXPECT_EQ(Camera::ORTHO, shadowCamera->projection());
        // The height of 1.732 equals the polygon's depth from z = -0.866 to 0.866, so the picture
        // spans the polygon. The near plane at 0 lies on the polygon itself, and the far plane at
        // 0.866 + 1.732 = 2.598 is well beyond the cube.
        EXPECT_NEAR(kShadowSqrt3, shadowCamera->frontPlaneFrustumHeight(), 1e-9);
        EXPECT_NEAR(0.0, shadowCamera->nearPlane(), 1e-12);
        EXPECT_NEAR(h + kShadowSqrt3, shadowCamera->farPlane(), 1e-9);
        expectVecNear(Vector3<double>(0, -h, 0), shadowCamera->position());
        expectVecNear(Vector3<double>(0, 1, 0), shadowCamera->direction());
        expectVecNear(Vector3<double>(0, 0, -1), shadowCamera->up());
        const Drawable* polygon = dynamic_cast<ModelBasicList*>(shadow->shadowRendering()->scene()->model(0))->part(0)->drawable();
        ASSERT_NE(nullptr, polygon);
        EXPECT_EQ(4u, polygon->vertexCount());
        EXPECT_NEAR(-h, polygon->boundingBox().max().y(), 1e-6);
    }

    // Orthographic: the near edge drops and the far edge rises by 0.15 times the largest extent.
    ref<Camera> ortho = makeLookAtCamera(200, 100, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
    // With parallel rays along z, a level polygon would be seen edge-on and cover no area, hence
    // the tilt. The largest extent is 1, so the near edge drops to about -1.016 and the far edge
    // rises to -0.716.
    ortho->setProjectionAsOrtho(4.0, 0.1, 100.0);
    ref<DropShadow> shadow = new DropShadow(cube.p(), ortho.p(), shadowTestOptions(0), caps);
    Vector3<float> c[4];
    ASSERT_TRUE(shadow->polygonCoordinates(&c[0], &c[1], &c[2], &c[3]));
    expectFloatVecNear(Vector3<double>(kShadowSqrt3, -h - 0.15, h), c[0]);
    expectFloatVecNear(Vector3<double>(-kShadowSqrt3, -h - 0.15, h), c[1]);
    expectFloatVecNear(Vector3<double>(-kShadowSqrt3, -h + 0.15, -h), c[2]);
    expectFloatVecNear(Vector3<double>(kShadowSqrt3, -h + 0.15, -h), c[3]);
}

TEST(DropShadow, PlacementOneFollowsTheLineOfSight)
{
    const OpenGLCapabilities caps = shadowTestCapabilities();
    ref<ModelBasicList> cube = makeShadowTestModel(caps, { { Vector3<double>(-0.5, -0.5, -0.5), Vector3<double>(0.5, 0.5, 0.5) } });
    const double h = kShadowSqrt3 / 2.0;
    // Panned down by 1: the cube's centre lies 1 above the line of sight.
    ref<Camera> camera = makeLookAtCamera(200, 100, Vector3<double>(0, -1, 5), Vector3<double>(0, -1, 0));
    struct Case
    {
        int placement;
        double polygonY;
    };
    // Placement 0 measures from the cube's centre at y = 0 and gives -0.866; placement 1 measures
    // from the line of sight at y = -1 and gives -1.866.
    for (const Case& c : { Case{ 0, -h }, Case{ 1, -1.0 - h } })
    {
        ref<DropShadow> shadow = new DropShadow(cube.p(), camera.p(), shadowTestOptions(c.placement), caps);
        Vector3<float> v[4];
        ASSERT_TRUE(shadow->polygonCoordinates(&v[0], &v[1], &v[2], &v[3]));
        for (const Vector3<float>& corner : v) EXPECT_NEAR(c.polygonY, corner.y(), 1e-5) << c.placement;
    }

    // Other placements define no polygon: the corners stay untouched and the plane undefined.
    ref<DropShadow> other = new DropShadow(cube.p(), camera.p(), shadowTestOptions(7), caps);
    // The value 9 marks corners that were not written. The call below still returns true, so its
    // result alone does not tell that the corners were filled in.
    Vector3<float> v[4] = { Vector3<float>(9, 9, 9), Vector3<float>(9, 9, 9), Vector3<float>(9, 9, 9), Vector3<float>(9, 9, 9) };
    EXPECT_TRUE(other->polygonCoordinates(&v[0], &v[1], &v[2], &v[3]));
    EXPECT_EQ(9.0f, v[0].x());
    EXPECT_FALSE(other->currentShadowClippingPlane().isValid());
}

TEST(DropShadow, EmptyModelHasNoPolygonPlaneOrCamera)
{
    const OpenGLCapabilities caps = shadowTestCapabilities();
    ref<ModelBasicList> empty = new ModelBasicList;
    ref<Camera> camera = makeLookAtCamera(200, 100, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
    ref<DropShadow> shadow = new DropShadow(empty.p(), camera.p(), DropShadow::Options(), caps);
    const Plane plane = shadow->currentShadowClippingPlane();
    EXPECT_FALSE(plane.isValid());
    EXPECT_EQ(0.0, plane.D());
    Vector3<float> v[4];
    EXPECT_FALSE(shadow->polygonCoordinates(&v[0], &v[1], &v[2], &v[3]));
    // The value 7 shows whether a failed call leaves the output alone.
    Vector3<double> eye(7, 7, 7), vrp, up;
    EXPECT_FALSE(shadow->shadowCameraLookAt(&eye, &vrp, &up));
    EXPECT_EQ(7.0, eye.x());
    shadow->prepareForRedraw();
    // The polygon's part stays in the scene even without a model to shade; it merely has no
    // drawable.
    EXPECT_EQ(nullptr, dynamic_cast<ModelBasicList*>(shadow->shadowRendering()->scene()->model(0))->part(0)->drawable());
}

// A model of one point (at the origin or far from it) gives the shadow camera no height to show and, at the
// origin, no distance to look from: the shadow camera keeps a view matrix and a projection it holds.
TEST(DropShadow, ModelOfOnePointKeepsTheShadowCameraHeld)
{
    const OpenGLCapabilities caps = shadowTestCapabilities();
    // Both corners of the box are the same point, so its extent is zero while the box itself stays
    // valid. The far points add coordinates so large that small offsets vanish in rounding.
    for (const Vector3<double>& point : { Vector3<double>(0, 0, 0), Vector3<double>(1e17, 1e17, 1e17), Vector3<double>(-4e29, 0, 4e29) })
    {
        SCOPED_TRACE(point.x());
        ref<ModelBasicList> model = makeShadowTestModel(caps, { { point, point } });
        ASSERT_TRUE(model->boundingBox().isValid());
        // The main camera from a distance the point's coordinates resolve.
        ref<Camera> camera = makeLookAtCamera(200, 100, point + Vector3<double>(0, 0, 5.0 + 1e-6 * point.length()), point);
        // Near 1e17 neighbouring doubles are 16 apart, so an offset of 5 alone would be lost and
        // the camera would have no direction. The added 1e-6 of the length, about 1.7e11 there,
        // keeps eye and target distinct.
        ASSERT_NEAR(1.0, camera->direction().length(), 1e-9);
        ref<DropShadow> shadow = new DropShadow(model.p(), camera.p(), DropShadow::Options(), caps);
        shadow->prepareForRedraw();
        const Camera* shadowCamera = shadow->shadowCamera();
        EXPECT_NEAR(1.0, shadowCamera->direction().length(), 1e-9);
        // The comparison with zero also fails for NaN, so this demands a usable height.
        EXPECT_TRUE(shadowCamera->frontPlaneFrustumHeight() > 0.0 && std::isfinite(shadowCamera->frontPlaneFrustumHeight()));
    }
}

TEST(DropShadow, ScaledTextureSizeIsNeverZero)
{
    const OpenGLCapabilities caps = shadowTestCapabilities();
    ref<ModelBasicList> empty = new ModelBasicList;
    ref<Camera> camera = new Camera;
    DropShadow::Options options;
    options.scaleFactor = 0.5f;
    options.useBlur = true;
    ref<DropShadow> shadow = new DropShadow(empty.p(), camera.p(), options, caps);
    // The initial 1 x 1 view.
    EXPECT_EQ(1u, shadow->shadowTexture()->width());
    EXPECT_EQ(1u, shadow->shadowTexture()->height());
    EXPECT_EQ(1u, shadow->blur()->intermediateTexture()->width());
    struct Case
    {
        unsigned int viewWidth, viewHeight, width, height;
    };
    // Scaled sizes are cut to whole numbers and then raised to at least 1: 1001 * 0.5 = 500.5
    // gives 500, 3 * 0.5 = 1.5 gives 1, and 1 * 0.5 = 0.5 would give 0 but must become 1.
    for (const Case& c : { Case{ 1001, 600, 500, 300 }, Case{ 1, 600, 1, 300 }, Case{ 3, 1, 1, 1 } })
    {
        shadow->resize(c.viewWidth, c.viewHeight);
        EXPECT_EQ(c.width, shadow->shadowTexture()->width()) << c.viewWidth;
        EXPECT_EQ(c.height, shadow->shadowTexture()->height()) << c.viewHeight;
        // The camera's viewport and the blur's intermediate texture have to follow the shadow
        // texture, or the passes would no longer fill it.
        EXPECT_EQ(c.width, shadow->shadowCamera()->viewport()->width());
        EXPECT_EQ(c.height, shadow->shadowCamera()->viewport()->height());
        EXPECT_EQ(c.width, shadow->blur()->intermediateTexture()->width());
    }
}

TEST(DropShadow, RenderingOrderAndShadowCopies)
{
    const OpenGLCapabilities caps = shadowTestCapabilities();
    ref<ModelBasicList> model = makeShadowTestModel(caps, { { Vector3<double>(-1, -1, -1), Vector3<double>(0, 0, 0) },
                                                            { Vector3<double>(0, 0, 0), Vector3<double>(1, 1, 1) } });
    ref<Camera> camera = new Camera;
    DropShadow::Options options;
    options.useBlur = true;
    ref<DropShadow> shadow = new DropShadow(model.p(), camera.p(), options, caps);
    EXPECT_EQ(nullptr, shadow->depthRendering());
    shadow->enableDepthRendering(true);
    Rendering* depth = shadow->depthRendering();
    ASSERT_NE(nullptr, depth);
    shadow->enableDepthRendering(true);
    EXPECT_EQ(depth, shadow->depthRendering()) << "a second enable changes nothing";
    EXPECT_EQ(Viewport::CLEAR_DEPTH, depth->clearMode());

    ref<RenderSequence> sequence = new RenderSequence;
    // The order follows the data: the silhouette is drawn into the texture, blurred vertically and
    // horizontally, then the model's depth is laid down, and last the polygon showing the texture
    // is drawn against that depth.
    shadow->addRenderingsToSequence(sequence.p());
    ASSERT_EQ(5u, sequence->renderingCount());
    EXPECT_EQ(shadow->modelRendering(), sequence->rendering(0));
    EXPECT_EQ(shadow->blur()->verticalBlurRendering(), sequence->rendering(1));
    EXPECT_EQ(shadow->blur()->horizontalBlurRendering(), sequence->rendering(2));
    EXPECT_EQ(depth, sequence->rendering(3));
    EXPECT_EQ(shadow->shadowRendering(), sequence->rendering(4));
    // The polygon is drawn over a picture that is already in the window, so this pass must clear
    // nothing and has no framebuffer of its own.
    EXPECT_EQ(Viewport::DO_NOT_CLEAR, shadow->shadowRendering()->clearMode());
    EXPECT_EQ(nullptr, shadow->shadowRendering()->targetFramebuffer());
    shadow->removeRenderingsFromSequence(sequence.p());
    EXPECT_EQ(0u, sequence->renderingCount());

    // Silhouette copies share the drawables and draw in the shadow colour; the depth copies write no colour.
    auto* shadowModel = dynamic_cast<ModelBasicList*>(shadow->modelRendering()->scene()->model(0));
    auto* depthModel = dynamic_cast<ModelBasicList*>(depth->scene()->model(0));
    ASSERT_TRUE(shadowModel && depthModel);
    ASSERT_EQ(2u, shadowModel->partCount());
    ASSERT_EQ(2u, depthModel->partCount());
    for (size_t i = 0; i < 2; ++i)
    {
        // The part is a copy while the drawable is shared, so the copy can carry another effect
        // without changing how the model itself is drawn.
        EXPECT_NE(model->part(i), shadowModel->part(i));
        EXPECT_EQ(model->part(i)->drawable(), shadowModel->part(i)->drawable());
        EXPECT_EQ(String("DropShadowUnlitShader"), shadowModel->part(i)->effect()->shaderProgram()->programName());
        const float* color = shadowModel->part(i)->effect()->uniformSet()->uniformByName("u_color")->floatPtr();
        EXPECT_FLOAT_EQ(64.0f / 255.0f, color[0]);
        EXPECT_FLOAT_EQ(1.0f, color[3]);
        EXPECT_NE(nullptr, depthModel->part(i)->effect()->renderStateOfType(RenderState::COLOR_MASK));
    }
    // Comparing pointers shows that a shader is created once per combination of flags and then
    // reused; the program name gets a suffix for each flag that is set.
    EXPECT_EQ(shadow->gocUnlitShader(false, false), shadowModel->part(0)->effect()->shaderProgram());
    EXPECT_EQ(String("DropShadowUnlitShader_clipping_shaderModeShape"), shadow->gocUnlitShader(true, true)->programName());
    EXPECT_EQ(shadow->gocUnlitShader(true, true), shadow->gocUnlitShader(true, true));

    shadow->enableDepthRendering(false);
    shadow->enableDepthRendering(false);
    EXPECT_EQ(nullptr, shadow->depthRendering());
    // The sequence was emptied above, so the four are the silhouette, two blur passes and the
    // polygon.
    shadow->addRenderingsToSequence(sequence.p());
    EXPECT_EQ(4u, sequence->renderingCount());

    // Style 1 draws the parts themselves.
    DropShadow::Options styleOne;
    styleOne.shadowStyle = 1;
    ref<DropShadow> asSeen = new DropShadow(model.p(), camera.p(), styleOne, caps);
    EXPECT_EQ(model->part(1), dynamic_cast<ModelBasicList*>(asSeen->modelRendering()->scene()->model(0))->part(1));
}

TEST(DropShadow, BlurOptionsAreChecked)
{
    // Lets execution go on after a failed check, so that the constructor returns and its message
    // can be examined.
    Assert::ScopedFailedAction action(Assert::CONTINUE);
    const OpenGLCapabilities caps = shadowTestCapabilities();
    ref<ModelBasicList> empty = new ModelBasicList;
    ref<Camera> camera = new Camera;
    DropShadow::Options options;
    options.useBlur = true;
    // One below the smallest accepted kernel size, 3.
    options.blurKernelSize = 2;
    LogCaptureScope capture;
    ref<DropShadow> shadow = new DropShadow(empty.p(), camera.p(), options, caps);
    bool reported = false;
    // Searches for the text of the checked condition, so rewording that condition makes this test
    // fail.
    for (const String& message : capture.messages())
        if (message.toStdString().find("options.blurKernelSize >= 3") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
}

namespace {

// The values also index ClassCounts::checked, whose size must grow with this list.
enum ShadowPixelClass
{
    SHADOW_PIXEL_UNSURE,
    SHADOW_PIXEL_BACKGROUND,
    SHADOW_PIXEL_MODEL,
    SHADOW_PIXEL_SHADOW,
    SHADOW_PIXEL_POLYGON_CLEAR
};

// What a window position shows, found by casting the eye ray: a box of the model, the polygon inside
// or outside the footprint of the model seen from below, or nothing. hiddenShadow tells whether a box
// hides a point of the polygon inside the footprint.
ShadowPixelClass classifyShadowRay(const Camera& camera, const std::vector<ShadowTestBox>& boxes, const Vector3<float> corners[4], double wx,
                                   double wy, bool* hiddenShadow)
{
    // Unprojecting window depths 0 and 1 gives the ends of the ray on the near and far planes, so
    // t from 0 to 1 along dir covers just the visible range.
    Vector3<double> nearPoint, farPoint;
    camera.unproject(Vector3<double>(wx, wy, 0.0), &nearPoint);
    camera.unproject(Vector3<double>(wx, wy, 1.0), &farPoint);
    const Vector3<double> dir = farPoint - nearPoint;

    bool boxHit = false;
    for (const ShadowTestBox& box : boxes)
    {
        // Narrows [t0, t1] to the part of the ray between the box's two planes on each axis; an
        // empty range is a miss. If x allows 0.25 to 0.5 and y allows 0.6 to 0.8, t0 becomes 0.6
        // and t1 stays 0.5, so the ray passes by.
        double t0 = 0.0, t1 = 1.0;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a)
        {
            // A ray parallel to these planes cannot be divided by its direction. It misses if it
            // starts outside them; otherwise this axis sets no limit.
            if (std::abs(dir[a]) < 1e-15)
            {
                miss = nearPoint[a] < box.min[a] || nearPoint[a] > box.max[a];
                continue;
            }
            double ta = (box.min[a] - nearPoint[a]) / dir[a];
            double tb = (box.max[a] - nearPoint[a]) / dir[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            miss = t0 > t1;
        }
        if (!miss) boxHit = true;
    }

    // The polygon lies in the plane y = corner y (perspective views: no tilt); x and z from the corners.
    const double planeY = corners[0].y();
    ShadowPixelClass polygonClass = SHADOW_PIXEL_BACKGROUND;
    if (std::abs(dir.y()) > 1e-15)
    {
        // Where the ray meets the polygon's plane. The point counts only between the near and far
        // planes and strictly inside the corner ranges.
        const double t = (planeY - nearPoint.y()) / dir.y();
        const Vector3<double> p = nearPoint + dir * t;
        const double minX = std::min(corners[1].x(), corners[0].x());
        const double maxX = std::max(corners[1].x(), corners[0].x());
        const double minZ = std::min(corners[2].z(), corners[1].z());
        const double maxZ = std::max(corners[2].z(), corners[1].z());
        if (t > 0.0 && t < 1.0 && p.x() > minX && p.x() < maxX && p.z() > minZ && p.z() < maxZ)
        {
            polygonClass = SHADOW_PIXEL_POLYGON_CLEAR;
            // The shadow camera looks straight along y, so a polygon point is in shadow when its x
            // and z fall inside some box; height plays no part.
            for (const ShadowTestBox& box : boxes)
                if (p.x() > box.min.x() && p.x() < box.max.x() && p.z() > box.min.z() && p.z() < box.max.z()) polygonClass = SHADOW_PIXEL_SHADOW;
        }
    }
    // No distances are compared: a box hit is taken to be in front of the polygon. That holds
    // while the eye is above the polygon and the boxes stand between them.
    if (hiddenShadow) *hiddenShadow = boxHit && polygonClass == SHADOW_PIXEL_SHADOW;
    return boxHit ? SHADOW_PIXEL_MODEL : polygonClass;
}

// The class of the pixel when the class is the same over its neighbourhood, else unsure.
ShadowPixelClass classifyShadowPixel(const Camera& camera, const std::vector<ShadowTestBox>& boxes, const Vector3<float> corners[4], int x, int y,
                                     bool* hiddenShadow)
{
    // The pixel's centre is at + 0.5. Nine rays, up to 1.5 pixels away in x and y, must agree with
    // it. The hidden flag comes from the centre ray alone, so it can be set even when the result
    // is unsure.
    const ShadowPixelClass centre = classifyShadowRay(camera, boxes, corners, x + 0.5, y + 0.5, hiddenShadow);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (classifyShadowRay(camera, boxes, corners, x + 0.5 + 1.5 * dx, y + 0.5 + 1.5 * dy, nullptr) != centre) return SHADOW_PIXEL_UNSURE;
    return centre;
}

} // namespace

class DropShadowGL : public SizedViewingGLTest<GLTestFixture, 256, 256>
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the model below takes its capabilities from the
        // context group.
        SizedViewingGLTest::SetUp();
        // A tall box with a low annex at its right front: the footprint seen from below is not symmetric.
        m_boxes = { { Vector3<double>(-0.5, -1.0, -0.5), Vector3<double>(0.5, 1.0, 0.5) },
                    { Vector3<double>(0.5, -1.0, 0.0), Vector3<double>(1.0, -0.5, 0.5) } };
        m_model = makeShadowTestModel(*group()->capabilities(), m_boxes);
        // Above the model and with a wide view, so that the model hides part of its own shadow.
        m_camera = makeLookAtCamera(256, 256, Vector3<double>(0.25, 1.0, 4.0), Vector3<double>(0.25, 1.0, 0.0));
        m_camera->setProjectionAsPerspective(90.0, 0.05, 100.0);
        m_camera->viewport()->setClearColor(Color4f(1, 1, 1, 1));
    }

    ref<Rendering> makeViewRendering()
    {
        ref<Scene> scene = new Scene;
        scene->addModel(m_model.p());
        ref<Rendering> view = new Rendering("view");
        view->setScene(scene.p());
        view->setCamera(m_camera.p());
        return view;
    }

    // One frame of the view followed by the shadow, optionally through a weighted-average composer.
    TestImage renderShadowFrame(DropShadow* shadow, bool composer, bool depthRendering)
    {
        // The view comes first, then the optional composer, then the shadow passes, because the
        // polygon is drawn on top of the finished picture.
        ref<RenderSequence> sequence = new RenderSequence;
        sequence->addRendering(makeViewRendering().p());
        ref<ModelBasicList> noTransparentParts = new ModelBasicList;
        ref<TransparentWeightedAverage> wa;
        if (composer)
        {
            wa = new TransparentWeightedAverage(m_model.p(), noTransparentParts.p(), m_camera.p(), 0, *group()->capabilities());
            wa->resize(0, 0, 256, 256);
            wa->addRenderingsToSequence(sequence.p());
            wa->prepareForRedraw();
        }
        // Must precede adding the renderings, since the depth pass joins the sequence only if it
        // exists by then.
        shadow->enableDepthRendering(depthRendering);
        shadow->resize(256, 256);
        shadow->addRenderingsToSequence(sequence.p());
        shadow->prepareForRedraw();
        // Black differs from the white clear colour of the view, so a pixel the frame failed to
        // draw shows up in the comparison.
        clearWindow(0, 0, 0);
        sequence->render(context());
        TestImage image = readBack();
        // The shadow's passes leave the sequence before its resources are released, and the same
        // shadow object can be put into another frame by the caller.
        shadow->removeRenderingsFromSequence(sequence.p());
        if (wa.notNull()) wa->removeRenderingsFromSequence(sequence.p());
        sequence->deleteOrReleaseOpenGLResources(context());
        return image;
    }

    struct ClassCounts
    {
        // Indexed by ShadowPixelClass; entry 0 stays zero because unsure pixels are skipped.
        int checked[5] = { 0, 0, 0, 0, 0 };
        int hidden = 0;
        int hiddenShowingShadow = 0;
    };

    // Checks every pixel whose class is sure against the colour of its class.
    ClassCounts checkShadowImage(DropShadow* shadow, const TestImage& image, const ImageCompare::Rgba& shadowColor)
    {
        ClassCounts counts;
        Vector3<float> corners[4];
        EXPECT_TRUE(shadow->polygonCoordinates(&corners[0], &corners[1], &corners[2], &corners[3]));
        for (int y = 0; y < m_height; ++y)
        {
            for (int x = 0; x < m_width; ++x)
            {
                bool hidden = false;
                const ShadowPixelClass c = classifyShadowPixel(*m_camera, m_boxes, corners, x, y, &hidden);
                const uint8_t* p = image.pixel(x, y);
                // Done before the unsure pixels are skipped, so hidden ones near an edge count
                // too. Red separates the cases: the model has 255 there and the shadow 64, so a
                // value under 200 means the shadow shows through.
                if (hidden)
                {
                    ++counts.hidden;
                    if (p[0] < 200) ++counts.hiddenShowingShadow;
                }
                if (c == SHADOW_PIXEL_UNSURE) continue;
                ++counts.checked[c];
                // White serves both the background and the polygon outside the footprint; the two
                // differ in the counts, not in colour.
                ImageCompare::Rgba expected = { 255, 255, 255, 255 };
                if (c == SHADOW_PIXEL_MODEL) expected = { 255, 0, 0, 255 };
                if (c == SHADOW_PIXEL_SHADOW) expected = shadowColor;
                if (c == SHADOW_PIXEL_MODEL && hidden) continue; // counted above
                EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, expected, 3)) << "class " << c << " at " << x << "," << y;
            }
        }
        return counts;
    }

    // The same boxes build the model and feed the ray casting, so the prediction matches the
    // picture only while both stay in step.
    std::vector<ShadowTestBox> m_boxes;
    ref<ModelBasicList> m_model;
    ref<Camera> m_camera;
};

TEST_F(DropShadowGL, ShadowFallsUnderTheModelAndIsHiddenBehindIt)
{
    DropShadow::Options options;
    // The line of sight runs at y = 1 while the model's centre is at y = 0, so placement 1 would
    // put the polygon 1 higher.
    options.polygonPlacement = 0;
    ref<DropShadow> shadow = new DropShadow(m_model.p(), m_camera.p(), options, *group()->capabilities());
    const TestImage image = renderShadowFrame(shadow.p(), false, false);
    const ClassCounts counts = checkShadowImage(shadow.p(), image, { 64, 64, 64, 255 });
    // Minimum counts keep the test from passing merely because too few pixels were classified.
    EXPECT_GT(counts.checked[SHADOW_PIXEL_SHADOW], 200);
    EXPECT_GT(counts.checked[SHADOW_PIXEL_POLYGON_CLEAR], 200);
    EXPECT_GT(counts.checked[SHADOW_PIXEL_MODEL], 200);
    EXPECT_GT(counts.checked[SHADOW_PIXEL_BACKGROUND], 200);
    EXPECT_GT(counts.hidden, 20) << "the model hides part of its shadow";
    EXPECT_EQ(0, counts.hiddenShowingShadow);
}

TEST_F(DropShadowGL, DepthRenderingHidesThePolygonBehindAComposer)
{
    DropShadow::Options options;
    options.polygonPlacement = 0;
    ref<DropShadow> shadow = new DropShadow(m_model.p(), m_camera.p(), options, *group()->capabilities());

    // The depth pass writes the model's depth without touching colour, so the polygon is hidden
    // behind the model although the composer drew the picture.
    const TestImage withDepth = renderShadowFrame(shadow.p(), true, true);
    const ClassCounts counts = checkShadowImage(shadow.p(), withDepth, { 64, 64, 64, 255 });
    EXPECT_GT(counts.checked[SHADOW_PIXEL_SHADOW], 200);
    EXPECT_GT(counts.hidden, 20);
    EXPECT_EQ(0, counts.hiddenShowingShadow);
    // With the depth pass, the composed frame must look like the plain one.
    EXPECT_TRUE(ImageCompare::imagesNear(withDepth, renderShadowFrame(shadow.p(), false, false), 2, 0));

    // Without it the composed picture has no depth to hide the polygon.
    const TestImage withoutDepth = renderShadowFrame(shadow.p(), true, false);
    Vector3<float> corners[4];
    ASSERT_TRUE(shadow->polygonCoordinates(&corners[0], &corners[1], &corners[2], &corners[3]));
    int shownThrough = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            bool hidden = false;
            classifyShadowPixel(*m_camera, m_boxes, corners, x, y, &hidden);
            // The class itself is not needed here, just the hidden flag. A red value under 100 is
            // close to the shadow's 64, far from the model's 255.
            if (hidden && withoutDepth.pixel(x, y)[0] < 100) ++shownThrough;
        }
    EXPECT_GT(shownThrough, 20);
}

TEST_F(DropShadowGL, BlurredShadowEdgeIsARamp)
{
    DropShadow::Options sharpOptions;
    sharpOptions.polygonPlacement = 0;
    DropShadow::Options blurOptions = sharpOptions;
    blurOptions.useBlur = true;
    blurOptions.blurKernelSize = 9;
    blurOptions.blurSigma = 3.0;
    // A coarser texture widens the blurred edge on the screen.
    blurOptions.scaleFactor = 0.25f;
    // At a scale of 0.25 the shadow texture is 64 x 64 for this window, so the 9-texel kernel
    // spreads over many more window pixels than at full size.
    ref<DropShadow> sharp = new DropShadow(m_model.p(), m_camera.p(), sharpOptions, *group()->capabilities());
    ref<DropShadow> soft = new DropShadow(m_model.p(), m_camera.p(), blurOptions, *group()->capabilities());
    const TestImage sharpImage = renderShadowFrame(sharp.p(), false, false);
    const TestImage softImage = renderShadowFrame(soft.p(), false, false);

    // Along the rows through the shadow, leftwards from its middle column to the bare polygon.
    Vector3<float> corners[4];
    ASSERT_TRUE(soft->polygonCoordinates(&corners[0], &corners[1], &corners[2], &corners[3]));
    Vector3<double> centreWindow;
    ASSERT_TRUE(m_camera->project(Vector3<double>(0.0, corners[0].y(), 0.0), &centreWindow));
    const int centreX = static_cast<int>(centreWindow.x());
    const int centreY = static_cast<int>(centreWindow.y());
    // Makes sure the starting point is seen below the tall box and not hidden by it; otherwise the
    // rows would start on the model's red.
    ASSERT_EQ(SHADOW_PIXEL_SHADOW, classifyShadowPixel(*m_camera, m_boxes, corners, centreX, centreY, nullptr));
    int rampRows = 0;
    for (int y = centreY - 2; y <= centreY + 2; ++y)
    {
        int softIntermediate = 0;
        int sharpIntermediate = 0;
        int previous = 0;
        for (int x = centreX; x >= 0; --x)
        {
            const int value = softImage.pixel(x, y)[0];
            // previous holds the brightest value so far, so small drops cannot add up: after 120,
            // a value of 119 passes and 118 is reported.
            EXPECT_GE(value + 1, previous) << x << "," << y << ": brighter towards the outside";
            previous = std::max(previous, value);
            // Values between 70 and 248 are neither full shadow at 64 nor bare white at 255. A
            // sharp edge may have two such pixels in a row, a blurred one needs at least four.
            if (value > 70 && value < 248) ++softIntermediate;
            const int sharpValue = sharpImage.pixel(x, y)[0];
            if (sharpValue > 70 && sharpValue < 248) ++sharpIntermediate;
        }
        EXPECT_TRUE(ImageCompare::pixelNear(softImage, centreX, y, { 64, 64, 64, 255 }, 3));
        // At the left border the blur must have faded out completely.
        EXPECT_TRUE(ImageCompare::pixelNear(softImage, 0, y, { 255, 255, 255, 255 }, 1));
        EXPECT_LE(sharpIntermediate, 2);
        if (softIntermediate >= 4) ++rampRows;
    }
    EXPECT_EQ(5, rampRows);
}
