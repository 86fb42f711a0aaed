// The handed-over files whose stored counts are far beyond what their model can hold, opened and played as a user
// does: each count is refused with an error that names it, the case shows its model as stored (no mirror copy,
// one frame), and every step goes on.

#include "CommonTestSupport.h"
#include "InstanceTestSupport.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Image.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/Tests/UgTestSupport.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using cmxtest::InstanceScene;

namespace {

std::string storedCountDataFile(const char* name)
{
    if (const char* folder = std::getenv("ORV_TEST_DATA")) return std::string(folder) + "/" + name;
    return XQReaderRoad::ReaderDataFile(name);
}


} // namespace

TEST(StoredCountRoadTest, CountsBeyondTheModelAreRefusedWithAnErrorAndTheCaseStillPlays)
{
    struct CountFile
    {
        const char* name;
        const char* refusal;
    };
    const CountFile files[] = {
        {"mirror-passes-2e7.xqfx", "The mirror settings ask for 20000000 copies"},
        {"mode-shape-frames-2e9.xqfx", "The animation asks for 2000000000 frames"},
        {"cutting-plane-animation-of-2147483647-frames.xqfx", "The cutting-plane animation asks for 2147483647 frames"},
        {"contour-65536-levels-4-parts.xqfx", "The contour lines ask for 65536 levels"},
    };
    for (const CountFile& file : files)
    {
        SCOPED_TRACE(file.name);
        InstanceScene scene;
        ASSERT_TRUE(scene.valid());
        cmx::ViewerInstance& instance = scene.instance();
        zrf::LogCaptureScope capture;
        cmx::Case* shown = instance.open(orv::Str(storedCountDataFile(file.name)), orv::Str(), nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, shown);
        scene.view(1)->updateFromCase();
        EXPECT_TRUE(scene.render(1).notNull());
        if (shown->canBeAnimated() && instance.startAnimation(shown, nullptr))
        {
            instance.setAnimationFrame(shown, 1);
            EXPECT_TRUE(scene.render(1).notNull());
            instance.stopAnimation(shown, nullptr);
        }
        EXPECT_TRUE(ugErrorLogged(capture, file.refusal));
        EXPECT_EQ(1u, shown->model()->frameCount());
        EXPECT_TRUE(scene.view(1)->view()->boundingBox().isValid());
    }
}
