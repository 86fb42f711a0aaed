// The block-file data source over files written by the block writer: every variant opens, failures keep the
// source closed, the file's view properties, snapshot, 2D plots and block summary.

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "UgTestSupport.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfSwiftelTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQF2DPlotDataBlock.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

Str xqfSourcePath(const std::string& path)
{
    return Str(path);
}

// The model's metadata as the reader alone gives it.
struct XqfReaderOnly
{
    // Opens the file and reads its metadata at once. The && skips GetMetaData when Open fails, so
    // opened is true only if both succeeded, and a test must check it before it uses metaData.
    explicit XqfReaderOnly(const std::string& path)
    {
        XQError error;
        opened = reader.Open(XQFTestSupport::FileList(path), nullptr, &error) &&
                 reader.GetMetaData(&metaData, nullptr, &error);
    }
    // Kept as a member after the constructor because tests go on to ask the open reader for its
    // info text and its legacy properties, which they compare with the source's answers.
    XQDataXQFSwiftelInterface reader;
    XQDatabaseMetaData metaData;
    bool opened = false;
};

// The older-generation settings blocks (view record, one scalar and one vector record, no items) after
// the two-part model in a Swiftel file.
std::string writeOlderGenerationXqf()
{
    using namespace XqfSwiftelTestFiles;
    // The callback runs while the model file is being written and appends both blocks as raw
    // bytes. The payload of the settings block is the three records joined in the order view,
    // scalar, vector; the items block has an empty payload.
    return TwoPartSwiftelModel(false, 1, [](XQFParser& writer) {
        const std::string blocks =
            OlderBlock(XQF_SETTINGS, 1002, {1, 1, 1, 0}, LumarqRecord().Bytes() + ScalarRecord().Bytes() + VectorRecord().Bytes()) +
            OlderBlock(XQF_ITEMS, 1001, {0, 0, 0, 0, 0}, std::string());
        return AppendRaw(writer, blocks);
    });
}

// A binary block file whose first block has an illegal type.
std::string xqfUnparsable()
{
    // The header is a proper binary one, so reading gets as far as the first block and fails
    // there. The tests use this file for the -1 plot count, a refused plot read and an empty
    // contents text.
    return XQFTestSupport::TextFile(XQFTestSupport::BinaryHeader() + XQFTestSupport::Words({7777, 1, 16, 0, -999}),
                                    "ug-xqf-bad");
}

bool addAndWriteXqfBlock(XQFParser& parser, XQFBlock* block)
{
    return XqfTestFiles::AddAndWrite(parser, block);
}

// A texture block of a name, size and category (pixel bytes 7).
XQFTextureBlock* xqfTexture(XQFParser& parser, int id, const char* name, int width, int height, int category)
{
    // The block is created for the given parser and returned as a raw pointer; the callers pass it
    // straight on to addAndWriteXqfBlock with the same parser.
    auto* block = new XQFTextureBlock(&parser, id);
    block->SetName(XQString(name));
    block->SetSize(width, height);
    block->SetCategory(category);
    // Three bytes per pixel, with the casts made before the multiplication so that it is done in
    // size_t. A 2 x 3 texture gives 18 bytes and a 5 x 4 one 60.
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    auto* pixels = new unsigned char[n];
    for (size_t i = 0; i < n; ++i) pixels[i] = 7;
    // The array is handed over here and not deleted by this function.
    block->SetTextureData(pixels);
    return block;
}

// The two-part model in binary with a properties block whose part attributes name the texture "wood", and
// that texture.
std::string writeTexturedPropertiesXqf()
{
    const std::string path = XqfTestFiles::TempPath("ug-xqf-props");
    // The && chain writes the model first, then the properties, then the texture, and stops at the
    // first block that fails, which makes ok false.
    const bool ok = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        zrf::ref<XQLegacyPropertyGroupAPI> wood = new XQLegacyPropertyGroupAPI;
        wood->SetClassType(XQ_CT_PART_ATTRIBUTES);
        wood->SetID(1);
        wood->SetContext(0, 0);
        wood->SetContext(1, 0);
        wood->SetContext(2, 0);
        wood->SetContext(3, XqfTestFiles::TwoPartModel::ELEMENT_PART_ID);
        // This string is the link to the texture: it has to equal the name given to xqfTexture
        // below, and the properties test looks the image up by the same name.
        wood->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME, XQString(L"wood"), false);
        wood->AddByteColor(XQ_PC_PA_PART_COLOR, XQByteColor(10, 20, 30), false);
        auto* properties = new XQFPropertiesBlock(&parser, 1);
        properties->SetPropertyGroup(wood.p());
        return XqfTestFiles::WriteTwoPartModelBlocks(parser) && addAndWriteXqfBlock(parser, properties) &&
               addAndWriteXqfBlock(parser, xqfTexture(parser, 2, "wood", 2, 3, 0));
    });
    // An empty path reports that writing failed; the variants test checks for it before opening.
    return ok ? path : std::string();
}

// The two-part model with the given 2D plot blocks: each plot has variables "Time" [s] and "Force" [N]
// with rows (0, 1), (1, 3) times the plot's number (from 1).
std::string writePlotXqf(int plotCount, XqfTestFiles::Format format = XqfTestFiles::BINARY)
{
    // The plot test writes three files through this function and reads them all afterwards, so it
    // relies on TempPath giving a different path at each call for the same name.
    const std::string path = XqfTestFiles::TempPath("ug-xqf-plot");
    const bool ok = XqfTestFiles::WriteFile(path, format, false, [plotCount](XQFParser& parser) {
        bool written = XqfTestFiles::WriteTwoPartModelBlocks(parser);
        // Plot numbers start at 1 and serve as block ids too. The loop ends at the first block
        // that cannot be written, and a count of 0 leaves the plain two-part model.
        for (int plot = 1; plot <= plotCount && written; ++plot)
        {
            auto* block = new XQF2DPlotDataBlock(&parser, plot);
            block->SetName(XQString(L"Curves"));
            block->SetNumVariables(2);
            block->SetVariableName(0, XQString(L"Time"));
            block->SetVariableName(1, XQString(L"Force"));
            block->SetVariableUnit(0, XQString(L"s"));
            block->SetVariableUnit(1, XQString(L"N"));
            block->SetVariableType(0, 1);
            block->SetVariableType(1, 0);
            block->SetNumRows(2);
            // The values are stored by variable, not by row. For plot 2 the time column is 0, 2
            // and the force column 2, 6, which makes the rows (0, 2) and (2, 6).
            XQFloatArray time;
            time.AddGrow(0.0f);
            time.AddGrow(static_cast<float>(plot));
            XQFloatArray force;
            force.AddGrow(1.0f * static_cast<float>(plot));
            force.AddGrow(3.0f * static_cast<float>(plot));
            block->SetAllVariableValues(0, time);
            block->SetAllVariableValues(1, force);
            written = addAndWriteXqfBlock(parser, block);
        }
        return written;
    });
    return ok ? path : std::string();
}

} // namespace

// Writes the model in each variant and opens it twice, once with the bare reader and once with the
// source. The directory must then list the same geometries, parts, states and results as the
// reader's metadata, so no expected counts are written down for the single variants.
TEST(XqfFileSource, EveryVariantOpensWithTheReadersDirectory)
{
    using Model = XqfResultTestFiles::ResultModel;
    const struct
    {
        const char* name;
        // A function and not a path, so that a file is written only when its turn comes in the
        // loop, under the trace that names the variant. An empty string means the writing failed.
        std::function<std::string()> write;
    } variants[] = {
        {"text", [] { std::string p = XqfTestFiles::TempPath("ug-xqf"); return XqfResultTestFiles::WriteResultModel(p, XqfTestFiles::TEXT) ? p : std::string(); }},
        {"binary", [] { std::string p = XqfTestFiles::TempPath("ug-xqf"); return XqfResultTestFiles::WriteResultModel(p, XqfTestFiles::BINARY) ? p : std::string(); }},
        {"compressed", [] { std::string p = XqfTestFiles::TempPath("ug-xqf"); return XqfResultTestFiles::WriteResultModel(p, XqfTestFiles::COMPRESSED) ? p : std::string(); }},
        {"binary, other byte order",
         [] { std::string p = XqfTestFiles::TempPath("ug-xqf"); return XqfResultTestFiles::WriteResultModel(p, XqfTestFiles::BINARY, true) ? p : std::string(); }},
        {"Swiftel", [] { return XqfSwiftelTestFiles::TwoPartSwiftelModel(false); }},
        {"Swiftel, other byte order", [] { return XqfSwiftelTestFiles::TwoPartSwiftelModel(true); }},
        {"Swiftel version 2", [] { return XqfSwiftelTestFiles::TwoPartSwiftelModel(false, 2); }},
        {"older-generation settings", writeOlderGenerationXqf},
        {"properties block", writeTexturedPropertiesXqf},
        {"2D plot", [] { return writePlotXqf(1); }},
    };
    for (const auto& variant : variants)
    {
        SCOPED_TRACE(variant.name);
        const std::string path = variant.write();
        ASSERT_FALSE(path.empty());
        // A second, independent reader over the same file supplies the expected values; the source
        // under test has its own.
        XqfReaderOnly expected(path);
        ASSERT_TRUE(expected.opened);
        EXPECT_TRUE(DataSourceXQF::isXQFFile(xqfSourcePath(path)));

        PtrRef<DataSourceXQF> source = new DataSourceXQF(3);
        Error error;
        ASSERT_TRUE(source->open(xqfSourcePath(path), &error));
        EXPECT_EQ(Error::NO_ERROR, error.errorCode());
        EXPECT_TRUE(source->isOpen());
        EXPECT_EQ(Str(path), source->primaryFilename());
        // The description is the reader's info text converted to a Str. The check for non-empty
        // text below is needed as well, since two empty texts would compare equal.
        EXPECT_EQ(orv::ug::Convert::toStr(expected.reader.GetXQFInfo()), source->description());
        EXPECT_FALSE(source->description().isEmpty());

        const DataSourceDirectory* dir = source->directory();
        ASSERT_NE(nullptr, dir);
        // Asserted, not just expected, because the loop below uses the directory's count to index
        // the arrays of the reader's metadata.
        ASSERT_EQ(static_cast<size_t>(expected.metaData.m_femModelInfos.GetSize()), dir->geometryCountPerState());
        for (size_t g = 0; g < dir->geometryCountPerState(); ++g)
        {
            const XQDataFEMPartInfoINPArray& parts = expected.metaData.m_femGeometryInfos[static_cast<int>(g)]->m_partInfos;
            const std::vector<PartInfo> listed = dir->partInfos(g);
            ASSERT_EQ(static_cast<size_t>(parts.GetSize()), listed.size());
            // Compared position by position, so the directory has to keep the reader's order of
            // the parts and not just the same ids.
            for (size_t p = 0; p < listed.size(); ++p) EXPECT_EQ(parts[static_cast<int>(p)]->m_id, listed[p].id());
        }
        const std::vector<StateInfo> states = dir->stateInfos();
        ASSERT_EQ(static_cast<size_t>(expected.metaData.m_stateInfos.GetSize()), states.size());
        for (size_t s = 0; s < states.size(); ++s) EXPECT_EQ(expected.metaData.m_stateInfos[static_cast<int>(s)]->GetID(), states[s].id());
        // For results the loop compares only how many there are of each kind; the result model
        // opened after it is checked by id and name.
        EXPECT_EQ(static_cast<size_t>(expected.metaData.m_scalarInfos.GetSize()), dir->scalarResultInfos().size());
        EXPECT_EQ(static_cast<size_t>(expected.metaData.m_vectorInfos.GetSize()), dir->vectorResultInfos().size());
        EXPECT_EQ(static_cast<size_t>(expected.metaData.m_displacementInfos.GetSize()), dir->displacementResultInfos().size());
    }
    // The result model's results are listed by their ids.
    const std::string path = XqfTestFiles::TempPath("ug-xqf");
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, XqfTestFiles::BINARY));
    PtrRef<DataSourceXQF> source = new DataSourceXQF(3);
    // The error argument is optional: a null pointer is accepted and the return value alone tells
    // the outcome.
    ASSERT_TRUE(source->open(xqfSourcePath(path), nullptr));
    EXPECT_EQ(Str("Temperature"), source->directory()->findScalarResultInfo(Model::SCALAR_RESULT_ID).name());
    EXPECT_TRUE(source->directory()->findDisplacementResultInfo(Model::DISPLACEMENT_BLOCK_ID).isValid());
    EXPECT_EQ(Str("End"), source->directory()->findStateInfo(5).name());
}

// Two kinds of failure, a missing file and a text file that is no block file, must give the right
// error code and log line and leave the source closed. The same source object must then still be
// able to open a good file.
TEST(XqfFileSource, FailedOpensLeaveTheSourceClosed)
{
    const std::string missing = XqfTestFiles::TempPath("ug-xqf-missing");
    const std::string other = XQFTestSupport::TextFile("just some text\n", "ug-xqf-other");
    const std::string good = XqfTestFiles::TempPath("ug-xqf");
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(good, XqfTestFiles::TEXT));
    const struct
    {
        // A reference to the local strings missing and other, which outlive the array. A temporary
        // string put into this table would need a copy instead.
        const std::string& path;
        // The two codes of one failure: the reader's own number appears in the log text, while the
        // caller gets the translated code in Error.
        int readerCode;
        Error::Code code;
    } cases[] = {
        {missing, XQError::XQ_ERR_FILE_NOT_FOUND, Error::FILE_NOT_FOUND},
        {other, XQError::XQ_ERR_UNSUPPORTED, Error::UNSUPPORTED_FILE_TYPE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(DataSourceXQF::isXQFFile(xqfSourcePath(c.path)));
        PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
        // Made anew for each case, so the log line looked for below has to come from this case's
        // open.
        zrf::LogCaptureScope capture("orv.comp.UnstructGrid.xqf");
        Error error;
        EXPECT_FALSE(source->open(xqfSourcePath(c.path), &error));
        EXPECT_EQ(c.code, error.errorCode());
        // The whole message is rebuilt from the reader's number and the path in single quotes, so
        // a change to the wording in the source has to be made here too.
        const std::string expected =
            "Error opening XQF file. (UnstructError: " + std::to_string(c.readerCode) + ") '" + c.path + "'";
        EXPECT_TRUE(ugLogged(capture, expected.c_str()));
        EXPECT_FALSE(source->isOpen());
        // A closed source has no directory at all, so callers must check for null before asking it
        // for parts or states.
        EXPECT_EQ(nullptr, source->directory());
        // Closed, and the right file opens afterwards.
        EXPECT_TRUE(source->open(xqfSourcePath(good), &error));
        EXPECT_TRUE(source->isOpen());
        // The parts of the good file are listed, so nothing of the failed attempt stands in the
        // way of a retry on the same object.
        EXPECT_EQ(2u, source->directory()->partInfos(0).size());
    }
}

// For this source close() does not end the open state: the file name stays and isOpen() is still
// true. A caller who wants another file therefore needs a new source, since a second open is
// refused even for the same path.
TEST(XqfFileSource, CloseKeepsTheDatabaseAndASecondOpenIsRefused)
{
    const std::string path = XqfTestFiles::TempPath("ug-xqf");
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(path, XqfTestFiles::BINARY));
    PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
    ASSERT_TRUE(source->open(xqfSourcePath(path), nullptr));
    source->close();
    EXPECT_TRUE(source->isOpen());
    EXPECT_EQ(Str(path), source->primaryFilename());

    // The second open runs into an assertion. With CONTINUE the program goes on after it, so the
    // call can return false and the test can look for the condition's text in the log. The setting
    // is bound to this scope.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    EXPECT_FALSE(source->open(xqfSourcePath(path), nullptr));
    EXPECT_TRUE(ugLogged(capture, "(!isOpen())"));
}

// Compares fileProperties with a conversion done by hand, then covers the images, the case of a
// file without legacy groups and a null collection. The collection filled in the first part is
// reused later on purpose to show what a failing call leaves behind.
TEST(XqfFileSource, FilePropertiesGiveTheConvertedSetsAndTheImages)
{
    // Older-generation settings: the sets of the converter over the reader's groups, no image.
    const std::string older = writeOlderGenerationXqf();
    XqfReaderOnly expected(older);
    ASSERT_TRUE(expected.opened);
    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI;
    zrf::ref<XQImageCollection> xqImages = new XQImageCollection;
    // The expected sets are made by the same steps the source has to take: read the legacy groups,
    // then convert them together with the metadata.
    ASSERT_TRUE(expected.reader.GetLegacyProperties(root.p(), xqImages.p()));
    const zrf::ref<zrf::PropertySetCollection> converted =
        XQFxLegacyPropertyConverter(*root, expected.metaData).convertToXQFx3Properties();
    // Without this check a conversion that yields no sets would let the comparisons below pass
    // with nothing compared.
    ASSERT_GT(converted->count(), 0u);

    PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
    ASSERT_TRUE(source->open(xqfSourcePath(older), nullptr));
    PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    ASSERT_TRUE(source->fileProperties(properties.get(), images.get()));
    ASSERT_EQ(converted->count(), properties->count());
    for (size_t i = 0; i < properties->count(); ++i)
    {
        // Only the class types are compared, in order; the values inside the sets are not looked
        // at here.
        EXPECT_EQ(Str(converted->propertySet(i)->classType().toStdWString()), properties->propertySet(i)->classType());
    }
    // The older-generation file holds no texture, so the image collection must stay empty even
    // though property sets were found.
    EXPECT_TRUE(images->allImageResources().empty());
    // Appended: a second call doubles the collection.
    ASSERT_TRUE(source->fileProperties(properties.get(), images.get()));
    // With n converted sets the collection holds n after the first call and 2n after the second. A
    // caller who wants just one file's sets must pass a fresh collection.
    EXPECT_EQ(2 * converted->count(), properties->count());

    // A properties block naming a texture: the texture is among the images.
    PtrRef<DataSourceXQF> textured = new DataSourceXQF(2);
    ASSERT_TRUE(textured->open(xqfSourcePath(writeTexturedPropertiesXqf()), nullptr));
    PtrRef<orv::PropertySetCollection> texturedProperties = new orv::PropertySetCollection;
    PtrRef<orv::ImageResources> texturedImages = new orv::ImageResources;
    textured->fileProperties(texturedProperties.get(), texturedImages.get());
    // Images are found by the texture's name, the same "wood" that the part attributes refer to.
    const orv::Image* wood = texturedImages->imageResource(Str("wood"));
    ASSERT_NE(nullptr, wood);
    // Width 2 and height 3 differ, so swapped dimensions would be noticed.
    EXPECT_EQ(2u, wood->width());
    EXPECT_EQ(3u, wood->height());

    // No legacy groups: false and the collection as it was.
    const std::string plain = XqfTestFiles::TempPath("ug-xqf");
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(plain, XqfTestFiles::BINARY));
    PtrRef<DataSourceXQF> plainSource = new DataSourceXQF(3);
    ASSERT_TRUE(plainSource->open(xqfSourcePath(plain), nullptr));
    // The collection already holds the sets of the two earlier calls, so an equal count shows that
    // the failing call neither adds sets nor clears the old ones.
    const size_t before = properties->count();
    EXPECT_FALSE(plainSource->fileProperties(properties.get(), images.get()));
    EXPECT_EQ(before, properties->count());

    // A null collection breaks a precondition that is asserted. Continuing after the assertion
    // lets the call return false, and the message is then found in the log.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    EXPECT_FALSE(plainSource->fileProperties(nullptr, images.get()));
    EXPECT_TRUE(ugLogged(capture, "propSetCollection cannot be NULL"));
}

// The static function reads the picture straight from a path, with no source opened. It fills the
// caller's image and returns true, or returns false and leaves the image as it was.
TEST(XqfFileSource, SnapshotImageHasTheStoredSize)
{
    const std::string withSnapshot = XqfTestFiles::TempPath("ug-xqf-snap");
    ASSERT_TRUE(XqfTestFiles::WriteFile(withSnapshot, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        // The snapshot is an ordinary texture block, here with the name "snapshot" and category 1,
        // while the wood texture of the properties file has category 0. It is written ahead of the
        // model blocks.
        return addAndWriteXqfBlock(parser, xqfTexture(parser, 1, "snapshot", 5, 4, 1)) &&
               XqfTestFiles::WriteTwoPartModelBlocks(parser);
    }));
    PtrRef<orv::Image> image = new orv::Image;
    ASSERT_TRUE(DataSourceXQF::snapshotImage(xqfSourcePath(withSnapshot), image.get()));
    EXPECT_EQ(5u, image->width());
    EXPECT_EQ(4u, image->height());

    const std::string withoutSnapshot = XqfTestFiles::TempPath("ug-xqf");
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(withoutSnapshot, XqfTestFiles::BINARY));
    PtrRef<orv::Image> untouched = new orv::Image;
    EXPECT_FALSE(DataSourceXQF::snapshotImage(xqfSourcePath(withoutSnapshot), untouched.get()));
    // A new image is 0 wide and must still be so after the refused call; the same image is then
    // tried with a missing file.
    EXPECT_EQ(0u, untouched->width());
    EXPECT_FALSE(DataSourceXQF::snapshotImage(xqfSourcePath(XqfTestFiles::TempPath("ug-xqf-none")), untouched.get()));
}

// Covers counting the plots of a file, reading one by index and the refusals. The three lists are
// kept through the whole test, so their sizes tell whether a call appended to them or left them
// alone.
TEST(XqfFileSource, PlotDataCountsReadsAndAppends)
{
    const std::string none = writePlotXqf(0);
    const std::string one = writePlotXqf(1);
    // Written as text because the units are checked on this file, and the binary form does not
    // store them.
    const std::string two = writePlotXqf(2, XqfTestFiles::TEXT);
    const std::string garbage = xqfUnparsable();
    // A readable file without plots gives 0, while a file that cannot be parsed or found gives -1,
    // so callers must not take -1 for an empty file.
    EXPECT_EQ(0, DataSourceXQF::plotDataCount(xqfSourcePath(none)));
    EXPECT_EQ(1, DataSourceXQF::plotDataCount(xqfSourcePath(one)));
    EXPECT_EQ(2, DataSourceXQF::plotDataCount(xqfSourcePath(two)));
    EXPECT_EQ(-1, DataSourceXQF::plotDataCount(xqfSourcePath(garbage)));
    EXPECT_EQ(-1, DataSourceXQF::plotDataCount(xqfSourcePath(XqfTestFiles::TempPath("ug-xqf-none"))));

    std::vector<Str> names;
    std::vector<Str> units;
    std::vector<std::vector<double>> values;
    // The index counts from 0, so 1 selects the second block, plot number 2. Its time column is 0,
    // 2 and its force column 1 x 2 = 2 and 3 x 2 = 6.
    ASSERT_TRUE(DataSourceXQF::read2dPlotData(xqfSourcePath(two), 1, &names, &units, &values));
    ASSERT_EQ((std::vector<Str>{Str("Time"), Str("Force")}), names);
    ASSERT_EQ((std::vector<Str>{Str("s"), Str("N")}), units);
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ((std::vector<double>{0.0, 2.0}), values[0]);
    EXPECT_EQ((std::vector<double>{2.0, 6.0}), values[1]);
    // Appended, not replaced: a second call doubles the lists.
    ASSERT_TRUE(DataSourceXQF::read2dPlotData(xqfSourcePath(two), 1, &names, &units, &values));
    EXPECT_EQ(4u, names.size());
    // Entry 3 is the second variable of the second read, so it must equal entry 1, "Force".
    EXPECT_EQ(names[1], names[3]);
    EXPECT_EQ(4u, units.size());
    ASSERT_EQ(4u, values.size());
    EXPECT_EQ(values[1], values[3]);
    // The binary form stores no units: the unit list may be empty.
    std::vector<Str> binaryNames;
    std::vector<Str> binaryUnits;
    std::vector<std::vector<double>> binaryValues;
    ASSERT_TRUE(DataSourceXQF::read2dPlotData(xqfSourcePath(one), 0, &binaryNames, &binaryUnits, &binaryValues));
    EXPECT_EQ(2u, binaryNames.size());
    EXPECT_TRUE(binaryUnits.empty());
    ASSERT_EQ(2u, binaryValues.size());
    // Index 0 is plot number 1, whose force column is 1, 3.
    EXPECT_EQ((std::vector<double>{1.0, 3.0}), binaryValues[1]);

    // Refusals leave the lists as they were.
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid.xqf");
    // Three names and three types but only two units. Units may be missing altogether, but when
    // there are some their number has to equal that of the names, so 3 against 2 is refused.
    const std::string unfitting = XQFTestSupport::TextFile(
        "*XQF-1.00\n*2DPLOTDATA 1\n%VARIABLE_NAMES\na b c\n%VARIABLE_TYPES\nnone none none\n%VARIABLE_UNITS\nx y\n"
        "%DATA\n1 2 3\n",
        "ug-xqf-unfit");
    // Two names and no types. Unlike the units, the types may not be left out: 2 against 0 is
    // refused.
    const std::string untyped =
        XQFTestSupport::TextFile("*XQF-1.00\n*2DPLOTDATA 1\n%VARIABLE_NAMES\na b\n%DATA\n1 2\n", "ug-xqf-untyped");
    const struct
    {
        const char* name;
        std::string path;
        // For the file with one plot the only valid index is 0, so 1 is the first index out of
        // range.
        size_t index;
    } refused[] = {
        {"index equal to the count", one, 1},
        {"unparsable", garbage, 0},
        {"units that do not fit", unfitting, 0},
        {"types that do not fit", untyped, 0},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.name);
        // The lists come in with four entries each from the two reads above. Four after each call
        // means that a refused read adds nothing, not even the names it may have read before the
        // check failed.
        EXPECT_FALSE(DataSourceXQF::read2dPlotData(xqfSourcePath(r.path), r.index, &names, &units, &values));
        EXPECT_EQ(4u, names.size());
        EXPECT_EQ(4u, units.size());
        EXPECT_EQ(4u, values.size());
    }
    // One capture spans the whole loop, so both conditions can be looked for after it: the first
    // belongs to the file with unfitting units, the second to the one without types.
    EXPECT_TRUE(ugLogged(capture, "names.size() == units.size() || units.size() == 0"));
    EXPECT_TRUE(ugLogged(capture, "names.size() == types.size()"));
}

TEST(XqfFileSource, FileContentsInfoListsThePresentBlockTypesInOrder)
{
    const std::string path = writePlotXqf(2);
    // The total counts blocks, while the list has one line for each type present. Four model
    // blocks and two plots make 6 blocks but only five lines, as both plots share the last one.
    const std::string expected = "XQF file info:\nFilename: " + path +
                                 "\nTotal num blocks: 6\n\n"
                                 "Block: *NODES - Count: 1\n"
                                 "Block: *INDEXEDFACESET - Count: 1\n"
                                 "Block: *ELEMENTS - Count: 1\n"
                                 "Block: *LUMARQGEOMETRY - Count: 1\n"
                                 "Block: *2DPLOTDATA - Count: 2\n";
    EXPECT_EQ(expected, DataSourceXQF::fileContentsInfo(xqfSourcePath(path)).toStdString());
    // There is no error argument: a missing or unparsable file is told by an empty text alone.
    EXPECT_TRUE(DataSourceXQF::fileContentsInfo(xqfSourcePath(XqfTestFiles::TempPath("ug-xqf-none"))).isEmpty());
    EXPECT_TRUE(
        DataSourceXQF::fileContentsInfo(xqfSourcePath(xqfUnparsable())).isEmpty());
}
