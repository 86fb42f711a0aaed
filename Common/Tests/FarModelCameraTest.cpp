// A model far from the origin or of a huge extent, opened with a stored camera that looks at the origin: the
// open, a reset of the view with a rotation point set before, a fit and an export opened again keep the camera
// within what it holds (a field of view above 0 and below 180 degrees, finite planes with the far one beyond the
// near one, a finite eye), and no failed assertion escapes (the tests' assertion action throws).

#include "CommonTestSupport.h"
#include "FarModelTestFile.h"
#include "InstanceRoadSteps.h"
#include "InstanceTestSupport.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvExport/ExportComponent.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using cmxtest::InstanceScene;

namespace {

// The handed-over container with its quad placed at corner, of the given size; empty when writing failed.
std::string farModelFile(const orv::Vec3d& corner, double size)
{
    return cmxtest::farModelFile(XQReaderRoad::ReaderDataFile("stored-camera-far-model-field-of-view-180.xqfx"), corner, size);
}

// The camera of view 1 holds what a camera can: a usable field of view or height, ordered finite planes, a
// finite eye and a view matrix (a look-at that failed leaves a zero one, whose eye (0, 0, 0) is finite too).
void expectCameraHeld(InstanceScene& scene)
{
    EXPECT_TRUE(scene.render(1).notNull());
    const orv::vis::Camera* camera = scene.view(1)->view()->camera();
    if (camera->projection() == orv::vis::Camera::PERSPECTIVE)
    {
        EXPECT_GT(camera->fieldOfViewYDegrees(), 0.0);
        EXPECT_LT(camera->fieldOfViewYDegrees(), 180.0);
    }
    EXPECT_TRUE(camera->frontPlaneFrustumHeight() > 0.0 && std::isfinite(camera->frontPlaneFrustumHeight()));
    EXPECT_TRUE(std::isfinite(camera->nearPlane()) && std::isfinite(camera->farPlane()));
    EXPECT_GT(camera->farPlane(), camera->nearPlane());
    orv::Vec3d eye;
    camera->toLookAt(&eye, nullptr, nullptr);
    EXPECT_TRUE(std::isfinite(eye.x()) && std::isfinite(eye.y()) && std::isfinite(eye.z()));
    EXPECT_NEAR(1.0, camera->direction().length(), 1e-9);
}

// The colour at (x, y) of a picture (row 0 at the bottom), as red, green, blue.
std::vector<int> pixelAt(const orv::Image& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width()) || y >= static_cast<int>(image.height())) return {};
    const unsigned char* pixel = image.rawPointer() + (static_cast<size_t>(y) * image.width() + static_cast<size_t>(x)) * 4;
    return {pixel[0], pixel[1], pixel[2]};
}

} // namespace

TEST(FarModelCameraTest, StoredCameraResetFitAndExportKeepTheCameraHeld)
{
    struct Case
    {
        const char* name;
        orv::Vec3d corner;
        double size;
    };
    const Case cases[] = {
        {"a quad of 1e15", orv::Vec3d(0, 0, 0), 1e15},
        {"a unit quad 1e17 ahead", orv::Vec3d(0, 0, -1e17), 1.0},
        {"a quad of 1e30", orv::Vec3d(-5e29, -5e29, 0), 1e30},
        {"a quad of 1e24 at 4e29", orv::Vec3d(4e29, 4e29, 4e29), 1e24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = farModelFile(c.corner, c.size);
        ASSERT_FALSE(path.empty());
        const std::string exported = XqfTestFiles::TempPath("cmx-far-model-export", ".xqfx");
        {
            InstanceScene scene;
            ASSERT_TRUE(scene.valid());
            ASSERT_TRUE(orv::exp::ExportComponent::initialize(cmxtest::componentsInstance()));
            cmx::Case* shown = nullptr;
            EXPECT_NO_THROW(shown = scene.instance().open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr));
            ASSERT_NE(nullptr, shown);
            cmx::View* view = scene.view(1);
            EXPECT_NO_THROW(view->updateFromCase());
            expectCameraHeld(scene);

            // A rotation point set before (a pick on the model, or the origin) is the one the reset scales from.
            for (const orv::Vec3d& point : {orv::Vec3d(0, 0, 0), view->view()->boundingBox().center()})
            {
                EXPECT_NO_THROW(view->setRotationPoint(point));
                EXPECT_NO_THROW(view->reset(false));
                expectCameraHeld(scene);
            }
            EXPECT_NO_THROW(view->fit());
            expectCameraHeld(scene);
            EXPECT_NO_THROW(view->reset(false));
            EXPECT_TRUE(cmxtest::instanceExportAsUpload(view, shown, exported));
        }
        {
            InstanceScene scene;
            ASSERT_TRUE(scene.valid());
            cmx::Case* reopened = nullptr;
            EXPECT_NO_THROW(reopened = scene.instance().open(orv::Str(exported), orv::Str(), nullptr, nullptr, nullptr));
            EXPECT_NE(nullptr, reopened);
            if (reopened)
            {
                EXPECT_NO_THROW(scene.view(1)->updateFromCase());
                expectCameraHeld(scene);
                EXPECT_NO_THROW(scene.view(1)->reset(false));
                expectCameraHeld(scene);
            }
        }
        std::remove(exported.c_str());
        std::remove(path.c_str());
    }
}

// Wheel steps zooming in towards the point under the cursor, on a model far from the origin or of a huge
// extent fitted into the view: the turn towards the point keeps a camera that holds (its direction is the
// camera's own, not one between points an eye's coordinates cannot tell apart), and a model shown before stays
// in the picture.
TEST(FarModelCameraTest, WheelZoomTowardsAPointKeepsTheCameraHeld)
{
    struct Case
    {
        const char* name;
        orv::Vec3d corner;
        double size;
        bool shown; // large enough to cover pixels once fitted
    };
    const Case cases[] = {
        {"a quad of 10", orv::Vec3d(0, 0, 0), 10, true},
        {"a quad of 1e15", orv::Vec3d(0, 0, 0), 1e15, true},
        {"a unit quad 1e17 ahead", orv::Vec3d(0, 0, -1e17), 1.0, false},
        {"a quad of 1e12 1e17 ahead", orv::Vec3d(0, 0, -1e17), 1e12, true},
        {"a quad of 1e24 at 4e29", orv::Vec3d(4e29, 4e29, 4e29), 1e24, true},
        {"a quad of 1e24 at -4e29", orv::Vec3d(-4e29, -4e29, -4e29), 1e24, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = farModelFile(c.corner, c.size);
        ASSERT_FALSE(path.empty());
        {
            InstanceScene scene;
            ASSERT_TRUE(scene.valid());
            cmx::Case* shown = nullptr;
            EXPECT_NO_THROW(shown = scene.instance().open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr));
            ASSERT_NE(nullptr, shown);
            cmx::View* view = scene.view(1);
            EXPECT_NO_THROW(view->updateFromCase());
            EXPECT_NO_THROW(view->resetZPlus(false));
            expectCameraHeld(scene);
            orv::vis::Camera* camera = view->view()->camera();

            orv::Vec3d window;
            ASSERT_TRUE(camera->project(view->view()->boundingBox().center(), &window));
            // Left of the centre, so that the camera turns towards the point as it zooms.
            const int x = static_cast<int>(std::lround(window.x())) - cmxtest::INSTANCE_TEST_SIZE / 5;
            const int y = static_cast<int>(std::lround(window.y()));
            std::vector<int> background;
            if (c.shown)
            {
                // The scene where the fault shows: the cursor on the model, which is in the picture (the row's
                // left end shows the background).
                orv::ug::HitItem hit;
                EXPECT_TRUE(shown->model()->rayIntersect(camera->rayFromWindowCoordinates(x, y), &hit));
                const orv::PtrRef<orv::Image> before = scene.render(1);
                background = pixelAt(*before, 0, y);
                EXPECT_NE(background, pixelAt(*before, x, y));
            }
            for (int step = 0; step < 3; ++step) EXPECT_NO_THROW(view->zoomToPosition(x, y, 20));
            expectCameraHeld(scene);
            if (c.shown) EXPECT_NE(background, pixelAt(*scene.render(1), x, y));
        }
        std::remove(path.c_str());
    }
}
