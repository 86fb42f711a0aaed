#pragma once

// A viewer instance with views 1 and 2 attached to offscreen test viewers, for the case manager's and the
// viewer instance's tests, and containers of the first picture written through the export component with the
// property sets a test gives.

#include "cmxViewerInstance.h"

#include "OrvCore/Image.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Variant.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace vis {
namespace test {
class TestViewer;
}
} // namespace vis
} // namespace orv

namespace cmxtest {

constexpr int INSTANCE_TEST_SIZE = 160;

class InstanceScene
{
public:
    InstanceScene();
    ~InstanceScene();

    // Whether both viewers' contexts were made.
    bool valid() const;
    cmx::ViewerInstance& instance();
    cmx::View* view(size_t id);
    // The view rendered at its viewport size.
    orv::PtrRef<orv::Image> render(size_t id);

private:
    std::vector<std::unique_ptr<orv::vis::test::TestViewer>> m_viewers;
    orv::PtrRef<cmx::ViewerInstance> m_instance;
};

using InstanceTestValues = std::vector<std::pair<const char*, orv::Variant>>;
orv::PtrRef<orv::PropertySet> instanceTestSet(const char* classType, const InstanceTestValues& values);

// A container of the first picture's block file (states 1 and 2, fringes of the node scalar and the
// displacement) with the sets; with a logo, red and white stripes at the corner; with plotData, one plot of two
// variables whose curve sets name plot data index 0. Empty when writing failed.
struct InstanceContainerContent
{
    std::vector<orv::PtrRef<orv::PropertySet>> sets;
    bool logoBottomLeft = false;
    bool plotData = false;
    // A cutting plane across the block in the written model, so that its cut is stored with the case.
    bool cuttingPlane = false;
    // Another block file the case is over, its state 1 shown without results (empty: the first picture's).
    std::string modelFile;
};
std::string instanceTestContainer(const std::string& name, const InstanceContainerContent& content);

// The number of pixels whose colours differ by more than the tolerance in some channel.
size_t instanceDifferentPixels(const orv::Image& a, const orv::Image& b, int tolerance);

} // namespace cmxtest
