// Closing the files gives back the memory the model left for reuse: after a large model was opened, shown with a
// cutting plane through every element and closed, the process holds what it held before the open.

#include "InstanceTestSupport.h"

#include "cmxCaseManager.h"
#include "cmxViewManager.h"

#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CMX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CMX_TEST_ASAN 1
#endif
#endif

#ifdef CMX_TEST_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr size_t MB = size_t(1) << 20;
// What the process may hold after the close beyond what it held before the open: the log's records and the
// like. A model that kept its stores would hold several times this (the test checks that it got that far).
constexpr size_t CLOSE_MARGIN = 1 * MB;

// The bytes the process holds in the heap, and in the huge page buffers kept, which lie outside it (inside it
// under the address sanitizer).
size_t heldBytes()
{
#ifdef CMX_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + XQDetail::keptHugePageBufferBytes();
#endif
}

// A node block of 90,000 nodes in two layers, whose coordinates (24 bytes a node) take a huge page buffer, with a
// block of side x side x 1 hexahedra over a corner of it and a node scalar. A plane through the middle of the
// layers cuts every element.
std::string modelFile(const std::string& stem, int side)
{
    const std::string path = XqfTestFiles::TempPath(stem);
    const bool written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [side](XQFParser& parser) {
        constexpr int px = 300;
        constexpr int py = 150;
        constexpr int numNodes = px * py * 2;
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(numNodes, true);
        for (int i = 0; i < numNodes; ++i) nodes->AddNode(XQVector(i % px, (i / px) % py, i / (px * py)), i + 1);
        auto node = [](int x, int y, int z) { return 1 + x + px * (y + py * z); };
        std::vector<int> connectivity;
        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                connectivity.insert(connectivity.end(), {node(x, y, 0), node(x + 1, y, 0), node(x + 1, y + 1, 0), node(x, y + 1, 0),
                                                         node(x, y, 1), node(x + 1, y, 1), node(x + 1, y + 1, 1), node(x, y + 1, 1)});
            }
        }
        auto* elements = new XQFElementBlock(&parser, 1);
        elements->SetNodeBlockID(1);
        elements->SetElementNodeIDMapping(zrf::TS_TRUE);
        elements->SetPartID(1);
        elements->SetName(XQString(L"Block"));
        bool ok = elements->AddElements(XQFEM_HEXAHEDRONS, connectivity.data(), side * side, nullptr, -1, -1);
        ok = XqfTestFiles::AddModelBlocks(parser, nodes, elements) && ok;
        std::vector<float> values(static_cast<size_t>(numNodes));
        for (int i = 0; i < numNodes; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i % px);
        return XqfTestFiles::AddNodeScalarOfState1(parser, values.data(), numNodes, 1, L"State 1") && ok;
    });
    return written ? path : std::string();
}

} // namespace

TEST(CloseReturnsMemoryTest, ClosingALargeModelGivesBackWhatItLeftForReuse)
{
    cmxtest::InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    // As the main window opens, shows and closes files.
    auto open = [&](const std::string& path) {
        cmx::Case* opened = instance.open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
        if (!opened) return false;
        orv::ug::UnstructGridModel* model = opened->model();
        model->modelSpec().setFringesResultId(1);
        orv::PtrRef<orv::ug::CuttingPlane> plane = new orv::ug::CuttingPlane;
        plane->setPoint(orv::Vec3d(0.0, 0.0, 0.5));
        plane->setNormal(orv::Vec3d(0.0, 0.0, 1.0));
        model->addCuttingPlane(plane.get());
        if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return false;
        return scene.render(1).notNull();
    };
    auto close = [&] {
        instance.caseManager()->clear();
        instance.viewManager()->removeCases();
        // The next frame frees the closed model's OpenGL objects.
        scene.render(1);
    };

    const std::string small = modelFile("cmx-close-small", 2);
    const std::string large = modelFile("cmx-close-large", 60);
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(large.empty());
    // A small model first: what any first open and frame set up for good (programs, fonts, log) is in place.
    ASSERT_TRUE(open(small));
    close();
    const size_t before = heldBytes();

    ASSERT_TRUE(open(large));
    // The cut has left more working memory for the next cut than the margin; the node coordinates (a huge page
    // buffer) go to their store when the model goes.
    EXPECT_GT(XQKeptMemoryBytes(), CLOSE_MARGIN);
    close();
    const size_t after = heldBytes();
    EXPECT_EQ(XQKeptMemoryBytes(), 0u);
    EXPECT_LT(after, before + CLOSE_MARGIN) << "held " << before << " bytes before the open, " << after << " after the close";
    std::remove(small.c_str());
    std::remove(large.c_str());
}
