/*
 * Checks the state info and geometry info blocks of a container database by writing them,
 * reopening the database and reading them back. Input comes either from the block classes
 * themselves or from XML documents built by hand, which supply absent attributes, indices out of
 * range and megabyte-long texts. Writing has to be finished before Reopen, and a block fetched
 * with GetBlockByID is read with ReadBlock before its records are looked at. Two tests measure the
 * peak heap use of ReadBlock against a control block that carries the same long text in an
 * attribute nobody reads.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// Joins the captured messages, one to a line, and empties the capture, so the next call gives only
// what was logged in between. A call whose result is dropped serves to discard earlier messages.
std::string infoTestMessages(zrf::LogCaptureScope& capture)
{
    std::string out;
    for (zrf::String const& m : capture.messages()) out += m.toUtf8String() + "\n";
    capture.capture()->clear();
    return out;
}

// The tuple is read by position: the first flag sets the writer's ascii option, the second gives
// the database a password.
class XQFxInfoRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool>>
{
};

} // namespace

TEST_P(XQFxInfoRoundTripTest, StateAndGeometryInfo)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) options.password = "infos";
    DatabaseWriter writer(options);
    {
        // The writing blocks stand in an inner scope, so they are gone before the writer is asked
        // to reopen the database.
        XQFxStateInfoBlock states(writer.Writer(), 1);
        // The block is a reference-counted object on the stack. The reference taken here keeps its
        // count above zero when a counted reference to it is taken and dropped elsewhere.
        states.addRef();
        // The records are made with new and not deleted here; after AddStateInfo the test leaves
        // them to the block.
        auto* first = new XQFxStateInfo;
        // Each field gets a value other than the one read for an absent attribute, so a field lost
        // on the way shows up. For instance m_polygonModel is read as true when absent and is
        // therefore set to false here, and m_parentID is 9 rather than -1.
        first->m_stateID = 4;
        first->m_name = "Step 1";
        first->m_refValue = 0.5f;
        first->m_refType = XQFEM_REFTYPE_FREQUENCY;
        first->m_parentID = 9;
        first->m_group = true;
        first->m_polygonModel = false;
        first->m_visiblePartsOnly = true;
        first->m_firstOrderNodesOnly = true;
        first->m_visibleSetIDs.AddGrow(3);
        first->m_visibleSetIDs.AddGrow(5);
        first->m_partFlags.AddGrow(7);
        states.AddStateInfo(first);
        auto* unknown = new XQFxStateInfo;
        unknown->m_stateID = 5;
        // The cast makes a type value that has no text key of its own: 8 is written as a word that
        // the reader maps to XQFEM_REFTYPE_OTHER, so the number itself does not survive the round
        // trip.
        unknown->m_refType = static_cast<XQFEMReferenceType>(8);
        states.AddStateInfo(unknown);
        auto* repeated = new XQFxStateInfo;
        // Uses ID 4 a second time. The block keeps both records, which is why three states are
        // expected after reading.
        repeated->m_stateID = 4;
        repeated->m_name = "Again";
        states.AddStateInfo(repeated);
        ASSERT_TRUE(states.WriteBlock());

        XQFxGeometryInfoBlock geometries(writer.Writer(), 1);
        geometries.addRef();
        // Three geometries are announced but only 0 and 2 are filled. Index 1 has to come back as
        // an empty info, and index 2 must not move down into the gap.
        geometries.SetGeometryCountPerState(3);
        XQFxGeometryInfo info;
        info.AddPartInfo(10, -1, "Body", false);
        info.AddPartInfo(XQFxPartInfo(11, 10, "Load", true));
        geometries.SetGeometryInfo(0, info);
        // This info is created with one part slot that is then filled by index, the other way to
        // build an info beside appending with AddPartInfo.
        XQFxGeometryInfo other(1);
        other.SetPartInfo(0, XQFxPartInfo(20, 2, "Second", false));
        geometries.SetGeometryInfo(2, other);
        ASSERT_TRUE(geometries.WriteBlock());
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    // The cast relies on the block type constant in the same call: it has to be the one that
    // belongs to the class named in the cast.
    auto* states = static_cast<XQFxStateInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_STATE_INFO, 1));
    ASSERT_TRUE(states && states->ReadBlock());
    ASSERT_EQ(states->GetNumStates(), 3);
    XQFxStateInfo const* first = states->GetStateInfoByID(4);
    // Compares pointers, not contents: two records have ID 4, and the lookup must give the one
    // added first, at index 0.
    ASSERT_EQ(first, states->GetStateInfo(0));
    EXPECT_EQ(first->m_name, XQString("Step 1"));
    EXPECT_FLOAT_EQ(first->m_refValue, 0.5f);
    EXPECT_EQ(first->m_refType, XQFEM_REFTYPE_FREQUENCY);
    EXPECT_EQ(first->m_parentID, 9);
    EXPECT_TRUE(first->m_group);
    EXPECT_FALSE(first->m_polygonModel);
    EXPECT_TRUE(first->m_visiblePartsOnly);
    EXPECT_TRUE(first->m_firstOrderNodesOnly);
    ASSERT_EQ(first->m_visibleSetIDs.GetNumItems(), 2);
    EXPECT_EQ(first->m_visibleSetIDs[1], 5);
    ASSERT_EQ(first->m_partFlags.GetNumItems(), 1);
    EXPECT_EQ(first->m_partFlags[0], 7);
    XQFxStateInfo const* unknown = states->GetStateInfoByID(5);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->m_refType, XQFEM_REFTYPE_OTHER);
    // No reference value or polygon flag was set on this record, so these are the values that an
    // untouched record has after the round trip.
    EXPECT_EQ(unknown->m_refValue, FLT_MAX);
    EXPECT_TRUE(unknown->m_polygonModel);
    EXPECT_EQ(states->GetStateInfoByID(6), nullptr);
    // Freeing drops the records, so the pointers first and unknown must not be used from here on.
    // Reading again has to bring back the same three states, neither adding to old ones nor being
    // skipped as already done.
    states->FreeBlock();
    EXPECT_EQ(states->GetNumStates(), 0);
    ASSERT_TRUE(states->ReadBlock());
    EXPECT_EQ(states->GetNumStates(), 3);

    auto* geometries = static_cast<XQFxGeometryInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY_INFO, 1));
    ASSERT_TRUE(geometries && geometries->ReadBlock());
    ASSERT_EQ(geometries->GetGeometryCountPerState(), 3);
    XQFxGeometryInfo info = geometries->GetGeometryInfo(0);
    ASSERT_EQ(info.GetNumPartInfos(), 2);
    EXPECT_EQ(info.GetPartInfo(1).m_partID, 11);
    EXPECT_EQ(info.GetPartInfo(1).m_parentPartID, 10);
    EXPECT_EQ(info.GetPartInfo(1).m_partName, XQString("Load"));
    EXPECT_TRUE(info.GetPartInfo(1).m_boundaryCondition);
    EXPECT_FALSE(info.GetPartInfo(0).m_boundaryCondition);
    EXPECT_EQ(geometries->GetGeometryInfo(1).GetNumPartInfos(), 0);
    ASSERT_EQ(geometries->GetGeometryInfo(2).GetNumPartInfos(), 1);
    EXPECT_EQ(geometries->GetGeometryInfo(2).GetPartInfo(0).m_partName, XQString("Second"));
    geometries->FreeBlock();
    EXPECT_EQ(geometries->GetGeometryCountPerState(), 0);

    // Attribute order of a part as written.
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    // Reads the document by its path inside the database instead of through the block class,
    // because the order of attributes can only be seen in the text.
    ASSERT_TRUE(reader->ReadXmlFile("GeometryInfo\\GeometryInfo0001.xml", doc.p()));
    const std::string path = testing::TempDir() + "xqfx_geometry_info.xml";
    ASSERT_TRUE(doc->saveFile(zrf::String::fromUtf8(path.c_str())));
    std::ifstream in(path);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    const size_t partAt = text.find("<Part ");
    ASSERT_NE(partAt, std::string::npos) << text;
    // The text "PartID=" also occurs inside "ParentPartID=". If the parent came first, the first
    // search would hit six characters after the second one and the comparison would fail, as it
    // should. A missing ParentPartID or PartName gives npos, the largest size_t, which cannot be
    // less than its successor.
    const size_t positions[] = {text.find("PartID=", partAt), text.find("ParentPartID=", partAt), text.find("PartName=", partAt),
                                text.find("BoundaryCondition=", partAt)};
    for (int i = 1; i < 4; ++i) EXPECT_LT(positions[i - 1], positions[i]) << text;
    // An unknown reference type is written "Unknown".
    ASSERT_TRUE(reader->ReadXmlFile("StateInfo\\StateInfo0001.xml", doc.p()));
    // States are written in the order in which they were added, so the second State element is the
    // record with ID 5.
    zrf::XmlElement const* second = doc->getRootElement("StateInfo")->firstChildElement("State")->nextSiblingElement("State");
    EXPECT_EQ(second->getAttributeString("RefType", "").toUtf8String(), "Unknown");
}

// Two Bool generators combined give four runs: ascii off and on, each without and with a password.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxInfoRoundTripTest, testing::Combine(testing::Bool(), testing::Bool()));

TEST(XQFxStateInfoBlockTest, DefaultsOfMissingAttributes)
{
    DatabaseWriter writer;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement("StateInfo", 2, XQString(XQFX_NAMESPACE_URI));
    // A null entry leaves the attribute out. The others show that a key matches whatever its case,
    // as "LOADCASE" does, but not with a space inside, as in "load case", which is read as other.
    const char* refTypes[] = {nullptr, "loadcase", "LOADCASE", "load case", "time", "Other"};
    for (const char* refType : refTypes)
    {
        zrf::XmlElement* state = root->addChildElement("State");
        if (refType) state->setAttributeString("RefType", refType);
    }
    ASSERT_TRUE(writer.Writer()->WriteBlock("StateInfo", 2, "StateInfo\\StateInfo0002.xml", *doc, true));
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* states = static_cast<XQFxStateInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_STATE_INFO, 2));
    ASSERT_TRUE(states && states->ReadBlock());
    ASSERT_EQ(states->GetNumStates(), 6);
    const XQFEMReferenceType expected[] = {XQFEM_REFTYPE_OTHER, XQFEM_REFTYPE_LOADCASE, XQFEM_REFTYPE_LOADCASE,
                                           XQFEM_REFTYPE_OTHER, XQFEM_REFTYPE_TIME, XQFEM_REFTYPE_OTHER};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(states->GetStateInfo(i)->m_refType, expected[i]) << i;
    // The State element without attributes. Its type came back as other above although a new
    // record starts as time, so the reader does not simply keep what the constructor set.
    XQFxStateInfo const* bare = states->GetStateInfo(0);
    EXPECT_EQ(bare->m_stateID, -1);
    EXPECT_TRUE(bare->m_name.IsEmpty());
    EXPECT_EQ(bare->m_refValue, FLT_MAX);
    EXPECT_EQ(bare->m_parentID, -1);
    EXPECT_FALSE(bare->m_group);
    EXPECT_TRUE(bare->m_polygonModel);
    EXPECT_FALSE(bare->m_visiblePartsOnly);
    EXPECT_FALSE(bare->m_firstOrderNodesOnly);
    EXPECT_EQ(bare->m_visibleSetIDs.GetNumItems(), 0);
    EXPECT_EQ(bare->m_partFlags.GetNumItems(), 0);
    // A new record is of type time.
    EXPECT_EQ(XQFxStateInfo().m_refType, XQFEM_REFTYPE_TIME);
}

// A reference type is one of a few short keys: a long text is no key, read as other without being decoded,
// whether or not it begins with a key. The control holds the same long text in an attribute the reader does not
// read, so that the document's own cost is the same on each side.
TEST(XQFxStateInfoBlockTest, ALongReferenceTypeIsNotDecoded)
{
    // 1 << 20 characters are a megabyte of text, far above the 64 KB of difference allowed below,
    // so even one decoded copy would be noticed.
    const std::string longText(std::size_t(1) << 20, 'T');
    DatabaseWriter writer;
    for (int id : {1, 2, 3})
    {
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("StateInfo", id, XQString(XQFX_NAMESPACE_URI));
        zrf::XmlElement* state = root->addChildElement("State");
        state->setAttributeInt("ID", 1);
        // Block 1 is the control with a real key, block 2 holds the long text alone, and block 3
        // puts the key "Time" in front of it. The temporary string joined for block 3 lives until
        // the call has returned, so its c_str() stays valid for the call.
        state->setAttributeString("RefType", id == 1 ? "frequency" : id == 2 ? longText.c_str() : ("Time" + longText).c_str());
        if (id == 1) state->setAttributeString("Note", longText.c_str());
        const std::string file = "StateInfo\\StateInfo" + std::to_string(id) + ".xml";
        ASSERT_TRUE(writer.Writer()->WriteBlock("StateInfo", id, file.c_str(), *doc, true));
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    int64_t peak[3] = {};
    for (int id : {1, 2, 3})
    {
        SCOPED_TRACE(id);
        auto* states = static_cast<XQFxStateInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_STATE_INFO, id));
        ASSERT_TRUE(states);
        // Opened after the block is fetched and asked right after ReadBlock, so that neither the
        // lookup nor the checks below count towards the peak.
        XQHeapCounter::Scope held;
        ASSERT_TRUE(states->ReadBlock());
        peak[id - 1] = held.PeakBytes();
        ASSERT_EQ(states->GetNumStates(), 1);
        EXPECT_EQ(states->GetStateInfo(0)->m_refType, id == 1 ? XQFEM_REFTYPE_FREQUENCY : XQFEM_REFTYPE_OTHER);
    }
    for (int id : {2, 3}) EXPECT_LE(peak[id - 1] - peak[0], int64_t(64) << 10) << peak[0] << " " << peak[id - 1];
}

TEST(XQFxGeometryInfoBlockTest, CountsAndIndices)
{
    struct Case
    {
        const char* name;
        int count; // -2: attribute absent
        std::vector<int> indices;
        bool ok;
        // Text that the log has to contain when ok is false; it is not looked at for a case that
        // reads well.
        const char* message;
    };
    const Case cases[] = {
        {"absent count", -2, {}, false, "GeometryInfo::GeometryCountPerState invalid"},
        {"negative count", -1, {}, false, "GeometryInfo::GeometryCountPerState invalid"},
        // More indices than the text could hold a "Geometry" element for.
        {"count beyond the text", 70000, {}, false, "GeometryInfo::GeometryCountPerState invalid"},
        {"largest count", 2147483647, {}, false, "GeometryInfo::GeometryCountPerState invalid"},
        {"zero count", 0, {}, true, ""},
        {"index equal to count", 2, {2}, false, "GeometryInfo::Geometry::Index invalid"},
        {"negative index", 2, {-1}, false, "GeometryInfo::Geometry::Index invalid"},
        {"only index 1", 2, {1}, true, ""},
    };
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    // The cases are stored under ids counted from 1, so the case at position n in the table is
    // block n + 1. The zero count, at position 4, is block 5, and the case with only index 1, at
    // position 7, is block 8; both are fetched by these ids after the loop and change when a case
    // is inserted.
    int id = 1;
    for (Case const& c : cases)
    {
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("GeometryInfo", id, XQString(XQFX_NAMESPACE_URI));
        if (c.count != -2) root->setAttributeInt("GeometryCountPerState", c.count);
        for (int index : c.indices)
        {
            zrf::XmlElement* geometry = root->addChildElement("Geometry");
            geometry->setAttributeInt("Index", index);
            geometry->addChildElement("Part")->setAttributeString("PartName", "P");
        }
        ASSERT_TRUE(writer.Writer()->WriteBlock("GeometryInfo", id, XQString::MakeForm("GeometryInfo\\G%d.xml", id), *doc, true));
        ++id;
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    // Drops what was logged while writing and reopening, so that the first case is judged by its
    // own messages.
    infoTestMessages(capture);
    id = 1;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* block = static_cast<XQFxGeometryInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY_INFO, id++));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->ReadBlock(), c.ok);
        // A refused block must not count as loaded, not even with part of its content.
        EXPECT_EQ(block->IsLoaded(), c.ok);
        const std::string messages = infoTestMessages(capture);
        if (!c.ok)
        {
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        }
    }
    auto* zero = static_cast<XQFxGeometryInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY_INFO, 5));
    EXPECT_EQ(zero->GetGeometryCountPerState(), 0);
    auto* sparse = static_cast<XQFxGeometryInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY_INFO, 8));
    // Both indices exist although the document has an element only for index 1; index 0 is an
    // empty info.
    ASSERT_EQ(sparse->GetGeometryCountPerState(), 2);
    EXPECT_EQ(sparse->GetGeometryInfo(0).GetNumPartInfos(), 0);
    ASSERT_EQ(sparse->GetGeometryInfo(1).GetNumPartInfos(), 1);
    XQFxPartInfo part = sparse->GetGeometryInfo(1).GetPartInfo(0);
    // The Part element was given nothing but a name, so these are the values for absent
    // attributes.
    EXPECT_EQ(part.m_partID, -1);
    EXPECT_EQ(part.m_parentPartID, -1);
    EXPECT_FALSE(part.m_boundaryCondition);

    // Shrinking keeps the first infos.
    XQFxGeometryInfoBlock block(nullptr, 1);
    block.SetGeometryCountPerState(3);
    for (int i = 0; i < 3; ++i)
    {
        XQFxGeometryInfo info;
        // The part ID repeats the geometry index, so the check after shrinking can tell which info
        // stands at index 1.
        info.AddPartInfo(i, -1, "", false);
        block.SetGeometryInfo(i, info);
    }
    block.SetGeometryCountPerState(2);
    ASSERT_EQ(block.GetGeometryCountPerState(), 2);
    EXPECT_EQ(block.GetGeometryInfo(1).GetPartInfo(0).m_partID, 1);
}

// A part name from a file is decoded once, into the part info that keeps it. The control holds the same long text in
// an attribute the reader does not read, so that the document's own cost is the same on both sides.
TEST(XQFxGeometryInfoBlockTest, ALongPartNameIsDecodedOnceIntoItsPartInfo)
{
    const std::string longText(std::size_t(1) << 20, 'n');
    DatabaseWriter writer;
    for (int id : {1, 2})
    {
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("GeometryInfo", id, XQString(XQFX_NAMESPACE_URI));
        root->setAttributeInt("GeometryCountPerState", 1);
        zrf::XmlElement* geometry = root->addChildElement("Geometry");
        geometry->setAttributeInt("Index", 0);
        zrf::XmlElement* part = geometry->addChildElement("Part");
        part->setAttributeInt("PartID", 10);
        // Block 1 is the control: a short name here and the long text in the unread attribute
        // below. Block 2 has the long text as its name, so both documents carry it once.
        part->setAttributeString("PartName", id == 1 ? "Body" : longText.c_str());
        if (id == 1) part->setAttributeString("Note", longText.c_str());
        const std::string file = "GeometryInfo\\GeometryInfo" + std::to_string(id) + ".xml";
        ASSERT_TRUE(writer.Writer()->WriteBlock("GeometryInfo", id, file.c_str(), *doc, true));
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    int64_t peak[2] = {};
    for (int id : {1, 2})
    {
        auto* geometries = static_cast<XQFxGeometryInfoBlock*>(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY_INFO, id));
        ASSERT_TRUE(geometries);
        // Measures ReadBlock alone; the copies of infos and names made by the checks afterwards
        // come too late to count.
        XQHeapCounter::Scope held;
        ASSERT_TRUE(geometries->ReadBlock());
        peak[id - 1] = held.PeakBytes();
        ASSERT_EQ(geometries->GetGeometryInfo(0).GetNumPartInfos(), 1);
        EXPECT_EQ(geometries->GetGeometryInfo(0).GetPartInfo(0).m_partName.Length(), id == 1 ? 4 : static_cast<int>(longText.size()));
    }
    // The name decoded once: the buffer it is decoded into and the string that keeps it, and the allocator's
    // rounding.
    const int64_t wide = static_cast<int64_t>(longText.size() * sizeof(wchar_t));
    // With a wchar_t of 4 bytes, wide is 4 MB and the limit 8 MB and 64 KB; with 2 bytes it is
    // half of that plus the same 64 KB. A third copy of the name alive at the same time would add
    // another wide and exceed the limit.
    EXPECT_LE(peak[1] - peak[0], 2 * wide + (int64_t(64) << 10)) << peak[0] << " " << peak[1];
}
