// A frame's cutting plane drawn through the frame's render model on a 128 x 128 target: the section moves
// with its plane, and with mirror drawing the copy's section shows and is picked on the copy.

#include "LibUnstructDisplay/XQOFrame.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

using namespace zrf;

namespace {

// Ink is judged against a dark background: the three channels have to add up to more than 60. A
// pixel of 20, 20, 20 is still background, 21, 20, 20 is ink. The white section stays far above
// that even when shaded.
bool DerivedGLInk(const TestImage& image, int x, int y)
{
    const uint8_t* p = image.pixel(x, y);
    return p[0] + p[1] + p[2] > 60;
}

} // namespace

class FrameDerivedGL : public XQDisplayGLFixture
{
protected:
    void SetUp() override
    {
        // The context comes first, because the frame set is made for the capabilities of its
        // group.
        GLTestFixture::SetUp();
        m_frameSet = XQDisplayBarFrameSet(*group()->capabilities());
        XQCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
        m_plane = planes->Add(-1, false);
        // The section lies at z = 0.5 with its normal along +z, so the camera, which looks down
        // from +z, sees it face on. White makes it stand out for DerivedGLInk().
        planes->SetPos(m_plane, XQVector(1, 0.5, 0.5));
        planes->SetNormal(m_plane, XQVector(0, 0, 1));
        planes->GetAttributes(m_plane)->surfaceColor = XQByteColor(255, 255, 255);
    }

    void TearDown() override
    {
        // The collected models are released before the frame set they come from is dropped, and
        // both before the base class ends the context.
        ReleaseModels();
        m_frameSet = nullptr;
        XQDisplayGLFixture::TearDown();
    }

    XQFrame* Frame() { return m_frameSet->GetFrame(0); }

    // The frame's render model seen from +z, centred on (1, 0.5), 32 pixels a unit.
    TestImage Draw()
    {
        // The frame's parts are gathered in a list of the test's own, which m_models keeps until
        // TearDown(). Parts that a later cut-plane update replaces in the frame thus stay alive
        // until they are released.
        ref<ModelBasicList> model = new ModelBasicList;
        ModelBasicList* frameModel = Frame()->GetZrfModel();
        for (size_t i = 0; i < frameModel->partCount(); ++i) {
            model->addPart(frameModel->part(i));
        }
        model->updateBoundingBoxesRecursive();
        m_models.push_back(model);
        return DrawModel(model.p());
    }

    TestImage DrawModel(Model* model)
    {
        ref<Camera> camera = makeLookAtCamera(128, 128, Vector3<double>(1, 0.5, 5), Vector3<double>(1, 0.5, 0));
        // A height of 4 units over 128 pixels gives 32 pixels a unit, with the middle at (1, 0.5).
        // Pixel column 40 is therefore x = 1 + (40 - 64) / 32 = 0.25.
        camera->setProjectionAsOrtho(4.0, 0.1, 100.0);
        return RenderModel(model, camera.p(), "derived");
    }

    ref<XQFrameSet> m_frameSet;
    int m_plane = -1;
};

// Column 16 is x = -0.5, left of the bar, and row 100 is more than a unit away from the middle:
// both must stay dark, so the ink is the section's and not a filled window.
TEST_F(FrameDerivedGL, SectionMovesWithItsPlane)
{
    ASSERT_TRUE(m_frameSet->UpdateCutPlanes(0, false, nullptr));
    const TestImage inside = Draw();
    EXPECT_TRUE(DerivedGLInk(inside, 64, 64));
    EXPECT_TRUE(DerivedGLInk(inside, 40, 64));
    EXPECT_FALSE(DerivedGLInk(inside, 16, 64));
    EXPECT_FALSE(DerivedGLInk(inside, 64, 100));

    // At z = 3 the plane no longer meets the bar. The update still reports work done, and the old
    // section has to vanish from the frame's model.
    m_frameSet->GetCutPlaneManager()->SetPos(m_plane, XQVector(1, 0.5, 3));
    ASSERT_TRUE(m_frameSet->UpdateCutPlanes(0, false, nullptr));
    EXPECT_FALSE(DerivedGLInk(Draw(), 64, 64));
}

TEST_F(FrameDerivedGL, FrameSetModelBringsTheSectionUpToDate)
{
    ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(m_frameSet.p());
    // UpdateCutPlanes() is never called in this test: the section has to come from the frame set
    // model itself when its frame is set, its boxes are updated and it is drawn.
    model->setFrameIndex(0);
    model->updateBoundingBoxesRecursive();
    const TestImage image = DrawModel(model.p());
    EXPECT_TRUE(DerivedGLInk(image, 64, 64));
    EXPECT_FALSE(DerivedGLInk(image, 16, 64));
    ModelBasicList* frameModel = Frame()->GetZrfModel();
    // DrawModel() keeps nothing, so the frame's parts are handed to m_models in a list of their
    // own for release in TearDown(). They are gathered after the draw, when the section's parts
    // exist.
    ref<ModelBasicList> release = new ModelBasicList;
    for (size_t i = 0; i < frameModel->partCount(); ++i) {
        release->addPart(frameModel->part(i));
    }
    m_models.push_back(release);
}

TEST_F(FrameDerivedGL, MirrorCopyShowsAndIsPickedOnTheCopy)
{
    XQMirrorHandler* handler = m_frameSet->GetMirrorHandler();
    // The plane is x = 0, so a point at x has its copy at -x and the bar's copy lies left of the
    // original.
    handler->SetPlane(1, XQPlane(1, 0, 0, 0));
    handler->SetReflectionSymmetry(true);
    handler->SetNumRepeats(1);
    handler->SetMirrorDrawing(true);
    ASSERT_TRUE(m_frameSet->UpdateCutPlanes(0, false, nullptr));
    const TestImage image = Draw();
    EXPECT_TRUE(DerivedGLInk(image, 64, 64));
    // The same column 16 that is dark without mirroring: x = -0.5 now shows the section's copy,
    // mirrored from x = 0.5.
    EXPECT_TRUE(DerivedGLInk(image, 16, 64));

    XQRaySpecification ray;
    // The ray starts above the copy at x = -0.5 and goes straight down, where the original bar
    // would be missed.
    ray.GetRay().setOrigin(zrf::Vec3d(-0.5, 0.5, 5));
    ray.GetRay().setDirection(zrf::Vec3d(0, 0, -1));
    ray.SetPickMode(2);
    XQPickResult result;
    ASSERT_TRUE(Frame()->Pick(ray, &result));
    const XQPickItem* item = result.GetFirstItem();
    // The hit is reported where the copy is seen, at x = -0.5, and not mapped back to 0.5. Its z
    // of 0.5 is the plane's height.
    EXPECT_NEAR(item->GetIntersectionPoint().x, -0.5, 1e-6);
    EXPECT_NEAR(item->GetIntersectionPoint().z, 0.5, 1e-6);
    // The hit belongs to a derived object and not to an ordinary part, and its index leads back to
    // the first cutting plane although the copy was hit.
    EXPECT_NE(item->GetPartType(), 0);
    EXPECT_EQ(item->GetPartTypeItem().GetIndex(), 0);
}
