#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/View_p.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestQuadModel.h"
#include "Support/TestViewer.h"
#include "Support/ViewTestFixture.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include "LibRender/zrfOverlayTextBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The text of the overlay's debug box, built by the frames of views drawn into 128 x 128 test
// viewers. Every case runs in a process of its own (see OrvCoreTestMain.cpp), so the rendering
// count starts at 0 in each.

using orv::vis::test::TestQuadModel;
using orv::vis::test::TestViewer;
using orv::vis::test::VisualizationGroupTest;

namespace {

class ViewDebugInfoTest : public VisualizationGroupTest
{
protected:
    void TearDown() override
    {
        for (orv::PtrRef<orv::vis::View>& view : m_views) view->detachFromViewer();
        m_views.clear();
        m_viewers.clear();
    }

    // A view with its debug box, looking at the origin from (0, 0, 10), attached to a new viewer.
    orv::vis::View* makeView()
    {
        std::unique_ptr<TestViewer> viewer(new TestViewer(group(), 128, 128));
        EXPECT_TRUE(viewer->isNativeValid());
        EXPECT_TRUE(viewer->makeCurrentAndInitialize());
        orv::PtrRef<orv::vis::View> view = attachedViewLookingAtOrigin(viewer.get(), 128, 128);
        view->overlay()->setShowDebugInfo(true);
        m_viewers.push_back(std::move(viewer));
        m_views.push_back(view);
        return view.get();
    }

    // The text the frame put into the view's debug box.
    static std::string frameText(orv::vis::View* view)
    {
        view->renderViewInAttachedViewer();
        const zrf::OverlayTextBox* box = view->internal_viewPrivate()->m_overlay->internal_private()->debugTextBox();
        return box ? box->text().toStdString() : std::string();
    }

    static orv::PtrRef<TestQuadModel> namedQuadModel(const char* name)
    {
        orv::PtrRef<TestQuadModel> model = new TestQuadModel;
        model->setName(name);
        model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
        return model;
    }

private:
    std::vector<std::unique_ptr<TestViewer>> m_viewers;
    std::vector<orv::PtrRef<orv::vis::View>> m_views;
};

bool viewDebugInfoHas(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

} // namespace

TEST_F(ViewDebugInfoTest, FirstTextShowsZeroRatesAndLeavesOutTheDrawingCountersUntilSomethingWasDrawn)
{
    orv::vis::View* view = makeView();
    orv::PtrRef<TestQuadModel> model = namedQuadModel("Quads");
    view->addModel(model.get());

    // The text of a frame reports the frame before it: nothing was drawn yet.
    const std::string first = frameText(view);
    EXPECT_EQ(0u, first.find("OVK version 3.6.0\nRendering count: 0 - FPS: 0.00 (last: 0.00)\n \nTotal draw time: ")) << first;
    EXPECT_FALSE(viewDebugInfoHas(first, "Mill. OpenGL prim/s")) << first;
    EXPECT_FALSE(viewDebugInfoHas(first, "Num vertices")) << first;
    EXPECT_FALSE(viewDebugInfoHas(first, "Total OpenGL arrays")) << first;
    for (const char* piece :
         {" ms (last: 0.000)\nCompute Vis Parts: 0.000 ms\nBuild RenderQueue: 0.000 ms\nSort RenderQueue: 0.000 ms\nRender: 0.000 ms\n"
          "Other: 0.000 ms\n \nView: Total Render time: ",
          "Num renderings: ", "Num visible parts: 0 - Num rendered parts: 0\n \nNum VBOs: ", "Apply render state count: 0\n",
          "Change shader prog count: 0 - UpdateModelChanged: 1\n", "Model bounding box min: <-1, -1, 0>\nModel bounding box max: <1, 1, 0>\n",
          "Camera eye: <0, 0, 10>\n", "Camera vup: <0, 1, 0>\n", "FOV: 40, near: ", "Viewport: width: 128, height: 128, x: 0, y: 0\n",
          "TransparencyMode: SIMPLE\n \nModel count: 1 \n1: Model: QuadsBB: <-1, -1, 0> - <1, 1, 0>\n"})
    {
        EXPECT_TRUE(viewDebugInfoHas(first, piece)) << piece << "\nin\n" << first;
    }

    // The second text reports the quad drawn by the first frame.
    view->camera()->setProjectionAsOrtho(4.0, 1.0, 50.0);
    const std::string second = frameText(view);
    EXPECT_EQ(std::string::npos, second.find("FPS: 0.00 (last: 0.00)")) << second;
    for (const char* piece : {"Rendering count: 1 - ", "Num vertices: ", "Num triangles: ", "Total OpenGL arrays: ", "Frustum height: 4, near: "})
    {
        EXPECT_TRUE(viewDebugInfoHas(second, piece)) << piece << "\nin\n" << second;
    }
}

TEST_F(ViewDebugInfoTest, ListsTheFirstFiveModelsOnlyAndNoBoxForPixelModels)
{
    orv::vis::View* view = makeView();
    std::vector<orv::PtrRef<TestQuadModel>> models;
    for (const char* name : {"M1", "M2", "M3", "M4", "M5", "M6", "M7"})
    {
        models.push_back(namedQuadModel(name));
        view->addModel(models.back().get());
    }
    const std::string seven = frameText(view);
    EXPECT_TRUE(viewDebugInfoHas(seven, "Model count: 7 \n1: Model: M1BB: ")) << seven;
    EXPECT_TRUE(viewDebugInfoHas(seven, " \n5: Model: M5BB: <-1, -1, 0> - <1, 1, 0>\n")) << seven;
    EXPECT_FALSE(viewDebugInfoHas(seven, "6: ")) << seven;
    EXPECT_FALSE(viewDebugInfoHas(seven, "M6")) << seven;

    // Models drawn in pixels give the view no bounding box; each still lists its own.
    view->removeAllModels();
    orv::PtrRef<TestQuadModel> pixels = namedQuadModel("Pixels");
    pixels->setUse2dPixelProjection(true);
    view->addModel(pixels.get());
    const std::string pixelText = frameText(view);
    EXPECT_FALSE(viewDebugInfoHas(pixelText, "Model bounding box")) << pixelText;
    EXPECT_TRUE(viewDebugInfoHas(pixelText, "Model count: 1 \n1: Model: PixelsBB: ")) << pixelText;

    // A model without a valid box is listed without one.
    view->removeAllModels();
    orv::PtrRef<TestQuadModel> empty = new TestQuadModel;
    view->addModel(empty.get());
    const std::string emptyText = frameText(view);
    EXPECT_EQ(emptyText.size() - std::string("Model count: 1 \n1: Model: ").size(), emptyText.rfind("Model count: 1 \n1: Model: ")) << emptyText;
}

TEST_F(ViewDebugInfoTest, ViewsShareTheRenderingCount)
{
    orv::vis::View* a = makeView();
    orv::vis::View* b = makeView();
    EXPECT_TRUE(viewDebugInfoHas(frameText(a), "Rendering count: 0 - "));
    EXPECT_TRUE(viewDebugInfoHas(frameText(b), "Rendering count: 1 - "));
    EXPECT_TRUE(viewDebugInfoHas(frameText(a), "Rendering count: 2 - "));

    // Without the box no text is built and the count stays.
    b->overlay()->setShowDebugInfo(false);
    b->renderViewInAttachedViewer();
    EXPECT_TRUE(viewDebugInfoHas(frameText(a), "Rendering count: 3 - "));
}
