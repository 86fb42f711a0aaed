#include "MarkupTestScene.h"
#include "Support/AllocationCount.h"

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"
#include "OrvVisualization/MarkupPartInstancedGeometry.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/MarkupPartPoints.h"
#include "OrvVisualization/MarkupPartTriangles.h"

#include "OrvCore/Mat4d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfClipPlaneSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

// Markup parts drawn through framework renderings of their own framework parts, read back from a
// 128 x 128 test viewer: camera at (0, 0, 10) looking at the origin, about 17.6 pixels per unit at z = 0.

using markuptest::CLEAR;
using markuptest::MarkupTestViewer;
using markuptest::drawMarkupParts;
using markuptest::inkBox;
using markuptest::makeMarkupTestCamera;
using orv::Color3f;
using orv::Mat4d;
using orv::PtrRef;
using orv::Vec3d;
using orv::vis::MarkupPart;
using orv::vis::MarkupPartFixedSizeSphere;
using orv::vis::MarkupPartInstancedGeometry;
using orv::vis::MarkupPartLabels;
using orv::vis::MarkupPartLines;
using orv::vis::MarkupPartPoints;
using orv::vis::MarkupPartTriangles;
using zrf::ImageCompare;

namespace {

// The window pixel of a world point under the camera.
void markupPixelOf(const zrf::Camera& camera, const Vec3d& point, int* x, int* y)
{
    zrf::Vector3<double> window;
    EXPECT_TRUE(camera.project(zrf::Vector3<double>(point.x(), point.y(), point.z()), &window));
    *x = static_cast<int>(std::floor(window.x()));
    *y = static_cast<int>(std::floor(window.y()));
}

// A quad of two triangles over [x0, x1] x [y0, y1] at depth z.
std::vector<Vec3d> markupQuadVertices(double x0, double y0, double x1, double y1, double z)
{
    return {Vec3d(x0, y0, z), Vec3d(x1, y0, z), Vec3d(x1, y1, z), Vec3d(x0, y0, z), Vec3d(x1, y1, z), Vec3d(x0, y1, z)};
}

int markupBoxWidth(const ImageCompare::Box& box)
{
    return box.isEmpty() ? 0 : box.maxX - box.minX + 1;
}

int markupBoxHeight(const ImageCompare::Box& box)
{
    return box.isEmpty() ? 0 : box.maxY - box.minY + 1;
}

// The headlight of the lit markup programs at an eye-space point with an eye-space normal: ambient
// 0.2, diffuse 0.8 |N.L| towards (0.5, 5, 7), specular 0.5 (R.V)^8, clamped.
double markupHeadlight(double source, const zrf::Vector3<double>& position, zrf::Vector3<double> normal)
{
    normal.normalize();
    zrf::Vector3<double> light = zrf::Vector3<double>(0.5, 5.0, 7.0) - position;
    light.normalize();
    zrf::Vector3<double> view = -position;
    view.normalize();
    const double nl = normal.dot(light);
    zrf::Vector3<double> reflected = -light + normal * (2.0 * nl);
    reflected.normalize();
    const double specular = 0.5 * std::pow(std::max(reflected.dot(view), 0.0), 8.0);
    return std::min(1.0, source * 0.2 + source * 0.8 * std::fabs(nl) + specular);
}

int markupToByte(double value)
{
    return static_cast<int>(std::lround(value * 255.0));
}

class MarkupPartPixels : public ::testing::TestWithParam<bool>
{
};

} // namespace

TEST_P(MarkupPartPixels, LinesPointsAndTrianglesDrawAsSet)
{
    MarkupTestViewer fixture(GetParam());
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();

    PtrRef<MarkupPartLines> line = MarkupPartLines::create(Vec3d(-2, 0, 0), Vec3d(2, 0, 0), Color3f(0, 1, 0), 3.0f, false, 0.0f);
    const ImageCompare::Box lineBox = inkBox(drawMarkupParts(&fixture, {line.get()}, camera.p()));
    EXPECT_EQ(3, markupBoxHeight(lineBox));
    EXPECT_GT(markupBoxWidth(lineBox), 60);

    PtrRef<MarkupPartPoints> point = MarkupPartPoints::create(Vec3d(0, 0, 0), Color3f(1, 1, 0), 5.0f, false, 0.0f);
    const ImageCompare::Box pointBox = inkBox(drawMarkupParts(&fixture, {point.get()}, camera.p()));
    EXPECT_EQ(5, markupBoxWidth(pointBox));
    EXPECT_EQ(5, markupBoxHeight(pointBox));
    EXPECT_EQ(25, pointBox.pixelCount);

    // A vertical line behind a red square: hidden, until it is always visible.
    PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(markupQuadVertices(-1, -1, 1, 1, 0), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    square->setLighting(false);
    PtrRef<MarkupPartLines> behind = MarkupPartLines::create(Vec3d(0, -2, -1), Vec3d(0, 2, -1), Color3f(0, 1, 0), 3.0f, false, 0.0f);
    int cx = 0;
    int cy = 0;
    markupPixelOf(*camera, Vec3d(0, 0, 0), &cx, &cy);
    // Fixed function lights the square whatever its lighting flag; without a light of the scene's
    // own it shows its ambient red.
    const zrf::TestImage hidden = drawMarkupParts(&fixture, {square.get(), behind.get()}, camera.p());
    EXPECT_GT(hidden.pixel(cx, cy)[0], 40);
    EXPECT_LT(hidden.pixel(cx, cy)[1], 10);
    behind->setAlwaysVisible(true);
    const zrf::TestImage shown = drawMarkupParts(&fixture, {square.get(), behind.get()}, camera.p());
    EXPECT_LT(shown.pixel(cx, cy)[0], 10);
    EXPECT_GT(shown.pixel(cx, cy)[1], 200);
}

TEST_P(MarkupPartPixels, TrianglesAreLitAndBlended)
{
    MarkupTestViewer fixture(GetParam());
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();
    // A white triangle in the plane x + z = 0, turned 45 degrees away from the eye.
    const std::vector<Vec3d> vertices = {Vec3d(-1, -1, 1), Vec3d(1, -1, -1), Vec3d(0, 1.5, 0)};
    const Vec3d centroid(0.0, -1.0 / 6.0, 0.0);
    int x = 0;
    int y = 0;
    markupPixelOf(*camera, centroid, &x, &y);
    PtrRef<MarkupPartTriangles> triangle = MarkupPartTriangles::create(vertices, Color3f(1, 1, 1), 1.0f, 0.0f, 0.0f);
    const zrf::TestImage lit = drawMarkupParts(&fixture, {triangle.get()}, camera.p());
    triangle->setOpacity(0.5f);
    const zrf::TestImage blended = drawMarkupParts(&fixture, {triangle.get()}, camera.p());
    if (GetParam())
    {
        // Fixed function lights the triangle too (here by the ambient term alone, as no light of the
        // scene is set): grey, then half over the background.
        const int grey = lit.pixel(x, y)[0];
        EXPECT_GT(grey, 40);
        EXPECT_NEAR(grey, lit.pixel(x, y)[1], 2);
        EXPECT_NEAR((grey + CLEAR[0]) / 2, blended.pixel(x, y)[0], 8);
        return;
    }
    const double shade = markupHeadlight(1.0, zrf::Vector3<double>(centroid.x(), centroid.y(), centroid.z() - 10.0), zrf::Vector3<double>(1, 0, 1));
    ASSERT_LT(shade, 0.95);
    const int expected = markupToByte(shade);
    EXPECT_TRUE(ImageCompare::pixelNear(lit, x, y, {expected, expected, expected, -1}, 4));
    const int half = markupToByte(0.5 * shade + 0.5 * CLEAR[0] / 255.0);
    EXPECT_TRUE(ImageCompare::pixelNear(blended, x, y, {half, half, half, -1}, 4));
}

INSTANTIATE_TEST_SUITE_P(Pipelines, MarkupPartPixels, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FixedFunction" : "Shaders"; });

TEST(MarkupPartDraw, FixedSizeSphereKeepsItsPixelRadius)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartFixedSizeSphere> sphere = new MarkupPartFixedSizeSphere(Vec3d(0.5, 0, 0), Color3f(1, 0.5f, 0), 5.0, 16);
    for (double distance : {10.0, 20.0})
    {
        zrf::ref<zrf::Camera> camera = makeMarkupTestCamera(distance);
        const ImageCompare::Box box = inkBox(drawMarkupParts(&fixture, {sphere.get()}, camera.p()));
        EXPECT_NEAR(10, markupBoxWidth(box), 1) << distance;
        EXPECT_NEAR(10, markupBoxHeight(box), 1) << distance;
        int x = 0;
        int y = 0;
        markupPixelOf(*camera, Vec3d(0.5, 0, 0), &x, &y);
        EXPECT_NEAR(x, (box.minX + box.maxX) / 2, 1) << distance;
    }
}

TEST(MarkupPartDraw, GlyphInstancesTakeTheirColoursAndPixelSize)
{
    MarkupTestViewer fixture;
    // A square glyph facing the eye: the instanced shading is exact there.
    PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry;
    glyphs->setGeometry(MarkupPartInstancedGeometry::GLYPH_TRIANGLES, {0, 1, 2, 0, 2, 3},
                        {Vec3d(-0.25, -0.25, 0), Vec3d(0.25, -0.25, 0), Vec3d(0.25, 0.25, 0), Vec3d(-0.25, 0.25, 0)});
    const Vec3d places[3] = {Vec3d(-2, 0, 0), Vec3d(0, 0, 0), Vec3d(2, 0, 0)};
    const Color3f colors[3] = {Color3f(1, 0, 0), Color3f(0, 1, 0), Color3f(0, 0, 1)};
    for (int i = 0; i < 3; ++i) glyphs->addInstance(Mat4d::fromTranslation(places[i]), colors[i]);
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();
    const zrf::TestImage image = drawMarkupParts(&fixture, {glyphs.get()}, camera.p());
    for (int i = 0; i < 3; ++i)
    {
        int x = 0;
        int y = 0;
        markupPixelOf(*camera, places[i], &x, &y);
        EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, {markupToByte(colors[i].r()), markupToByte(colors[i].g()), markupToByte(colors[i].b()), -1}, 3)) << i;
    }

    // Line glyphs are drawn unlit: the colour itself, whatever the turn of the instance.
    PtrRef<MarkupPartInstancedGeometry> lineGlyphs = new MarkupPartInstancedGeometry(Color3f(1, 0.5f, 0), 0.0f, 0.0f);
    lineGlyphs->setGeometry(MarkupPartInstancedGeometry::GLYPH_LINES, {0, 1, 1, 2}, {Vec3d(-2, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 2, 0)});
    Mat4d turned;
    turned.setRowCol(1, 1, 0.5);
    turned.setRowCol(1, 2, -0.8660254);
    turned.setRowCol(2, 1, 0.8660254);
    turned.setRowCol(2, 2, 0.5);
    lineGlyphs->addInstance(turned);
    const zrf::TestImage lineImage = drawMarkupParts(&fixture, {lineGlyphs.get()}, camera.p());
    int orangePixels = 0;
    for (int y = 0; y < lineImage.height(); ++y)
    {
        for (int x = 0; x < lineImage.width(); ++x)
        {
            const uint8_t* p = lineImage.pixel(x, y);
            if (std::abs(p[0] - 255) <= 3 && std::abs(p[1] - 128) <= 3 && p[2] <= 3) ++orangePixels;
        }
    }
    EXPECT_GT(orangePixels, 60);

    // At a fixed pixel size one glyph unit is one pixel, at any distance.
    PtrRef<MarkupPartInstancedGeometry> fixedSize = new MarkupPartInstancedGeometry;
    fixedSize->setGeometry(MarkupPartInstancedGeometry::GLYPH_TRIANGLES, {0, 1, 2, 0, 2, 3},
                           {Vec3d(-6, -6, 0), Vec3d(6, -6, 0), Vec3d(6, 6, 0), Vec3d(-6, 6, 0)});
    fixedSize->addInstance(Mat4d());
    fixedSize->setFixedPixelSize(true);
    for (double distance : {10.0, 25.0})
    {
        zrf::ref<zrf::Camera> zoomed = makeMarkupTestCamera(distance);
        const ImageCompare::Box box = inkBox(drawMarkupParts(&fixture, {fixedSize.get()}, zoomed.p()));
        EXPECT_NEAR(12, markupBoxWidth(box), 1) << distance;
        EXPECT_NEAR(12, markupBoxHeight(box), 1) << distance;
    }
}

TEST(MarkupPartDraw, GlyphPrimitivesOutsideTheGlyphAndShortColourArraysAreNotDrawn)
{
    MarkupTestViewer fixture;
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Eight vertices: a square on the left (0-3) and one on the right (4-7), whose first triangle
    // names vertex 99.
    std::vector<Vec3d> vertices = {Vec3d(-3, -1, 0), Vec3d(-1, -1, 0), Vec3d(-1, 1, 0), Vec3d(-3, 1, 0),
                                   Vec3d(1, -1, 0),  Vec3d(3, -1, 0),  Vec3d(3, 1, 0),  Vec3d(1, 1, 0)};
    PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry(Color3f(1, 1, 0), 0.0f, 0.0f);
    glyphs->setGeometry(MarkupPartInstancedGeometry::GLYPH_TRIANGLES, {0, 1, 2, 0, 2, 3, 4, 5, 99, 4, 6, 7}, vertices);
    glyphs->addInstance(Mat4d());
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();
    const zrf::TestImage image = drawMarkupParts(&fixture, {glyphs.get()}, camera.p());
    int x = 0;
    int y = 0;
    markupPixelOf(*camera, Vec3d(-2, 0, 0), &x, &y);
    EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, {255, 255, 0, -1}, 3));
    // The right square keeps its upper-left triangle (4, 6, 7) and loses the other.
    markupPixelOf(*camera, Vec3d(1.5, 0.5, 0), &x, &y);
    EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, {255, 255, 0, -1}, 3));
    markupPixelOf(*camera, Vec3d(2.5, -0.5, 0), &x, &y);
    EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, CLEAR, 3));

    // Two colours for three instances: every instance in the single colour.
    PtrRef<MarkupPartInstancedGeometry> squares = new MarkupPartInstancedGeometry(Color3f(0, 1, 1), 0.0f, 0.0f);
    squares->setGeometry(MarkupPartInstancedGeometry::GLYPH_TRIANGLES, {0, 1, 2, 0, 2, 3},
                         {Vec3d(-0.25, -0.25, 0), Vec3d(0.25, -0.25, 0), Vec3d(0.25, 0.25, 0), Vec3d(-0.25, 0.25, 0)});
    const Vec3d places[3] = {Vec3d(-2, 0, 0), Vec3d(0, 0, 0), Vec3d(2, 0, 0)};
    squares->setInstanceTransformArray({Mat4d::fromTranslation(places[0]), Mat4d::fromTranslation(places[1]), Mat4d::fromTranslation(places[2])});
    squares->setInstanceColorArray({Color3f(1, 0, 0), Color3f(0, 0, 1)});
    const zrf::TestImage single = drawMarkupParts(&fixture, {squares.get()}, camera.p());
    for (const Vec3d& place : places)
    {
        markupPixelOf(*camera, place, &x, &y);
        EXPECT_TRUE(ImageCompare::pixelNear(single, x, y, {0, 255, 255, -1}, 3)) << place.x();
    }
}

TEST(MarkupPartDraw, LabelsOverTheSceneInItAndWhereTheirAnchorShows)
{
    MarkupTestViewer fixture;
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();
    // A red square at z = 0 over the centre; labels anchored at its centre, behind it or in front.
    PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(markupQuadVertices(-3, -3, 3, 3, 0), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    square->setLighting(false);
    const auto labelPixel = [&](MarkupPartLabels* labels, const Vec3d& anchor) {
        const zrf::TestImage image = drawMarkupParts(&fixture, {square.get(), labels}, camera.p());
        int x = 0;
        int y = 0;
        markupPixelOf(*camera, anchor, &x, &y);
        // Inside the box, right of and above the anchor: light yellow background.
        const uint8_t* p = image.pixel(x + 4, y + 4);
        return p[0] > 200 && p[1] > 200 && p[2] > 150;
    };
    PtrRef<MarkupPartLabels> overlay = MarkupPartLabels::create(Vec3d(0, 0, -1), "AB", MarkupPartLabels::OVERLAY);
    EXPECT_TRUE(labelPixel(overlay.get(), Vec3d(0, 0, -1)));
    PtrRef<MarkupPartLabels> inScene = MarkupPartLabels::create(Vec3d(0, 0, -1), "AB", MarkupPartLabels::IN_SCENE);
    EXPECT_FALSE(labelPixel(inScene.get(), Vec3d(0, 0, -1)));
    inScene->set(0, Vec3d(0, 0, 1), "AB");
    EXPECT_TRUE(labelPixel(inScene.get(), Vec3d(0, 0, 1)));
    PtrRef<MarkupPartLabels> probed = MarkupPartLabels::create(Vec3d(0, 0, -1), "AB", MarkupPartLabels::OVERLAY_DETECT_VISIBLE);
    EXPECT_FALSE(labelPixel(probed.get(), Vec3d(0, 0, -1)));
    probed->set(0, Vec3d(0, 0, 1), "AB");
    EXPECT_TRUE(labelPixel(probed.get(), Vec3d(0, 0, 1)));
}

TEST(MarkupPartDraw, LabelSizeIsTheDrawnBox)
{
    MarkupTestViewer fixture;
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(-2, -1, 0), "Wag", MarkupPartLabels::OVERLAY);
    for (float border : {1.0f, 3.0f})
    {
        labels->setBorderWidth(border);
        const ImageCompare::Box box = inkBox(drawMarkupParts(&fixture, {labels.get()}, camera.p()));
        EXPECT_EQ(markupBoxWidth(box), static_cast<int>(labels->width(0))) << border;
        EXPECT_EQ(markupBoxHeight(box), static_cast<int>(labels->height(0))) << border;
    }
    labels->setDrawBorder(false);
    labels->setDrawBackground(false);
    labels->setTextColor(Color3f(1, 1, 1));
    const ImageCompare::Box text = inkBox(drawMarkupParts(&fixture, {labels.get()}, camera.p()));
    EXPECT_NEAR(markupBoxWidth(text), static_cast<int>(labels->width(0)), 1);
}

// A label's text from a file may be of any length: the part keeps it whole, measures and draws what a view can
// show of it, and a frame after the first copies none of it.
TEST(MarkupPartDraw, ALongLabelCostsAFrameWhatItsViewShows)
{
    ORV_REQUIRE_ALLOCATION_COUNT();
    MarkupTestViewer fixture;
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();
    // 513 lines of 4,095 characters: 8 MiB of wide characters.
    std::wstring text;
    text.reserve(513u * 4096u);
    for (int i = 0; i < 513; ++i) text += std::wstring(4095, L'W') + L"\n";
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(-2, -1, 0), orv::Str(text), MarkupPartLabels::OVERLAY);

    // A frame after the first takes what one of a short label takes, give or take the driver's own.
    PtrRef<MarkupPartLabels> shortLabel = MarkupPartLabels::create(Vec3d(-2, -1, 0), "Short", MarkupPartLabels::OVERLAY);
    drawMarkupParts(&fixture, {shortLabel.get()}, camera.p());
    const size_t shortBytes = orv::vis::test::AllocationCount::bytesDuring([&] { drawMarkupParts(&fixture, {shortLabel.get()}, camera.p()); });
    drawMarkupParts(&fixture, {labels.get()}, camera.p());
    zrf::TestImage image;
    const size_t bytes = orv::vis::test::AllocationCount::bytesDuring([&] { image = drawMarkupParts(&fixture, {labels.get()}, camera.p()); });
    EXPECT_LT(bytes, shortBytes + (8u << 20));
    // The box's light-yellow background just above and right of the anchor.
    int x = 0;
    int y = 0;
    markupPixelOf(*camera, Vec3d(-2, -1, 0), &x, &y);
    const uint8_t* p = image.pixel(x + 3, y + 3);
    EXPECT_TRUE(p[0] > 200 && p[1] > 200 && p[2] > 150);
    EXPECT_EQ(labels->text(0).size(), text.size());

    // A line of 16 Mi characters is measured as far as a view shows it: its first 4,096 characters and the mark.
    PtrRef<MarkupPartLabels> line = MarkupPartLabels::create(Vec3d(-2, -1, 0), orv::Str(std::wstring(16u << 20, L'W')), MarkupPartLabels::OVERLAY);
    PtrRef<MarkupPartLabels> shown =
        MarkupPartLabels::create(Vec3d(-2, -1, 0), orv::Str(std::wstring(4096, L'W') + L"..."), MarkupPartLabels::OVERLAY);
    EXPECT_EQ(line->width(0), shown->width(0));
    EXPECT_EQ(line->height(0), shown->height(0));
    EXPECT_EQ(line->text(0).size(), 16u << 20);
}

TEST(MarkupPartDraw, ClippingDataCutsTrianglesAndLabelAnchors)
{
    MarkupTestViewer fixture;
    zrf::ref<zrf::Camera> camera = makeMarkupTestCamera();
    zrf::ref<orv::vis::MarkupClippingData> clipping = new orv::vis::MarkupClippingData;
    zrf::ClipPlaneSet planes;
    // Keeps x < 0 (the side the normal points away from is clipped).
    zrf::Plane plane;
    plane.setFromPointAndNormal(zrf::Vector3<double>(0, 0, 0), zrf::Vector3<double>(-1, 0, 0));
    planes.addPlane(plane);
    clipping->configureFromViewClipping(planes);
    clipping->applyCameraTransformationToUniforms(*camera);

    PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(markupQuadVertices(-2, -2, 2, 2, 0), Color3f(0, 1, 0), 1.0f, 0.0f, 0.0f);
    square->setLighting(false);
    PtrRef<MarkupPartLabels> labels = new MarkupPartLabels;
    labels->add(Vec3d(-2.5, 2.5, 0), "L");
    labels->add(Vec3d(1.5, 2.5, 0), "R");
    square->internal_preRenderUpdatePart(true, fixture.context(), clipping.p());
    labels->internal_preRenderUpdatePart(true, fixture.context(), clipping.p());
    const zrf::TestImage image = drawMarkupParts(&fixture, {square.get(), labels.get()}, camera.p(), clipping.p());

    int x = 0;
    int y = 0;
    markupPixelOf(*camera, Vec3d(-1, 0, 0), &x, &y);
    const uint8_t* kept = image.pixel(x, y);
    EXPECT_GT(kept[1], 200);
    markupPixelOf(*camera, Vec3d(1, 0, 0), &x, &y);
    EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, CLEAR, 3));
    const auto labelShown = [&](const Vec3d& anchor) {
        markupPixelOf(*camera, anchor, &x, &y);
        const uint8_t* p = image.pixel(x + 3, y + 3);
        return p[0] > 200 && p[1] > 200 && p[2] > 150;
    };
    EXPECT_TRUE(labelShown(Vec3d(-2.5, 2.5, 0)));
    EXPECT_FALSE(labelShown(Vec3d(1.5, 2.5, 0)));
}
