// A frame's render model with mirror copies drawn on a 128 x 128 target.

#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfRenderStateCullFace.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

using namespace zrf;

namespace {

// A quad over [0.5, 1.5] x [0.25, 1.25], counter-clockwise seen from +z (the camera's side).
ref<DrawableGeo> MirrorTestQuad()
{
    ref<Array<Vec3f>> vertices = new Array<Vec3f>(4);
    ref<Array<Vec3f>> normals = new Array<Vec3f>(4);
    const Vec3f corners[4] = {{0.5f, 0.25f, 0}, {1.5f, 0.25f, 0}, {1.5f, 1.25f, 0}, {0.5f, 1.25f, 0}};
    for (size_t i = 0; i < 4; ++i) {
        (*vertices)[i] = corners[i];
        (*normals)[i] = Vec3f(0, 0, 1.0f);
    }
    ref<Array<unsigned int>> indices = new Array<unsigned int>(6);
    // Both triangles run counter-clockwise around the diagonal from corner 0 to corner 2, so they
    // face +z like the normals do.
    const unsigned int order[6] = {0, 1, 2, 0, 2, 3};
    for (size_t i = 0; i < 6; ++i) {
        (*indices)[i] = order[i];
    }
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(normals.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    return geo;
}

} // namespace

// Draws one quad through a frame's mirror handler with back faces culled. A reflection reverses
// the winding of triangles, so a copy shows up only if its front side is corrected for that.
class FrameMirrorGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The base class has to go first, as the program factory below needs the capabilities of
        // the OpenGL context group.
        GLTestFixture::SetUp();
        m_programs = new XQZrfShaderProgramFactory(ShaderSourceProvider::instance(), false, false, 0.2f,
                                                   *group()->capabilities());
        zrf::ref<XQZrfEffectFactory> factory = new XQZrfEffectFactoryStandard(m_programs.p());
        XQZrfEffectOptions unlit;
        // Without lighting the pixels show the effect's plain colour, so they can be compared with
        // fixed values.
        unlit.setLighting(false);
        ref<Effect> effect = factory->createNormalTriangles(XQRGBColor(1.0f, 0.5f, 0.25f), 0.0f, unlit);
        // Culling is what gives the test its force: a copy with reversed winding would be dropped
        // and leave black pixels.
        effect->setRenderState(new RenderStateCullFace(true, RenderStateCullFace::BACK));
        ref<Part> quad = new Part(-1, "");
        quad->setDrawable(MirrorTestQuad().p());
        quad->setEffect(effect.p());
        quad->updateBoundingBox();
        XQPart* part = m_set.AddMixedPart();
        part->GetVizPartBundle().addPart(quad.p(), XQVizPartBundle::TRIANGLES);

        XQMirrorHandler* mirror = m_set.frameSet->GetMirrorHandler();
        mirror->SetReflectionSymmetry(true);
        // The plane x = 0 lies left of the quad, so the copy covers x from -1.5 to -0.5 and does
        // not touch the original.
        mirror->SetSinglePlaneMirror(XQPlane(1, 0, 0, 0), 0.0f);
    }

    void TearDown() override
    {
        // The model is null if a test ends before its first Draw. Its OpenGL resources must be
        // released while the context still exists, so the base class is torn down last.
        if (m_model.notNull()) {
            m_model->deleteOrReleaseOpenGLResources(context());
        }
        m_model = nullptr;
        m_set.frameSet = nullptr;
        GLTestFixture::TearDown();
    }

    // The frame's render model on black, seen orthographically from +z with 32 pixels a unit.
    TestImage Draw()
    {
        // The model is kept in a member because its resources have to be released after drawing. A
        // further call replaces it, so a test that draws twice must release the earlier model's
        // resources itself.
        m_model = m_set.Frame()->GetZrfModel();
        ref<Scene> scene = new Scene;
        scene->addModel(m_model.p());
        ref<Camera> camera = makeLookAtCamera(128, 128, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
        // A height of 4 units on 128 pixels gives 32 pixels a unit, with the origin at pixel (64,
        // 64) and x and y visible from -2 to 2.
        camera->setProjectionAsOrtho(4.0, 0.1, 100.0);
        camera->viewport()->setClearColor(Color4f(0, 0, 0, 1));
        ref<Rendering> rendering = new Rendering("mirror");
        rendering->setScene(scene.p());
        rendering->setCamera(camera.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        clearWindow(0, 0, 0);
        // Rendering relies on a known OpenGL state, which is therefore set up between the clear
        // and the draw.
        RenderSequence::preRenderApplyExpectedOpenGLState(context());
        rendering->render(context());
        return readBack();
    }

    partTestSupport::FrameSetWithFrame m_set;
    zrf::ref<XQZrfShaderProgramFactory> m_programs;
    ref<ModelBasicList> m_model;
};

TEST_F(FrameMirrorGL, ReflectedCopiesKeepTheirFrontFaces)
{
    // The colour (1, 0.5, 0.25) scaled to 255 is (255, 127.5, 63.75). The tolerance of 2 used
    // below allows for rounding.
    const ImageCompare::Rgba orange{255, 128, 64, -1};
    const ImageCompare::Rgba black{0, 0, 0, -1};
    // The quad's centre (1, 0.75) is pixel (96, 88); x = 0 mirrors it to (32, 88), y = 0 to (96, 40).
    TestImage image = Draw();
    ASSERT_EQ(m_model->partCount(), 2u);
    EXPECT_TRUE(ImageCompare::pixelNear(image, 96, 88, orange, 2)) << "quad";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 88, orange, 2)) << "mirror copy across x = 0";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 96, 40, black, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 40, black, 0));
    // The quad starts at pixel column 80 and the copy ends at column 48, so column 64 must stay
    // black.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 88, black, 0)) << "gap between the copies";

    // A master plane y = 0 mirrors the quad and its copy once more.
    m_model->deleteOrReleaseOpenGLResources(context());
    m_set.frameSet->GetMirrorHandler()->SetMasterPlane(XQPlane(0, 1, 0, 0));
    image = Draw();
    // The master plane doubles what the first plane produced, 2 * 2 = 4. The copy around (32, 40)
    // is reflected twice, which restores the original winding, so both the odd and the even case
    // are covered.
    ASSERT_EQ(m_model->partCount(), 4u);
    for (const auto& at : {std::make_pair(96, 88), std::make_pair(32, 88), std::make_pair(96, 40), std::make_pair(32, 40)}) {
        EXPECT_TRUE(ImageCompare::pixelNear(image, at.first, at.second, orange, 2)) << at.first << ", " << at.second;
    }
    // All four quads stay at least 0.5 from x = 0 and 0.25 from y = 0, so the centre of the image
    // is still background.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 64, black, 0));
}
