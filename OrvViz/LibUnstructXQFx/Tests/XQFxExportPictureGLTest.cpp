// The fringe picture of a block file survives the polygon-model export: a model written by the block writer,
// drawn in 256 x 256 looking down -z, is exported as DisplayModelOnly, read back by the container reader,
// generated again and drawn with the same camera; both images agree.
//
// The file: a hexahedron block of 10 x 10 x 2 cells over x, y in [0, 10], z in [0, 2] (node block 1, user IDs
// 1..363, element block 1, part 1), with a node scalar s = x for state 1 whose top nodes of the cell at column 6,
// row 6 are undefined.

#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfViewport.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace zrf;

namespace xqfx_export_picture {

// Writes the block file on the first call and keeps its path in a function static, so later calls
// in the same process reuse it. A failed write stores a non-empty word instead, which stops a
// second attempt and then appears in the message of the test's assertion on Open.
const std::string& ModelFile()
{
    static std::string path;
    if (path.empty()) {
        path = XqfTestFiles::TempPath("xqfx-export-picture");
        if (!XQFxExpTestHexBlockFile::Write(path, false)) {
            path = "unwritten";
        }
    }
    return path;
}

using Reader = XqfResultTestFiles::Reader;

// Counts the pixels where at least one of red, green and blue lies more than 20 steps from 128.
// Draw clears to 0.5 grey, which lands at 127 or 128, so bare background adds nothing; a channel
// of 148 is still background, 149 is ink. Changing the clear colour means changing this reference
// too.
int InkPixels(const TestImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            count += (std::abs(p[0] - 128) > 20 || std::abs(p[1] - 128) > 20 || std::abs(p[2] - 128) > 20) ? 1 : 0;
        }
    }
    return count;
}

} // namespace xqfx_export_picture

// Holds the two frame sets and the camera as members, because TearDown has to reach the frame sets
// even when an assertion leaves the test early. The order is Generate, FitCamera once, then Draw
// for both models.
class XQFxExportPictureGL : public GLTestFixture
{
protected:
    XQFxExportPictureGL()
    {
        // The size must stay equal to the viewport in FitCamera and to the 256 * 256 in the ink
        // checks.
        m_width = 256;
        m_height = 256;
    }

    void TearDown() override
    {
        // The models' OpenGL resources go first, while the fixture's context can still be handed
        // to them; the base TearDown comes last.
        Release(m_source.p());
        Release(m_readBack.p());
        m_source = nullptr;
        m_readBack = nullptr;
        GLTestFixture::TearDown();
    }

    void Release(XQFrameSet* frameSet)
    {
        // A null frame set, left when the test stopped before Generate, ends the loop at its first
        // condition.
        for (int f = 0; frameSet && f < frameSet->GetNumFrames(); ++f) {
            if (frameSet->GetFrame(f)) {
                frameSet->GetFrame(f)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());
            }
        }
    }

    // The first state of a database with its first scalar as unlit fringes in 5 levels over [0, 10].
    void Generate(XQDatabase* database, ref<XQFrameSet>* frameSet)
    {
        *frameSet = new XQFrameSet;
        // The caller's reference is already set here, before the first assertion, so TearDown can
        // release whatever a failed run leaves behind.
        XQFrameSet* frames = frameSet->p();
        frames->ConfigureRenderingCapabilities(*group()->capabilities());
        frames->SetDatabase(database);
        XQIntArray states;
        database->GetMetaData()->GetAllStateIDs(&states);
        // A failed ASSERT returns from this function only, which is why the test wraps its calls
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_GE(states.GetNumItems(), 1);
        XQIntArray first;
        first.AddGrow(states[0]);
        XQFrameGenerator* generator = frames->GetGenerator();
        generator->SetStateIDs(first);
        XQIntArray models;
        database->GetMetaData()->GetAllFEMModelIDs(&models);
        generator->SetFEMModelIDs(models);
        XQIntArray scalars;
        database->GetMetaData()->GetAllScalarIDs(&scalars);
        ASSERT_EQ(1, scalars.GetNumItems());
        generator->SetFringeResultID(XQResultID(scalars[0], -1));
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        ASSERT_EQ(1, frames->GetNumFrames());
        frames->UpdatePartAttributes();
        ASSERT_GE(frames->GetNumParts(), 1);
        // With lighting off the colours follow the scalar and not the surface normals. The part
        // range is inclusive, hence the minus one.
        frames->SetPartAttributeBool(XQ_PA_LIGHTING, false, 0, frames->GetNumParts() - 1);
        XQColorLegend* legend = frames->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(scalars[0], -1));
        ASSERT_NE(nullptr, legend);
        legend->SetMode(XQ_LEGEND_LEVELS);
        // Five levels over the fixed range [0, 10] are 2 wide, so with s = x the colour changes at
        // x = 2, 4, 6 and 8. Fixing the range keeps both databases on the same bands whatever
        // extremes they report.
        legend->SetNumLevels(5, true);
        legend->SetRange(XQRealRange(0, 10), true);
        legend->Generate();
        // The legend changed after the display model was generated, so the visualization model is
        // updated once more before drawing.
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    }

    // Orthographic, looking down -z, fitted to the model's box.
    void FitCamera(XQZrfFrameSetModel* model)
    {
        model->setFrameIndex(0);
        model->updateBoundingBoxesRecursive();
        m_camera = new Camera;
        m_camera->setViewport(0, 0, 256, 256);
        m_camera->setProjectionAsOrtho(1.0, 0.1, 1000.0);
        m_camera->fitViewOrtho(model->boundingBox(), 50.0, Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0), 0.75);
        // Sets the projection again with the height found by the fit, in place of the provisional
        // 1.0 given before it, and with the clip planes at 0.1 and 1000.
        m_camera->setProjectionAsOrtho(m_camera->frontPlaneFrustumHeight(), 0.1, 1000.0);
        m_camera->viewport()->setClearColor(Color4f(0.5f, 0.5f, 0.5f, 1));
    }

    // Builds a new scene and rendering for each call but uses the shared m_camera, so FitCamera
    // must have run before.
    TestImage Draw(XQZrfFrameSetModel* model)
    {
        model->setFrameIndex(0);
        model->updateBoundingBoxesRecursive();
        ref<Scene> scene = new Scene;
        scene->addModel(model);
        ref<Rendering> rendering = new Rendering("export picture");
        rendering->setScene(scene.p());
        rendering->setCamera(m_camera.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        clearWindow(0.5f, 0.5f, 0.5f);
        RenderSequence::preRenderApplyExpectedOpenGLState(context());
        rendering->render(context());
        return readBack();
    }

    ref<XQFrameSet> m_source;
    ref<XQFrameSet> m_readBack;
    ref<Camera> m_camera;
};

TEST_F(XQFxExportPictureGL, DisplayModelOnlyContainerGivesTheSourceFringeImage)
{
    const std::string& path = xqfx_export_picture::ModelFile();
    ref<XQDatabase> source = new XQDatabase(new xqfx_export_picture::Reader());
    source->SetFilename(XQString(path.c_str()));
    ASSERT_TRUE(source->Open(nullptr, nullptr)) << path;
    ASSERT_NO_FATAL_FAILURE(Generate(source.p(), &m_source));
    ref<XQZrfFrameSetModel> sourceModel = new XQZrfFrameSetModel(m_source.p());
    // The camera is fitted to the source model alone. A read-back model that came out shifted or
    // scaled would therefore show as an image difference instead of being fitted away.
    FitCamera(sourceModel.p());
    const TestImage reference = Draw(sourceModel.p());
    // At least 16385 of the 65536 pixels must be ink; without this, two blank pictures would also
    // agree.
    EXPECT_GT(xqfx_export_picture::InkPixels(reference), 256 * 256 / 4);

    ref<XQFxZipMemFile> file = new XQFxZipMemFile;
    XQFxExport exporter;
    ASSERT_TRUE(exporter.m_settings.exportPolygonModel);
    ASSERT_TRUE(exporter.Create(file.p()));
    ASSERT_EQ(1, exporter.AddCase(m_source.p(), nullptr, nullptr, nullptr, nullptr));
    // The container is closed before the reader opens the same memory file.
    ASSERT_TRUE(exporter.Close());

    auto* reader = new XQDataXQFxInterface;
    ref<XQDatabase> readBack = new XQDatabase(reader);
    XQError error;
    // The reader is opened directly on the memory file, with the 1 that AddCase returned, and not
    // through the database's Open. The metadata is therefore updated explicitly before Generate
    // asks it for states, models and scalars.
    ASSERT_TRUE(reader->Open(file.p(), 1, nullptr, &error));
    ASSERT_TRUE(readBack->UpdateMetaData(nullptr, &error));
    ASSERT_NO_FATAL_FAILURE(Generate(readBack.p(), &m_readBack));
    ref<XQZrfFrameSetModel> readModel = new XQZrfFrameSetModel(m_readBack.p());
    const TestImage image = Draw(readModel.p());
    EXPECT_GT(xqfx_export_picture::InkPixels(image), 256 * 256 / 4);
    EXPECT_TRUE(ImageCompare::imagesNear(image, reference, 3, 0));
}
