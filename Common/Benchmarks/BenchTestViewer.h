#pragma once

// The components and one offscreen test viewer of a given size, for the benchmarks that take the application's
// road in a view.

#include "OrvUnstructGrid/Benchmarks/GridBenchSupport.h"

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include <memory>

namespace cmxbench {

// Made once per process by each benchmark that holds one; viewer is null when no offscreen OpenGL context could
// be had.
struct BenchTestViewer
{
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::unique_ptr<orv::vis::test::TestViewer> viewer;

    BenchTestViewer(int width, int height)
    {
        orv::vis::VisualizationComponent::initialize(ugbench::startGridComponents());
        group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        viewer.reset(new orv::vis::test::TestViewer(group.get(), width, height));
        if (!viewer->isNativeValid() || !viewer->makeCurrentAndInitialize()) viewer.reset();
    }
};

} // namespace cmxbench
