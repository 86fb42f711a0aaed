/*
 * Checks how a container database names its folder, lists its blocks in a table of contents and
 * finds them again when reopened. Most tests write blocks through a DatabaseWriter, call Reopen
 * and compare the resulting registry with what was written; hand-made XML stands in where a parse
 * or a block read has to fail. Failures are recognised by their log text, so the capture scope is
 * opened before the failing call. The registry is also driven directly, without an archive, and
 * the last tests cover the conversions between names and enumeration values.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockDB.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// Matches by substring, so a test names only the telling part of a message. An empty list gives
// false.
bool dbTestHas(std::vector<std::string> const& messages, std::string const& text)
{
    for (std::string const& m : messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

// A document with a root element and attributes given as name/value pairs.
zrf::ref<zrf::XmlDocument> dbTestDocument(char const* rootName, std::vector<std::pair<std::string, std::string>> const& attributes)
{
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    // The root gets the regular namespace in each document, so the failing cases differ from a
    // good document only in root name and attributes.
    zrf::XmlElement* root = doc->createRootElement(rootName, -1, XQString(XQFX_NAMESPACE_URI));
    for (auto const& a : attributes) root->setAttributeString(a.first.c_str(), a.second.c_str());
    return doc;
}

// Writes a block of two nodes, (0,0,0) and (1,0,0), under the given ID. The ASSERT at the end
// leaves only this helper: a failed write marks the test as failed, but the caller runs on.
void dbTestWriteNodes(XQFxDatabase* db, int id)
{
    XQFxNodeBlock nodes(db, id);
    // The block lives on the stack while counted references to it may come and go. The extra
    // reference keeps the count from dropping to zero, which would delete an object that was never
    // allocated on the heap.
    nodes.addRef();
    const float xyz[] = {0, 0, 0, 1, 0, 0};
    nodes.SetNodes(xyz, 2, nullptr);
    ASSERT_TRUE(nodes.WriteBlock());
}

} // namespace

TEST(XQFxDatabaseTest, CreateNamesFolderAndWritesTocInOrder)
{
    DatabaseWriterOptions options;
    options.databaseId = 7;
    DatabaseWriter writer(options);
    XQFxDatabase* db = writer.Writer();
    // The ID is padded to at least three digits, so 7 gives 007, while 1234 further down is kept
    // whole.
    EXPECT_EQ(db->GetFolder(), XQString("Database007"));
    // The descriptor is in the archive as soon as the writer exists, before a block or the table
    // of contents is written.
    EXPECT_TRUE(writer.Access()->IsFileInArchive("Database007\\Database.xml"));
    EXPECT_EQ(db->GetNumBlocks(), 0);
    // A database numbers its blocks from 1 for each type. The bare registry answers 0 for a type
    // without blocks, as the registry test shows.
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type) EXPECT_EQ(db->GetNextUnusedBlockID(static_cast<XQFxBlockType>(type)), 1);

    dbTestWriteNodes(db, 1);
    XQFxElementBlock elements(db, 1);
    elements.addRef();
    ASSERT_TRUE(elements.WriteBlock());
    ASSERT_TRUE(db->WriteTOC());
    EXPECT_TRUE(writer.Access()->IsFileInArchive("Database007\\Database-TOC.xml"));

    zrf::ref<zrf::XmlDocument> toc = zrf::XmlDocument::create();
    // The table is read back from the archive, so the checks below apply to the stored XML and not
    // to the document the database holds in memory.
    ASSERT_TRUE(writer.Access()->ReadXmlFile("Database007\\Database-TOC.xml", toc.p()));
    zrf::XmlElement const* root = toc->getRootElement("DatabaseTOC");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getAttributeInt("DatabaseID", -1), 7);
    zrf::XmlElement const* first = root->firstChildElement();
    ASSERT_TRUE(first && first->nextSiblingElement());
    EXPECT_EQ(first->name().toUtf8String(), "Nodes");
    EXPECT_EQ(first->getAttributeInt("ID", -1), 1);
    EXPECT_EQ(first->getAttributeString("File", "").toUtf8String(), "Nodes\\Nodes0001.xml");
    EXPECT_EQ(first->nextSiblingElement()->name().toUtf8String(), "Elements");
    // Two written blocks give exactly two entries, in the order in which they were written.
    EXPECT_FALSE(first->nextSiblingElement()->nextSiblingElement());

    DatabaseWriterOptions large;
    large.databaseId = 1234;
    DatabaseWriter writer1234(large);
    EXPECT_EQ(writer1234.Writer()->GetFolder(), XQString("Database1234"));
}

TEST(XQFxDatabaseTest, CreateRefusesListedIdAndTocNeedsPreparation)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    // Works on the same container as the writer, where ID 1 is already listed. The refused Create
    // must leave the number of databases at 1.
    XQFxDatabase second(writer.Access());
    EXPECT_FALSE(second.Create("again", 1, "", XQ_SIMULATION_OTHER, XQ_SOLUTION_OTHER, ""));
    EXPECT_TRUE(dbTestHas(xqfxtest::TakeMessages(capture), "Database with ID=1 already exists"));
    int count = 0;
    writer.Access()->GetNumDatabases(&count);
    EXPECT_EQ(count, 1);

    // Create was not called on this database, so there is no table to write. The refusal is
    // silent: the empty message list also relies on the previous TakeMessages having emptied the
    // capture.
    XQFxDatabase unprepared(writer.Access());
    EXPECT_FALSE(unprepared.WriteTOC());
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
}

TEST(XQFxDatabaseTest, ParseReadsDescriptorAndRegistersTocBlocks)
{
    DatabaseWriter writer;
    // Written as 5, 1, 3 so that the ascending order seen after reopening cannot come from the
    // order of the entries.
    dbTestWriteNodes(writer.Writer(), 5);
    dbTestWriteNodes(writer.Writer(), 1);
    dbTestWriteNodes(writer.Writer(), 3);
    XQFxDatabase* db = writer.Reopen();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->GetID(), 1);
    EXPECT_EQ(db->GetName(), XQString("Model"));
    EXPECT_EQ(db->GetSimulationType(), XQ_SIMULATION_STRUCTURAL);
    EXPECT_EQ(db->GetSolutionType(), XQ_SOLUTION_STATIC);
    EXPECT_EQ(db->GetDescription(), XQString("A test database"));
    ASSERT_EQ(db->GetNumBlocks(XQFX_BLOCK_NODES), 3);
    EXPECT_EQ(db->GetBlockByIndex(XQFX_BLOCK_NODES, 0)->GetID(), 1);
    EXPECT_EQ(db->GetBlockByIndex(XQFX_BLOCK_NODES, 1)->GetID(), 3);
    EXPECT_EQ(db->GetBlockByIndex(XQFX_BLOCK_NODES, 2)->GetID(), 5);
    // An index past the end gives null, and an ID that is not listed gives index -1, so callers
    // can probe without checking the range first.
    EXPECT_EQ(db->GetBlockByIndex(XQFX_BLOCK_NODES, 3), nullptr);
    EXPECT_EQ(db->GetBlockIndex(XQFX_BLOCK_NODES, 4), -1);
    EXPECT_EQ(db->GetBlockIndex(XQFX_BLOCK_NODES, 5), 2);
    EXPECT_EQ(db->GetBlockByID(XQFX_BLOCK_NODES, 3)->GetXmlFilename(), XQString("Nodes\\Nodes0003.xml"));
    // The next ID follows the highest one in use, 5 + 1 = 6. The gaps at 2 and 4 are not filled.
    EXPECT_EQ(db->GetNextUnusedBlockID(XQFX_BLOCK_NODES), 6);
    EXPECT_EQ(db->GetNextUnusedBlockID(XQFX_BLOCK_ELEMENTS), 1);
}

TEST(XQFxDatabaseTest, BlockRegistryKeepsSortedListsAndReplaces)
{
    XQFxBlockDB registry;
    // This order makes the sorted insertion work at both ends and in between: 1 goes in front of
    // 5, 3 between them, 0 to the front again and 2 between 1 and 3.
    for (int id : {5, 1, 3, 0, 2})
    {
        bool replaced = false;
        EXPECT_TRUE(registry.AddBlock(XQFxBlock::CreateBlock(XQFX_BLOCK_NODES, nullptr, id), &replaced));
        EXPECT_FALSE(replaced);
    }
    XQFxBlock* replacement = XQFxBlock::CreateBlock(XQFX_BLOCK_NODES, nullptr, 3);
    // A second reference, held by the test. It keeps the block alive past Reset, so that the count
    // at the end can show that the registry gave up its own.
    zrf::ref<XQFxBlock> keep = replacement;
    bool replaced = false;
    EXPECT_TRUE(registry.AddBlock(replacement, &replaced));
    EXPECT_TRUE(replaced);
    // A block with an ID already present takes the place of the old one; the list stays at five
    // entries instead of growing to six.
    EXPECT_EQ(registry.GetBlockByID(XQFX_BLOCK_NODES, 3), replacement);
    ASSERT_EQ(registry.GetNumBlocksByType(XQFX_BLOCK_NODES), 5);
    const int sortedIds[] = {0, 1, 2, 3, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(registry.GetBlock(XQFX_BLOCK_NODES, i)->GetID(), sortedIds[i]);
    for (int id : {0, 1, 2, 3, 5}) EXPECT_EQ(registry.GetBlock(XQFX_BLOCK_NODES, registry.GetBlockIndex(XQFX_BLOCK_NODES, id))->GetID(), id);
    EXPECT_EQ(registry.GetBlockIndex(XQFX_BLOCK_NODES, 4), -1);
    EXPECT_EQ(registry.GetBlockIndex(XQFX_BLOCK_NODES, -1), -1);
    // In 0, 1, 2, 3, 5 the new ID 4 belongs where 5 now stands, at index 4. For an ID that is
    // already present there is no insertion index, hence -1 for 2.
    EXPECT_EQ(registry.GetInsertionIndex(XQFX_BLOCK_NODES, 4), 4);
    EXPECT_EQ(registry.GetInsertionIndex(XQFX_BLOCK_NODES, 2), -1);
    EXPECT_EQ(registry.GetUnusedBlockID(XQFX_BLOCK_NODES), 6);
    EXPECT_EQ(registry.GetUnusedBlockID(XQFX_BLOCK_ELEMENTS), 0);
    EXPECT_FALSE(registry.AddBlock(nullptr, &replaced));
    registry.AddBlock(XQFxBlock::CreateBlock(XQFX_BLOCK_ELEMENTS, nullptr, 9), &replaced);
    EXPECT_EQ(registry.GetNumBlocks(), 6);
    // The index without a type runs through the lists type by type: the five node blocks take 0 to
    // 4, the element block comes at 5, and 6 is past the end.
    EXPECT_EQ(registry.GetBlock(5)->GetType(), XQFX_BLOCK_ELEMENTS);
    EXPECT_EQ(registry.GetBlock(6), nullptr);
    registry.Reset();
    EXPECT_EQ(registry.GetNumBlocks(), 0);
    // Only the reference held by the test is left, so Reset has released the registry's.
    EXPECT_EQ(keep->refCount(), 1);
}

TEST(XQFxDatabaseTest, ParseFailuresOfDescriptorAndToc)
{
    struct Case
    {
        char const* name;
        std::vector<std::pair<std::string, std::string>> descriptor;
        char const* tocRoot;
        std::vector<std::pair<std::string, std::string>> tocAttributes;
        char const* message;
    };
    // The first two cases fail on the descriptor and need no table, hence the null root name. The
    // other two have a valid descriptor, so that the parse gets as far as the table of contents.
    const std::vector<Case> cases = {
        {"negative id", {{"ID", "-1"}, {"Folder", "Database001"}}, nullptr, {}, "Invalid Database ID -1 specified"},
        {"blank folder", {{"ID", "1"}, {"Folder", "   "}}, nullptr, {}, "Invalid Database Folder, is blank."},
        {"foreign toc", {{"ID", "1"}, {"Folder", "Database001"}}, "DatabaseTOC", {{"DatabaseID", "2"}}, "Illegal database ID in TOC file."},
        {"toc root", {{"ID", "1"}, {"Folder", "Database001"}}, "TOC", {{"DatabaseID", "1"}}, "Illegal root element in database TOC file."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        DatabaseWriter writer;
        XQFxAccess* access = writer.Access();
        // Replaces the valid descriptor made by the writer. The container still lists the
        // database, so reopening finds this document under the expected path.
        ASSERT_TRUE(access->WriteXmlFile("Database001\\Database.xml", dbTestDocument("Database", c.descriptor).p(), true));
        if (c.tocRoot) { ASSERT_TRUE(access->WriteXmlFile("Database001\\Database-TOC.xml", dbTestDocument(c.tocRoot, c.tocAttributes).p(), true)); }
        // With false, as in the folder scan test, the writer's own table must stay out of the way;
        // otherwise the foreign one planted above would not be the one parsed.
        EXPECT_FALSE(writer.Reopen(false));
        EXPECT_TRUE(dbTestHas(xqfxtest::TakeMessages(capture), c.message));
    }
}

TEST(XQFxDatabaseTest, TocEntriesRegisterReplaceAndFail)
{
    // An empty table of contents gives an empty registry.
    {
        DatabaseWriter writer;
        XQFxDatabase* db = writer.Reopen();
        ASSERT_TRUE(db);
        EXPECT_EQ(db->GetNumBlocks(), 0);
    }
    // An unknown element name stops the parse; the blocks before it stay registered.
    {
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        DatabaseWriter writer;
        dbTestWriteNodes(writer.Writer(), 1);
        // The entry is added to the writer's table in memory and reaches the archive when the
        // container is reopened.
        zrf::XmlElement* entry = writer.Writer()->GetTOC()->getRootElement("DatabaseTOC")->addChildElement("Gadget");
        entry->setAttributeInt("ID", 2);
        entry->setAttributeString("File", "Gadget\\Gadget0002.xml");
        EXPECT_FALSE(writer.Reopen());
        EXPECT_TRUE(dbTestHas(xqfxtest::TakeMessages(capture), "Invalid block type 'Gadget' specified"));
        // Reopen reports failure, yet the reader is still there and can be asked for what it
        // registered before the unknown entry.
        EXPECT_EQ(writer.Reader()->GetNumBlocks(XQFX_BLOCK_NODES), 1);
    }
    // A block listed twice keeps the later entry.
    {
        DatabaseWriter writer;
        dbTestWriteNodes(writer.Writer(), 3);
        zrf::XmlElement* again = writer.Writer()->GetTOC()->getRootElement("DatabaseTOC")->addChildElement("Nodes");
        again->setAttributeInt("ID", 3);
        again->setAttributeString("File", "Nodes\\Nodes0003.xml");
        XQFxDatabase* db = writer.Reopen();
        ASSERT_TRUE(db);
        EXPECT_EQ(db->GetNumBlocks(XQFX_BLOCK_NODES), 1);
        // Only the registry merges the two entries. The XML document keeps both, so the second
        // element is still there.
        EXPECT_EQ(db->GetTOC()->getRootElement("DatabaseTOC")->firstChildElement()->nextSiblingElement()->name().toUtf8String(), "Nodes");
    }
    // Known names without a block class fail the parse of that database only.
    for (char const* name : {"Texture", "User", "Directions", "PerElementProperties"})
    {
        SCOPED_TRACE(name);
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        DatabaseWriter writer;
        zrf::XmlElement* entry = writer.Writer()->GetTOC()->getRootElement("DatabaseTOC")->addChildElement(name);
        entry->setAttributeInt("ID", 4);
        entry->setAttributeString("File", "x.xml");
        EXPECT_FALSE(writer.Reopen());
        // Kept in a variable because taking the messages empties the capture, and two texts are
        // looked for.
        const auto messages = xqfxtest::TakeMessages(capture);
        EXPECT_TRUE(dbTestHas(messages, "Block type not implemented"));
        EXPECT_TRUE(dbTestHas(messages, "Error create block (type '" + std::string(name) + "', ID 4)"));
    }
}

TEST(XQFxDatabaseTest, TocBlocksAreMadeWhenFirstAskedFor)
{
    // Node blocks listed out of order, one of them under a file name of its own (a copy of block 2's document under
    // another name), and a result block, whose metadata the parse reads.
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    for (int id : {3, 1, 2}) dbTestWriteNodes(db, id);
    zrf::ref<zrf::XmlDocument> renamed = zrf::XmlDocument::create();
    ASSERT_TRUE(writer.Access()->ReadXmlFile("Database001\\Nodes\\Nodes0002.xml", renamed.p()));
    // Same type and ID under another file name: block 2 now has to be found through the new name,
    // while the number of node blocks stays at three.
    ASSERT_TRUE(db->WriteBlock("Nodes", 2, "Moved\\Second.xml", *renamed, true));
    XQFxResultBlock results(db, 1);
    results.addRef();
    ASSERT_TRUE(results.WriteBlock());
    XQFxDatabase* read = writer.Reopen();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetNumBlocks(XQFX_BLOCK_NODES), 3);
    EXPECT_EQ(read->GetBlockDB()->GetNumBlocksMade(), 1) << "only the result block is made by the parse";
    // Looks without making the block. GetBlockByIndex here would create it and spoil the count
    // checked at the end.
    EXPECT_EQ(read->GetBlockByIndexIfMade(XQFX_BLOCK_NODES, 0), nullptr);
    for (int index = 0; index < 3; ++index)
    {
        XQFxBlock* nodes = read->GetBlockByIndex(XQFX_BLOCK_NODES, index);
        ASSERT_TRUE(nodes);
        EXPECT_EQ(nodes->GetID(), index + 1);
        EXPECT_TRUE(nodes->IsMetaDataRead());
        EXPECT_EQ(nodes->GetXmlFilename(), XQString(index == 1 ? "Moved\\Second.xml" : (index == 0 ? "Nodes\\Nodes0001.xml" : "Nodes\\Nodes0003.xml")));
        EXPECT_TRUE(nodes->ReadBlock());
        EXPECT_EQ(read->GetBlockByID(XQFX_BLOCK_NODES, index + 1), nodes) << "made once";
    }
    // The result block made by the parse plus the three node blocks asked for in the loop.
    EXPECT_EQ(read->GetBlockDB()->GetNumBlocksMade(), 4);
}

TEST(XQFxDatabaseTest, FolderScanWithoutTocRegistersBlockFiles)
{
    DatabaseWriter writer;
    dbTestWriteNodes(writer.Writer(), 1);
    // An XML file in the database folder whose root is no block name. The scan has to pass over
    // it, leaving one registered block.
    ASSERT_TRUE(writer.Writer()->WriteXmlFile("Other\\Notes.xml", *dbTestDocument("Notes", {{"ID", "1"}}), true));
    XQFxDatabase* db = writer.Reopen(false);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->GetNumBlocks(), 1);
    XQFxBlock* nodes = db->GetBlockByID(XQFX_BLOCK_NODES, 1);
    ASSERT_TRUE(nodes);
    EXPECT_EQ(nodes->GetXmlFilename(), XQString("Nodes\\Nodes0001.xml"));
    EXPECT_TRUE(nodes->IsMetaDataRead());
    EXPECT_TRUE(nodes->ReadBlock());
    // The downcast holds because the block was looked up by the node type. The two nodes are those
    // of dbTestWriteNodes.
    EXPECT_EQ(static_cast<XQFxNodeBlock*>(nodes)->GetNumNodes(), 2);
}

TEST(XQFxDatabaseTest, BlockTypeNamesAndEntryNames)
{
    EXPECT_EQ(XQFxDatabase::GetBlockType("Nodes"), XQFX_BLOCK_NODES);
    EXPECT_EQ(XQFxDatabase::GetBlockType("PrecomputedIsovolume"), XQFX_BLOCK_PRECOMPUTED_ISOVOLUME);
    // Names are case-sensitive, and an unknown one gives 999999 rather than a block type, so the
    // result must be checked before it is used as one.
    EXPECT_EQ(XQFxDatabase::GetBlockType("nodes"), 999999);
    EXPECT_EQ(XQFxDatabase::GetBlockElementName(static_cast<XQFxBlockType>(23)), XQString("INVALID_BLOCK"));
    EXPECT_EQ(XQFxDatabase::GetBlockElementName(static_cast<XQFxBlockType>(-1)), XQString("INVALID_BLOCK"));
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
        EXPECT_EQ(XQFxDatabase::GetBlockType(XQFxDatabase::GetBlockElementName(static_cast<XQFxBlockType>(type))), type);

    // Block numbers are padded to at least four digits and are never cut: 0 gives 0000, 10000
    // keeps its five digits.
    XQFxNodeBlock n0(nullptr, 0), n9999(nullptr, 9999), n10000(nullptr, 10000);
    XQFxElementBlock e12345(nullptr, 12345);
    EXPECT_EQ(n0.GetBaseFilename(), XQString("Nodes\\Nodes0000"));
    EXPECT_EQ(n9999.GetBaseFilename(), XQString("Nodes\\Nodes9999"));
    EXPECT_EQ(n10000.GetBaseFilename(), XQString("Nodes\\Nodes10000"));
    EXPECT_EQ(e12345.GetBaseFilename(), XQString("Elements\\Elements12345"));
}

TEST(XQFxDatabaseTest, RootElementChecks)
{
    struct Case
    {
        char const* rootName;
        std::vector<std::pair<std::string, std::string>> attributes;
        char const* message;
    };
    // In the first case the root name is right but the ID attribute is absent and reads as -1. In
    // the second the ID is right and only the case of the root name differs.
    const std::vector<Case> cases = {
        {"Nodes", {}, "Nodes block ID -1 in 'Nodes\\Nodes0002.xml' does not match ID 2 in Database-TOC"},
        {"nodes", {{"ID", "2"}}, "Illegal root element in Nodes block Xml 'Nodes\\Nodes0002.xml'"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.rootName);
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        DatabaseWriter writer;
        ASSERT_TRUE(writer.Writer()->WriteBlock("Nodes", 2, "Nodes\\Nodes0002.xml", *dbTestDocument(c.rootName, c.attributes), true));
        XQFxDatabase* db = writer.Reopen();
        // The parse succeeds because the table entry itself is valid. The wrong root element only
        // comes to light when ReadBlock opens the block's document.
        ASSERT_TRUE(db);
        XQFxBlock* nodes = db->GetBlockByID(XQFX_BLOCK_NODES, 2);
        ASSERT_TRUE(nodes);
        EXPECT_FALSE(nodes->ReadBlock());
        EXPECT_TRUE(dbTestHas(xqfxtest::TakeMessages(capture), c.message));
    }
}

TEST(XQFxDatabaseTest, EnumerationTexts)
{
    // Result type names ignore case, and an unknown text falls back to scalar instead of being
    // reported.
    for (char const* text : {"scalar", "Scalar", "SCALAR", "whatever"}) EXPECT_EQ(XQFxBlock::GetResultType(XQString(text)), XQ_RESTYPE_SCALAR);
    EXPECT_EQ(XQFxBlock::GetResultType(XQString("tensor")), XQ_RESTYPE_TENSOR);
    EXPECT_EQ(XQFxBlock::GetResultType(XQ_RESTYPE_ELEMENT), XQString("Element"));
    EXPECT_EQ(XQFxBlock::GetResultType(static_cast<XQFEMResultType>(42)), XQString("Unknown"));
    EXPECT_EQ(XQFxBlock::GetStrainType(XQString("None")), XQ_STRAIN_NONE);
    EXPECT_EQ(XQFxBlock::GetStrainType(XQString("standard")), XQ_STRAIN_STANDARD);
    // The fallback differs by enumeration: an unknown strain value becomes None, whereas result
    // types, mappings and derive operations have the text Unknown.
    EXPECT_EQ(XQFxBlock::GetStrainType(static_cast<XQFEMStrainType>(7)), XQString("None"));
    EXPECT_EQ(XQFxBlock::GetMappingType(XQString("POLYGON")), XQFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(XQFxBlock::GetMappingType(XQString("polygonNode")), XQFEM_RESMAPPING_ELEMENT_NODES);
    // Polygon and polygonNode are accepted as other names for the element mappings, but
    // SurfaceNode has no counterpart and stays unknown.
    EXPECT_EQ(XQFxBlock::GetMappingType(XQString("SurfaceNode")), XQFEM_RESMAPPING_UNKNOWN);
    EXPECT_EQ(XQFxBlock::GetMappingType(XQString("elementnode")), XQFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_EQ(XQFxBlock::GetMappingType(XQFEM_RESMAPPING_ELEMENT_FACE), XQString("Surface"));
    EXPECT_EQ(XQFxBlock::GetMappingType(XQFEM_RESMAPPING_UNKNOWN), XQString("Unknown"));
    EXPECT_EQ(XQFxBlock::GetDeriveOperation(XQ_DERIVE_UNKNOWN), XQString("Unknown"));
    EXPECT_EQ(XQFxBlock::GetDeriveOperation(XQString("Unknown")), XQ_DERIVE_UNKNOWN);
    for (int op = 0; op <= 18; ++op)
    {
        const auto operation = static_cast<XQFEMResultDeriveOperation>(op);
        // The overloads convert both ways and are picked by argument type: the inner call turns
        // the value into text, the outer one turns that text back. Two operations sharing a text
        // would fail here.
        EXPECT_EQ(XQFxBlock::GetDeriveOperation(XQFxBlock::GetDeriveOperation(operation)), operation);
    }
    EXPECT_EQ(XQFxBlock::GetDeriveOperation(XQString("von mises")), XQ_DERIVE_TENSOR_VON_MISES);
}
