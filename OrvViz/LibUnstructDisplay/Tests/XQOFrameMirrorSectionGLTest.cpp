// Cutting planes with mirror drawing, drawn through the frame's render model on a 128 x 128 target: the
// plane cuts the model and each mirrored copy where it really lies, and no section is mirrored as a whole.
//
// The model: a bar of two unit hexahedra over [0, 2] x [0, 1] x [0, 1] without render parts of its own, so
// that only sections draw; the mirror plane is x = 0. The camera looks along (-1, 0, -1), so that sections
// at different x lie apart on the screen.

#include "LibUnstructDisplay/XQOFrame.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace zrf;

class FrameMirrorSectionGL : public XQDisplayGLFixture
{
protected:
    void SetUp() override
    {
        XQDisplayGLFixture::SetUp();
        m_frameSet = XQDisplayBarFrameSet(*group()->capabilities());

        XQMirrorHandler* handler = m_frameSet->GetMirrorHandler();
        handler->SetPlane(1, XQPlane(1, 0, 0, 0));
        handler->SetReflectionSymmetry(true);
        handler->SetNumRepeats(1);
        handler->SetMirrorDrawing(true);

        m_camera = new Camera;
        m_camera->setViewport(0, 0, 128, 128);
        m_camera->setFromLookAt(Vec3d(5, 0.5, 5.5), Vec3d(0, 0.5, 0.5), Vec3d(0, 1, 0));
        m_camera->setProjectionAsOrtho(5.0, 0.1, 100.0);
    }

    void TearDown() override
    {
        ReleaseModels();
        m_frameSet = nullptr;
        XQDisplayGLFixture::TearDown();
    }

    XQFrame* Frame() { return m_frameSet->GetFrame(0); }

    // The frame's render model, kept for release, and its picture.
    TestImage Draw(ModelBasicList** frameModel)
    {
        *frameModel = Frame()->GetZrfModel();
        ref<ModelBasicList> model = new ModelBasicList;
        for (size_t i = 0; i < (*frameModel)->partCount(); ++i) {
            model->addPart((*frameModel)->part(i));
        }
        model->updateBoundingBoxesRecursive();
        m_models.push_back(model);
        return RenderModel(model.p(), m_camera.p(), "mirror sections");
    }

    // Whether the picture has ink where the section point (x, 0.5, 0.5) projects.
    bool InkAtSection(const TestImage& image, double x) const
    {
        Vec3d screen;
        m_camera->project(Vec3d(x, 0.5, 0.5), &screen);
        return XQDisplayInkNear(image, static_cast<int>(screen.x()), static_cast<int>(screen.y()));
    }

    ref<XQFrameSet> m_frameSet;
    ref<Camera> m_camera;
};

TEST_F(FrameMirrorSectionGL, PlaneCutsTheModelAndEachCopyWhereItLies)
{
    struct Case
    {
        double planeX;
        XQVector normal;
        std::vector<double> inked;  // x of the section points (x, 0.5, 0.5) drawn
        std::vector<double> empty;  // x where no section may be drawn
    };
    // x = 1.5 cuts the bar only: its mirror image x = -1.5 cuts nothing. x = -0.5 cuts the mirrored copy only,
    // whose section lies at -0.5; mirroring that section back would draw it once more at 0.5. The plane
    // z = 0.5 cuts the bar and its copy.
    const Case cases[] = {
        {1.5, XQVector(1, 0, 0), {1.5}, {-1.5, -0.5, 0.5}},
        {-0.5, XQVector(1, 0, 0), {-0.5}, {0.5, 1.5, -1.5}},
        {0.0, XQVector(0, 0, 1), {1.0, -1.0}, {}},
    };
    XQCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
    const int plane = planes->Add(-1, false);
    planes->GetAttributes(plane)->surfaceColor = XQByteColor(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planeX);
        planes->SetNormal(plane, c.normal);
        planes->SetPos(plane, XQVector(c.planeX, 0.5, 0.5));
        ASSERT_TRUE(m_frameSet->UpdateCutPlanes(0, false, nullptr));
        ModelBasicList* frameModel = nullptr;
        const TestImage image = Draw(&frameModel);
        for (double x : c.inked) {
            EXPECT_TRUE(InkAtSection(image, x)) << x;
        }
        for (double x : c.empty) {
            EXPECT_FALSE(InkAtSection(image, x)) << x;
        }

        // The bar draws nothing itself: the render model holds the plane's parts, each once, and no copies.
        XQDisplayCutPlane* display = Frame()->GetCutPlane(0);
        ASSERT_NE(nullptr, display);
        std::set<const Part*> own;
        for (ModelBasicList* list : {display->GetMainParts(), display->GetLineOverlayParts()}) {
            for (size_t i = 0; i < list->partCount(); ++i) {
                own.insert(list->part(i));
            }
        }
        ASSERT_FALSE(own.empty());
        std::multiset<const Part*> drawn;
        for (size_t i = 0; i < frameModel->partCount(); ++i) {
            drawn.insert(frameModel->part(i));
        }
        EXPECT_EQ(own.size(), drawn.size());
        for (const Part* part : own) {
            EXPECT_EQ(1u, drawn.count(part));
        }
        ReleaseModels();
    }
}
