// Long listings (state list, geometry, result states) are read in slices from the parser's own elements: the
// records equal those of the same text read whole, an attribute reads as the framework's getters read it, and a
// slice holding a state nested too deeply is refused as the whole text would be.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kListedStates = 12000;
// A state whose set list alone holds more openings than a slice may: it is parsed in a slice of its own.
constexpr int kLongState = 100;

char const* const kStateInfoEntry = "Database001/StateInfo/StateInfo0001.xml";
char const* const kGeometryEntry = "Database001/Geometry/Geometry0001.xml";
char const* const kResultEntry = "Database001/Results/Results0001.xml";

XQString listingName(int i)
{
    switch (i % 5)
    {
    case 0: return XQString(zrf::String::fromUtf8("Step " + std::to_string(i)));
    case 1: return XQString(zrf::String::fromUtf8("Zustand \xC3\x84 <&> \"q\" " + std::to_string(i)));
    case 2: return XQString(zrf::String());
    case 3: return XQString(zrf::String::fromUtf8("Tab\tand  spaces  "));
    default: return XQString(zrf::String::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC " + std::to_string(i)));
    }
}

// A container of one database whose state list, geometry and result list kListedStates states with values of
// every kind, as the writers write them (long enough to be read in slices).
std::vector<unsigned char> writeListingContainer()
{
    xqfxtest::DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    zrf::ref<XQFxStateInfoBlock> states(new XQFxStateInfoBlock(db, 1));
    zrf::ref<XQFxGeometryBlock> geometry(new XQFxGeometryBlock(db, 1));
    geometry->SetGeometryCountPerState(2);
    zrf::ref<XQFxResultBlock> result(new XQFxResultBlock(db, 1));
    result->SetName(XQString(zrf::String::fromUtf8("Stress \xC3\xBC")));
    result->SetResultType(XQ_RESTYPE_VECTOR);
    result->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    result->SetResultID(XQResultID(3, 2));
    result->SetStrainType(XQ_STRAIN_ENGINEERING);
    result->SetDefaultScaleFactor(2.5f);
    result->SetRelativeDisplacementResults(true);
    result->SetBaseResultID(7);
    result->SetBaseResultType(XQ_RESTYPE_SCALAR);
    result->SetDeriveOperation(XQ_DERIVE_VECTOR_LENGTH);
    result->AddAttribute(XQString(L"Unit"), XQString(L"MPa"));
    result->AddAttribute(XQString(L"Source"), XQString(zrf::String::fromUtf8("\xC3\x84")));
    for (int i = 0; i < kListedStates; ++i)
    {
        int const id = i == 5 ? 3 : i == 7 ? -4 : i + 1;
        auto* info = new XQFxStateInfo;
        info->m_stateID = id;
        info->m_name = listingName(i);
        info->m_refValue = i % 7 == 0 ? FLT_MAX : static_cast<float>(i) * 0.37f - 100.0f;
        static XQFEMReferenceType const types[] = {XQFEM_REFTYPE_TIME, XQFEM_REFTYPE_FREQUENCY, XQFEM_REFTYPE_LOADCASE,
                                                   XQFEM_REFTYPE_OTHER, static_cast<XQFEMReferenceType>(8)};
        info->m_refType = types[i % 5];
        info->m_parentID = i % 4 - 1;
        info->m_group = i % 3 == 0;
        info->m_polygonModel = i % 2 == 0;
        info->m_visiblePartsOnly = i % 3 == 1;
        info->m_firstOrderNodesOnly = i % 5 == 2;
        for (int k = 0; k < (i == kLongState ? 300 : i % 6); ++k) info->m_visibleSetIDs.AddGrow(i - 2 * k);
        for (int k = 0; k < i % 3; ++k) info->m_partFlags.AddGrow(k << 4);
        states->AddStateInfo(info);

        auto* state = new XQFxGeometryState(id, 2);
        state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
        if (i % 3 != 0) state->AddGeometryPart(0, XQFxGeometryPart(7, 2, XQFX_BLOCK_INDEXED_FACE_SET));
        if (i % 4 == 0) state->SetAPIGeometryID(1, i);
        state->AddGeometryPart(1, XQFxGeometryPart(i, i % 5 + 1, XQFX_BLOCK_ELEMENTS));
        geometry->AddState(state);

        auto* values = new XQFxResultState(id);
        for (int k = 0; k < (i % 9 == 0 ? 0 : i % 3 + 1); ++k) values->m_valueBlockIDs.AddGrow(i + k);
        result->AddState(values);
    }
    if (!states->WriteBlock() || !geometry->WriteBlock() || !result->WriteBlock()) return {};
    writer.Reopen(true);
    XQUbyteArray data;
    writer.MemFile()->GetData(&data);
    return std::vector<unsigned char>(data.GetData(), data.GetData() + data.GetNumItems());
}

// The code points of a string, comma-separated ("null" for a null string).
std::string listingText(XQString const& text)
{
    if (text.IsNull()) return "null";
    std::string out;
    for (wchar_t const* c = ~text; *c; ++c) out += std::to_string(static_cast<long>(*c)) + ",";
    return out;
}

std::string listingInts(XQIntArray const& ids)
{
    std::string out = "[";
    for (int k = 0; k < ids.GetNumItems(); ++k) out += std::to_string(ids[k]) + " ";
    return out + "]";
}

// Every record of the three blocks of the database, one line a state; empty lines for a block that did not read.
struct ListingRecords
{
    bool read = false;
    std::vector<std::string> states;
    std::vector<std::string> geometry;
    std::vector<std::string> results;
};

// Opens the container of bytes and reads its database's state list, geometry and result blocks.
ListingRecords readListingRecords(std::vector<unsigned char> const& bytes)
{
    ListingRecords records;
    XQFxZipMemFile* mem = xqfxfixture::NewFixtureMemFile(bytes);
    {
        XQFxAccess access;
        XQFxInfoDatabase info;
        XQFxDatabase db(&access);
        auto* states = access.Open(mem, XQ_ZIP_READ_ONLY) && access.GetDatabaseByID(1, &info) && db.Parse(info.m_xmlFile, nullptr)
                           ? static_cast<XQFxStateInfoBlock*>(db.GetBlockByID(XQFX_BLOCK_STATE_INFO, 1))
                           : nullptr;
        auto* geometry = states ? static_cast<XQFxGeometryBlock*>(db.GetBlockByID(XQFX_BLOCK_GEOMETRY, 1)) : nullptr;
        auto* result = states ? static_cast<XQFxResultBlock*>(db.GetBlockByID(XQFX_BLOCK_RESULTS, 1)) : nullptr;
        records.read = states && geometry && result && states->ReadBlock() && geometry->ReadBlock() && result->ReadBlock();
        for (int i = 0; records.read && i < states->GetNumStates(); ++i)
        {
            XQFxStateInfo const& s = *states->GetStateInfo(i);
            std::ostringstream line;
            line << s.m_stateID << " " << listingText(s.m_name) << " " << s.m_refValue << " " << s.m_refType << " " << s.m_parentID << " "
                 << s.m_group << s.m_polygonModel << s.m_visiblePartsOnly << s.m_firstOrderNodesOnly << " " << listingInts(s.m_visibleSetIDs)
                 << listingInts(s.m_partFlags);
            records.states.push_back(line.str());
        }
        for (int i = 0; records.read && i < geometry->GetNumStates(); ++i)
        {
            XQFxGeometryState const& g = *geometry->GetState(i);
            std::ostringstream line;
            line << g.GetStateID() << " " << geometry->GetGeometryCountPerState() << ":";
            for (int index = 0; index < g.GetGeometryCountPerState(); ++index)
            {
                line << " (" << g.GetAPIGeometryID(index);
                for (int p = 0; p < g.GetPartCount(index); ++p)
                    line << " " << g.GetPart(index, p).m_partID << "/" << g.GetPart(index, p).m_blockID << "/" << g.GetPart(index, p).m_blockType;
                line << ")";
            }
            records.geometry.push_back(line.str());
        }
        if (records.read)
        {
            std::ostringstream line;
            line << listingText(result->GetName()) << " " << result->GetResultType() << " " << result->GetResultMapping() << " "
                 << result->GetResultID().GetResultID() << "/" << result->GetResultID().GetSectionID() << " " << result->GetStrainType() << " "
                 << result->GetDefaultScaleFactor() << " " << result->GetRelativeDisplacementResults() << " " << result->GetBaseResultID() << " "
                 << result->GetBaseResultType() << " " << result->GetDeriveOperation();
            XQStringArray const names = result->GetAttributeNames();
            for (int a = 0; a < names.GetNumItems(); ++a) line << " " << listingText(names[a]) << "=" << listingText(result->GetAttribute(names[a]));
            records.results.push_back(line.str());
        }
        for (int i = 0; records.read && i < result->GetNumStates(); ++i)
            records.results.push_back(std::to_string(result->GetState(i)->m_stateID) + " " + listingInts(result->GetState(i)->m_valueBlockIDs));
        access.Close();
    }
    mem->release();
    return records;
}

// The text with every listed state moved off the writers' layout ("\n\t<State" becomes "\n <State"): the same
// document, which the reader can only read whole.
std::string listingReadWhole(std::string text)
{
    for (size_t at = text.find("\n\t<State"); at != std::string::npos; at = text.find("\n\t<State", at + 1)) text[at + 1] = ' ';
    return text;
}

} // namespace

TEST(XQFxListingRead, SlicedListingsGiveTheRecordsOfTheWholeText)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    std::vector<unsigned char> const written = writeListingContainer();
    ASSERT_FALSE(written.empty());
    // A name far into the list given by character references, which read by the encoding the declaration names.
    std::string stateText = xqfxtest::ContainerEntryText(written, kStateInfoEntry);
    size_t const referenced = stateText.find("Name=\"Step 10000\"");
    ASSERT_NE(referenced, std::string::npos);
    stateText.replace(referenced, std::strlen("Name=\"Step 10000\""), "Name=\"&#196;&#x263A; 10000\"");
    std::vector<unsigned char> const sliced = xqfxtest::ContainerWithEntryText(written, kStateInfoEntry, stateText);
    ListingRecords const fromSlices = readListingRecords(sliced);
    ASSERT_TRUE(fromSlices.read) << xqfxtest::TakeMessageText(capture);
    // Each listing read whole beside the others read in slices: parsed whole, each holds some twenty times its
    // bytes, more than the texts of a container of six entries may take for all three together.
    for (char const* entry : {kStateInfoEntry, kGeometryEntry, kResultEntry})
    {
        SCOPED_TRACE(entry);
        std::string const text = xqfxtest::ContainerEntryText(sliced, entry);
        // Long enough to be sliced, and written as the slicing expects.
        ASSERT_GT(text.size(), size_t(1) << 20);
        ASSERT_NE(text.find("\n\t<State "), std::string::npos);
        std::vector<unsigned char> const whole = xqfxtest::ContainerWithEntryText(sliced, entry, listingReadWhole(text));
        ASSERT_FALSE(whole.empty());
        ListingRecords const fromWhole = readListingRecords(whole);
        ASSERT_TRUE(fromWhole.read) << xqfxtest::TakeMessageText(capture);
        EXPECT_EQ(xqfxtest::TakeMessageText(capture), "");
        EXPECT_TRUE(fromWhole.states == fromSlices.states && fromWhole.geometry == fromSlices.geometry && fromWhole.results == fromSlices.results);
    }

    ASSERT_EQ(fromSlices.states.size(), size_t(kListedStates));
    ASSERT_EQ(fromSlices.geometry.size(), size_t(kListedStates));
    ASSERT_EQ(fromSlices.results.size(), size_t(kListedStates) + 1);

    // The records are what was written, not only alike.
    EXPECT_EQ(fromSlices.states[1].rfind("2 " + listingText(listingName(1)) + " ", 0), 0u) << fromSlices.states[1];
    EXPECT_NE(fromSlices.states[kLongState].find(std::to_string(kLongState - 2 * 299) + " ]"), std::string::npos);
    EXPECT_EQ(fromSlices.states[7].rfind("-4 ", 0), 0u) << fromSlices.states[7];
    EXPECT_EQ(fromSlices.states[10000].rfind("10001 196,9786,32,49,48,48,48,48, ", 0), 0u) << fromSlices.states[10000];
    EXPECT_EQ(fromSlices.geometry[4], "5 2: (-1 1/1/2 7/2/1) (4 4/5/2)");
    EXPECT_EQ(fromSlices.results[1], "1 []");
    EXPECT_EQ(fromSlices.results[3], "3 [2 3 4 ]");
}

TEST(XQFxListingRead, AttributesReadAsTheFrameworkReadsThem)
{
    // Each text as the framework's getters and the listing's readers read it, attribute present and missing.
    char const* const texts[] = {"12", " 7", "+3", "-0", "2147483647", "2147483648", "-2147483649", "12abc", "x", "", "1.5", "-2e-3",
                                 "Undefined", "undefined", "1e39", "-1e39", "inf", "nan", "1", "0", "yes", "On", "TRUE", "false", "No",
                                 "OFF", "maybe", "\xC3\x84 <&>", "\xFF\xFE bad", " padded "};
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement("Root", -1, zrf::String());
    for (char const* text : texts)
    {
        SCOPED_TRACE(text);
        zrf::XmlElement* element = root->addChildElement("State");
        element->setAttributeString("A", zrf::String::fromUtf8(text));
        TiXmlElement const* parsed = zrf::xmlParsedElement(*element);
        for (char const* name : {"A", "Missing"})
        {
            bool foundFramework = false;
            bool foundListed = false;
            EXPECT_EQ(XQFxBlock::ListedInt(parsed, name, -5, &foundListed), element->getAttributeInt(name, -5, &foundFramework));
            EXPECT_EQ(foundListed, foundFramework);
            float const listed = XQFxBlock::ListedFloat(parsed, name, 9.0f);
            float const framework = element->getAttributeFloat(name, 9.0f);
            EXPECT_EQ(std::memcmp(&listed, &framework, sizeof(float)), 0) << listed << " " << framework;
            EXPECT_EQ(XQFxBlock::ListedBool(parsed, name, true), element->getAttributeBool(name, true));
            EXPECT_EQ(XQFxBlock::ListedBool(parsed, name, false), element->getAttributeBool(name, false));
            EXPECT_EQ(listingText(XQFxBlock::ListedString(parsed, name)), listingText(XQString(element->getAttributeString(name, zrf::String()))));
            EXPECT_EQ(listingText(XQFxBlock::ListedString(parsed, name, "Unknown")),
                      listingText(XQString(element->getAttributeString(name, "Unknown"))));
        }
    }
}

TEST(XQFxListingRead, StatesNestedTooDeeplyAreRefusedInSlices)
{
    // One state of a long state list holding elements nested below it: 200 levels read in its slice, 300 are
    // refused as the whole text is, without the parser's recursion running that deep.
    zrf::LogCaptureScope capture("orv.zrf");
    std::vector<unsigned char> const container = writeListingContainer();
    ASSERT_FALSE(container.empty());
    std::string const text = xqfxtest::ContainerEntryText(container, kStateInfoEntry);
    size_t const second = text.find("\n\t<State ID=\"2\"");
    ASSERT_NE(second, std::string::npos);
    for (int const levels : {200, 300})
    {
        SCOPED_TRACE(levels);
        std::string nested = "\n\t<State ID=\"0\" Name=\"Deep\">";
        for (int k = 0; k < levels; ++k) nested += "<N>";
        for (int k = 0; k < levels; ++k) nested += "</N>";
        nested += "</State>";
        std::string deep = text;
        deep.insert(second, nested);
        ListingRecords const records = readListingRecords(xqfxtest::ContainerWithEntryText(container, kStateInfoEntry, deep));
        std::string const messages = xqfxtest::TakeMessageText(capture);
        EXPECT_EQ(records.read, levels == 200) << messages;
        if (records.read)
        {
            ASSERT_EQ(records.states.size(), size_t(kListedStates) + 1);
            EXPECT_EQ(records.states[1].rfind("0 ", 0), 0u) << records.states[1];
            EXPECT_EQ(messages, "");
        }
        else
        {
            EXPECT_NE(messages.find("Cannot read XML data: elements nest deeper than 256 levels"), std::string::npos) << messages;
            EXPECT_NE(messages.find("Invalid XML"), std::string::npos) << messages;
        }
    }
}

