// A model far from the origin or of a huge extent, opened with a stored camera that looks at the origin: the
// open, a reset of the view with a rotation point set before, a fit and an export opened again keep the camera
// within what it holds (a field of view above 0 and below 180 degrees, finite planes with the far one beyond the
// near one, a finite eye), and no failed assertion escapes (the tests' assertion action throws).

#include "CommonTestSupport.h"
#include "InstanceRoadSteps.h"
#include "InstanceTestSupport.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvExport/ExportComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using cmxtest::InstanceScene;

namespace {

// The handed-over container of a quad moved 1e17 away with a stored camera looking at the origin from (0, 0, 1),
// its four nodes placed at corner + (0 0 0), (s 0 0), (s s 0), (0 s 0) (as floats); empty when writing failed.
std::string farModelFile(const orv::Vec3d& corner, double size)
{
    const std::string path = XqfTestFiles::TempPath("cmx-far-model", ".xqfx");
    const std::string source = XQReaderRoad::ReaderDataFile("stored-camera-far-model-field-of-view-180.xqfx");
    if (source.empty() || !XqfTestFiles::WriteBytes(path, XqfTestFiles::ReadBytes(source))) return std::string();
    const double offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float nodes[12];
    for (int i = 0; i < 4; ++i)
    {
        nodes[3 * i] = static_cast<float>(corner.x() + offsets[i][0] * size);
        nodes[3 * i + 1] = static_cast<float>(corner.y() + offsets[i][1] * size);
        nodes[3 * i + 2] = static_cast<float>(corner.z());
    }
    XQFxAccess access;
    const bool written = access.Open(XQString(path.c_str()), XQ_ZIP_READ_WRITE) &&
                         access.WriteDataRaw(XQString("Database001\\Nodes\\Nodes0001.dat"), nodes, sizeof(nodes), true);
    access.Close();
    return written ? path : std::string();
}

// The camera of view 1 holds what a camera can: a usable field of view or height, ordered finite planes and
// a finite eye.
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
