// Damaged containers rebuilt by the tests' own writer: each loads or fails cleanly on the whole reading road.
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataValue.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace xqfxfixture;

namespace {

// A container opened from memory into a results database, with what each step reported.
struct HostileRoad
{
    explicit HostileRoad(std::vector<unsigned char> const& bytes)
        : mem(NewFixtureMemFile(bytes))
        , reader(new XQDataXQFxInterface)
        , database(new XQDatabase(reader))
    {
        opened = reader->Open(mem, -1, nullptr, &openError);
        metaData = opened && database->UpdateMetaData(nullptr, &metaError);
    }
    ~HostileRoad()
    {
        database->Close();
        mem->release();
    }

    // Loads every state with every listed result; false at the first state that fails.
    bool LoadStates()
    {
        XQDatabaseMetaData const* meta = database->GetMetaData();
        const xqfxfixture::EveryResultRequest request(*meta, false);
        bool loaded = true;
        for (int s = 0; s < meta->m_stateInfos.GetSize(); ++s)
        {
            XQError error;
            loaded = database->AddState(meta->m_stateInfos[s]->m_id, request.spec, false, nullptr, &error) && loaded;
        }
        return loaded;
    }

    XQFxZipMemFile* mem;
    XQDataXQFxInterface* reader;
    zrf::ref<XQDatabase> database;
    XQError openError, metaError;
    bool opened = false;
    bool metaData = false;
};

// Every message logged since the last call.
std::string hostileMessages(zrf::LogCaptureScope& capture)
{
    return xqfxtest::TakeMessageText(capture);
}

// A database over a new container reader of the file at the path, with the password; its reader in *reader.
zrf::ref<XQDatabase> hostileDatabase(std::string const& path, char const* password, XQDataXQFxInterface** reader = nullptr)
{
    auto* made = new XQDataXQFxInterface;
    made->SetPassword(XQString(password));
    zrf::ref<XQDatabase> database(new XQDatabase(made));
    database->SetFilename(XQString(path.c_str()));
    if (reader) *reader = made;
    return database;
}

} // namespace

TEST(XQDataXQFxInterfaceHostile, GeometryCountBeyondItsTextFailsTheMetadata)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    HostileRoad road(WriteHostileFixture(H_GEOMETRY_COUNT));
    ASSERT_TRUE(road.opened);
    EXPECT_FALSE(road.metaData);
    EXPECT_EQ(road.metaError.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_NE(hostileMessages(capture).find("GeometryCountPerState 2147483647 exceeds what the Geometry block holds"), std::string::npos);
}

TEST(XQDataXQFxInterfaceHostile, FaceSetEndWithoutPositiveCounterpartFailsThePrecomputedPlane)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    HostileRoad road(WriteHostileFixture(H_FACE_SET_END));
    ASSERT_TRUE(road.metaData);
    EXPECT_TRUE(road.LoadStates());
    XQCutPlaneManager planes;
    road.reader->AddPrecomputedCuttingPlanes(&planes);
    ASSERT_EQ(planes.GetNumPlanes(), 1);
    EXPECT_EQ(planes.GetParameters(0)->GetID(), H_PLANE_ID);
    XQFeatureExtractionResultPtrArray results;
    XQCutPlaneGrid* grid = nullptr;
    XQError error;
    EXPECT_FALSE(road.reader->GetCutPlane(*planes.GetParameters(0), 1, &results, &grid, nullptr, &error));
    EXPECT_NE(hostileMessages(capture).find("Error reading IFS connects (IFS block ID 100)"), std::string::npos);
    for (int i = 0; i < results.GetSize(); ++i) delete results[i];
    delete grid;
}

TEST(XQDataXQFxInterfaceHostile, ResultIDsAtTheLargestIntLeaveNoRoomForDerivedResults)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    HostileRoad road(WriteHostileFixture(H_RESULT_ID_AT_INT_MAX));
    ASSERT_TRUE(road.metaData);
    XQDatabaseMetaData const* meta = road.database->GetMetaData();
    // The stored results stay; derived results would need IDs above the largest int and are not offered.
    std::vector<int> scalars, vectors;
    for (int i = 0; i < meta->m_scalarInfos.GetSize(); ++i) scalars.push_back(meta->m_scalarInfos[i]->m_id);
    for (int i = 0; i < meta->m_vectorInfos.GetSize(); ++i) vectors.push_back(meta->m_vectorInfos[i]->m_id);
    EXPECT_EQ(scalars, (std::vector<int>{1, H_ID_AT_INT_MAX}));
    EXPECT_EQ(vectors, (std::vector<int>{H_ID_AT_INT_MAX}));
    ASSERT_EQ(meta->m_displacementInfos.GetSize(), 1);
    EXPECT_TRUE(meta->m_displacementInfos[0]->m_isDefaultDisplacement);
    EXPECT_NE(hostileMessages(capture).find("Result IDs leave no room for derived results, some are not offered (DB ID 1)"),
              std::string::npos);
    EXPECT_TRUE(road.LoadStates()) << hostileMessages(capture);
}

TEST(XQDataXQFxInterfaceHostile, ValuesBlockListedManyTimesIsReadOncePerRequest)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    HostileRoad road(WriteHostileFixture(H_VALUES_LISTED_OFTEN));
    ASSERT_TRUE(road.metaData);
    EXPECT_TRUE(road.LoadStates());

    // A query gives each node's value once, not once per listing.
    XQFEMQuerySpec query;
    query.m_femModelID = 0;
    query.m_resultType = XQ_RESTYPE_SCALAR;
    query.m_resultMapping = XQFEM_RESMAPPING_NODES;
    query.m_resultIDs.AddGrow(1);
    query.m_stateIDs.AddGrow(1);
    XQFEMGeometryItemArray items;
    for (int node = 1; node <= 4; ++node) items.Add(XQFEMGeometryItem(XQIndexID(-1, 1), XQIndexID(-1, node), 0));
    query.SetItems(items);
    XQDataValueCollection values;
    XQError error;
    ASSERT_TRUE(road.reader->Query(query, &values, nullptr, &error)) << hostileMessages(capture);
    ASSERT_EQ(values.GetNumValues(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(values.GetValue(i)->GetValues()[0], i + 1.0) << i;

    XQRealMinMax range;
    ASSERT_TRUE(road.reader->GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(1, -1), 0, 1, &range));
    EXPECT_EQ(range.GetMin(), 1.0);
    EXPECT_EQ(range.GetMax(), 4.0);
}

TEST(XQDataXQFxInterfaceHostile, MainDocumentsOfHugeParsingWorkAreDamagedFiles)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    // 12500 attributes on one element would cost the parser about 78 million name comparisons.
    {
        HostileRoad road(WriteHostileFixture(H_MANY_ATTRIBUTES));
        EXPECT_FALSE(road.opened);
        EXPECT_EQ(road.openError.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
        EXPECT_NE(hostileMessages(capture).find("Error parsing Xml contents"), std::string::npos);
    }
    // One attribute of 16 MiB is long, not damaged: the container opens and its main document serves every listing.
    {
        HostileRoad road(WriteHostileFixture(H_HUGE_ATTRIBUTE));
        ASSERT_TRUE(road.opened) << hostileMessages(capture);
        EXPECT_TRUE(road.metaData);
        EXPECT_EQ(road.reader->GetNumCases(), 1);
        EXPECT_EQ(hostileMessages(capture), "");
    }
}

TEST(XQDataXQFxInterfaceHostile, DamagedMainDocumentIsNoWrongPassword)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    std::vector<unsigned char> const bytes = WriteHostileFixture(H_DAMAGED_MAIN_DOCUMENT);
    {
        HostileRoad road(bytes);
        EXPECT_FALSE(road.opened);
        EXPECT_EQ(road.openError.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
        std::string const messages = hostileMessages(capture);
        EXPECT_NE(messages.find("Invalid file structure"), std::string::npos) << messages;
        EXPECT_EQ(messages.find("Incorrect password"), std::string::npos) << messages;
    }
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("damaged.xqfx");
    ASSERT_TRUE(SaveFixture(bytes, path));
    XQDataXQFxInterface reader;
    XQStringArray names;
    names.AddGrow(XQString(path.c_str()));
    XQError error;
    EXPECT_FALSE(reader.Open(names, nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    std::string const messages = hostileMessages(capture);
    EXPECT_NE(messages.find("Error accessing file."), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Incorrect password"), std::string::npos) << messages;
}

TEST(XQDataXQFxInterfaceHostile, HandedOverContainersTakeTheWholeRoad)
{
    // Containers handed over as they are, each case through the whole reader road, without and with a
    // password (the containers have none, so both open alike), counting what the road allocates. The node
    // entry that deflates to 2 GiB is refused from its declared size before anything of it is extracted; the
    // text node entry of 300 MB is read as a stream and stops at its first line that is no node (the control
    // of the right size loads); the main document with one 16 MiB attribute (the case's name) is long, not
    // damaged: both states load, and the name is read whole. A part ID below 0 fails the states and leaves
    // no part behind. An unreferenced entry of any compression opens with the rest.
    struct
    {
        char const* m_file;
        int m_statesLoaded;
        char const* m_message;
        std::wstring m_caseName;
        // The largest single allocation beyond the snapshot of the file's bytes, and all bytes allocated on
        // the road, stay below these.
        size_t m_largestBound;
        size_t m_totalBound;
    } const cases[] = {
        {"node-entry-deflating-to-2GiB.xqfx", 0, "Number of specified items (12) does not match number of items (178956970)", L"hostile",
         size_t(1) << 20, size_t(64) << 20},
        {"text-node-entry-of-300MB-for-12-nodes.xqfx", 0, "Line of more than 65536 bytes in 'Database001\\Nodes\\Nodes0001.txt'", L"hostile",
         size_t(1) << 20, size_t(64) << 20},
        {"text-node-entry-control.xqfx", 2, nullptr, L"hostile", size_t(1) << 20, size_t(64) << 20},
        {"geometry-info-part-id-below-zero.xqfx", 0, "The geometry part (Idx 1, ID -2) cannot be placed (DB ID 1)", L"hostile",
         size_t(1) << 20, size_t(64) << 20},
        {"main-document-16MiB-attribute.xqfx", 2, nullptr, std::wstring(size_t(16) << 20, L'N'), size_t(80) << 20, size_t(1) << 30},
        // An entry that nothing references (8 MiB of zeros) is never inflated, whatever its method compresses
        // it to: bzip2 takes it to a few dozen bytes.
        {"unreferenced-8MiB-zero-entry-bzip2.xqfx", 2, nullptr, L"hostile", size_t(1) << 20, size_t(64) << 20},
        {"unreferenced-8MiB-zero-entry-deflate.xqfx", 2, nullptr, L"hostile", size_t(1) << 20, size_t(64) << 20},
    };
    for (auto const& c : cases)
    {
        for (char const* password : {"", "x"})
        {
            SCOPED_TRACE(std::string(c.m_file) + " password '" + password + "'");
            std::string const path = XQReaderRoad::ReaderDataFile(c.m_file);
            ASSERT_FALSE(path.empty());
            size_t const fileBytes = xqfxtest::ReadFile(path).size();
            zrf::LogCaptureScope capture("orv.zrf.unstruct");
            xqfxtest::LargestAllocation allocations;
            // The first case as a plain open takes it, then every further case by its ID.
            XQDataXQFxInterface* reader = nullptr;
            zrf::ref<XQDatabase> database = hostileDatabase(path, password, &reader);
            XQError error;
            ASSERT_TRUE(database->Open(nullptr, &error)) << hostileMessages(capture);
            std::vector<XQReaderRoad::Outcome> roads = {XQReaderRoad::Walk(database.p())};
            EXPECT_TRUE(std::wstring(~reader->GetCurrentCaseName()) == c.m_caseName);
            int const numCases = reader->GetNumCases();
            for (int i = 1; i < numCases; ++i)
            {
                XQFxInfoCase info;
                ASSERT_TRUE(reader->GetCase(i, &info));
                auto* caseReader = new XQDataXQFxInterface;
                caseReader->SetPassword(XQString(password));
                roads.push_back(XQReaderRoad::Take(caseReader, path + "|" + std::to_string(info.m_id)));
            }
            database->Close();
            EXPECT_EQ(numCases, 1);
            for (XQReaderRoad::Outcome const& road : roads)
            {
                EXPECT_TRUE(road.m_opened);
                EXPECT_EQ(road.m_states, 2);
                EXPECT_EQ(road.m_statesLoaded, c.m_statesLoaded);
            }
            std::string const messages = hostileMessages(capture);
            if (c.m_message)
            {
                EXPECT_NE(messages.find(c.m_message), std::string::npos) << messages;
            }
            EXPECT_LT(allocations.Bytes(), fileBytes + c.m_largestBound);
            EXPECT_LT(allocations.TotalBytes(), c.m_totalBound);
        }
    }
}

TEST(XQDataXQFxInterfaceHostile, DocumentsAreBoundedByWhatTheirContainerCanHold)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    // A database descriptor padded to 64 MiB of text compresses to a few hundred kilobytes: the texts of its
    // container of 14 entries may take 128 MiB and a little, which would hold its text but not its parse; it is
    // refused before anything of it is inflated, on every machine.
    {
        std::vector<unsigned char> const bytes = WriteListingFixture(2, size_t(64) << 20);
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), size_t(1) << 20);
        xqfxtest::LargestAllocation allocations;
        HostileRoad road(bytes);
        EXPECT_FALSE(road.opened);
        EXPECT_EQ(road.openError.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
        EXPECT_LT(allocations.Bytes(), bytes.size() + (size_t(1) << 20));
        std::string const messages = hostileMessages(capture);
        EXPECT_NE(messages.find("The text of 'Database001\\Database.xml' (67109"), std::string::npos) << messages;
        // The allowance is that of what this container's entries hold (their compressed sizes vary with the
        // dates the fixture writes): 128 MiB and four times eight times what the entries store.
        std::vector<unsigned char> stored = bytes;
        xqfxtest::MemFileRef mem;
        mem.p->SetData(stored.data(), static_cast<int>(stored.size()));
        XQFxAccess access;
        ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_READ_ONLY));
        const uint64_t allowance = access.GetTextAllowance();
        EXPECT_GT(allowance, uint64_t(128) << 20);
        EXPECT_LE(allowance, (uint64_t(128) << 20) + 32 * bytes.size());
        EXPECT_NE(messages.find("of the " + std::to_string(allowance) +
                                " bytes that the documents of a container of 14 entries can need together"),
                  std::string::npos)
            << messages;
    }
    // Real documents of every length open on the machine at hand: a description of 4 MiB, and lists of 40,000
    // states in the state list, the geometry and the result (18 MB of text in a container of 14 entries, read in
    // slices), each state listed in order and loading.
    for (auto const& [numStates, description] : {std::pair<int, size_t>(2, size_t(4) << 20), std::pair<int, size_t>(40000, 0)})
    {
        SCOPED_TRACE(numStates);
        HostileRoad road(WriteListingFixture(numStates, description));
        ASSERT_TRUE(road.metaData) << hostileMessages(capture);
        XQDatabaseMetaData const* meta = road.database->GetMetaData();
        ASSERT_EQ(meta->m_stateInfos.GetSize(), numStates);
        for (int i = 0; i < numStates; ++i)
        {
            ASSERT_EQ(meta->m_stateInfos[i]->m_id, i + 1);
            ASSERT_TRUE(std::wstring(~meta->m_stateInfos[i]->m_name) == L"Step " + std::to_wstring(i + 1)) << i;
        }
        XQResultIDArray scalars;
        scalars.AddGrow(XQResultID(1, -1));
        XQStateSpec request;
        request.m_pScalarResultIDs = &scalars;
        for (int s : {1, numStates})
        {
            XQError error;
            EXPECT_TRUE(road.database->AddState(s, request, false, nullptr, &error)) << s << hostileMessages(capture);
        }
        EXPECT_EQ(hostileMessages(capture), "");
    }
}

TEST(XQDataXQFxInterfaceHostile, DocumentsOfAContainerShareOneTextAllowance)
{
    // Each of the 18 documents is padded with 16 MB of spaces: each alone would fit what a container's free
    // text may take, together they are 288 MB of text in 289 KB.
    std::string const path = XQReaderRoad::ReaderDataFile("documents-padded-to-16MB.xqfx");
    ASSERT_FALSE(path.empty());
    // The allowance of what its 29 entries hold (289 KB, with a password or without): the first document (the main
    // one) takes most of it, the next is refused before it is inflated, and the container is refused with its reason.
    for (char const* password : {"", "x"})
    {
        SCOPED_TRACE(std::string("password '") + password + "'");
        zrf::LogCaptureScope capture("orv.zrf.unstruct");
        xqfxtest::LargestAllocation allocations;
        zrf::ref<XQDatabase> database = hostileDatabase(path, password);
        XQError error;
        EXPECT_FALSE(database->Open(nullptr, &error));
        EXPECT_EQ(error.GetError(), XQError::XQ_ERR_READ);
        std::string const messages = hostileMessages(capture);
        EXPECT_NE(messages.find("bytes once parsed) is longer than the"), std::string::npos) << messages;
        EXPECT_NE(messages.find("of the 143315776 bytes that the documents of a container of 29 entries can need together"),
                  std::string::npos)
            << messages;
        database->Close();
        // The main document's text and its parse, once (about 48 MB in all): not a document per request, nor
        // all 18 of them.
        EXPECT_LT(allocations.TotalBytes(), size_t(64) << 20);
    }
}

TEST(XQDataXQFxInterfaceHostile, EachEntryIsInflatedAndParsedOncePerOpen)
{
    // The whole road through one reader: every document of the container is inflated and parsed once
    // however often its block is loaded; an entry that nothing references is never inflated.
    for (char const* file : {"text-node-entry-control.xqfx", "unreferenced-8MiB-zero-entry-bzip2.xqfx"})
    {
        SCOPED_TRACE(file);
        std::string const path = XQReaderRoad::ReaderDataFile(file);
        ASSERT_FALSE(path.empty());
        zrf::LogCaptureScope capture("orv.zrf.unstruct");
        XQDataXQFxInterface* reader = nullptr;
        zrf::ref<XQDatabase> database = hostileDatabase(path, "", &reader);
        XQError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << hostileMessages(capture);
        XQReaderRoad::Outcome const road = XQReaderRoad::Walk(database.p());
        EXPECT_EQ(road.m_statesLoaded, 2);
        XQFxAccess* access = reader->GetAccess();
        XQStringArray names;
        ASSERT_TRUE(access->FindFiles(XQString(), true, &names));
        ASSERT_GE(names.GetNumItems(), 29);
        int documents = 0;
        for (int i = 0; i < names.GetNumItems(); ++i)
        {
            std::wstring const name(~names[i]);
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            XQFxAccess::EntryReads const reads = access->GetEntryReads(names[i]);
            // Data entries are read again for each state that needs them; documents are kept.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, L".xml") == 0)
            {
                documents += reads.inflations;
                EXPECT_LE(reads.inflations, 1);
                EXPECT_LE(reads.parses, 1);
            }
            if (name == L"Database001/Padding.dat") EXPECT_EQ(reads.inflations, 0);
        }
        // Every document but the case's own, which no step of the road asks for.
        EXPECT_EQ(documents, 17);
        // A text parsed whole is let go once parsed, its document kept and charged; only listings read as they
        // are keep their texts.
        uint64_t charged = 0, unparsed = 0;
        for (int i = 0; i < names.GetNumItems(); ++i)
        {
            XQFxAccess::EntryReads const reads = access->GetEntryReads(names[i]);
            charged += access->GetTextCharge(names[i]);
            uint64_t numBytes = 0;
            if (reads.inflations && !reads.parses && access->GetTextCharge(names[i]) && access->GetEntrySize(names[i], &numBytes))
                unparsed += numBytes;
        }
        EXPECT_EQ(access->GetTextSpent(), charged);
        EXPECT_EQ(access->GetTextHeld(), unparsed);
        EXPECT_LE(access->GetTextSpent(), access->GetTextAllowance());
        database->Close();
    }
}

TEST(XQDataXQFxInterfaceHostile, NodeEntryIsInflatedOncePerLoad)
{
    // A state with a nodal result needs the nodes for its geometry and for the number of values its result may
    // hold: the node entry is inflated once for both.
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    HostileRoad road(WriteListingFixture(3));
    ASSERT_TRUE(road.metaData) << hostileMessages(capture);
    XQFxAccess* access = road.reader->GetAccess();
    XQStringArray names;
    ASSERT_TRUE(access->FindFiles(XQString(), true, &names));
    XQString nodes;
    for (int i = 0; i < names.GetNumItems(); ++i)
    {
        std::wstring const name(~names[i]);
        if (name.find(L"Nodes/Nodes") != std::wstring::npos && name.compare(name.size() - 4, 4, L".dat") == 0) nodes = names[i];
    }
    ASSERT_FALSE(nodes.IsEmpty());
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    XQStateSpec request;
    request.m_pScalarResultIDs = &scalars;
    int const before = access->GetEntryReads(nodes).inflations;
    XQError error;
    ASSERT_TRUE(road.database->AddState(1, request, false, nullptr, &error)) << hostileMessages(capture);
    EXPECT_EQ(access->GetEntryReads(nodes).inflations - before, 1);
    EXPECT_EQ(hostileMessages(capture), "");
    // Every state with every result, the geometry kept: the nodes are not read again.
    XQReaderRoad::Outcome const walked = XQReaderRoad::Walk(road.database.p());
    EXPECT_EQ(walked.m_statesLoaded, 3);
    EXPECT_EQ(access->GetEntryReads(nodes).inflations - before, 1);
}

TEST(XQDataXQFxInterfaceHostile, ListingsWrittenOtherwiseAreReadWhole)
{
    // A long result listing read in slices of whole states: an element after the states (a text that only
    // the first slice's root could hold) makes the listing read whole, so nothing of it is lost.
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    std::vector<unsigned char> const listing = WriteListingFixture(30000);
    std::string const name = "Database001/Results/Results0001.xml";
    std::string text = xqfxtest::ContainerEntryText(listing, name);
    size_t const close = text.rfind("</Results>");
    ASSERT_NE(close, std::string::npos);
    ASSERT_GT(text.size(), size_t(1) << 20);
    text.insert(close, "\t<Attribute Name=\"Unit\" Value=\"MPa\" />\n");
    HostileRoad road(xqfxtest::ContainerWithEntryText(listing, name, text));
    ASSERT_TRUE(road.metaData) << hostileMessages(capture);
    XQDatabaseMetaData const* meta = road.database->GetMetaData();
    ASSERT_EQ(meta->m_scalarInfos.GetSize(), 1);
    EXPECT_TRUE(meta->m_scalarInfos[0]->GetAttributeValue(XQString(L"Unit")) == XQString(L"MPa"));
    EXPECT_EQ(meta->m_stateInfos.GetSize(), 30000);
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    XQStateSpec request;
    request.m_pScalarResultIDs = &scalars;
    XQError error;
    EXPECT_TRUE(road.database->AddState(30000, request, false, nullptr, &error)) << hostileMessages(capture);
    EXPECT_EQ(hostileMessages(capture), "");
}

namespace {

// A state request of everything the metadata lists: every scalar (stored and derived, each section of a sectioned
// one), vector, tensor, displacement, visibility, element result and transformation.
struct WholeStateRequest
{
    explicit WholeStateRequest(XQDatabaseMetaData const& meta)
    {
        for (int i = 0; i < meta.m_scalarInfos.GetSize(); ++i)
        {
            XQDataResultInfo const* info = meta.m_scalarInfos[i];
            if (info->m_sectionIDs.GetNumItems() == 0) scalars.AddGrow(XQResultID(info->m_id, -1));
            for (int k = 0; k < info->m_sectionIDs.GetNumItems(); ++k) scalars.AddGrow(XQResultID(info->m_id, info->m_sectionIDs[k]));
        }
        for (int i = 0; i < meta.m_vectorInfos.GetSize(); ++i) vectors.AddGrow(XQResultID(meta.m_vectorInfos[i]->m_id, -1));
        for (int i = 0; i < meta.m_tensorInfos.GetSize(); ++i) tensors.AddGrow(XQResultID(meta.m_tensorInfos[i]->m_id, -1));
        for (int i = 0; i < meta.m_elementResultInfos.GetSize(); ++i) elementResults.AddGrow(XQResultID(meta.m_elementResultInfos[i]->m_id, -1));
        for (int i = 0; i < meta.m_displacementInfos.GetSize(); ++i) displacements.AddGrow(meta.m_displacementInfos[i]->m_id);
        for (int i = 0; i < meta.m_visibilityInfos.GetSize(); ++i) visibility.AddGrow(meta.m_visibilityInfos[i]->m_id);
        for (int i = 0; i < meta.m_transformationInfos.GetSize(); ++i) transformations.AddGrow(meta.m_transformationInfos[i]->m_id);
        spec.m_pScalarResultIDs = &scalars;
        spec.m_pVectorResultIDs = &vectors;
        spec.m_pTensorResultIDs = &tensors;
        spec.m_pElementResultIDs = &elementResults;
        spec.m_pDisplacementResultIDs = &displacements;
        spec.m_pVisibilityResultIDs = &visibility;
        spec.m_pTransformationResultIDs = &transformations;
    }
    WholeStateRequest(WholeStateRequest const&) = delete;
    WholeStateRequest& operator=(WholeStateRequest const&) = delete;

    XQResultIDArray scalars, vectors, tensors, elementResults;
    XQIntArray displacements, visibility, transformations;
    XQStateSpec spec;
};

// How often each entry of the container has been inflated so far.
std::map<std::wstring, int> inflationsByEntry(XQFxAccess* access)
{
    std::map<std::wstring, int> inflations;
    XQStringArray names;
    if (!access->FindFiles(XQString(), true, &names)) return inflations;
    for (int i = 0; i < names.GetNumItems(); ++i) inflations[std::wstring(~names[i])] = access->GetEntryReads(names[i]).inflations;
    return inflations;
}

bool isDocumentName(std::wstring const& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, L".xml") == 0;
}

} // namespace

TEST(XQDataXQFxInterfaceHostile, EveryEntryIsInflatedAtMostOncePerLoad)
{
    // The reader's fixture with every result it lists, stored and derived: a derived result reads the values of
    // its base, a values block is bounded by the nodes or elements it maps to, the geometry reads both. However
    // many of them need an entry, one state load inflates it once.
    for (bool ascii : {false, true})
    {
        SCOPED_TRACE(ascii ? "text data entries" : "binary data entries");
        zrf::LogCaptureScope capture("orv.zrf.unstruct");
        FixtureOptions options;
        options.ascii = ascii;
        HostileRoad road(WriteFixtureA(options));
        ASSERT_TRUE(road.metaData) << hostileMessages(capture);
        XQDatabaseMetaData const* meta = road.database->GetMetaData();
        ASSERT_GT(meta->m_tensorInfos.GetSize(), 0);
        ASSERT_GT(meta->m_vectorInfos.GetSize(), 0);
        WholeStateRequest const request(*meta);
        // The derived results are requested too: the tensor's ten scalars and three vectors, the vector's
        // components, the displacements' components.
        ASSERT_GT(request.scalars.GetNumItems(), 20);
        XQFxAccess* access = road.reader->GetAccess();
        std::map<std::wstring, int> before = inflationsByEntry(access);
        for (int s = 0; s < meta->m_stateInfos.GetSize(); ++s)
        {
            int const stateID = meta->m_stateInfos[s]->m_id;
            SCOPED_TRACE(stateID);
            XQError error;
            ASSERT_TRUE(road.database->AddState(stateID, request.spec, false, nullptr, &error)) << hostileMessages(capture);
            EXPECT_EQ(hostileMessages(capture), "");
            std::map<std::wstring, int> const after = inflationsByEntry(access);
            int dataEntries = 0;
            for (auto const& entry : after)
            {
                int const inflated = entry.second - before[entry.first];
                EXPECT_LE(inflated, 1) << std::string(entry.first.begin(), entry.first.end());
                if (inflated > 0 && !isDocumentName(entry.first)) ++dataEntries;
            }
            // The scene: the first load reads the nodes, elements and values of every kind (about 30 entries).
            if (s == 0) EXPECT_GE(dataEntries, 20);
            before = after;
            // What the load kept for itself it let go at its end: nothing is held from one load to the next.
            XQFxDatabase* db = road.reader->GetDatabase();
            for (int i = 0; i < db->GetNumBlocks(XQFX_BLOCK_RESULT_VALUES); ++i)
                EXPECT_FALSE(db->GetBlockByIndex(XQFX_BLOCK_RESULT_VALUES, i)->IsLoaded()) << i;
        }
    }
}

TEST(XQDataXQFxInterfaceHostile, ValuesKeptForALoadAreBoundedByEachMappingTheyAreTakenFor)
{
    // A second vector result lays the values block of fixture A's vector (ten per-node vectors of state 1) per
    // element onto the two shells: it lists more items than that block holds, refused whether or not the load
    // has kept the block for the per-node result before.
    FixtureOptions options;
    options.extra = [](XQFxDatabase* db, XQFxAccess*) {
        zrf::ref<XQFxResultBlock> block(new XQFxResultBlock(db, 50));
        block->SetName("Velocity per element");
        block->SetResultType(XQ_RESTYPE_VECTOR);
        block->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
        block->SetResultID(XQResultID(2, -1));
        auto* state = new XQFxResultState(1);
        state->m_valueBlockIDs.AddGrow(610);
        return block->AddState(state) && block->WriteBlock();
    };
    std::vector<unsigned char> const bytes = WriteFixtureA(options);
    for (bool perNodeFirst : {false, true})
    {
        SCOPED_TRACE(perNodeFirst ? "the per-node result kept before" : "alone");
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        FixtureReader reader(bytes, A_CASE_ID);
        ASSERT_TRUE(reader.opened());
        reader->EnableResultCaching(true);
        XQFEMResultSpec spec;
        spec.m_stateID = 1;
        zrf::ref<XQDataVectorResult> vectors(new XQDataVectorResult());
        if (perNodeFirst)
        {
            spec.m_resultID = 1;
            ASSERT_TRUE(reader->GetVector(spec, vectors.p(), nullptr, nullptr)) << hostileMessages(capture);
        }
        spec.m_resultID = 2;
        XQError error;
        EXPECT_FALSE(reader->GetVector(spec, vectors.p(), nullptr, &error));
        EXPECT_EQ(error.GetError(), XQError::XQ_ERR_READ);
        std::string const messages = hostileMessages(capture);
        EXPECT_NE(messages.find("Result values block (block ID 610) lists 10 items, more than block 1 holds (2)"), std::string::npos)
            << messages;
        reader->EnableResultCaching(false);
    }
}
