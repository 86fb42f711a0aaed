// A file added next to an open case that runs out of memory on its way, at allocations spread over the whole road
// (the file's open, the case's data source, model and properties, the view's set-up), in each format, the memory
// back at once or not: no exception reaches the caller, the refusal says that memory was short, nothing of the
// failed file stays, and the case opened before stays whole and usable.

#include "CaseFileTestFiles.h"
#include "InstanceTestSupport.h"

#include "cmxCase.h"
#include "cmxCaseManager.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvCore/Str.h"
#include "OrvUnstructGrid/Tests/UgTestSupport.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using cmxtest::InstanceScene;

TEST(OpenOutOfMemoryRoadTest, AddThatRunsOutOfMemoryIsRefusedAndTheCaseOpenBeforeStays)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* first = instance.open(orv::Str(casefiles::blockFile()), orv::Str(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, first);
    const std::string container = casefiles::container({first_picture::ContainerCase()}, std::string());
    ASSERT_FALSE(container.empty());

    for (const std::string& path : {casefiles::blockFile(), container})
    {
        SCOPED_TRACE(path);
        // Made before any allocation fails: the road's own allocations are under test.
        const orv::Str pathText(path);
        const orv::Str noPassword;
        const std::string refusal = "Not enough memory to open '" + path + "'";
        int64_t allocations = 0;
        {
            XQHeapCounter::FailAt count(0);
            ASSERT_NE(nullptr, instance.add(pathText, orv::Str(), nullptr, nullptr, false, nullptr));
            allocations = count.Allocations();
        }
        ASSERT_GT(allocations, 0);
        int refused = 0;
        XQHeapCounter::ForSampledFailures(allocations, 200, [&](int64_t n, XQHeapCounter::FailAt::Then then) {
            const bool memoryBack = then == XQHeapCounter::FailAt::Then::Succeed;
            zrf::LogCaptureScope log;
            const size_t files = instance.caseManager()->numFiles();
            const size_t cases = instance.caseManager()->numCases();
            orv::Str errorText;
            cmx::Case* added = nullptr;
            bool failed = false;
            {
                XQHeapCounter::FailAt fail(n, then);
                EXPECT_NO_THROW(added = instance.add(pathText, noPassword, &errorText, nullptr, false, nullptr));
                failed = fail.Failed();
            }
            if (!failed || added) return;
            ++refused;
            EXPECT_EQ(files, instance.caseManager()->numFiles());
            EXPECT_EQ(cases, instance.caseManager()->numCases());
            // With memory out, the text and the log's record cannot be had either.
            if (memoryBack)
            {
                EXPECT_EQ(refusal, errorText.toStdString());
                EXPECT_TRUE(ugLogged(log, refusal.c_str()));
            }
            EXPECT_EQ(first, scene.view(1)->assignedCase());
        });
        EXPECT_GT(refused, 0);
    }
    // The case opened first is whole: its model updates and it is shown again.
    EXPECT_TRUE(first->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_EQ(first, instance.selectCase(first->info()->fileId(), 0, scene.view(1), nullptr));
    EXPECT_TRUE(scene.render(1).notNull());
}
