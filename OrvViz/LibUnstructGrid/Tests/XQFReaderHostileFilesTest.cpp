// Damaged and hostile block files on the whole reader road: each loads, or fails at once with a clear error,
// within the time and memory its size warrants.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQCompress.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryPtrArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfHostileFiles.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Tests/XqfVariants.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultStepInfo.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using XQFTestSupport::HasMessage;
using XQFTestSupport::HasMessageStartingWith;
using XqfHostileFiles::RepeatedReferencesFile;
using XqfHostileFiles::Strip;

zrf::ref<XQDatabase> OpenHostileDatabase(std::string const& path, XQError* error)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
    database->SetFilename(XQString(path.c_str()));
    if (!database->Open(nullptr, error))
    {
        return zrf::ref<XQDatabase>();
    }
    return database;
}

// What one walk of the whole reader road found.
struct RoadOutcome
{
    bool m_opened = false;
    int m_statesLoaded = 0;
    int64_t m_inflatedBytes = 0;
};

// Everything a viewer asks of a file (the shared reader road), and the bounding box of every state.
RoadOutcome TakeWholeRoad(std::string const& path)
{
    RoadOutcome outcome;
    XQError error;
    zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
    if (database.isNull())
    {
        return outcome;
    }
    XQReaderRoad::Outcome const walked = XQReaderRoad::Walk(database.p());
    outcome.m_opened = walked.m_opened;
    outcome.m_statesLoaded = walked.m_statesLoaded;
    auto* reader = static_cast<XQDataXQFInterface*>(database->GetDataInterface());
    XQDatabaseMetaData const& meta = *database->GetMetaData();
    for (int s = 0; s < meta.m_stateInfos.GetSize(); ++s)
    {
        XQBox box;
        reader->GetGeometryBoundingBox(meta.m_stateInfos[s]->m_id, &box);
    }
    outcome.m_inflatedBytes = reader->GetParser()->GetInflatedBytes();
    return outcome;
}

int32_t WordOfFile(std::string const& bytes, size_t at)
{
    int32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

// Where the data section of one block of a binary file (in the machine's byte order, compressed unless the size
// of its file header says otherwise) lies.
struct SectionOfBlock
{
    size_t m_sizeWord = 0;
    size_t m_start = 0;
    size_t m_size = 0;
};

bool FindSectionOfBlock(std::string const& file, XQFBlockType type, int id, SectionOfBlock* found,
                        size_t fileHeaderSize = XQFTestSupport::CompressedHeader().size())
{
    bool located = false;
    bool const walked = XqfVariants::ForEachBlock(file, fileHeaderSize, [&](XqfVariants::BlockPlace const& block) {
        located = WordOfFile(file, block.m_at) == XQFBlockTypeToBinaryBlockTypeID(type) &&
                  WordOfFile(file, block.m_at + 4) == id;
        if (located)
        {
            *found = SectionOfBlock{block.m_at + 12, block.m_section, block.m_dataSize};
        }
        return !located;
    });
    return walked && located;
}

// Puts a new data section (raw-size word and stream) in place of a block's section.
bool ReplaceSectionOfBlock(std::string* file, XQFBlockType type, int id, std::string const& replacement)
{
    SectionOfBlock section;
    if (!FindSectionOfBlock(*file, type, id, &section))
    {
        return false;
    }
    file->replace(section.m_start, section.m_size, replacement);
    int32_t const newSize = static_cast<int32_t>(replacement.size());
    std::memcpy(&(*file)[section.m_sizeWord], &newSize, 4);
    return true;
}

// Replaces the data section of one block of a compressed binary file by one whose stream holds the same bytes
// followed by padding zero bytes, with the raw size saying so. False when the block is not found or its
// section cannot be taken apart.
bool PadSectionOfBlock(std::string* file, XQFBlockType type, int id, int padding, int* rawSizeBefore = nullptr)
{
    SectionOfBlock section;
    if (!FindSectionOfBlock(*file, type, id, &section) || section.m_size < 4)
    {
        return false;
    }
    int32_t const rawSize = WordOfFile(*file, section.m_start);
    XQUbyteArray stored;
    stored.Alloc(static_cast<int>(section.m_size) - 4, -1, true);
    std::memcpy(stored.GetData(), file->data() + section.m_start + 4, section.m_size - 4);
    XQUbyteArray raw;
    if (rawSize == -1)
    {
        raw = stored;
    }
    else if (!XQDecompress(stored, &raw, rawSize))
    {
        return false;
    }
    int const rawBytes = raw.GetNumItems();
    if (rawSizeBefore)
    {
        *rawSizeBefore = rawBytes;
    }
    raw.Realloc(rawBytes + padding, -1, true);
    std::memset(raw.GetData() + rawBytes, 0, static_cast<size_t>(padding));
    XQUbyteArray packed;
    if (!XQCompress(raw, &packed))
    {
        return false;
    }
    return ReplaceSectionOfBlock(file, type, id,
                                 XQFTestSupport::Words({raw.GetNumItems()}) +
                                     std::string(reinterpret_cast<char const*>(packed.GetData()),
                                                 static_cast<size_t>(packed.GetNumItems())));
}

// A bzip2 stream of 400,000,000 zero bytes (306 bytes stored).
std::string ZeroStreamOf400MB()
{
    static char const* const hex =
        "425a68393141592653590e09e2df015f8e4000c0000008200030804d4642a025a90a80973141592653590e09e2df015f"
        "8e4000c0000008200030804d4642a025a90a80973141592653590e09e2df015f8e4000c0000008200030804d4642a025"
        "a90a80973141592653590e09e2df015f8e4000c0000008200030804d4642a025a90a80973141592653590e09e2df015f"
        "8e4000c0000008200030804d4642a025a90a80973141592653590e09e2df015f8e4000c0000008200030804d4642a025"
        "a90a80973141592653590e09e2df015f8e4000c0000008200030804d4642a025a90a80973141592653590e09e2df015f"
        "8e4000c0000008200030804d4642a025a90a809731415926535922b9910500fb45c100c00000008008200030cc09aa69"
        "895220daa8a91078bb9229c28486c05dc320";
    std::string bytes;
    for (char const* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
    {
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    }
    return bytes;
}

} // namespace

TEST(XQFReaderHostileFilesTest, RepeatedReferencesAreTakenOnce)
{
    // 2,000 references to blocks of 2,000 values: each block is read and applied once per request.
    int const n = 2000;
    std::string const path = XQFTestSupport::TextFile(RepeatedReferencesFile(n, 2000), "xqf-repeated");
    XQError error;
    zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
    ASSERT_TRUE(database.notNull()) << error.GetError();
    XqfHostileFiles::RepeatedReferencesRequest const request;
    ASSERT_TRUE(database->AddState(1, request.m_spec, false, nullptr, &error));

    XQDataFEMModel const* model = database->GetFEMModel(1, 0);
    ASSERT_NE(model, nullptr);
    XQDataPartScalarResult const* heat = model->GetScalarByID(XQResultID(1, -1))->GetPart(0);
    ASSERT_NE(heat, nullptr);
    ASSERT_EQ(heat->GetNumResults(), n);
    EXPECT_DOUBLE_EQ(heat->GetValue(0), 0.5);
    EXPECT_DOUBLE_EQ(heat->GetValue(n - 1), n - 0.5);
    XQDataPartVectorResult const* flow = model->GetVectorByID(XQResultID(1, -1))->GetPart(0);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetVector(7), XQVector(7, 0, 0));
    XQNodes const* moved = model->GetDisplacementsByID(1)->GetPart(0)->GetNodes();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetNodeCoordinates(3).z, 1.0);

    // The range and a value query over the same step.
    auto* reader = static_cast<XQDataXQFInterface*>(database->GetDataInterface());
    XQRealMinMax range;
    ASSERT_TRUE(reader->GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(1, -1), 0, 1, &range));
    EXPECT_DOUBLE_EQ(range.GetMin(), 0.5);
    EXPECT_DOUBLE_EQ(range.GetMax(), n - 0.5);
    XQFEMQuerySpec query;
    query.SetFEMGeometry(const_cast<XQDataFEMGeometry*>(model->GetGeometry()));
    query.m_resultIDs.AddGrow(1);
    query.m_stateIDs.AddGrow(1);
    query.m_resultMapping = XQFEM_RESMAPPING_ELEMENT;
    query.m_femModelID = 0;
    query.SetItem(XQFEMGeometryItem(XQIndexID(0, -1), XQIndexID(3, -1), 255));
    XQDataValueCollection values;
    ASSERT_TRUE(reader->Query(query, &values, nullptr, &error));
    EXPECT_EQ(values.GetNumValues(), 1);
}

TEST(XQFReaderHostileFilesTest, EachRequestReadsABlockAtMostOnce)
{
    // A text file whose scalar, vector and displacement step is each followed by 300 lines naming its value
    // block again, and a set of 300 lists of the one element block. No request reads a block more than once: the
    // lines each reads stay below the lines of the file, where a read per reference would take a value block 300
    // times.
    int const n = 100;
    int const references = 300;
    auto referenceLines = [&](int id) {
        std::string lines;
        for (int k = 0; k < references; ++k)
        {
            lines += std::to_string(id) + "\n";
        }
        return lines;
    };
    std::string extra = "*RESULTS 1\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #1\n";
    for (int e = 0; e < n; ++e)
    {
        extra += std::to_string(e) + ".5\n";
    }
    extra += "\n*RESULTS 2\n%NO_ID\n%DIMENSION 3\n%PER_ELEMENT #1\n";
    for (int e = 0; e < n; ++e)
    {
        extra += std::to_string(e) + " 0 0\n";
    }
    extra += "\n*RESULTS 3\n%NO_ID\n%DIMENSION 3\n%PER_NODE #1\n";
    for (int i = 0; i < 2 * (n + 1); ++i)
    {
        extra += "0 0 1\n";
    }
    extra += "\n*LUMARQSCALAR 1\n%NAME \"Heat\"\n%STEP 1\n" + referenceLines(1);
    extra += "\n*LUMARQVECTOR 1\n%NAME \"Flow\"\n%STEP 1\n" + referenceLines(2);
    extra += "\n*LUMARQDISPLACEMENT 1\n%NAME \"Moved\"\n%RELATIVE\n%STEP 1\n" + referenceLines(3);
    extra += "\n*SET 1\n%NAME \"Strip\"\n%SET_ID 1\n%MAP_ITEM_INDICES\n";
    for (int k = 0; k < references; ++k)
    {
        extra += "%BLOCK #1\n" + std::to_string(k % n + 1) + "\n";
    }
    std::string const text = Strip(n, 1, extra);
    int const fileLines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));

    std::string const path = XQFTestSupport::TextFile(text, "xqf-references");
    XQDataXQFInterface reader;
    XQError error;
    ASSERT_TRUE(reader.Open(XQFTestSupport::FileList(path), nullptr, &error));
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, &error));
    ASSERT_EQ(meta.m_stateInfos.GetSize(), 1);
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    XQFEMGeometrySpec geometrySpec;
    geometrySpec.m_geometryID = meta.m_stateInfos[0]->m_femGeometryIDs[0];
    geometrySpec.m_stateID = 1;
    geometrySpec.m_femModelID = 0;
    ASSERT_TRUE(reader.GetGeometry(geometrySpec, geometry.p(), nullptr, &error));
    auto resultSpec = [&] {
        XQFEMResultSpec spec;
        spec.SetFEMGeometry(geometry.p());
        spec.m_stateID = 1;
        spec.m_femModelID = 0;
        spec.m_resultID = 1;
        return spec;
    };
    auto query = [&](XQFEMResultType type, XQFEMResultMappingType mapping) {
        XQFEMQuerySpec spec;
        spec.SetFEMGeometry(geometry.p());
        spec.m_resultIDs.AddGrow(1);
        spec.m_stateIDs.AddGrow(1);
        spec.m_resultMapping = mapping;
        spec.m_resultType = type;
        spec.m_femModelID = 0;
        XQFEMGeometryItemArray items;
        items.Add(XQFEMGeometryItem(XQIndexID(0, -1), XQIndexID(3, -1), 0));
        items.Add(XQFEMGeometryItem(XQIndexID(0, -1), XQIndexID(7, -1), 1));
        spec.SetItems(items);
        // Values come for the mapping of the value blocks (per element) and none for the others.
        XQDataValueCollection values;
        return reader.Query(spec, &values, nullptr, nullptr) &&
               values.GetNumValues() == (mapping == XQFEM_RESMAPPING_ELEMENT ? 2 : 0);
    };
    XQRealMinMax range;
    struct
    {
        char const* name;
        std::function<bool()> request;
    } const requests[] = {
        {"scalar",
         [&] {
             zrf::ref<XQDataScalarResult> result(new XQDataScalarResult());
             return reader.GetScalar(resultSpec(), result.p(), nullptr, &error);
         }},
        {"vector",
         [&] {
             zrf::ref<XQDataVectorResult> result(new XQDataVectorResult());
             return reader.GetVector(resultSpec(), result.p(), nullptr, &error);
         }},
        {"displacement",
         [&] {
             zrf::ref<XQDataDisplacements> result(new XQDataDisplacements());
             return reader.GetDisplacement(resultSpec(), result.p(), nullptr, &error);
         }},
        {"scalar range", [&] { return reader.GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(1, -1), 0, 1, &range); }},
        {"vector range", [&] { return reader.GetResultMinMax(XQ_RESTYPE_VECTOR, XQResultID(1, -1), 0, 1, &range); }},
        {"displacement range",
         [&] { return reader.GetResultMinMax(XQ_RESTYPE_DISPLACEMENT, XQResultID(1, -1), 0, 1, &range); }},
        {"scalars by node", [&] { return query(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES); }},
        {"scalars by element", [&] { return query(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT); }},
        {"scalars by element node", [&] { return query(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT_NODES); }},
        {"vectors by node", [&] { return query(XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES); }},
        {"vectors by element", [&] { return query(XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_ELEMENT); }},
        {"vectors by element node", [&] { return query(XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_ELEMENT_NODES); }},
        {"set", [&] {
             XQFEMSetSpec spec;
             spec.m_setID = 1;
             XQDataFEMGeometryPtrArray geometries;
             geometries.Add(geometry.p());
             spec.SetFEMGeometries(geometries);
             zrf::ref<XQDataSet> set(new XQDataSet());
             return reader.GetSet(spec, set.p(), nullptr, &error) && set->GetNumItems() == n;
         }},
    };
    XQFParser const* parser = reader.GetParser();
    for (auto const& r : requests)
    {
        int const before = parser->GetLineCount();
        EXPECT_TRUE(r.request()) << r.name;
        EXPECT_LT(parser->GetLineCount() - before, fileLines) << r.name;
    }

    // The same through the database, the set included.
    RoadOutcome const road = TakeWholeRoad(path);
    EXPECT_TRUE(road.m_opened);
    EXPECT_EQ(road.m_statesLoaded, 1);
}

TEST(XQFReaderHostileFilesTest, StateTableHoldsTheStepsThatExist)
{
    // The only geometry step is numbered a million: one state, not a million.
    std::string const path = XQFTestSupport::TextFile(Strip(2, 1000000, ""), "xqf-far-step");
    XQError error;
    zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
    ASSERT_TRUE(database.notNull()) << error.GetError();
    XQDatabaseMetaData const* meta = database->GetMetaData();
    ASSERT_EQ(meta->m_stateInfos.GetSize(), 1);
    EXPECT_EQ(meta->m_stateInfos[0]->m_id, 1000000);
    EXPECT_TRUE(meta->m_stateInfos[0]->m_name == XQString(L"Step : 1000000"));
    ASSERT_EQ(meta->m_stateInfos[0]->m_femGeometryIDs.GetNumItems(), 1);
    EXPECT_EQ(meta->m_stateInfos[0]->m_femGeometryIDs[0], meta->m_femGeometryInfos[0]->m_ids[0]);
    XQStateSpec spec;
    ASSERT_TRUE(database->AddState(1000000, spec, false, nullptr, &error));
    EXPECT_EQ(database->GetFEMModel(1000000, 0)->GetGeometry()->GetPart(0)->GetNumElements(), 2);

    // Steps 1, 2 and 4 in the step source with a geometry step 1: the table has those three records.
    std::string const gap = Strip(2, 1, "*RESULTS 1\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #1\n1\n2\n\n"
                                        "*LUMARQSCALAR 1\n%STEP 1\n1\n%STEP 2\n1\n%STEP 4\n1\n\n");
    XQDataXQFInterface reader;
    XQStringArray files;
    files.AddGrow(XQString(XQFTestSupport::TextFile(gap, "xqf-gap").c_str()));
    ASSERT_TRUE(reader.Open(files, nullptr, &error));
    XQDatabaseMetaData gapMeta;
    ASSERT_TRUE(reader.GetMetaData(&gapMeta, nullptr, &error));
    ASSERT_EQ(gapMeta.m_stateInfos.GetSize(), 3);
    EXPECT_EQ(gapMeta.m_stateInfos[2]->m_id, 4);
    EXPECT_EQ(reader.GetStepIndex(4), 3);
    EXPECT_EQ(reader.GetLastStepNumber(), 4);
}

TEST(XQFReaderHostileFilesTest, ExtremeStepsAndResultIDsAreRefused)
{
    // A state whose step is the smallest int names no step; a result ID of the largest int leaves no ID above.
    std::string const text = Strip(2, 1,
                                   "*RESULTS 1\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #1\n1\n2\n\n"
                                   "*LUMARQSCALAR 1\n%RESULT_ID #2147483647\n%STEP 1\n1\n\n"
                                   "*LUMARQSTATEINFO 1\n%STATE_ID 7\n%STEP -2147483648\n%STATE_NAME \"Bad\"\n"
                                   "%STATE_ID 1\n%STEP 1\n%STATE_NAME \"Good\"\n\n");
    std::string const path = XQFTestSupport::TextFile(text, "xqf-extreme");
    XQDataXQFInterface reader;
    XQStringArray files;
    files.AddGrow(XQString(path.c_str()));
    XQError error;
    ASSERT_TRUE(reader.Open(files, nullptr, &error));
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, &error));
    ASSERT_EQ(meta.m_stateInfos.GetSize(), 2);
    EXPECT_EQ(reader.GetStepIndex(7), -1);
    EXPECT_EQ(reader.GetStepIndex(1), 0);
    XQBox box;
    EXPECT_FALSE(reader.GetGeometryBoundingBox(7, &box));
    ASSERT_TRUE(reader.GetGeometryBoundingBox(1, &box));
    EXPECT_EQ(box.GetMax().x, 2.0);

    // Nowhere on the road is a step taken from state 7: it loads nothing, state 1 loads.
    RoadOutcome const road = TakeWholeRoad(path);
    EXPECT_TRUE(road.m_opened);
    EXPECT_EQ(road.m_statesLoaded, 1);

    zrf::ref<XQDataScalarResult> none(new XQDataScalarResult());
    XQFEMResultSpec spec;
    spec.m_stateID = 7;
    spec.m_resultID = INT_MAX;
    EXPECT_TRUE(reader.GetScalar(spec, none.p(), nullptr, &error));
    EXPECT_EQ(none->GetNumParts(), 0);

    zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
    EXPECT_EQ(reader.GetNextUnusedScalarID(), -1);
    EXPECT_TRUE(HasMessage(capture, "No scalar result ID is left above the largest one taken."));
    EXPECT_EQ(reader.GetNextUnusedVectorID(), 10000000);
}

TEST(XQFReaderHostileFilesTest, CompressedSectionLargerThanItsBlockIsRefused)
{
    // A compressed node block of a million nodes at the origin and a result block of a million zeros for
    // them: real data, however far they compress, so both read. Then the result block's header is made to say
    // it holds two values: the section's four million declared bytes are refused before they are inflated.
    int const numValues = 1000000;
    std::string const path = XqfTestFiles::TempPath("xqf-inflated");
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::COMPRESSED, false, [&](XQFParser& parser) {
        std::vector<float> const zeros(static_cast<size_t>(numValues) * 3, 0.0f);
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->SetNodes(zeros.data(), numValues, nullptr);
        auto* block = new XQFResultBlock(&parser, 1);
        block->SetMappingType(XQF_RESULT_PER_NODE);
        block->SetMapToBlockID(1);
        block->SetResults(zeros.data(), numValues, nullptr);
        return XqfTestFiles::AddAndWrite(parser, nodes) && XqfTestFiles::AddAndWrite(parser, block);
    }));
    std::string bytes = XqfTestFiles::ReadBytes(path);
    EXPECT_LT(bytes.size(), 20000u);
    {
        XQFParser parser{XQString(path.c_str())};
        ASSERT_TRUE(parser.ParseFile());
        auto* block = static_cast<XQFResultBlock*>(parser.GetBlock(XQF_RESULTS, 1));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(block->ReadBlock());
        EXPECT_EQ(block->GetNumResults(), numValues);
    }

    std::string const counts = XQFTestSupport::Words({1, XQF_RESULT_PER_NODE, 0, numValues});
    size_t const at = bytes.find(counts);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, counts.size(), XQFTestSupport::Words({1, XQF_RESULT_PER_NODE, 0, 2}));
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bytes));

    XQFParser parser{XQString(path.c_str())};
    ASSERT_TRUE(parser.ParseFile());
    XQFBlock* block = parser.GetBlock(XQF_RESULTS, 1);
    ASSERT_NE(block, nullptr);
    int64_t const before = parser.GetInflatedBytes();
    zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
    EXPECT_FALSE(block->ReadBlock());
    EXPECT_TRUE(HasMessageStartingWith(capture, "Compressed data section declares 4000000 bytes, but its block holds 8"));
    // Only the node block was inflated, to learn that it holds its million nodes.
    EXPECT_EQ(parser.GetInflatedBytes() - before, int64_t(12) * numValues);
}

TEST(XQFReaderHostileFilesTest, ValuesOfABlockTheFileLacksOrRefusesAreNotRead)
{
    // The handed-over 400 MB results file with its node block made to claim 100 million nodes: the node
    // block's section holds three, so it is refused, and so is the value block that maps to it, before a byte
    // of its section is inflated; with the value block mapped to a block of no kind (code 7), the same.
    std::string const original = XqfTestFiles::ReadBytes(XQReaderRoad::ReaderDataFile("results-section-of-400MB-for-3-nodes.xqf"));
    std::string const nodeHeader = XQFTestSupport::Words({16, 40, 0, 3});
    ASSERT_NE(original.find(nodeHeader), std::string::npos);
    std::string claimed = original;
    claimed.replace(original.find(nodeHeader), nodeHeader.size(), XQFTestSupport::Words({16, 40, 0, 100000000}));
    std::string const mapping = XQFTestSupport::Words({1, XQF_RESULT_PER_NODE, 0, 100000000});
    ASSERT_NE(original.find(mapping), std::string::npos);
    std::string noKind = original;
    noKind.replace(original.find(mapping), mapping.size(), XQFTestSupport::Words({1, 7, 0, 100000000}));
    struct
    {
        char const* m_name;
        std::string const* m_bytes;
        char const* m_message;
    } const cases[] = {
        {"node block claims 10^8 nodes", &claimed, "Results block maps to block 1, which the file does not hold or cannot read"},
        {"mapping of no kind", &noKind, "Results block maps to block 1, which the file does not hold or cannot read"},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::string const path = XqfTestFiles::TempPath("xqf-refused-target");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, *c.m_bytes));
        zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
        XQError error;
        zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
        ASSERT_TRUE(database.notNull()) << error.GetError();
        XQReaderRoad::Outcome const road = XQReaderRoad::Walk(database.p());
        EXPECT_EQ(road.m_statesLoaded, 0);
        EXPECT_TRUE(HasMessageStartingWith(capture, c.m_message));
        EXPECT_EQ(static_cast<XQDataXQFInterface*>(database->GetDataInterface())->GetParser()->GetInflatedBytes(), 0);
    }
}

TEST(XQFReaderHostileFilesTest, StepCountsOfCompressedSectionsAreBackedByTheirStream)
{
    // A compressed scalar step block of 20,000 steps without names or values: its records are known to be
    // there by inflating its stream, not by a ratio of compression, so it parses. With its header claiming a
    // million steps (and its first word the bytes they would take) the stream ends long before: refused while
    // parsing, having inflated no more than the stream holds.
    int const numSteps = 20000;
    std::string const path = XqfTestFiles::TempPath("xqf-many-steps");
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::COMPRESSED, false, [&](XQFParser& parser) {
        auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
        for (int i = 1; i <= numSteps; ++i)
        {
            auto* step = new XQFResultStepInfo;
            step->m_stepNumber = i;
            step->m_stateNumber = i;
            scalar->AddStep(step);
        }
        return XqfTestFiles::AddAndWrite(parser, scalar);
    }));
    std::string bytes = XqfTestFiles::ReadBytes(path);
    SectionOfBlock section;
    ASSERT_TRUE(FindSectionOfBlock(bytes, XQF_LUMARQSCALAR, 1, &section));
    int const rawSize = WordOfFile(bytes, section.m_start);
    ASSERT_GT(static_cast<size_t>(rawSize), 50 * section.m_size);
    {
        XQFParser parser{XQString(path.c_str())};
        ASSERT_TRUE(parser.ParseFile());
        auto* block = static_cast<XQFLumarqScalarBlock*>(parser.GetBlock(XQF_LUMARQSCALAR, 1));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetNumSteps(), numSteps);
    }

    // The step count follows the name (80 bytes) in the header.
    size_t const countAt = section.m_sizeWord + 4 + 80;
    ASSERT_EQ(WordOfFile(bytes, countAt), numSteps);
    // A million steps and, in the section's first word, the bytes their records would inflate to.
    int32_t const claimed = 1000000;
    int32_t const claimedRaw = claimed / numSteps * rawSize;
    std::memcpy(&bytes[countAt], &claimed, 4);
    std::memcpy(&bytes[section.m_start], &claimedRaw, 4);
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bytes));
    XQFParser parser{XQString(path.c_str())};
    zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
    EXPECT_FALSE(parser.ParseFile());
    EXPECT_TRUE(HasMessageStartingWith(capture, "Illegal number of steps."));
    EXPECT_LE(parser.GetInflatedBytes(), rawSize);
}

TEST(XQFReaderHostileFilesTest, StepListsAreMadeDistinctOncePerOpen)
{
    // Steps that list their one value block 300 times: the list of each step is made distinct at its first
    // request and kept, so further walks of the road (every state, range and query again) work out no list
    // again, and a walk works out no more lists than the file has step records.
    std::string const path = XQFTestSupport::TextFile(RepeatedReferencesFile(20, 300), "xqf-step-lists");
    XQError error;
    zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
    ASSERT_TRUE(database.notNull()) << error.GetError();
    auto const* reader = static_cast<XQDataXQFInterface const*>(database->GetDataInterface());
    XQReaderRoad::Outcome const road = XQReaderRoad::Walk(database.p());
    EXPECT_EQ(road.m_statesLoaded, 1);
    int64_t const first = reader->GetStepListsWorkedOut();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 3);
    XQReaderRoad::Walk(database.p());
    XQReaderRoad::Walk(database.p());
    EXPECT_EQ(reader->GetStepListsWorkedOut(), first);
}

TEST(XQFReaderHostileFilesTest, PositionResultsFollowTheirSteps)
{
    // The step table of the position results is read as the other step blocks are: step 1 gives the vectors at
    // elements 1001 and 2001, step 5 the scalar at element 1002. (The text form of the model stores no result ID
    // for them, and a result without an ID is not loaded with a state.)
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::string const path = XqfTestFiles::TempPath("xqf-positions");
        ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, format)) << format;
        XQError error;
        zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
        ASSERT_TRUE(database.notNull()) << format;
        XQDatabaseMetaData const* meta = database->GetMetaData();
        ASSERT_EQ(meta->m_elementResultInfos.GetSize(), 1) << format;
        int const id = meta->m_elementResultInfos[0]->m_id;
        XQResultIDArray positions;
        positions.AddGrow(XQResultID(id, -1));
        XQStateSpec spec;
        spec.m_pElementResultIDs = &positions;
        for (int state : {1, 5})
        {
            ASSERT_TRUE(database->AddState(state, spec, false, nullptr, &error)) << format << " " << state;
            XQDataElementResult const* result = database->GetFEMModel(state, 0)->GetElementResultByID(XQResultID(id, -1));
            ASSERT_NE(result, nullptr);
            ASSERT_EQ(result->GetNumParts(), 2);
            XQDataPartElementResult const* solid = result->GetPart(1);
            ASSERT_NE(solid, nullptr) << format << " " << state;
            if (state == 1)
            {
                EXPECT_NE(solid->Get3DResult(0), nullptr) << format;
                EXPECT_EQ(solid->Get3DResult(1), nullptr) << format;
                EXPECT_NE(solid->Get3DResult(2), nullptr) << format;
            }
            else
            {
                EXPECT_EQ(solid->Get1DResult(0), nullptr) << format;
                EXPECT_NE(solid->Get1DResult(1), nullptr) << format;
            }
        }
    }
}

TEST(XQFReaderHostileFilesTest, CompressedSectionsAreInflatedOnlyAsFarAsTheirBlocksRead)
{
    // A block of every kind with a data section, in a compressed file, whose section is padded with zeros that
    // its records never reach. A header that fixes the size of its section refuses the declared size before
    // anything is inflated; the other kinds are inflated only as far as their records go.
    int const padding = 1 << 20;
    std::string const model = XqfTestFiles::TempPath("xqf-padded-model");
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(model, XqfTestFiles::COMPRESSED));
    std::string const elementData = XqfTestFiles::TempPath("xqf-padded-element-data");
    ASSERT_TRUE(XqfTestFiles::WriteElementDataAndPlotBlocks(elementData));
    struct
    {
        std::string const* file;
        XQFBlockType type;
        int id;
        bool sizeFixed;
    } const cases[] = {
        {&model, XQF_NODES, 1, true},
        {&model, XQF_INDEXEDFACESET, 1, true},
        {&model, XQF_RESULTS, 3, true},
        {&model, XQF_POSITIONRESULTS, 1, true},
        {&model, XQF_LUMARQSTATEINFO, 1, true},
        {&elementData, XQF_DIRECTIONS, 1, true},
        {&elementData, XQF_ELEMENTPROPERTIES, 1, true},
        {&elementData, XQF_2DPLOTDATA, 1, true},
        {&elementData, XQF_TEXTURES, 1, true},
        {&model, XQF_ELEMENTS, 2, false},
        {&model, XQF_LUMARQGEOMETRY, 1, false},
        {&model, XQF_LUMARQSCALAR, 1, false},
        {&model, XQF_LUMARQVECTOR, 1, false},
        {&model, XQF_LUMARQDISPLACEMENT, 1, false},
        {&model, XQF_LUMARQVISIBILITY, 1, false},
        {&model, XQF_LUMARQPOSITIONRESULT, 1, false},
        {&model, XQF_LUMARQTRANSFORMATION, 1, false},
        {&model, XQF_SET, 1, false},
        {&elementData, XQF_CROSSECTIONS, 1, false},
        {&elementData, XQF_2DPLOTSERIES, 1, false},
    };
    for (auto const& c : cases)
    {
        std::string bytes = XqfTestFiles::ReadBytes(*c.file);
        int rawSize = 0;
        ASSERT_TRUE(PadSectionOfBlock(&bytes, c.type, c.id, padding, &rawSize)) << c.type;
        std::string const path = XqfTestFiles::TempPath("xqf-padded");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bytes));
        {
            XQFParser parser{XQString(path.c_str())};
            ASSERT_TRUE(XqfResultTestFiles::ParseFile(parser)) << c.type;
            XQFBlock* block = parser.GetBlock(c.type, c.id);
            ASSERT_NE(block, nullptr) << c.type;
            int64_t const before = parser.GetInflatedBytes();
            zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
            bool const read = block->ReadBlock();
            int64_t const inflated = parser.GetInflatedBytes() - before;
            if (c.sizeFixed)
            {
                EXPECT_FALSE(read) << c.type;
                EXPECT_TRUE(HasMessageStartingWith(capture, "Compressed data section declares ")) << c.type;
                EXPECT_EQ(inflated, 0) << c.type;
            }
            else
            {
                EXPECT_TRUE(read) << c.type;
                EXPECT_LT(inflated, padding / 8) << c.type;
            }
        }
        if (!c.sizeFixed)
        {
            // The same stream declared as the records' own size: a block that reads its whole section has the
            // stream checked to its end, and a stream that goes on is refused.
            SectionOfBlock section;
            ASSERT_TRUE(FindSectionOfBlock(bytes, c.type, c.id, &section));
            std::memcpy(&bytes[section.m_start], &rawSize, 4);
            ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bytes));
            XQFParser parser{XQString(path.c_str())};
            if (c.type == XQF_SET)
            {
                // A set reads its records already while the file is parsed.
                EXPECT_FALSE(XqfResultTestFiles::ParseFile(parser)) << c.type;
                continue;
            }
            ASSERT_TRUE(XqfResultTestFiles::ParseFile(parser)) << c.type;
            XQFBlock* block = parser.GetBlock(c.type, c.id);
            ASSERT_NE(block, nullptr) << c.type;
            EXPECT_FALSE(block->ReadBlock()) << c.type;
        }
    }
}

TEST(XQFReaderHostileFilesTest, DeclaredHugeSectionCostsOnlyWhatIsRead)
{
    // The compressed result model whose scalar step block declares a section of 400 MB, a real stream of
    // 400 million zero bytes: its two step records read as steps numbered 0 without value blocks. The whole
    // road inflates no more than the start of the section, and every state loads.
    std::string const path = XqfTestFiles::TempPath("xqf-declared-huge");
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, XqfTestFiles::COMPRESSED));
    std::string bytes = XqfTestFiles::ReadBytes(path);
    ASSERT_TRUE(ReplaceSectionOfBlock(&bytes, XQF_LUMARQSCALAR, XqfResultTestFiles::ResultModel::SCALAR_BLOCK_ID,
                                      XQFTestSupport::Words({400000000}) + ZeroStreamOf400MB()));
    EXPECT_LT(bytes.size(), 20000u);
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bytes));

    RoadOutcome const road = TakeWholeRoad(path);
    EXPECT_TRUE(road.m_opened);
    EXPECT_EQ(road.m_statesLoaded, 2);
    EXPECT_GT(road.m_inflatedBytes, 0);
    EXPECT_LT(road.m_inflatedBytes, 1 << 20);
}

TEST(XQFReaderHostileFilesTest, HandedOverFilesTakeTheWholeRoad)
{
    // Files handed over as they are, each through the whole reader road. The first declares 100 million values
    // for a geometry of 3 nodes: its value block is refused before its section is inflated, so its one state
    // fails without a byte inflated. The second is the first with its value block mapped to node block 99,
    // which the file lacks: refused the same way. The third has about 300 numeric lines read as value blocks of
    // its steps, whose numbers below zero read as ranges of thousands of IDs: more than a file of its size can
    // list, so its scalar block is refused and with it the file, at its open.
    struct
    {
        char const* m_file;
        int m_states;
        char const* m_message;
    } const cases[] = {
        {"results-section-of-400MB-for-3-nodes.xqf", 1,
         "Results block declares 100000000 values, but the block it maps to holds 3 items"},
        {"results-mapped-to-a-missing-node-block.xqf", 1,
         "Results block maps to block 99, which the file does not hold or cannot read"},
        {"numeric-lines-after-scalar-block.xqf", -1, "ReadCommaSeparatedData: Internal error. To many values found."},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.m_file);
        std::string const path = XQReaderRoad::ReaderDataFile(c.m_file);
        ASSERT_FALSE(path.empty());
        zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
        XQError error;
        zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
        if (c.m_states < 0)
        {
            EXPECT_TRUE(database.isNull());
            EXPECT_TRUE(HasMessageStartingWith(capture, c.m_message));
            continue;
        }
        ASSERT_TRUE(database.notNull()) << error.GetError();
        XQReaderRoad::Outcome const road = XQReaderRoad::Walk(database.p());
        EXPECT_EQ(road.m_states, c.m_states);
        EXPECT_EQ(road.m_statesLoaded, 0);
        EXPECT_TRUE(HasMessageStartingWith(capture, c.m_message));
        EXPECT_EQ(static_cast<XQDataXQFInterface*>(database->GetDataInterface())->GetParser()->GetInflatedBytes(), 0);
    }
}


TEST(XQFReaderHostileFilesTest, FilesCutShortShowWhatTheyHoldAndNameWhereTheyEnd)
{
    // The result model cut inside its result blocks, after its geometry: it opens with both states of its
    // geometry, and the first error names the block the file ends in. A cut after a complete block is no damage.
    std::string const text = XqfTestFiles::TempPath("cut-text");
    std::string const binary = XqfTestFiles::TempPath("cut-binary");
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(text, XqfTestFiles::TEXT));
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(binary, XqfTestFiles::BINARY));
    std::string const textBytes = XqfTestFiles::ReadBytes(text);
    std::string const binaryBytes = XqfTestFiles::ReadBytes(binary);

    // Text: the second value line of result block 4, the option line of result block 5, the end of block 8.
    size_t const block4 = textBytes.find("*RESULTS 4\n");
    size_t const value = textBytes.find("\n", textBytes.find("%PER_NODE", block4)) + 1;
    size_t const option = textBytes.find("%PER_NODE", textBytes.find("*RESULTS 5\n"));
    size_t const afterResults = textBytes.find("*LUMARQSCALAR");
    ASSERT_NE(block4, std::string::npos);
    ASSERT_NE(afterResults, std::string::npos);
    auto lineOf = [&textBytes](size_t at) { return std::to_string(1 + std::count(textBytes.begin(), textBytes.begin() + at, '\n')); };
    size_t const secondValue = textBytes.find("\n", value) + 1;

    // Binary: inside the data section and inside the block ID words of result block 4, the end of block 8.
    SectionOfBlock section4;
    SectionOfBlock section8;
    size_t const binaryHeader = XQFTestSupport::BinaryHeader().size();
    ASSERT_TRUE(FindSectionOfBlock(binaryBytes, XQF_RESULTS, 4, &section4, binaryHeader));
    ASSERT_TRUE(FindSectionOfBlock(binaryBytes, XQF_RESULTS, 8, &section8, binaryHeader));
    size_t const start4 = section4.m_sizeWord - 12;
    std::string const needed4 = std::to_string(section4.m_start + section4.m_size + 4 - (start4 + 8));

    struct
    {
        char const* m_name;
        std::string const* m_file;
        size_t m_cut;
        std::string m_firstError;
    } const cases[] = {
        {"text, in the middle of a value line", &textBytes, secondValue + 3,
         "The file is cut short: it ends in the middle of line " + lineOf(secondValue) + ", in the block '*RESULTS 4'."},
        {"text, in the middle of an option line", &textBytes, option + 6, "Unknown Identifier found in block."},
        {"text, after a complete block", &textBytes, afterResults, ""},
        {"binary, inside a data section", &binaryBytes, section4.m_start + 10,
         "The file is cut short: block *RESULTS 4 needs " + needed4 + " bytes from file position " +
             std::to_string(start4 + 8) + ", the file holds " + std::to_string(section4.m_start + 10 - (start4 + 8)) +
             " of them."},
        {"binary, inside the block ID words", &binaryBytes, start4 + 6,
         "The file is cut short: it ends inside the first words of the block at file position " + std::to_string(start4) + "."},
        {"binary, after a complete block", &binaryBytes, section8.m_start + section8.m_size + 4, ""},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::string const path = XqfTestFiles::TempPath("cut");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, c.m_file->substr(0, c.m_cut)));
        zrf::LogCaptureScope capture(zrf::String(XQFTestSupport::XqfLogger()), 1);
        XQError error;
        zrf::ref<XQDatabase> database = OpenHostileDatabase(path, &error);
        std::vector<std::string> const errors = XQFTestSupport::Messages(capture);
        EXPECT_EQ(errors.empty() ? std::string() : errors.front().substr(0, c.m_firstError.size()), c.m_firstError);
        if (database.isNull())
        {
            ADD_FAILURE() << "not opened: " << error.GetError();
            continue;
        }
        XQReaderRoad::Outcome const road = XQReaderRoad::Walk(database.p());
        EXPECT_EQ(road.m_states, 2);
        EXPECT_EQ(road.m_statesLoaded, 2);
    }
}
