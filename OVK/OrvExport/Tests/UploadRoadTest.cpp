// The road of the application's upload: a grid model in a view written as a protected display-model case with
// the builder's sets, the viewer's frame rate and a 640 x 480 snapshot, into a file and into a memory file, then
// opened with the password and drawn again.

#include "OrvExport/ExportComponent.h"
#include "OrvExport/ExportXQFx.h"
#include "OrvExport/PropertyBuilderXQFx.h"

#include "ExportTestSupport.h"

#include "OrvUnstructGrid/Tests/GridPixelTestSupport.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"

#include <gtest/gtest.h>

#include <string>

using orv::PtrRef;
using orv::Str;
using orv::exp::ExportXQFx;
using orv::exp::PropertyBuilderXQFx;

namespace {

const char* const UPLOAD_TEST_PASSWORD = "Upl0ad-Secret-7261";

class UploadRoadTest : public ExportDrawingTest
{
};

} // namespace

TEST_F(UploadRoadTest, ProtectedCaseOpensWithItsViewerSetSnapshotAndPicture)
{
    std::string logged;
    const std::string path = exportTestPath("upload");
    PtrRef<orv::ug::XQFxMemoryFile> memory = new orv::ug::XQFxMemoryFile;
    zrf::TestImage original;
    const orv::Color3f halo(0.0f, 0.5f, 1.0f);
    {
        PtrRef<orv::ug::DataSource> blockFile = gridpixeltest::openGridPixelBlockFile();
        ASSERT_TRUE(blockFile.notNull());
        gridpixeltest::GridPixelScene scene(m_group.get(), blockFile.get());
        ASSERT_TRUE(scene.isValid());
        ASSERT_TRUE(scene.update());
        original = scene.render();
        ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, static_cast<int>(original.width()));
        scene.view().setHaloColor(halo);

        logged = exportTestLoggedText([&] {
            PtrRef<orv::PropertySetCollection> sets = new orv::PropertySetCollection;
            PtrRef<orv::ImageResources> images = new orv::ImageResources;
            PropertyBuilderXQFx builder(sets.get(), images.get());
            builder.addFromModel(scene.model());
            builder.addFromView(scene.view());
            builder.addDefaultFramesPerSecond(1);
            PtrRef<orv::Image> snapshot = new orv::Image;
            ASSERT_TRUE(scene.view().renderToImage(640, 480, snapshot.get()));

            ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, &scene.model());
            exporter.addProperties(*sets);
            exporter.addResources(*images);
            exporter.setSnapshotImage(snapshot.get());
            exporter.setPassword(Str(UPLOAD_TEST_PASSWORD));
            EXPECT_TRUE(exporter.saveCase(Str(path)));
            EXPECT_TRUE(exporter.saveCase(memory.get()));
        });
    }

    for (int inMemory = 0; inMemory < 2; ++inMemory)
    {
        SCOPED_TRACE(inMemory ? "memory file" : "file");
        std::unique_ptr<ExportTestCase> written;
        logged += exportTestLoggedText([&] {
            written.reset(inMemory ? new ExportTestCase(memory.get(), UPLOAD_TEST_PASSWORD) : new ExportTestCase(path, UPLOAD_TEST_PASSWORD));
        });
        ASSERT_TRUE(written->opened);
        EXPECT_TRUE(written->source->isDisplayModelOnly());
        orv::PropertySet* viewer = written->set("viewer");
        ASSERT_NE(nullptr, viewer);
        orv::ug::ViewerPropertyHandler viewerKeys(viewer);
        EXPECT_EQ(1.0, viewerKeys.defaultFramesPerSecond());
        EXPECT_EQ(halo, viewerKeys.haloColor());
        EXPECT_NE(nullptr, written->set("result_selection"));
        EXPECT_NE(nullptr, written->set("camera"));
        // The stored snapshot of 640 x 480 pixels, read at the size the case list draws it (decoded at half).
        PtrRef<orv::Image> snapshot = written->browser.caseSnapshot(0);
        ASSERT_TRUE(snapshot.notNull());
        EXPECT_EQ(320u, snapshot->width());
        EXPECT_EQ(240u, snapshot->height());

        // The case drawn the way the block file was: the same fringes, up to the rounding of the stored values.
        gridpixeltest::GridPixelScene reopened(m_group.get(), written->source.get());
        ASSERT_TRUE(reopened.isValid());
        ASSERT_TRUE(reopened.update());
        const zrf::TestImage picture = reopened.render();
        const int differing = gridpixeltest::gridPixelDifferingCount(original, picture, 4);
        EXPECT_LT(differing, 60) << gridpixeltest::gridPixelWritePng(picture, inMemory ? "upload-memory" : "upload-file");
        EXPECT_TRUE(gridpixeltest::gridPixelNear(picture, reopened.pixelOf(orv::Vec3d(2.5, 5, 2)),
                                                 gridpixeltest::gridPixelColor(original, reopened.pixelOf(orv::Vec3d(2.5, 5, 2)))));
    }
    EXPECT_EQ(std::string::npos, logged.find(UPLOAD_TEST_PASSWORD));
}
