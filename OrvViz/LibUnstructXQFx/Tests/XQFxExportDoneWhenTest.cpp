#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string xqfxDoneWhenLog(zrf::LogCaptureScope& capture)
{
    std::string text;
    for (zrf::String const& line : capture.lines()) text += line.toUtf8String() + "\n";
    return text;
}

zrf::ref<XQDatabase> xqfxDoneWhenDatabase()
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQTestDataInterface));
    database->SetFilename(XQString(L"model.xqf"));
    database->Open(nullptr, nullptr);
    return database;
}

// The values of every state of a result block, state by state.
std::vector<std::vector<float>> xqfxDoneWhenValues(XQFxDatabase& database, XQFxResultBlock* block)
{
    std::vector<std::vector<float>> values;
    if (!block || !block->ReadBlock()) return values;
    for (int s = 0; s < block->GetNumStates(); ++s)
        for (int v = 0; v < block->GetState(s)->m_valueBlockIDs.GetNumItems(); ++v)
        {
            auto* valuesBlock = static_cast<XQFxResultValuesBlock*>(
                database.GetBlockByID(XQFX_BLOCK_RESULT_VALUES, block->GetState(s)->m_valueBlockIDs[v]));
            values.emplace_back();
            if (!valuesBlock || !valuesBlock->ReadBlock() || !valuesBlock->Get1DValues()) continue;
            XQFloatArray const& items = *valuesBlock->Get1DValues();
            for (int i = 0; i < items.GetNumItems(); ++i) values.back().push_back(items[i]);
        }
    return values;
}

} // namespace

TEST(XQFxExportDoneWhenTest, TextureEntryEndsInJpgWithRawTexturesOff)
{
    XQString const separator = XQFxAccess::GetPathSeparator();
    XQString const prefix = XQString(L"Case002") + separator + XQString(L"Textures") + separator;
    EXPECT_EQ(prefix + XQString(L"PartTexture_Steel.jpg"), XQFxExport::GetTextureFileName(XQString(L"Steel"), XQString(L"Case002"), false));
    EXPECT_EQ(prefix + XQString(L"PartTexture_Steel.raw"), XQFxExport::GetTextureFileName(XQString(L"Steel"), XQString(L"Case002"), true));
}

TEST(XQFxExportDoneWhenTest, TracesWithoutGroupsSucceedSilentlyOverSeveralFrames)
{
    zrf::ref<XQDatabase> database = xqfxDoneWhenDatabase();
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    ASSERT_GT(frameSet->GetNumFrames(), 1);
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    XQFxExport exporter;
    ASSERT_TRUE(exporter.Create(file.p()));
    zrf::LogCaptureScope capture;
    EXPECT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());
    EXPECT_EQ(std::string::npos, xqfxDoneWhenLog(capture).find("Particle trace"));

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(0, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP));
}

TEST(XQFxExportDoneWhenTest, MappedScalarWithoutLegendFailsTheCase)
{
    zrf::ref<XQDatabase> database = xqfxDoneWhenDatabase();
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    frameSet->GetLegendHandler()->DeleteAllLegends();
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    XQFxExport exporter;
    ASSERT_TRUE(exporter.Create(file.p()));
    zrf::LogCaptureScope capture;
    EXPECT_EQ(-1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(std::string::npos, xqfxDoneWhenLog(capture).find("No color legend found for scalar result"));
    exporter.Close();
}
