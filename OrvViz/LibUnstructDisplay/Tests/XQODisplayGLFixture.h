#pragma once

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include "LibUnstructDisplay/Tests/XQOUpdateSingleFrame.h"
#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/zrfCamera.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <vector>

// Some ink (a channel sum above 60) in the 3 x 3 pixels around (x, y).
inline bool XQDisplayInkNear(const zrf::TestImage& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const uint8_t* p = image.pixel(x + dx, y + dy);
            if (p[0] + p[1] + p[2] > 60) {
                return true;
            }
        }
    }
    return false;
}

// A frame set of one frame whose one visible part, without displacements or transformations, is a bar of
// two unit hexahedra over [0, 2] x [0, 1] x [0, 1].
inline zrf::ref<XQFrameSet> XQDisplayBarFrameSet(const zrf::OpenGLCapabilities& capabilities)
{
    zrf::ref<XQFrameSet> frameSet = XQOBlockFrameSet(capabilities, 2, 1, 1, 1.0, [](XQFrameSetPartAttributes* a) {
        a->GetPartAttributes().SetTransformations(false);
    });
    frameSet->GetFrame(0)->GetPart(0)->ComputeBoundingBox(true);
    return frameSet;
}

// A frame set of one frame whose one visible part, without displacements, is a block of nx x ny x nz hexahedra
// of edge `edge` from the origin, with its render data from the per-part update (crease angle 60 degrees) and its
// render parts built. `configure` sets the part's attributes first.
template <typename Configure>
zrf::ref<XQFrameSet> XQDisplayBlockFrameSet(const zrf::OpenGLCapabilities& capabilities, int nx, int ny, int nz,
                                            double edge, Configure&& configure)
{
    zrf::ref<XQFrameSet> frameSet = XQOBlockFrameSet(capabilities, nx, ny, nz, edge, configure);
    XQFrame* frame = frameSet->GetFrame(0);
    XQOUpdateSingleFrame(frameSet.p(), frame, frame->GetPart(0), frameSet->GetPartAttributes(0));
    return frameSet;
}

// GL fixture of the display tests: renders a model through a rendering of its own and releases the GL
// resources of the models it keeps.
class XQDisplayGLFixture : public zrf::GLTestFixture
{
protected:
    void TearDown() override
    {
        ReleaseModels();
        zrf::GLTestFixture::TearDown();
    }

    // Releases the GL resources of the kept models and forgets them.
    void ReleaseModels()
    {
        for (const zrf::ref<zrf::ModelBasicList>& model : m_models) {
            model->deleteOrReleaseOpenGLResources(context());
        }
        m_models.clear();
    }

    // Renders the model seen by the camera on a grey background of that level, sorted as standard, and reads
    // the window back.
    zrf::TestImage RenderModel(zrf::Model* model, zrf::Camera* camera, const char* name, float background = 0.0f)
    {
        zrf::ref<zrf::Scene> scene = new zrf::Scene;
        scene->addModel(model);
        camera->viewport()->setClearColor(zrf::Color4f(background, background, background, 1));
        zrf::ref<zrf::Rendering> rendering = new zrf::Rendering(name);
        rendering->setScene(scene.p());
        rendering->setCamera(camera);
        rendering->setRenderQueueSorter(new zrf::RenderQueueSorterBasic(zrf::RenderQueueSorterBasic::STANDARD));
        clearWindow(background, background, background);
        zrf::RenderSequence::preRenderApplyExpectedOpenGLState(context());
        rendering->render(context());
        return readBack();
    }

    // Renders the first frame of a block from XQDisplayBlockFrameSet in perspective from a corner, on mid grey,
    // with its OpenGL objects made anew.
    zrf::TestImage RenderBlockFrameSet(XQFrameSet* frameSet, const char* name)
    {
        zrf::ref<zrf::Camera> camera = new zrf::Camera;
        camera->setViewport(0, 0, m_width, m_height);
        camera->setFromLookAt(zrf::Vec3d(4.1, -3.3, 3.7), zrf::Vec3d(1.5, 1.0, 0.75), zrf::Vec3d(0, 0, 1));
        camera->setProjectionAsPerspective(40.0, 0.1, 100.0);
        frameSet->GetFrame(0)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());
        return RenderModel(frameSet->GetFrame(0)->GetZrfModel(), camera.p(), name, 0.5f);
    }

    std::vector<zrf::ref<zrf::ModelBasicList>> m_models;
};
