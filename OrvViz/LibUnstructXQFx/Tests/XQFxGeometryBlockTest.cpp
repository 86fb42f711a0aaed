/*
 * Tests how geometry blocks and cross-section blocks are written, read and interpreted. Some tests
 * send blocks through a DatabaseWriter and read them back with the reader that Reopen returns,
 * either from block objects or from hand-made XML for older and malformed forms. Others work on
 * blocks without a database and check how geometry IDs are derived from block lists, or how
 * parameters map to XML attributes. Where a message is expected, a log capture is opened before
 * the code that reports it, and its text is taken after each step.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// A hand-made "Geometry" XML: the callback fills the root.
template <class Fill>
void geometryTestWriteXml(XQFxDatabase* db, int id, Fill fill)
{
    // Writes the document under a path made from the ID, such as Geometry\Geometry2.xml for block
    // 2. A failed ASSERT in here leaves only this helper, not the test that called it.
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement("Geometry", id, XQString(XQFX_NAMESPACE_URI));
    fill(root);
    ASSERT_TRUE(db->WriteBlock("Geometry", id, XQString::MakeForm("Geometry\\Geometry%d.xml", id), *doc, true));
}

// A partId of -999 leaves the "PartID" attribute out. Other values, including negative ones such
// as -5, are written as they are.
zrf::XmlElement* geometryTestPart(zrf::XmlElement* parent, char const* name, int blockId, int partId)
{
    zrf::XmlElement* part = parent->addChildElement(name);
    part->setAttributeInt("BlockID", blockId);
    if (partId != -999) part->setAttributeInt("PartID", partId);
    return part;
}

// The three flags are, in order, ASCII output, a password on the container, and the argument
// handed to Reopen.
class XQFxGeometryRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool, bool>>
{
};

} // namespace

TEST_P(XQFxGeometryRoundTripTest, CurrentFormAndCrossSections)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) options.password = "geo";
    DatabaseWriter writer(options);
    {
        XQFxGeometryBlock geometry(writer.Writer(), 1);
        // The block lives on the stack. The extra reference stands for that, so that a reference
        // taken and released while writing does not bring the count to zero.
        geometry.addRef();
        geometry.SetGeometryCountPerState(2);
        // Makes states 10 and 11 with two geometries each. In geometry 0 both parts use block ID 1
        // with different block types, so the type has to survive as well. In geometry 1, part 3 is
        // in block 2 for state 10 and in block 3 for state 11, with geometry IDs 40 and 41.
        for (int s = 0; s < 2; ++s)
        {
            auto* state = new XQFxGeometryState(10 + s, 2);
            state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
            state->AddGeometryPart(0, XQFxGeometryPart(2, 1, XQFX_BLOCK_INDEXED_FACE_SET));
            state->AddGeometryPart(1, XQFxGeometryPart(3, 2 + s, XQFX_BLOCK_ELEMENTS));
            state->SetAPIGeometryID(1, 40 + s);
            geometry.AddState(state);
        }
        ASSERT_TRUE(geometry.WriteBlock());

        XQFxCrossSectionsBlock sections(writer.Writer(), 1);
        sections.addRef();
        // Names and values in the order the beam cross-section classes give them.
        XQFloatArray input;
        // Gives 0.5, 1.0, 1.5 and so on up to 6.0. Value i is 0.5 * (i + 1), which the check after
        // reading computes again. Twelve values cover the longest parameter list, which has ten
        // names.
        for (int i = 0; i < 12; ++i) input.AddGrow(0.5f * static_cast<float>(i + 1));
        // The types are added in ascending order, so the index that Add returns equals the type,
        // and the reading side can use one number for both.
        for (int type = 0; type <= 8; ++type)
        {
            std::unique_ptr<XQElementExpansion> expansion(XQElementExpansionManager::ElementExpansionFactory(type, input));
            ASSERT_TRUE(expansion);
            auto* data = new XQFxCrossSectionData;
            data->m_type = type;
            expansion->GetParametersAndNames(data->m_parameterNames, data->m_parameterValues);
            // Places the largest float in the "Thickness" of type 1, to check that this extreme
            // value comes back exactly from the text.
            if (type == 1) data->m_parameterValues[3] = FLT_MAX;
            EXPECT_EQ(sections.Add(data), type);
        }
        ASSERT_TRUE(sections.WriteBlock());
    }
    // The blocks written above have gone out of scope by now, so what is checked from here on
    // comes from the container.
    XQFxDatabase* reader = writer.Reopen(std::get<2>(GetParam()));
    ASSERT_TRUE(reader);
    auto* geometry = static_cast<XQFxGeometryBlock*>(reader->GetGeometryBlock());
    ASSERT_TRUE(geometry);
    // Asked before and after ReadBlock, because the answer has to be the same whether or not the
    // block is loaded.
    EXPECT_TRUE(geometry->HasGeometryCountPerState());
    ASSERT_TRUE(geometry->ReadBlock());
    EXPECT_TRUE(geometry->HasGeometryCountPerState());
    EXPECT_EQ(geometry->GetGeometryCountPerState(), 2);
    ASSERT_EQ(geometry->GetNumStates(), 2);
    XQFxGeometryState* state = geometry->GetStateByID(11);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->GetPartCount(0), 2);
    EXPECT_EQ(state->GetPart(0, 1).m_blockType, XQFX_BLOCK_INDEXED_FACE_SET);
    // No ID was set for geometry 0, and that reads back as -1.
    EXPECT_EQ(state->GetAPIGeometryID(0), -1);
    EXPECT_EQ(state->GetAPIGeometryID(1), 41);
    // In a block with several states an unknown ID finds nothing. A block with a single state
    // behaves differently, as the test of the older form shows.
    EXPECT_EQ(geometry->GetStateByID(12), nullptr);
    XQFxBlockType type = XQFX_BLOCK_INVALID;
    // Geometry ID 41 belongs to state 11, where part 3 is in block 2 + 1 = 3. Part 9 does not
    // exist there, which gives -1.
    EXPECT_EQ(geometry->GetBlockID(41, 3, &type), 3);
    EXPECT_EQ(type, XQFX_BLOCK_ELEMENTS);
    EXPECT_EQ(geometry->GetBlockID(41, 9, &type), -1);

    auto* sections = static_cast<XQFxCrossSectionsBlock*>(reader->GetBlockByID(XQFX_BLOCK_CROSS_SECTIONS, 1));
    ASSERT_TRUE(sections && sections->ReadBlock());
    ASSERT_EQ(sections->GetNumCrossSections(), 9);
    // Row t holds the names for type t, in the order in which they must be read back.
    const std::vector<std::vector<std::string>> expectedNames = {
        {"OffsetY", "OffsetZ", "Height", "WidthTop", "ThicknessTop", "ThicknessWeb", "WidthBottom", "ThicknessBottom"},
        {"OffsetY", "OffsetZ", "OuterDiameter", "Thickness"},
        {"OffsetY", "OffsetZ", "Height", "Width", "ThicknessTop", "ThicknessWebs", "ThicknessBottom"},
        {"OffsetY", "OffsetZ", "OuterDiameter"},
        {"OffsetY", "OffsetZ", "Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"},
        {"OffsetY", "OffsetZ", "Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"},
        {"OffsetY", "OffsetZ", "Height", "WidthTop", "WidthBottom"},
        {"OffsetY", "OffsetZ", "Height", "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom", "WidthBottomPos", "ThicknessBottom"},
        {"OffsetY", "OffsetZ", "OuterDiameter1", "OuterDiameter2"},
    };
    for (int t = 0; t <= 8; ++t)
    {
        SCOPED_TRACE(t);
        XQFxCrossSectionData const* data = sections->GetCrossSection(t);
        EXPECT_EQ(data->m_type, t);
        ASSERT_EQ(data->m_parameterNames.GetNumItems(), static_cast<int>(expectedNames[static_cast<size_t>(t)].size()));
        for (int i = 0; i < data->m_parameterNames.GetNumItems(); ++i)
        {
            EXPECT_EQ(zrf::String(data->m_parameterNames[i]).toUtf8String(), expectedNames[static_cast<size_t>(t)][static_cast<size_t>(i)]);
            // The replaced value is compared exactly. "Orientation" is checked by name only, since
            // its value is not compared with the input sequence.
            if (t == 1 && i == 3) {
                EXPECT_EQ(data->m_parameterValues[i], FLT_MAX);
            } else if (expectedNames[static_cast<size_t>(t)][static_cast<size_t>(i)] != "Orientation") {
                EXPECT_FLOAT_EQ(data->m_parameterValues[i], 0.5f * static_cast<float>(i + 1));
            }
        }
    }
}

// Three flags with two values each give 2 * 2 * 2 = 8 runs.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxGeometryRoundTripTest, testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()));

// Block 1 has the older form and must be readable. Blocks 2 to 4 each break one rule, and
// ReadBlock must fail on them with the matching message.
TEST(XQFxGeometryBlockTest, OlderFormAndReadFailures)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    // The older form has no "GeometryCountPerState", and its parts stand directly under "State".
    // Between them is a child that is not a part and must not be counted, so three parts are
    // expected from four children. Two parts lack a "PartID" and one has a negative one.
    geometryTestWriteXml(db, 1, [](zrf::XmlElement* root) {
        zrf::XmlElement* state = root->addChildElement("State");
        state->setAttributeInt("ID", 3);
        geometryTestPart(state, "Elements", 1, -999);
        state->addChildElement("LumarqAPIGeometryIDs");
        geometryTestPart(state, "Elements", 2, -5)->setAttributeString("PartName", "Second");
        geometryTestPart(state, "IndexedFaceSet", 1, -999);
    });
    // With two geometries per state the valid indices are 0 and 1, so index 2 is just past the
    // end.
    geometryTestWriteXml(db, 2, [](zrf::XmlElement* root) {
        root->setAttributeInt("GeometryCountPerState", 2);
        zrf::XmlElement* geometry = root->addChildElement("State")->addChildElement("Geometry");
        geometry->setAttributeInt("Index", 2);
    });
    // The index is valid here, but "Nodes" is not a kind of block that a geometry part may refer
    // to.
    geometryTestWriteXml(db, 3, [](zrf::XmlElement* root) {
        root->setAttributeInt("GeometryCountPerState", 1);
        zrf::XmlElement* geometry = root->addChildElement("State")->addChildElement("Geometry");
        geometry->setAttributeInt("Index", 0);
        geometryTestPart(geometry, "Nodes", 1, 1);
    });
    // A count per state that the text cannot hold: every index of every state is a "Geometry" element.
    geometryTestWriteXml(db, 4, [](zrf::XmlElement* root) {
        root->setAttributeInt("GeometryCountPerState", 2147483647);
        zrf::XmlElement* geometry = root->addChildElement("State")->addChildElement("Geometry");
        geometry->setAttributeInt("Index", 0);
        geometryTestPart(geometry, "Elements", 1, 1);
    });
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);

    auto* older = static_cast<XQFxGeometryBlock*>(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY, 1));
    EXPECT_FALSE(older->HasGeometryCountPerState());
    ASSERT_TRUE(older->ReadBlock());
    ASSERT_EQ(older->GetNumStates(), 1);
    EXPECT_EQ(older->GetState(0)->GetPartCount(0), 3);
    // The only state has ID 3, yet asking for 7 returns it, because a single state stands for any
    // ID. HasStateWithID does not do this and still says no, so the two calls cannot replace each
    // other.
    EXPECT_EQ(older->GetStateByID(7), older->GetState(0));
    EXPECT_FALSE(older->HasStateWithID(7));
    // A missing part comes back as a value with both IDs at -1, so a caller has to test the IDs.
    // The block type alone looks like that of a real part.
    const XQFxGeometryPart absent = older->GetState(0)->GetPartByID(0, 77);
    EXPECT_EQ(absent.m_partID, -1);
    EXPECT_EQ(absent.m_blockID, -1);
    EXPECT_EQ(absent.m_blockType, XQFX_BLOCK_ELEMENTS);

    XQDataFEMGeometryInfoINPArray infos;
    XQError error;
    ASSERT_TRUE(older->GetLegacyGeometryInfo(&infos, &error));
    ASSERT_EQ(infos.GetSize(), 1);
    XQDataFEMGeometryInfo const* info = infos.GetAt(0);
    ASSERT_EQ(info->m_partInfos.GetSize(), 3);
    // The parts are numbered by position, 0, 1 and 2, both where "PartID" was absent and where it
    // was -5. The name given in the file is kept.
    EXPECT_EQ(info->m_partInfos.GetAt(0)->m_id, 0);
    EXPECT_EQ(info->m_partInfos.GetAt(1)->m_id, 1);
    EXPECT_EQ(info->m_partInfos.GetAt(1)->m_name, XQString("Second"));
    EXPECT_EQ(info->m_partInfos.GetAt(2)->m_id, 2);
    // The loaded block answered from what it read; freed, it reads its text again, with the same answers.
    EXPECT_FALSE(older->HasGeometryCountPerState());
    older->FreeBlock();
    XQDataFEMGeometryInfoINPArray reread;
    ASSERT_TRUE(older->GetLegacyGeometryInfo(&reread, &error));
    ASSERT_EQ(reread.GetSize(), 1);
    ASSERT_EQ(reread.GetAt(0)->m_partInfos.GetSize(), 3);
    for (int p = 0; p < 3; ++p)
    {
        EXPECT_EQ(reread.GetAt(0)->m_partInfos.GetAt(p)->m_id, info->m_partInfos.GetAt(p)->m_id);
        EXPECT_EQ(reread.GetAt(0)->m_partInfos.GetAt(p)->m_name, info->m_partInfos.GetAt(p)->m_name);
    }

    // The log text is taken right after each failed read, so that each message is matched to the
    // block that caused it.
    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY, 2)->ReadBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Illegal Geometry Index specified in Geometry::State::Geometry block"), std::string::npos);
    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY, 3)->ReadBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Only Elements and Indexed face sets are allowed in geometry spec"), std::string::npos);
    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_GEOMETRY, 4)->ReadBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("GeometryCountPerState 2147483647 exceeds what the Geometry block holds"),
              std::string::npos);
}

// States with the same list of blocks share a geometry ID: {1, 2}, {1, 2} and {1, 3} give 0, 0 and
// 1.
TEST(XQFxGeometryBlockTest, GeometryIdsFromBlockCombinations)
{
    // The block has no database here, as the IDs are computed from the states added in memory.
    XQFxGeometryBlock geometry(nullptr, 1);
    const std::vector<std::vector<int>> blocks = {{1, 2}, {1, 2}, {1, 3}};
    for (size_t s = 0; s < blocks.size(); ++s)
    {
        auto* state = new XQFxGeometryState(static_cast<int>(s), 1);
        for (int b : blocks[s]) state->AddGeometryPart(0, XQFxGeometryPart(b, b, XQFX_BLOCK_ELEMENTS));
        geometry.AddState(state);
    }
    XQDataFEMGeometryInfoINPArray geometryInfos;
    XQDataStateInfoINPArray stateInfos;
    // Refused without changes: fewer geometry infos than geometries per state.
    EXPECT_FALSE(geometry.UpdateGeometryIDsBasedOnStateInfo(&geometryInfos, &stateInfos));
    geometryInfos.Add(new XQDataFEMGeometryInfo);
    for (int s = 0; s < 4; ++s) stateInfos.Add(new XQDataStateInfo);
    // More state infos than states of a multi-state block.
    EXPECT_FALSE(geometry.UpdateGeometryIDsBasedOnStateInfo(&geometryInfos, &stateInfos));
    EXPECT_EQ(stateInfos.GetAt(0)->m_femGeometryIDs.GetNumItems(), 0);
    // Three state infos are left for three states, so the same call is now accepted.
    stateInfos.RemoveAt(3);
    ASSERT_TRUE(geometry.UpdateGeometryIDsBasedOnStateInfo(&geometryInfos, &stateInfos));
    EXPECT_EQ(stateInfos.GetAt(0)->m_femGeometryIDs[0], 0);
    EXPECT_EQ(stateInfos.GetAt(1)->m_femGeometryIDs[0], 0);
    EXPECT_EQ(stateInfos.GetAt(2)->m_femGeometryIDs[0], 1);
    EXPECT_EQ(stateInfos.GetAt(2)->m_femModelIDs[0], 0);
    // Three states but two different geometries, so the list holds 0 and 1 once each.
    ASSERT_EQ(geometryInfos.GetAt(0)->m_ids.GetNumItems(), 2);
    EXPECT_EQ(geometryInfos.GetAt(0)->m_ids[1], 1);
    // Once the IDs are assigned, a block list can be looked up directly. An empty list belongs to
    // no geometry and gives -1.
    EXPECT_EQ(geometry.GetAPIGeometryIDFromBlockIDs({1, 3}), 1);
    EXPECT_EQ(geometry.GetAPIGeometryIDFromBlockIDs({}), -1);
}

TEST(XQFxGeometryBlockTest, CrossSectionNamesAndParameters)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    // White space around the name and its case are ignored.
    EXPECT_EQ(XQFxCrossSectionsBlock::GetCrossSectionTypeFromName(" pipe "), XQ_CROSSSECTION_PIPE);
    // "UNKNOWN" and "FOO" both give the empty type, but "UNKNOWN" is an accepted name and logs
    // nothing, while "FOO" is reported.
    EXPECT_EQ(XQFxCrossSectionsBlock::GetCrossSectionTypeFromName("UNKNOWN"), XQ_CROSSSECTION_EMPTY);
    EXPECT_TRUE(xqfxtest::TakeMessageText(capture).empty());
    EXPECT_EQ(XQFxCrossSectionsBlock::GetCrossSectionTypeFromName("FOO"), XQ_CROSSSECTION_EMPTY);
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Unhandled cross section"), std::string::npos);
    EXPECT_EQ(XQFxCrossSectionsBlock::GetCrossSectionNameFromType(XQ_CROSSSECTION_UNSYMMETRIC_I), XQString("UNSYMMETRIC_I"));
    EXPECT_EQ(XQFxCrossSectionsBlock::GetCrossSectionNameFromType(static_cast<XQCrossectionType>(12)), XQString("UNKNOWN"));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Unhandled cross section type"), std::string::npos);

    XQFxCrossSectionsBlock block(nullptr, 1);
    XQFxCrossSectionData data;
    // Three values but only two names: the value 3 has no name and must not appear among the
    // attributes.
    for (float v : {1.0f, 2.0f, 3.0f}) data.m_parameterValues.AddGrow(v);
    data.m_parameterNames.AddGrow(XQString("OffsetY"));
    data.m_parameterNames.AddGrow(XQString("OffsetZ"));
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* element = doc->createRootElement("CrossSection");
    element->setAttributeString("Type", "PIPE");
    ASSERT_TRUE(block.SetParameters(&data, element));
    // Adds a parameter whose text is not a number, to see what the reader makes of it.
    element->setAttributeString("Height", "tall");
    std::vector<zrf::String> names, values;
    element->getAttributes(&names, &values);
    // The four are "Type", "OffsetY", "OffsetZ" and the added "Height". "OffsetZ" at index 2 shows
    // that the order of the names is kept.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2].toUtf8String(), "OffsetZ");
    XQFxCrossSectionData back;
    ASSERT_TRUE(block.ReadParameters(&back, element));
    // "Type" is not counted as a parameter, which leaves three values. The unreadable "tall"
    // becomes FLT_MAX and is neither dropped nor treated as an error.
    ASSERT_EQ(back.m_parameterValues.GetNumItems(), 3);
    EXPECT_EQ(back.m_parameterValues[1], 2.0f);
    EXPECT_EQ(back.m_parameterValues[2], FLT_MAX);
}

// A cross section's type is one of a few short names: a long "Type" names none, is reported as an unknown name is and
// is not decoded (the block is read with the geometry of every state). White space around a name is still trimmed.
// The control holds the same long text in a child the reader does not read.
TEST(XQFxGeometryBlockTest, ALongCrossSectionTypeIsNotDecoded)
{
    // Both long strings add 2^20 = 1048576 characters, far more than any type name needs.
    const std::string longText(std::size_t(1) << 20, 'Q');
    const std::string padded = " pipe" + std::string(std::size_t(1) << 20, ' ');
    // The flag unhandled says whether a message about an unknown type is expected, and measured
    // whether the peak memory is compared with the control's.
    struct Case
    {
        std::string type;
        XQCrossectionType expected;
        bool unhandled;
        bool measured;
    };
    // The control must stay first, since the peaks of the cases after it are compared with the one
    // it sets. The padded name is checked for its result only, not for memory.
    const Case cases[] = {
        {"PIPE", XQ_CROSSSECTION_PIPE, false, true}, // the control
        {longText, XQ_CROSSSECTION_EMPTY, true, true},
        {"Box" + longText, XQ_CROSSSECTION_EMPTY, true, true},
        {padded, XQ_CROSSSECTION_PIPE, false, false},
    };
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    int64_t controlPeak = 0;
    for (Case const& c : cases)
    {
        // The name is cut to eight characters, so that a failure does not print a million of them.
        SCOPED_TRACE(c.type.substr(0, 8));
        DatabaseWriter writer;
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("CrossSections", 1, XQString(XQFX_NAMESPACE_URI));
        zrf::XmlElement* section = root->addChildElement("CrossSection");
        section->setAttributeString("Type", c.type.c_str());
        section->setAttributeString("OffsetY", "1.5");
        // Puts the same amount of text into the control's document, so that the cost of holding
        // the XML cancels out and the difference shows what was spent on "Type".
        if (&c == &cases[0]) section->addChildElement("Note", longText.c_str());
        ASSERT_TRUE(writer.Writer()->WriteBlock("CrossSections", 1, "CrossSections\\CrossSections1.xml", *doc, true));
        XQFxDatabase* reader = writer.Reopen();
        ASSERT_TRUE(reader);
        // Discards what was logged while writing and opening, so that the check below sees the
        // messages of ReadBlock.
        xqfxtest::TakeMessageText(capture);
        auto* sections = static_cast<XQFxCrossSectionsBlock*>(reader->GetBlockByID(XQFX_BLOCK_CROSS_SECTIONS, 1));
        ASSERT_TRUE(sections);
        // Counting starts after the block object has been fetched, and the peak is taken right
        // after ReadBlock, so the checks that follow do not add to it.
        XQHeapCounter::Scope held;
        ASSERT_TRUE(sections->ReadBlock());
        const int64_t peak = held.PeakBytes();
        ASSERT_EQ(sections->GetNumCrossSections(), 1);
        XQFxCrossSectionData const* data = sections->GetCrossSection(0);
        EXPECT_EQ(data->m_type, c.expected);
        ASSERT_EQ(data->m_parameterNames.GetNumItems(), 1);
        EXPECT_EQ(data->m_parameterNames[0], XQString("OffsetY"));
        EXPECT_FLOAT_EQ(data->m_parameterValues[0], 1.5f);
        EXPECT_EQ(xqfxtest::TakeMessageText(capture).find("Unhandled cross section") != std::string::npos, c.unhandled);
        // The control stores its peak, and the measured cases may exceed it by at most 64 << 10 =
        // 65536 bytes. A decoded copy of the long type would take at least 1048576 bytes and break
        // this limit.
        if (&c == &cases[0])
            controlPeak = peak;
        else if (c.measured)
            EXPECT_LE(peak - controlPeak, int64_t(64) << 10) << controlPeak << " " << peak;
    }
}

TEST(XQFxGeometryBlockTest, GeometryIdsListedInTheOrderTheyFirstOccur)
{
    // Per state: the geometry ID the file gives (-1: none) and the element blocks of the part. Equal blocks share
    // an ID, no blocks get an ID of their own each time, a file's ID may equal a computed one.
    struct Case
    {
        int apiID;
        std::vector<int> blocks;
        int expected;
    };
    // Computed IDs count up from 0 on their own, regardless of the IDs given by the file: {5} gets
    // 0, the empty lists get 1 and 2, and {6, 5} gets 3, while both states with a given 7 keep it.
    // The last state brings its own 0, which coincides with the computed ID of {5}.
    const std::vector<Case> cases = {{-1, {5}, 0},  {7, {9}, 7}, {-1, {}, 1},     {-1, {5}, 0},
                                     {-1, {}, 2},   {7, {}, 7},  {-1, {6, 5}, 3}, {0, {1}, 0}};
    XQFxGeometryBlock geometry(nullptr, 1);
    XQDataFEMGeometryInfoINPArray geometryInfos;
    geometryInfos.Add(new XQDataFEMGeometryInfo);
    XQDataStateInfoINPArray stateInfos;
    for (size_t s = 0; s < cases.size(); ++s)
    {
        auto* state = new XQFxGeometryState(static_cast<int>(s), 1);
        // A state without an ID from the file is left unset, which is what makes the update
        // compute one.
        if (cases[s].apiID >= 0) state->SetAPIGeometryID(0, cases[s].apiID);
        for (int b : cases[s].blocks) state->AddGeometryPart(0, XQFxGeometryPart(b, b, XQFX_BLOCK_ELEMENTS));
        geometry.AddState(state);
        stateInfos.Add(new XQDataStateInfo);
    }
    ASSERT_TRUE(geometry.UpdateGeometryIDsBasedOnStateInfo(&geometryInfos, &stateInfos));
    for (size_t s = 0; s < cases.size(); ++s)
    {
        ASSERT_EQ(stateInfos.GetAt(static_cast<int>(s))->m_femGeometryIDs.GetNumItems(), 1) << s;
        EXPECT_EQ(stateInfos.GetAt(static_cast<int>(s))->m_femGeometryIDs[0], cases[s].expected) << s;
    }
    // The eight states give 0, 7, 1, 0, 2, 7, 3, 0. Dropping repeats and keeping the order leaves
    // this list, in which 7 stands before 1, so it is not sorted.
    const std::vector<int> listed = {0, 7, 1, 2, 3};
    XQIntArray const& ids = geometryInfos.GetAt(0)->m_ids;
    ASSERT_EQ(ids.GetNumItems(), static_cast<int>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(ids[static_cast<int>(i)], listed[i]) << i;
    EXPECT_EQ(geometry.GetAPIGeometryIDFromBlockIDs({6, 5}), 3);
}
