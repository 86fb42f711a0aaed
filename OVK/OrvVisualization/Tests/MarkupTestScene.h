#pragma once

// A test viewer with the component started, and the drawing of markup parts through framework
// renderings of the parts' own framework parts: the scene model, then the overlay-probe model, then
// the overlay model, as a view draws them.

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPart.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestViewer.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransform.h"

#include "Support/zrfImageCompare.h"
#include "Support/zrfTestImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace markuptest {

const int VIEW_SIZE = 128;
// The clear colour, 0 to 255.
const zrf::ImageCompare::Rgba CLEAR = {26, 26, 26, 255};

inline orv::PtrRef<orv::Instance> startMarkupTestComponents()
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    EXPECT_TRUE(orv::vis::VisualizationComponent::initialize(instance.get()));
    return instance;
}

// The component, a context group (optionally limited to fixed function) and a 128 x 128 test viewer
// whose context is current and initialised.
struct MarkupTestViewer
{
    explicit MarkupTestViewer(bool fixedFunctionOnly = false)
        : instance(startMarkupTestComponents()),
          group(fixedFunctionOnly ? orv::vis::VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction()
                                  : orv::vis::VisualizationComponent::createOpenGLContextGroup()),
          viewer(new orv::vis::test::TestViewer(group.get(), VIEW_SIZE, VIEW_SIZE))
    {
        EXPECT_TRUE(viewer->makeCurrentAndInitialize());
    }
    ~MarkupTestViewer()
    {
        // The parts' framework objects go before the viewer frees the group's OpenGL objects.
        viewer.reset();
    }

    zrf::OpenGLContext* context() { return viewer->internal_zrfOpenGLContext(); }

    orv::PtrRef<orv::Instance> instance;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::unique_ptr<orv::vis::test::TestViewer> viewer;
};

// A perspective camera at (0, 0, 10) looking at the origin, +y up, 128 x 128, 40 degrees.
inline zrf::ref<zrf::Camera> makeMarkupTestCamera(double distance = 10.0)
{
    zrf::ref<zrf::Camera> camera = new zrf::Camera;
    camera->setViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    camera->setFromLookAt(zrf::Vector3<double>(0, 0, distance), zrf::Vector3<double>(0, 0, 0), zrf::Vector3<double>(0, 1, 0));
    camera->setProjectionAsPerspective(40.0, 1.0, 100.0);
    camera->viewport()->setClearColor(zrf::Color4f(CLEAR[0] / 255.0f, CLEAR[1] / 255.0f, CLEAR[2] / 255.0f, 1.0f));
    return camera;
}

// Brings the parts up to date (as the markup model does before a frame) and draws their framework
// parts with the camera: scene, overlay probes and overlay, each in its own rendering.
inline zrf::TestImage drawMarkupParts(MarkupTestViewer* fixture, const std::vector<orv::vis::MarkupPart*>& parts, zrf::Camera* camera,
                                      orv::vis::MarkupClippingData* clipping = nullptr)
{
    zrf::OpenGLContext* context = fixture->context();
    EXPECT_TRUE(fixture->viewer->makeCurrentAndInitialize());
    zrf::ref<zrf::ModelBasicList> models[3] = {new zrf::ModelBasicList, new zrf::ModelBasicList, new zrf::ModelBasicList};
    for (zrf::ref<zrf::ModelBasicList>& model : models) model->setTransformTree(new zrf::Transform);
    for (orv::vis::MarkupPart* part : parts)
    {
        part->internal_preRenderUpdatePart(false, context, clipping);
        if (part->internal_zrfPart()) models[0]->addPart(part->internal_zrfPart());
        if (part->internal_zrfOverlayDetectVisiblePart()) models[1]->addPart(part->internal_zrfOverlayDetectVisiblePart());
        if (part->internal_zrfOverlayPart()) models[2]->addPart(part->internal_zrfOverlayPart());
        if (part->internal_zrfTransform()) models[0]->transformTree()->addChild(part->internal_zrfTransform());
    }
    const zrf::Viewport::ClearMode clears[3] = {zrf::Viewport::CLEAR_COLOR_DEPTH, zrf::Viewport::DO_NOT_CLEAR, zrf::Viewport::CLEAR_DEPTH};
    for (int i = 0; i < 3; ++i)
    {
        models[i]->updateBoundingBoxesRecursive();
        zrf::ref<zrf::Scene> scene = new zrf::Scene;
        scene->addModel(models[i].p());
        zrf::ref<zrf::Rendering> rendering = new zrf::Rendering;
        rendering->setCamera(camera);
        rendering->setScene(scene.p());
        rendering->setClearMode(clears[i]);
        rendering->render(context);
    }
    return fixture->viewer->readBack();
}

// The box of the pixels that differ from the clear colour.
inline zrf::ImageCompare::Box inkBox(const zrf::TestImage& image)
{
    return zrf::ImageCompare::differingBox(image, CLEAR, 8);
}

} // namespace markuptest
