#pragma once

// Fixtures of the tests that draw through views on test viewers.

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestViewer.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include "Support/zrfTestImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace vis {
namespace test {

// The component initialised (a failed assertion continues) and a context group for the viewers.
class VisualizationGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        m_instance = orv::CoreComponent::initialize(options);
        ASSERT_TRUE(orv::vis::VisualizationComponent::initialize(m_instance.get()));
        m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
    }

    orv::vis::OpenGLContextGroup* group() { return m_group.get(); }

    // A new view attached to the viewer, over its viewport of width x height pixels, looking at
    // the origin from (0, 0, 10).
    static orv::PtrRef<orv::vis::View> attachedViewLookingAtOrigin(TestViewer* viewer, unsigned int width, unsigned int height)
    {
        orv::PtrRef<orv::vis::View> view = new orv::vis::View;
        view->attachToViewer(viewer);
        view->camera()->setViewport(0, 0, width, height);
        view->camera()->setFromLookAt(orv::Vec3d(0, 0, 10), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
        return view;
    }

private:
    orv::PtrRef<orv::Instance> m_instance;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
};

// One view attached to one square viewer of the fixture's size.
class SingleViewTest : public VisualizationGroupTest
{
protected:
    explicit SingleViewTest(int size = 128) : m_size(size) {}

    void SetUp() override
    {
        VisualizationGroupTest::SetUp();
        if (HasFatalFailure()) return;
        viewer.reset(new TestViewer(group(), m_size, m_size));
        ASSERT_TRUE(viewer->isNativeValid());
        ASSERT_TRUE(viewer->makeCurrentAndInitialize());
        view = attachedViewLookingAtOrigin(viewer.get(), static_cast<unsigned int>(m_size), static_cast<unsigned int>(m_size));
    }

    void TearDown() override
    {
        if (view.notNull()) view->detachFromViewer();
        view = nullptr;
        viewer.reset();
    }

    // The viewer's pixels after a frame of the view.
    zrf::TestImage frame()
    {
        view->renderViewInAttachedViewer();
        return viewer->readBack();
    }

    std::unique_ptr<TestViewer> viewer;
    orv::PtrRef<orv::vis::View> view;

private:
    int m_size;
};

} // namespace test
} // namespace vis
} // namespace orv
