// The export component and the exporter: start-up, the save's defaults, paths and memory files, appending, user
// text files, the custom logo, failed saves, the saves that go on after a failed assertion, and what parts drawn
// flat cost a save.

#include "OrvExport/ExportComponent.h"
#include "OrvExport/ExportXQFx.h"
#include "OrvExport/PropertyBuilderXQFx.h"

#include "ExportTestSupport.h"

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/Image.h"
#include "OrvVisualization/Tests/Support/AllocationCount.h"

#include "LibUnstructXQFx/Tests/LargeModelWriters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using orv::exp::ExportComponent;
using orv::exp::ExportXQFx;

namespace {

// A small image of one colour.
PtrRef<orv::Image> exportTestImage(unsigned int width, unsigned int height)
{
    PtrRef<orv::Image> image = new orv::Image;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 200);
    image->setFromRgba(rgba.data(), width, height);
    return image;
}

// The main document of a container as text.
std::string exportTestMainDocument(ExportTestCase& written)
{
    return written.browser.readTextFile(Str("XQF.xml")).toStdString();
}

} // namespace

TEST(ExportComponentTest, InitializeStartsTheGridAndVisualizationComponents)
{
    PtrRef<orv::Instance> instance = exportTestStart(false);
    EXPECT_FALSE(ExportComponent::isInitialized());
    EXPECT_TRUE(ExportComponent::initialize(instance.get()));
    EXPECT_TRUE(ExportComponent::isInitialized());
    EXPECT_TRUE(orv::ug::UnstructGridComponent::isInitialized());
    EXPECT_TRUE(orv::vis::VisualizationComponent::isInitialized());
    EXPECT_TRUE(ExportComponent::initialize(instance.get()));
    EXPECT_EQ(0x30600, ExportComponent::version());
    EXPECT_EQ("3.6.0", ExportComponent::versionString().toStdString());
}

TEST(ExportComponentTest, SaveBeforeInitializeIsRefused)
{
    PtrRef<orv::Instance> instance = exportTestStart(false);
    PtrRef<orv::ug::UnstructGridModel> model = new orv::ug::UnstructGridModel;
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, model.get());
    const std::string path = exportTestPath("uninitialized");
    zrf::LogCaptureScope capture("orv.comp.Export");
    EXPECT_FALSE(exporter.saveCase(Str(path)));
    bool logged = false;
    for (const zrf::String& message : capture.messages())
    {
        logged = logged || message.toStdString() == "Export Component has not been properly initialized.";
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(exportTestFileExists(path));
}

// A new exporter saved without setters: the default vendor and application, a display model, deflate at the
// normal level, and only the visible parts (the shell part is hidden).
TEST(ExportXQFxTest, DefaultsOfANewExporter)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    ExportTestModel grid;
    ASSERT_TRUE(grid.valid);
    grid.model->partSettings(0, first_picture::SHELL_PART)->setVisible(false);
    ASSERT_TRUE(grid.model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, grid.model.get());
    const std::string path = exportTestPath("defaults");
    ASSERT_TRUE(exporter.saveCase(Str(path)));

    ExportTestCase written(path);
    ASSERT_TRUE(written.opened);
    EXPECT_EQ("Demo", exportTestText(*written.fileInfo, "VendorName"));
    EXPECT_EQ("Zira Rudovoveru", exportTestText(*written.fileInfo, "VendorAppName"));
    EXPECT_NE(std::string::npos, exportTestMainDocument(written).find("DisplayModelOnly"));
    EXPECT_TRUE(written.source->isDisplayModelOnly());
    const std::vector<int> bits = exportTestDeflateOptionBits(exportTestFileBytes(path));
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(std::vector<int>(bits.size(), 0), bits);
    const std::vector<orv::ug::PartInfo> parts = written.source->directory()->partInfos(0);
    ASSERT_EQ(1u, parts.size());
    EXPECT_EQ(first_picture::BLOCK_PART, parts[0].id());
}

// An empty path changes nothing; two paths give two containers of one case each; appending a case of the same
// source adds it to the container's database; a memory file gets the same archive.
TEST(ExportXQFxTest, PathsMemoryFilesAndAppending)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    ExportTestModel grid;
    ASSERT_TRUE(grid.valid);
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, grid.model.get());
    EXPECT_EQ("", exportTestLoggedText([&] {
                  EXPECT_FALSE(exporter.saveCase(Str("")));
                  EXPECT_FALSE(exporter.appendCase(Str("")));
              }));

    const std::string first = exportTestPath("first");
    const std::string second = exportTestPath("second");
    ASSERT_TRUE(exporter.saveCase(Str(first)));
    ASSERT_TRUE(exporter.saveCase(Str(second)));
    for (const std::string& path : {first, second})
    {
        ExportTestCase written(path);
        ASSERT_TRUE(written.opened) << path;
        EXPECT_EQ(1u, written.browser.caseCount());
        EXPECT_EQ(1, written.browser.caseId(0));
    }

    ASSERT_TRUE(exporter.appendCase(Str(first)));
    ExportTestCase appended(first);
    ASSERT_TRUE(appended.opened);
    EXPECT_EQ(2u, appended.browser.caseCount());
    const std::vector<unsigned char> bytes = exportTestFileBytes(first);
    EXPECT_TRUE(exportTestHasEntry(bytes, "Case002"));
    EXPECT_TRUE(exportTestHasEntry(bytes, "Database001"));
    EXPECT_FALSE(exportTestHasEntry(bytes, "Database002"));

    PtrRef<orv::ug::XQFxMemoryFile> memory = new orv::ug::XQFxMemoryFile;
    ASSERT_TRUE(exporter.saveCase(memory.get()));
    ExportTestCase inMemory(memory.get());
    ASSERT_TRUE(inMemory.opened);
    EXPECT_EQ(1u, inMemory.browser.caseCount());
}

// With the database kept open, two appends to one path make one container holding cases 1 and 2 of one
// database; two saves then make a new container each, holding case 1. close() and the destructor complete them.
TEST(ExportXQFxTest, KeptOpenDatabaseAppendsCasesAndSavesStartNewContainers)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    ExportTestModel grid;
    ASSERT_TRUE(grid.valid);
    const std::string appended = exportTestPath("kept-open-appended");
    const std::string first = exportTestPath("kept-open-first");
    const std::string second = exportTestPath("kept-open-second");
    {
        ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, grid.model.get(), true);
        ASSERT_TRUE(exporter.appendCase(Str(appended)));
        ASSERT_TRUE(exporter.appendCase(Str(appended)));
        exporter.close();
        ASSERT_TRUE(exporter.saveCase(Str(first)));
        ASSERT_TRUE(exporter.saveCase(Str(second)));
    }

    ExportTestCase both(appended);
    ASSERT_TRUE(both.opened);
    ASSERT_EQ(2u, both.browser.caseCount());
    EXPECT_EQ(1, both.browser.caseId(0));
    EXPECT_EQ(2, both.browser.caseId(1));
    const std::vector<unsigned char> bytes = exportTestFileBytes(appended);
    EXPECT_TRUE(exportTestHasEntry(bytes, "Database001"));
    EXPECT_FALSE(exportTestHasEntry(bytes, "Database002"));
    for (const std::string& path : {first, second})
    {
        ExportTestCase saved(path);
        ASSERT_TRUE(saved.opened) << path;
        ASSERT_EQ(1u, saved.browser.caseCount()) << path;
        EXPECT_EQ(1, saved.browser.caseId(0)) << path;
    }
}

// A text file added twice under one name is written once with the second text; a logo at the top right corner
// comes as an "overlay_image" set naming CustomLogo0 with its image beside the case.
TEST(ExportXQFxTest, UserTextFilesAndCustomLogo)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    ExportTestModel grid;
    ASSERT_TRUE(grid.valid);
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, grid.model.get());
    EXPECT_TRUE(exporter.addUserTextFile(Str("notes"), Str("first")));
    EXPECT_TRUE(exporter.addUserTextFile(Str("notes"), Str("second")));
    PtrRef<orv::PropertySetCollection> sets = new orv::PropertySetCollection;
    PtrRef<orv::PropertySet> viewer = new orv::PropertySet("viewer");
    sets->addPropertySet(viewer.get());
    exporter.addProperties(*sets);
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    exporter.addResources(*images);
    PtrRef<orv::Image> logo = exportTestImage(8, 4);
    exporter.setCustomLogo(logo.get(), ExportXQFx::TOP_RIGHT);
    const std::string path = exportTestPath("extras");
    ASSERT_TRUE(exporter.saveCase(Str(path)));

    ExportTestCase written(path);
    ASSERT_TRUE(written.opened);
    ASSERT_EQ(1u, written.browser.userTextFileCount());
    EXPECT_EQ("notes", written.browser.userTextFileName(0).toStdString());
    EXPECT_EQ("second", written.browser.userTextFileContent(0).toStdString());
    orv::PropertySet* overlay = written.set("overlay_image");
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ("CustomLogo0", exportTestText(*overlay, "image_name"));
    EXPECT_EQ("top_right", exportTestText(*overlay, "layout_corner"));
    EXPECT_NE(nullptr, written.set("viewer"));
    EXPECT_TRUE(exportTestHasEntry(exportTestFileBytes(path), "CustomLogo0"));
}

// A case that cannot be added (a model without data) fails the save and leaves the container open: the archive
// is complete only once close() has written it, with no case and no text file.
TEST(ExportXQFxTest, FailedCaseLeavesTheContainerOpenUntilClose)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    PtrRef<orv::ug::UnstructGridModel> empty = new orv::ug::UnstructGridModel;
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, empty.get());
    exporter.addUserTextFile(Str("notes"), Str("text"));
    const std::string path = exportTestPath("failed-case");
    EXPECT_FALSE(exporter.saveCase(Str(path)));
    const std::vector<unsigned char> beforeClose = exportTestFileBytes(path);
    exporter.close();
    EXPECT_NE(beforeClose, exportTestFileBytes(path));
    orv::ug::XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(Str(path)));
    EXPECT_EQ(0u, browser.caseCount());
    EXPECT_EQ(0u, browser.userTextFileCount());
}

// The archive is written at close: a memory file too small for it makes the save false.
TEST(ExportXQFxTest, MemoryFileTooSmallFailsTheSave)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    ExportTestModel grid;
    ASSERT_TRUE(grid.valid);
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, grid.model.get());
    std::vector<unsigned char> buffer(256, 0);
    PtrRef<orv::ug::XQFxMemoryFile> memory = new orv::ug::XQFxMemoryFile;
    memory->setFromRawData(buffer.data(), buffer.size());
    EXPECT_FALSE(exporter.saveCase(memory.get()));
}

// A level above 9 fails its assertion and writes the maximum level.
TEST(ExportXQFxTest, CompressionLevelAboveNineWritesNine)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    ExportTestModel grid;
    ASSERT_TRUE(grid.valid);
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, grid.model.get());
    EXPECT_NE(std::string::npos, exportTestLoggedText([&] { exporter.setCompressionLevel(12); }).find("compressionLevel <= 9"));
    const std::string path = exportTestPath("level");
    ASSERT_TRUE(exporter.saveCase(Str(path)));
    const std::vector<int> bits = exportTestDeflateOptionBits(exportTestFileBytes(path));
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(std::vector<int>(bits.size(), 2), bits);
}

// Saves that go on after a failed assertion: a null memory file is refused, a null image of the resources is
// skipped, and a logo without sets and images to join is left out while the case is written.
TEST(ExportXQFxTest, SavesAfterAFailedAssertionUseNoNullObject)
{
    PtrRef<orv::Instance> instance = exportTestStart();
    ExportTestModel grid;
    ASSERT_TRUE(grid.valid);
    ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, grid.model.get());
    bool saved = true;
    EXPECT_NE(std::string::npos,
              exportTestLoggedText([&] { saved = exporter.saveCase(static_cast<orv::ug::XQFxMemoryFile*>(nullptr)); })
                  .find("xqfxMemoryFile cannot be NULL"));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(exporter.appendCase(static_cast<orv::ug::XQFxMemoryFile*>(nullptr)));

    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    images->addImageResource(Str("missing"), nullptr);
    PtrRef<orv::Image> texture = exportTestImage(2, 2);
    images->addImageResource(Str("texture"), texture.get());
    EXPECT_NE(std::string::npos, exportTestLoggedText([&] { exporter.addResources(*images); }).find("ASSERT"));

    PtrRef<orv::Image> logo = exportTestImage(4, 4);
    exporter.setCustomLogo(logo.get(), ExportXQFx::BOTTOM_LEFT);
    const std::string path = exportTestPath("no-sets-logo");
    EXPECT_NE(std::string::npos,
              exportTestLoggedText([&] { saved = exporter.saveCase(Str(path)); }).find("properties && imageResources"));
    EXPECT_TRUE(saved);
    ExportTestCase written(path);
    ASSERT_TRUE(written.opened);
    EXPECT_EQ(nullptr, written.set("overlay_image"));
    EXPECT_FALSE(exportTestHasEntry(exportTestFileBytes(path), "CustomLogo"));
}

// A part drawn flat is written with its surface's vertices split at its creases: that costs the export what the
// part's own surface holds, whatever the count of nodes of the model its parts share. On a thousand parts of one
// hexahedron each over one node block of 8,000 nodes, every part drawn flat adds less than a table of the
// model's nodes to the bytes the export allocates.
TEST(ExportXQFxTest, APartDrawnFlatCostsTheExportItsOwnSurface)
{
    ORV_REQUIRE_ALLOCATION_COUNT();
    PtrRef<orv::Instance> instance = exportTestStart();
    const auto exportedBytes = [](bool flat) {
        PtrRef<orv::ug::DataSourceXQF> source = new orv::ug::DataSourceXQF(1);
        EXPECT_TRUE(source->open(Str(large_models::ThousandPartsFile()), nullptr));
        PtrRef<orv::ug::UnstructGridModel> model = new orv::ug::UnstructGridModel;
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2});
        for (const orv::ug::PartInfo& part : source->directory()->partInfos(0))
            model->partSettings(0, part.id())->setSmoothShading(!flat);
        EXPECT_TRUE(model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
        PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
        PtrRef<orv::ImageResources> images = new orv::ImageResources;
        orv::exp::PropertyBuilderXQFx(properties.get(), images.get()).addFromModel(*model);
        EXPECT_EQ(static_cast<size_t>(large_models::PARTS), properties->countOfType(Str("part_settings")));
        ExportXQFx exporter(ExportXQFx::DISPLAY_MODEL_ONLY, model.get());
        exporter.addProperties(*properties);
        exporter.addResources(*images);
        const std::string path = exportTestPath("flat-parts");
        bool saved = false;
        const size_t bytes = orv::vis::test::AllocationCount::bytesDuring([&] { saved = exporter.saveCase(Str(path)); });
        EXPECT_TRUE(saved);
        return static_cast<int64_t>(bytes);
    };
    const int64_t smooth = exportedBytes(false);
    const int64_t flat = exportedBytes(true);
    const int64_t modelNodes = 8 * large_models::PARTS;
    EXPECT_LT((flat - smooth) / large_models::PARTS, modelNodes * static_cast<int64_t>(sizeof(unsigned int)))
        << "the export allocates " << smooth << " bytes with every part smooth and " << flat << " with every part flat";
}
