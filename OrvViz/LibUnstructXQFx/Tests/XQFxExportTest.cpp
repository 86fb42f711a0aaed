/*
 * Exercises the XQFx exporter by writing containers and reading them back, mostly in memory and
 * once through a file on disk. The usual path is to fill the settings of XQFxExport, call Create
 * for a new container or Open for an existing one, add cases from a frame set and call Close; the
 * archive is inspected after that. Checks work at several depths: entry names and encryption in
 * the raw archive, XML documents and property sets through XQFxAccess, blocks through a parsed
 * XQFxDatabase, and whole models through XQDataXQFxInterface. googletest builds a new fixture for
 * each test, so database, frame set and memory file are shared by the steps of one test but not
 * between tests.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cfloat>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// Names of the entries of an in-memory archive, read with libzip directly; encryption methods beside them.
std::set<std::string> xqfxExpTestEntries(XQFxZipMemFile const& file, std::vector<int>* methods = nullptr)
{
    // A set is enough because callers only ask whether a name is present; a name stored twice
    // would count once.
    std::set<std::string> names;
    for (auto const& entry : XQFxExpTestZipEntries(file))
    {
        names.insert(entry.first);
        // Entries of size zero are left out, so a caller that expects one encryption method
        // throughout is not disturbed by empty entries. Methods are appended in archive order,
        // which need not match the sorted names, and the vector is not cleared first.
        if (methods && entry.second.size > 0) methods->push_back(entry.second.encryption);
    }
    return names;
}

// A frame set over the in-memory test database: states 100-102, two hexahedron parts.
class XQFxExportTest : public ::testing::Test
{
protected:
    // The order matters: the frame set is built over the database, so the database has to exist
    // first. The memory file starts empty and becomes a container when an exporter creates one in
    // it.
    void SetUp() override
    {
        m_database = MakeDatabase(L"model.xqf");
        m_frameSet = MakeFrameSet(m_database.p());
        m_file = new XQFxZipMemFile;
    }

    // Every call makes its own data interface, so two databases made here are separate sources
    // even though their contents come from the same test class.
    static zrf::ref<XQDatabase> MakeDatabase(wchar_t const* fileName)
    {
        return XQFxExpTestDatabase(new XQTestDataInterface, fileName);
    }

    // Serves for the source database and for databases read back from a container, so both sides
    // are displayed with the same choice of results. The read-back test asks for vector result 3
    // and for displacements, and depends on the two settings made here.
    static zrf::ref<XQFrameSet> MakeFrameSet(XQDatabase* database)
    {
        return XQFxExpTestFrameSet(database, [](XQFrameGenerator* generator) {
            generator->SetVectorResultID(XQResultID(3, -1));
            generator->m_displacementResultID = 4;
        });
    }

    // Switches from the default display model to the element model. The ExportType in XQF.xml
    // follows this: FullElementModel with the call, DisplayModelOnly without it. Tests call it
    // before Create or Open.
    static void FullElementModel(XQFxExport* exporter)
    {
        exporter->m_settings.exportPolygonModel = false;
        exporter->m_settings.vendorName = XQString(L"Vendor");
        exporter->m_settings.exportApplication = XQString(L"Tests");
    }

    // Declared before the frame set built over it: members are destroyed in reverse order, so this
    // reference is the last of the three to go.
    zrf::ref<XQDatabase> m_database;
    zrf::ref<XQFrameSet> m_frameSet;
    // Target of most exports here. Several exporters may work on the same object one after the
    // other, so its content has to outlast each Close.
    zrf::ref<XQFxZipMemFile> m_file;
};

// Reads a document of the archive through the container's access object.
zrf::ref<zrf::XmlDocument> xqfxExpTestDocument(XQFxZipMemFile* file, wchar_t const* name, char const* password = nullptr)
{
    XQFxAccess access;
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    // Null stands for a container that cannot be opened as well as for a missing or unreadable
    // document, so callers check the result before they use it.
    if (!access.Open(file, XQ_ZIP_READ_ONLY)) return nullptr;
    // Has to come before the read, because the content of the entry is what is encrypted. Without
    // a password argument the access object is left as it is.
    if (password) access.SetPassword(XQString(password));
    if (!access.ReadXmlFile(XQString(name), document.p())) return nullptr;
    return document;
}

} // namespace

// The plainest export: one case without properties, snapshot or plots. AddCase returns the number
// of the case counted from 1, and the other labels follow from it: case 1 gets folder Case001, ID
// 1 and, as no name is set, the name "Case 1".
TEST_F(XQFxExportTest, FirstCaseWritesMainDocumentDatabaseAndCase)
{
    XQFxExport exporter;
    FullElementModel(&exporter);
    ASSERT_TRUE(exporter.Create(m_file.p()));
    EXPECT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1u, exporter.GetCaseCount());
    ASSERT_TRUE(exporter.Close());

    std::set<std::string> const names = xqfxExpTestEntries(*m_file);
    for (char const* name : {"XQF.xml", "Database001/Database.xml", "Database001/Database-TOC.xml", "Case001/Case.xml"})
        EXPECT_TRUE(names.count(name)) << name;
    // Optional entries must be absent when nothing was supplied for them, not present and empty.
    EXPECT_FALSE(names.count("Case001/Snapshot.jpeg"));
    EXPECT_FALSE(names.count("Case001/Description.html"));

    zrf::ref<zrf::XmlDocument> main = xqfxExpTestDocument(m_file.p(), L"XQF.xml");
    ASSERT_TRUE(main.p());
    zrf::XmlElement const* info = main->getRootElement("XQF")->firstChildElement("FileInfo");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(zrf::String("FullElementModel"), info->firstChildElement("ExportType")->valueText());
    EXPECT_EQ(zrf::String("Vendor"), info->firstChildElement("VendorName")->valueText());

    // The access object is asked with a backslash for the entry that the raw archive listing above
    // shows as Case001/Case.xml.
    zrf::ref<zrf::XmlDocument> caseDoc = xqfxExpTestDocument(m_file.p(), L"Case001\\Case.xml");
    ASSERT_TRUE(caseDoc.p());
    zrf::XmlElement const* root = caseDoc->getRootElement("Case");
    ASSERT_NE(nullptr, root);
    // The default of -1 makes a missing attribute fail the comparison instead of passing by
    // chance.
    EXPECT_EQ(1, root->getAttributeInt("ID", -1));
    EXPECT_EQ(1, root->getAttributeInt("DatabaseID", -1));
    EXPECT_EQ(zrf::String("Case001"), root->getAttributeString("Folder", zrf::String()));
    EXPECT_EQ(zrf::String("Case 1"), root->getAttributeString("Name", zrf::String()));
    // The case document must not refer to a snapshot or description that has no entry in the
    // archive.
    EXPECT_EQ(nullptr, root->firstChildElement("Snapshot"));
    EXPECT_EQ(nullptr, root->firstChildElement("Description"));
}

// Round trip of the element model: the same frame set is built over the source and over the
// reader's database, then nodes, results and elements of the first frame are compared part by
// part.
TEST_F(XQFxExportTest, ElementModelReadsBackWithEqualNodesAndConnectivity)
{
    XQFxExport exporter;
    FullElementModel(&exporter);
    ASSERT_TRUE(exporter.Create(m_file.p()));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());

    // The plain pointer is kept to call Open, which the database class is not used for. The
    // database is constructed around this reader, so the pointer is used only while readBack is
    // alive.
    auto* reader = new XQDataXQFxInterface;
    zrf::ref<XQDatabase> readBack(new XQDatabase(reader));
    XQError error;
    // The container is opened before the metadata update, since the database gets its data through
    // this reader.
    ASSERT_TRUE(reader->Open(m_file.p(), 1, nullptr, &error));
    ASSERT_TRUE(readBack->UpdateMetaData(nullptr, &error));
    zrf::ref<XQFrameSet> readFrames = MakeFrameSet(readBack.p());
    ASSERT_GE(readFrames->GetNumFrames(), 1);

    XQFrame const* source = m_frameSet->GetFrame(0);
    XQFrame const* target = readFrames->GetFrame(0);
    ASSERT_EQ(source->GetNumParts(), target->GetNumParts());
    for (int p = 0; p < source->GetNumParts(); ++p)
    {
        XQDataFEMPart const* a = source->GetPart(p)->GetDataPart();
        XQDataFEMPart const* b = target->GetPart(p)->GetDataPart();
        ASSERT_TRUE(a && b);
        // Equal counts are asserted, not just expected, because the loop below uses the source's
        // index on both sides and could otherwise run past the end of the target.
        ASSERT_EQ(a->GetNodes()->GetNumNodes(), b->GetNodes()->GetNumNodes());
        for (int n = 0; n < a->GetNodes()->GetNumNodes(); ++n)
        {
            XQVector const& pa = a->GetNodes()->GetNodeCoordinates(n);
            XQVector const& pb = b->GetNodes()->GetNodeCoordinates(n);
            // Both sides are narrowed to float, so the round trip need not keep more precision
            // than that. EXPECT_FLOAT_EQ then still allows a difference of four units in the last
            // place.
            EXPECT_FLOAT_EQ(static_cast<float>(pa.x), static_cast<float>(pb.x));
            EXPECT_FLOAT_EQ(static_cast<float>(pa.y), static_cast<float>(pb.y));
            EXPECT_FLOAT_EQ(static_cast<float>(pa.z), static_cast<float>(pb.z));
            EXPECT_EQ(a->GetNodes()->GetID(n), b->GetNodes()->GetID(n));
        }
        // Results shown on the part, equal as floats.
        XQDataPartScalarResult const* sa = source->GetPart(p)->GetScalarResult()->GetDataScalarPart();
        // Checked ahead of the chained call on the next line, so a result missing from the
        // container fails the test instead of crashing it.
        ASSERT_NE(nullptr, target->GetPart(p)->GetScalarResult());
        XQDataPartScalarResult const* sb = target->GetPart(p)->GetScalarResult()->GetDataScalarPart();
        ASSERT_TRUE(sa && sb && sa->GetResults() && sb->GetResults());
        ASSERT_EQ(sa->GetResults()->GetNumItems(), sb->GetResults()->GetNumItems());
        for (int i = 0; i < sa->GetResults()->GetNumItems(); ++i)
            EXPECT_FLOAT_EQ(static_cast<float>((*sa->GetResults())[i]), static_cast<float>((*sb->GetResults())[i]));
        // Fetched by ID, the same vector result 3 that MakeFrameSet sets on the generator for both
        // databases.
        XQPartVectorResult const* va = source->GetPart(p)->GetVectorResultByID(XQResultID(3, -1));
        XQPartVectorResult const* vb = target->GetPart(p)->GetVectorResultByID(XQResultID(3, -1));
        ASSERT_TRUE(va && vb);
        XQVectorArray const* xa = va->GetDataVectorPart()->GetVectors();
        XQVectorArray const* xb = vb->GetDataVectorPart()->GetVectors();
        ASSERT_TRUE(xa && xb);
        ASSERT_EQ(xa->GetNumItems(), xb->GetNumItems());
        for (int i = 0; i < xa->GetNumItems(); ++i) EXPECT_FLOAT_EQ(static_cast<float>((*xa)[i].y), static_cast<float>((*xb)[i].y));
        // Shows that the displacement result picked in MakeFrameSet is still available on the
        // part; its values are not compared here.
        EXPECT_NE(nullptr, target->GetPart(p)->GetDisplacements());
        ASSERT_EQ(a->GetNumElements(), b->GetNumElements());
        // Compares the whole node list at once, so the order of nodes within an element counts
        // too, not only which nodes it uses.
        EXPECT_EQ(a->GetElements()->GetElementNodeArray(), b->GetElements()->GetElementNodeArray());
        for (int e = 0; e < a->GetNumElements(); ++e)
        {
            EXPECT_EQ(a->GetElements()->GetElementType(e), b->GetElements()->GetElementType(e));
            EXPECT_EQ(a->GetElements()->GetElementID(e), b->GetElements()->GetElementID(e));
        }
    }
}

// Works on one container in stages, each with a new exporter, so recognising a source cannot rest
// on the state of one exporter object. The same source again must reuse database 1, another source
// must get database 2, and a return to the first source must lead back to database 1.
TEST_F(XQFxExportTest, SecondCaseReusesDatabaseAndAnotherSourceGetsItsOwn)
{
    {
        XQFxExport exporter;
        FullElementModel(&exporter);
        ASSERT_TRUE(exporter.Create(m_file.p()));
        ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    {
        XQFxExport exporter;
        FullElementModel(&exporter);
        // Open instead of Create keeps the first case, so numbering goes on and AddCase returns 2.
        ASSERT_TRUE(exporter.Open(m_file.p()));
        ASSERT_EQ(2, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    std::set<std::string> names = xqfxExpTestEntries(*m_file);
    EXPECT_TRUE(names.count("Case002/Case.xml"));
    // Case 2 adds a case folder but no database folder, because its frames come from the source
    // already stored.
    EXPECT_FALSE(names.count("Database002/Database.xml"));
    zrf::ref<zrf::XmlDocument> caseDoc = xqfxExpTestDocument(m_file.p(), L"Case002\\Case.xml");
    ASSERT_TRUE(caseDoc.p());
    EXPECT_EQ(1, caseDoc->getRootElement("Case")->getAttributeInt("DatabaseID", -1));

    // Same kind of content under another file name and in another database object; the exporter
    // has to treat it as a separate source.
    zrf::ref<XQDatabase> other = MakeDatabase(L"other.xqf");
    zrf::ref<XQFrameSet> otherFrames = MakeFrameSet(other.p());
    {
        XQFxExport exporter;
        FullElementModel(&exporter);
        ASSERT_TRUE(exporter.Open(m_file.p()));
        ASSERT_EQ(3, exporter.AddCase(otherFrames.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    names = xqfxExpTestEntries(*m_file);
    EXPECT_TRUE(names.count("Database002/Database.xml"));

    // Back to the first source: its parts are referenced in database 1 only by blocks of database 1.
    {
        XQFxExport exporter;
        FullElementModel(&exporter);
        ASSERT_TRUE(exporter.Open(m_file.p()));
        // Cases and databases are counted separately: this is case 4, yet it refers to database 1
        // while database 2 is the one written last.
        ASSERT_EQ(4, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    caseDoc = xqfxExpTestDocument(m_file.p(), L"Case004\\Case.xml");
    ASSERT_TRUE(caseDoc.p());
    EXPECT_EQ(1, caseDoc->getRootElement("Case")->getAttributeInt("DatabaseID", -1));

    // Every part of database 1 refers to geometry blocks of database 1.
    XQFxExpTestParsed read(m_file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& database = read.database;
    auto* geometry = XQFxExpTestBlock<XQFxGeometryBlock>(database, XQFX_BLOCK_GEOMETRY, 1);
    ASSERT_NE(nullptr, geometry);
    // Without this check an empty geometry block would let the loops below pass without testing a
    // single part.
    ASSERT_GT(geometry->GetNumStates(), 0);
    for (int s = 0; s < geometry->GetNumStates(); ++s)
        for (int g = 0; g < geometry->GetState(s)->GetGeometryCountPerState(); ++g)
            for (XQFxGeometryPart const& part : geometry->GetState(s)->GetGeometryParts(g))
            {
                // A geometry part names its nodes and its elements by one shared block ID, so the
                // same number has to be found under both block types. A number carried over from
                // database 2 might have no block here.
                EXPECT_NE(nullptr, database.GetBlockByID(XQFX_BLOCK_NODES, part.m_blockID)) << part.m_blockID;
                EXPECT_NE(nullptr, database.GetBlockByID(XQFX_BLOCK_ELEMENTS, part.m_blockID)) << part.m_blockID;
            }
}

// Both cases come from the same frame set and share database 1, so their states have to be merged:
// the three states 100 to 102 are listed three times in all, not six.
TEST_F(XQFxExportTest, StateInfoListsEachStateOnceWithItsSettings)
{
    XQFxExport exporter(true);
    FullElementModel(&exporter);
    ASSERT_TRUE(exporter.Create(m_file.p()));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    // Added through the same exporter without closing in between, unlike the test above, where
    // each case had an exporter of its own.
    ASSERT_EQ(2, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());
    EXPECT_FALSE(xqfxExpTestEntries(*m_file).count("Database002/Database.xml"));

    XQFxExpTestParsed read(m_file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& database = read.database;
    auto* block = static_cast<XQFxStateInfoBlock*>(database.GetStateInfoBlock());
    ASSERT_NE(nullptr, block);
    // The states are available only once the block has been read, so this comes before any query
    // on it.
    ASSERT_TRUE(block->ReadBlock());
    ASSERT_EQ(m_frameSet->GetNumFrames(), block->GetNumStates());
    // Looks up by state ID, not by position; 100 is the ID of the first state in the test
    // database.
    XQFxStateInfo const* first = block->GetStateInfoByID(100);
    ASSERT_NE(nullptr, first);
    // Mirrors the setting made by FullElementModel, so the stored state tells which kind of model
    // was exported.
    EXPECT_FALSE(first->m_polygonModel);
    EXPECT_TRUE(first->m_visiblePartsOnly);
    // One flag per part of the frame set, which means two entries here.
    EXPECT_EQ(m_frameSet->GetNumParts(), first->m_partFlags.GetNumItems());
}

// Each extra given to a case must leave its trace: the name replaces the default "Case 1", while
// snapshot and description each add an archive entry and an element in Case.xml that refers to it.
TEST_F(XQFxExportTest, CaseExtrasDescriptionSnapshotPlotsAndTextFiles)
{
    XQFxExport exporter;
    FullElementModel(&exporter);
    exporter.m_settings.caseName = XQString(L"Loaded");
    exporter.m_settings.caseDescription = XQString(L"<p>Test</p>");
    ASSERT_TRUE(exporter.Create(m_file.p()));
    XQRGBImage snapshot;
    // A tiny image will do, since only the presence of the JPEG entry is checked.
    snapshot.Alloc(4, 4, true);
    XQPlotData plot;
    plot.plotName = XQString(L"Energy");
    // Two value lists go with the two names added below; the plot index test keeps the same
    // balance with one list and one name.
    plot.variableValues = {{0.0, 1.0}, {2.5, 3.5}};
    plot.variableNames.AddGrow(XQString(L"Time"));
    plot.variableNames.AddGrow(XQString(L"Energy"));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, &snapshot, {plot}, nullptr));
    // A name made up only of white space is refused, and the refusal does not spoil the open
    // container: the two calls that follow succeed.
    EXPECT_FALSE(exporter.WriteTextFile(XQString(L" \t\r\n"), XQString(L"x")));
    EXPECT_TRUE(exporter.WriteTextFile(XQString(L"notes"), XQString(L"first")));
    // Writing under a name already used succeeds and replaces the earlier text. The read at the
    // end of the test therefore has to find "second".
    EXPECT_TRUE(exporter.WriteTextFile(XQString(L"notes"), XQString(L"second")));
    ASSERT_TRUE(exporter.Close());

    std::set<std::string> const names = xqfxExpTestEntries(*m_file);
    EXPECT_TRUE(names.count("Case001/Snapshot.jpeg"));
    EXPECT_TRUE(names.count("Case001/Description.html"));
    // The caller passes just "notes"; the UserData folder and the .txt ending are added by the
    // exporter.
    EXPECT_TRUE(names.count("UserData/notes.txt"));
    zrf::ref<zrf::XmlDocument> caseDoc = xqfxExpTestDocument(m_file.p(), L"Case001\\Case.xml");
    zrf::XmlElement const* root = caseDoc->getRootElement("Case");
    EXPECT_EQ(zrf::String("Loaded"), root->getAttributeString("Name", zrf::String()));
    EXPECT_NE(nullptr, root->firstChildElement("Snapshot"));
    EXPECT_NE(nullptr, root->firstChildElement("Description"));

    XQFxAccess access;
    ASSERT_TRUE(access.Open(m_file.p(), XQ_ZIP_READ_ONLY));
    XQString text;
    ASSERT_TRUE(access.ReadDataString(XQString(L"UserData\\notes.txt"), &text));
    EXPECT_EQ(XQString(L"second"), text);
}

// Callers count plot indices from 0 within the plots they pass, but the database numbers its plots
// across all cases. Case 1 stores three plots, numbers 0 to 2, so the curves of case 2 that say 0
// and 1 must be stored as 3 and 4.
TEST_F(XQFxExportTest, PlotIndicesShiftByThePlotsAlreadyInTheDatabase)
{
    XQPlotData plot;
    plot.variableValues = {{1.0}};
    plot.variableNames.AddGrow(XQString(L"x"));
    {
        XQFxExport exporter;
        FullElementModel(&exporter);
        ASSERT_TRUE(exporter.Create(m_file.p()));
        ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, {plot, plot, plot}, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    zrf::ref<zrf::PropertySetCollection> properties(new zrf::PropertySetCollection);
    // One curve for each of the two plots that case 2 will bring along.
    for (unsigned int index : {0u, 1u})
    {
        zrf::ref<zrf::PropertySet> curve(new zrf::PropertySet("overlay_plot_curve"));
        // Stored as an unsigned value, to match the getUInt calls that read it back below.
        curve->setValue("plot_data_index", zrf::Variant(index));
        properties->addPropertySet(curve.p());
    }
    XQFxExport exporter;
    FullElementModel(&exporter);
    ASSERT_TRUE(exporter.Open(m_file.p()));
    // The same frame set leads back to database 1, which already holds three plots. A different
    // source would get a database of its own and there would be nothing to shift by.
    ASSERT_EQ(2, exporter.AddCase(m_frameSet.p(), properties.p(), nullptr, nullptr, {plot, plot}, nullptr));
    ASSERT_TRUE(exporter.Close());

    XQFxAccess access;
    ASSERT_TRUE(access.Open(m_file.p(), XQ_ZIP_READ_ONLY));
    zrf::ref<zrf::PropertySetCollection> stored(new zrf::PropertySetCollection);
    ASSERT_TRUE(access.ReadProperties(XQString(L"Case002\\XQFxProperties.xml"), stored.p()));
    // Asserted before the lookups by position, which need both curve sets to exist.
    ASSERT_EQ(2u, stored->countOfType("overlay_plot_curve"));
    EXPECT_EQ(3u, stored->propertySetOfType("overlay_plot_curve", 0)->value("plot_data_index").getUInt());
    EXPECT_EQ(4u, stored->propertySetOfType("overlay_plot_curve", 1)->value("plot_data_index").getUInt());
    // The caller's collection is left as it was.
    EXPECT_EQ(0u, properties->propertySetOfType("overlay_plot_curve", 0)->value("plot_data_index").getUInt());
}

// The secret must protect the content of the entries and must not appear in log output, neither
// while exporting nor when a later attempt to read the container fails.
TEST_F(XQFxExportTest, PasswordEncryptsEveryEntryAndIsNeverLogged)
{
    // Opened before the exporter is made, so the captured text covers the export as well as the
    // failing read at the end.
    zrf::LogCaptureScope capture;
    XQFxExport exporter;
    FullElementModel(&exporter);
    // The flag and the password are separate settings; both are filled in before Create, ahead of
    // the first entry.
    exporter.m_settings.passwordEnabled = true;
    exporter.m_settings.password = XQString(L"s3cr3t-Pw");
    ASSERT_TRUE(exporter.Create(m_file.p()));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());
    std::vector<int> methods;
    std::set<std::string> const names = xqfxExpTestEntries(*m_file, &methods);
    // Entry names can be listed without the password, because ZIP encryption covers the data of an
    // entry and not its name.
    EXPECT_TRUE(names.count("Case001/Case.xml"));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(methods.empty());
    for (int method : methods) EXPECT_EQ(ZIP_EM_AES_256, method);

    // A wrong password fails in the reader; nothing logged names the password.
    auto* reader = new XQDataXQFxInterface;
    zrf::ref<XQDatabase> readBack(new XQDatabase(reader));
    XQError error;
    // No password is set on this reader before the call. Failure has to show both in the return
    // value and in the error object.
    EXPECT_FALSE(reader->Open(m_file.p(), 1, nullptr, &error));
    EXPECT_EQ(9, static_cast<int>(error.GetError()));
    // Runs last, so that messages from the export and from the failed opening are both searched.
    EXPECT_EQ(std::string::npos, XQFxExpTestLog(capture).find("s3cr3t-Pw"));
}

// Goes through misuse and failure with a single exporter object, which also shows that it can be
// used again after a failure and a Close.
TEST_F(XQFxExportTest, FailuresAreReported)
{
    XQFxExport exporter;
    FullElementModel(&exporter);
    // With no container open, adding a case gives -1 and writing a text file gives false, while
    // Close still reports success.
    EXPECT_EQ(-1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(exporter.WriteTextFile(XQString(L"notes"), XQString(L"x")));
    EXPECT_TRUE(exporter.Close());

    // A frame set without results database.
    zrf::ref<XQFrameSet> empty(new XQFrameSet);
    ASSERT_TRUE(exporter.Create(m_file.p()));
    {
        // The capture spans just this one call, so the message found can come from nowhere else.
        zrf::LogCaptureScope capture;
        EXPECT_EQ(-1, exporter.AddCase(empty.p(), nullptr, nullptr, nullptr, nullptr));
        EXPECT_NE(std::string::npos, XQFxExpTestLog(capture).find("No database associated with the frameset"));
    }
    // A refused case does not turn the container into a failed one; closing it still succeeds.
    EXPECT_TRUE(exporter.Close());

    // An attached memory file too small for the archive: only closing shows it.
    std::vector<unsigned char> tiny(64);
    zrf::ref<XQFxZipMemFile> small(new XQFxZipMemFile);
    // The file works on the caller's 64 bytes, so the vector has to outlive it. Being declared
    // first, it is destroyed last.
    small->SetData(tiny.data(), static_cast<int>(tiny.size()));
    zrf::LogCaptureScope capture;
    // The results of Create and AddCase are not asserted, because the point where the lack of room
    // shows is Close: the archive cannot fit into 64 bytes, so Close has to return false.
    if (exporter.Create(small.p())) exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(exporter.Close());
}

// Calls Write1DResults directly on a database block container, without frame set, Create or
// AddCase, to check the index map and the scaling alone.
TEST(XQFxExportValuesTest, IndexMapEntriesOutsideTheValuesAndRelativeValues)
{
    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    XQFxDatabase& database = container.database;

    zrf::ref<XQDataPartScalarResult> scalar(new XQDataPartScalarResult);
    scalar->SetResultMapping(XQFEM_RESMAPPING_NODES);
    scalar->GetResults()->AddGrow(2.5);
    scalar->GetResults()->AddGrow(7.0);
    XQIntArray map;
    // The output has one value per map entry, and each entry is an index into the two values 2.5
    // and 7.0. Entry 1 gives 7.0 and entry 0 gives 2.5; -1 lies before the start and 2 lies one
    // past the last index, so both give the undefined value.
    for (int entry : {1, -1, 2, 0}) map.AddGrow(entry);

    struct Case
    {
        bool relative;
        XQRealRange range;
        std::vector<float> expected;
    };
    // Undefined values are stored as the largest float. The zero-width range below yields the same
    // number, so in that case all four stored values are equal.
    float const undefined = FLT_MAX;
    // With relative values and a range from 0 to 10, 7.0 becomes 0.7 and 2.5 becomes 0.25. Entries
    // without a value stay undefined and are not scaled.
    std::vector<Case> const cases = {
        {false, XQRealRange(0.0, 10.0), {7.0f, undefined, undefined, 2.5f}},
        {true, XQRealRange(0.0, 10.0), {0.7f, undefined, undefined, 0.25f}},
        // A zero-width range gives the largest double, stored as the largest float.
        {true, XQRealRange(5.0, 5.0), {FLT_MAX, undefined, undefined, FLT_MAX}},
    };
    int id = 1;
    for (Case const& c : cases)
    {
        XQFxExport exporter;
        exporter.m_settings.exportRelativeValues = c.relative;
        // The counter gives the blocks IDs 1, 2 and 3 in the order of the cases; 7 is the ID of
        // the block that the values belong to and is read back through GetMapToBlockID.
        ASSERT_TRUE(exporter.Write1DResults(&database, scalar.p(), id++, 7, c.range, &map, XQFEM_RESMAPPING_UNKNOWN));
    }
    // The container has to be closed before it is parsed, so that the blocks are really in the
    // archive.
    ASSERT_TRUE(container.Close());
    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& parsed = read.database;
    // Starts again at 1 so that the second loop pairs each expectation with the block written for
    // it.
    id = 1;
    for (Case const& c : cases)
    {
        auto* block = XQFxExpTestBlock<XQFxResultValuesBlock>(parsed, XQFX_BLOCK_RESULT_VALUES, id);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(7, block->GetMapToBlockID());
        ASSERT_NE(nullptr, block->Get1DValues());
        ASSERT_EQ(4, block->Get1DValues()->GetNumItems());
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.expected[static_cast<size_t>(i)], (*block->Get1DValues())[i]) << id << " " << i;
        ++id;
    }
}

// Sets 20 and 21 both exist, but only 21 is visible, so exactly one set block may be written. Its
// block ID comes from the position of the set in the set manager, not from the number of blocks
// written.
TEST_F(XQFxExportTest, VisibleElementSetsGetBlocksByTheirIndex)
{
    XQIntArray setIds;
    setIds.AddGrow(20);
    setIds.AddGrow(21);
    ASSERT_TRUE(m_database->AddSets(&setIds, nullptr));
    ASSERT_EQ(2, m_database->GetSetManager()->GetNumSets());
    XQIntArray visible;
    visible.AddGrow(21);
    // Unlike in the visibility result test further down, the display model is not generated again
    // after this change.
    m_frameSet->GetGenerator()->SetVisibleSetIDs(visible);

    XQFxExport exporter;
    FullElementModel(&exporter);
    ASSERT_TRUE(exporter.Create(m_file.p()));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());

    XQFxExpTestParsed read(m_file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& database = read.database;
    ASSERT_EQ(1, database.GetNumBlocks(XQFX_BLOCK_SET));
    // Positions count from 0 and block IDs from 1. If set 21 sits at position 1, its block has ID
    // 2, although it is the only set block in the container.
    int const index = m_database->GetSetManager()->GetSetIndex(21);
    auto* block = XQFxExpTestBlock<XQFxSetBlock>(database, XQFX_BLOCK_SET, index + 1);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(21, block->GetSetID());
    // The block has to hold as many items as the set in the source database.
    EXPECT_EQ(m_database->GetSetManager()->GetSetByID(21)->GetNumItems(), block->GetTotalNumItems());
}

// Leaves the settings at their defaults, which export the display model: the visible outer faces
// as quads in place of the elements. Also checks which property sets are kept and that the reader
// gets the same surfaces back.
TEST_F(XQFxExportTest, DisplayModelWritesOneQuadPerVisibleOuterFace)
{
    XQFxExport exporter;
    ASSERT_TRUE(exporter.Create(m_file.p()));
    zrf::ref<zrf::PropertySetCollection> properties(new zrf::PropertySetCollection);
    for (char const* type : {"cutting_plane", "isosurface", "isovolume", "set_selection", "camera"})
        properties->addPropertySet(zrf::ref<zrf::PropertySet>(new zrf::PropertySet(type)).p());
    // Five property sets go in and only the camera may come out. Cutting plane, isosurface,
    // isovolume and set selection are dropped from the stored properties of a display model.
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), properties.p(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());

    zrf::ref<zrf::XmlDocument> main = xqfxExpTestDocument(m_file.p(), L"XQF.xml");
    ASSERT_TRUE(main.p());
    EXPECT_EQ(zrf::String("DisplayModelOnly"),
              main->getRootElement("XQF")->firstChildElement("FileInfo")->firstChildElement("ExportType")->valueText());

    XQFxAccess access;
    ASSERT_TRUE(access.Open(m_file.p(), XQ_ZIP_READ_ONLY));
    zrf::ref<zrf::PropertySetCollection> stored(new zrf::PropertySetCollection);
    ASSERT_TRUE(access.ReadProperties(XQString(L"Case001\\XQFxProperties.xml"), stored.p()));
    ASSERT_EQ(1u, stored->count());
    EXPECT_EQ(zrf::String("camera"), stored->propertySet(0)->classType());

    XQFxInfoDatabase info;
    ASSERT_TRUE(access.GetDatabaseByID(1, &info));
    // The database reads through the access object, which is declared earlier and so outlives it.
    XQFxDatabase database(&access);
    ASSERT_TRUE(database.Parse(info.m_xmlFile, nullptr));
    EXPECT_EQ(0, database.GetNumBlocks(XQFX_BLOCK_SET));
    XQFrame const* frame = m_frameSet->GetFrame(0);
    // One element block per part; the loop below relies on the blocks being in the order of the
    // frame's parts.
    ASSERT_EQ(2, database.GetNumBlocks(XQFX_BLOCK_ELEMENTS));
    int polygonNodes = 0;
    int displayVertices = 0;
    for (int p = 0; p < 2; ++p)
    {
        XQPart const* part = frame->GetPart(p);
        auto* elements = XQFxExpTestBlockAt<XQFxElementBlock>(database, XQFX_BLOCK_ELEMENTS, p);
        ASSERT_NE(nullptr, elements);
        ASSERT_EQ(1, elements->GetNumElementGroups());
        EXPECT_EQ(XQFEM_QUADS, elements->GetElementGroup(0)->m_elementType);
        // Every outer face is drawn as two triangles.
        EXPECT_EQ(static_cast<int>(part->GetVizDataIFS()->triangleCount() / 2), elements->GetElementGroup(0)->m_numElements);
        // A part's nodes are stored under the same block ID as its elements, so the element block
        // is enough to find them.
        auto* nodes = XQFxExpTestBlock<XQFxNodeBlock>(database, XQFX_BLOCK_NODES, elements->GetID());
        ASSERT_NE(nullptr, nodes);
        // Element fringes split the display per face; the polygon model splits only at sharp edges, so nodes
        // on flat sides are shared.
        EXPECT_LE(nodes->GetNumNodes(), static_cast<int>(part->GetVizDataVertices()->totalVertexCount()));
        polygonNodes += nodes->GetNumNodes();
        displayVertices += static_cast<int>(part->GetVizDataVertices()->totalVertexCount());
        // Splitting at sharp edges only adds copies of a node. With the upper limit above, this
        // brackets the count between the nodes of the part and the vertices of its display.
        EXPECT_GE(nodes->GetNumNodes(), part->GetNumNodes());
        XQIntArray const& connects = elements->GetElementGroup(0)->m_connects;
        // Connectivity is one flat list with four entries per quad; the q + 3 test keeps the loop
        // from reading past the end.
        for (int q = 0; q + 3 < connects.GetNumItems(); q += 4)
        {
            // Four different corners are needed for a real quad; a repeated node would make the
            // set smaller and reveal a collapsed face.
            std::set<int> const corners = {connects[q], connects[q + 1], connects[q + 2], connects[q + 3]};
            EXPECT_EQ(4u, corners.size());
            // Corners are positions in the node block counted from 0, so the largest allowed is
            // one less than the number of nodes.
            for (int c : corners) EXPECT_LT(c, nodes->GetNumNodes());
        }
    }
    // A single part may have as many nodes as display vertices, but over both parts there must be
    // a real saving, which shows that nodes on flat sides are shared.
    EXPECT_LT(polygonNodes, displayVertices);

    // The reader opens the display model and shows the same surfaces.
    auto* reader = new XQDataXQFxInterface;
    zrf::ref<XQDatabase> readBack(new XQDatabase(reader));
    XQError error;
    ASSERT_TRUE(reader->Open(m_file.p(), 1, nullptr, &error));
    ASSERT_TRUE(readBack->UpdateMetaData(nullptr, &error));
    zrf::ref<XQFrameSet> readFrames = MakeFrameSet(readBack.p());
    ASSERT_GE(readFrames->GetNumFrames(), 1);
    ASSERT_EQ(2, readFrames->GetFrame(0)->GetNumParts());
    for (int p = 0; p < 2; ++p)
    {
        XQPart const* part = readFrames->GetFrame(0)->GetPart(p);
        ASSERT_NE(nullptr, part->GetVizDataIFS());
        // Each stored quad is drawn as two triangles again, so the count has to equal that of the
        // source display.
        EXPECT_EQ(frame->GetPart(p)->GetVizDataIFS()->triangleCount(), part->GetVizDataIFS()->triangleCount());
        ASSERT_NE(nullptr, part->GetScalarResult());
    }
}

namespace {

// Places the seeds in a row along x at 0.1, 0.2, 0.3 and so on, with y and z at 0.5. The group is
// added to the given frame set, and the tests here make no use of the returned pointer.
XQParticleTraceGroup* xqfxExpTestTraceGroup(XQFrameSet* frameSet, int id, int seeds, bool shown)
{
    XQVectorArray points;
    for (int i = 0; i < seeds; ++i) points.AddGrow(XQVector(0.1 * (i + 1), 0.5, 0.5));
    return XQFxExpTestAddTraceGroup(frameSet, id, points, shown);
}

} // namespace

// First a frame set with three frames is refused because of its shown trace group, then one with a
// single frame is exported. Of its two groups only the shown one may be written.
TEST_F(XQFxExportTest, ShownTraceGroupsAreWrittenForOneFrameOnly)
{
    // Three frames: refused.
    xqfxExpTestTraceGroup(m_frameSet.p(), 1, 1, true);
    {
        XQFxExport exporter;
        ASSERT_TRUE(exporter.Create(m_file.p()));
        // Begins after Create, so only messages from the refused case are searched.
        zrf::LogCaptureScope capture;
        EXPECT_EQ(-1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        EXPECT_NE(std::string::npos, XQFxExpTestLog(capture).find("Particle trace export only supported for single frame configurations"));
        exporter.Close();
    }

    zrf::ref<XQFrameSet> single = XQFxExpTestEmptyFrameSet(m_database.p());
    XQIntArray states;
    states.AddGrow(100);
    // State and model are chosen before GenerateDisplayModel, because the single frame is built
    // from these settings.
    single->GetGenerator()->SetStateIDs(states);
    single->GetGenerator()->SetFEMModelID(0);
    ASSERT_TRUE(single->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // Three hidden seeds come before two shown ones, so the traces of the shown group do not start
    // at index 0 of the frame. A mix-up of the groups would show in the counts.
    xqfxExpTestTraceGroup(single.p(), 1, 3, false);
    xqfxExpTestTraceGroup(single.p(), 2, 2, true);

    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(single.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& database = read.database;
    ASSERT_EQ(1, database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP));
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedParticleTraceGroupBlock>(database, XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 0);
    ASSERT_NE(nullptr, block);
    // One trace for each of the two seeds in the shown group.
    ASSERT_EQ(2, block->GetNumTraces());
    // Positions of successive traces use successive block IDs, and the time stamps below follow
    // the same rule in their own numbering.
    EXPECT_EQ(block->GetTrace(0)->m_positionsBlockID + 1, block->GetTrace(1)->m_positionsBlockID);
    // The value -1 means that no block is referred to; these traces carry no mapped scalars.
    EXPECT_EQ(-1, block->GetTrace(0)->m_mapScalarsBlockID);
    EXPECT_EQ(block->GetTrace(0)->m_timeStampsBlockID + 1, block->GetTrace(1)->m_timeStampsBlockID);
    // The shown group holds the frame's traces 3 and 4.
    XQDisplayParticleTrace const* shown = single->GetFrame(0)->GetParticleTrace(3);
    ASSERT_NE(nullptr, shown);
    auto* positions = XQFxExpTestBlock<XQFxNodeBlock>(database, XQFX_BLOCK_NODES, block->GetTrace(0)->m_positionsBlockID);
    ASSERT_NE(nullptr, positions);
    // A trace without data counts as zero positions. Its node block must exist even then, as the
    // assertion above requires.
    int const expected = shown->GetData() ? shown->GetData()->GetPositionArray().GetNumItems() : 0;
    EXPECT_EQ(expected, positions->GetNumNodes());
}

// Planes and isovolumes are stored as finished geometry for each frame, and only if they are
// visible. The test has one visible plane with a grid, one hidden plane and two isovolumes.
TEST_F(XQFxExportTest, VisibleCuttingPlanesAndIsovolumesAreWrittenPerFrame)
{
    XQBox box;
    // The centre of the first part's box is used as plane position, so that the plane really cuts
    // through that part.
    ASSERT_TRUE(m_frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box));
    int const shown = XQFxExpTestAddPlane(m_frameSet.p(), box.Center(), XQVector(1, 0, 0), XQResultID(1, -1));
    XQCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
    // The parameters are copied, changed and handed back through SetParameters, so the manager
    // takes part in the change.
    XQCutPlaneParameters withGrid = *planes->GetParameters(shown);
    withGrid.SetComputeGrid(true);
    withGrid.SetGridSpacing(0.25, true);
    planes->SetParameters(shown, withGrid);
    // The hidden plane gets a valid position and normal too, so visibility is the only thing that
    // keeps it out of the container.
    int const hidden = planes->Add(-1, false);
    planes->SetPos(hidden, box.Center());
    planes->SetNormal(hidden, XQVector(0, 1, 0));
    planes->GetAttributes(hidden)->visible = false;

    XQIsoVolumeManager* volumes = m_frameSet->GetIsoVolumeManager();
    int const first = volumes->Add(-1, false);
    int const second = volumes->Add(-1, false);
    zrf::ref<zrf::PropertySetCollection> properties(new zrf::PropertySetCollection);
    for (int index : {first, second})
    {
        zrf::ref<zrf::PropertySet> set(new zrf::PropertySet("isovolume"));
        // The property set is tied to its isovolume by ID. The exporter has to use this link to
        // give each volume the right texture name.
        set->setValue("id", zrf::Variant(volumes->GetID(index)));
        set->setValue("texture_image_name", zrf::Variant(zrf::String(index == first ? "Steel" : "Wood")));
        properties->addPropertySet(set.p());
    }

    XQFxExport exporter;
    ASSERT_TRUE(exporter.Create(m_file.p()));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), properties.p(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());

    XQFxExpTestParsed read(m_file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& database = read.database;
    ASSERT_EQ(1, database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE));
    auto* plane = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
    ASSERT_NE(nullptr, plane);
    ASSERT_EQ(m_frameSet->GetNumFrames(), plane->GetNumStates());
    // Declared outside both loops, so block IDs are compared across frames as well as within one;
    // -1 means that no part has been seen yet.
    int previous = -1;
    for (int s = 0; s < plane->GetNumStates(); ++s)
    {
        XQFxPrecomputedCuttingPlaneState const* state = plane->GetState(s);
        EXPECT_EQ(m_frameSet->GetFrame(s)->GetDataStateID(), state->m_stateID);
        ASSERT_GE(state->m_parts.GetSize(), 1);
        // The grid: its points and one flag per point.
        ASSERT_GE(state->m_gridNodeBlockID, 0);
        auto* gridNodes = XQFxExpTestBlock<XQFxNodeBlock>(database, XQFX_BLOCK_NODES, state->m_gridNodeBlockID);
        ASSERT_NE(nullptr, gridNodes);
        // The grid is stored as one run of points, so its node count is the product of both sizes;
        // a grid of 3 by 4 would have 12 nodes.
        EXPECT_EQ(state->m_gridSizeI * state->m_gridSizeJ, gridNodes->GetNumNodes());
        auto* gridFlags = XQFxExpTestBlock<XQFxResultValuesBlock>(database, XQFX_BLOCK_RESULT_VALUES, state->m_gridPointFlagsBlockID);
        ASSERT_NE(nullptr, gridFlags);
        EXPECT_EQ(gridNodes->GetNumNodes(), gridFlags->GetNumResultItems());
        for (int k = 0; k < state->m_parts.GetSize(); ++k)
        {
            XQFxPrecomputedItemPart const* part = state->m_parts[k];
            // Faces and nodes of a section share one block ID, so tracking the node ID alone
            // covers both.
            EXPECT_EQ(part->m_ifsBlockID, part->m_nodeBlockID);
            if (previous >= 0)
            {
                // IDs must rise strictly from part to part and frame to frame. An equal ID would
                // mean that two sections share a block and one of them is lost.
                EXPECT_LT(previous, part->m_nodeBlockID);
            }
            previous = part->m_nodeBlockID;
            // The plane was added with a scalar result, so each section refers to a values block;
            // no vectors were asked for, hence -1 on the next line.
            EXPECT_GE(part->m_fringesResultBlockID, 0);
            EXPECT_EQ(-1, part->m_vectorResultBlockID);
            // The section's triangles and nodes are in the container.
            EXPECT_NE(nullptr, database.GetBlockByID(XQFX_BLOCK_NODES, part->m_nodeBlockID));
            EXPECT_NE(nullptr, database.GetBlockByID(XQFX_BLOCK_INDEXED_FACE_SET, part->m_ifsBlockID));
        }
    }

    ASSERT_EQ(2, database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOVOLUME));
    for (int b = 0; b < 2; ++b)
    {
        auto* volume = XQFxExpTestBlockAt<XQFxPrecomputedIsovolumeBlock>(database, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, b);
        ASSERT_NE(nullptr, volume);
        // The volume is recognised by its ID, so the check does not depend on the order in which
        // the two blocks were written.
        bool const isFirst = volume->GetIsovolumeID() == volumes->GetID(first);
        EXPECT_EQ(XQString(isFirst ? L"Steel" : L"Wood"), volume->GetTextureImageName());
    }
}

// The one export here that goes to a path on disk. The file is then loaded into memory, so the
// same helpers can inspect it.
TEST_F(XQFxExportTest, FileContainerWithPasswordOpensWithItOnly)
{
    std::string const path = ::testing::TempDir() + "xqfx_export_test.xqfx";
    // Clears away what an earlier run may have left behind: a failed ASSERT leaves the test at
    // once and skips the removal at its end.
    std::remove(path.c_str());
    XQFxExport exporter;
    exporter.m_settings.passwordEnabled = true;
    exporter.m_settings.password = XQString(L"Pa55-word");
    ASSERT_TRUE(exporter.Create(XQString(path.c_str())));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());

    zrf::ref<XQFxZipMemFile> loaded(new XQFxZipMemFile);
    ASSERT_TRUE(loaded->Load(XQString(path.c_str())));
    std::vector<int> methods;
    std::set<std::string> const names = xqfxExpTestEntries(*loaded, &methods);
    EXPECT_TRUE(names.count("Database001/Database-TOC.xml"));
    for (int method : methods) EXPECT_EQ(ZIP_EM_AES_256, method);
    // Null has to come from the password, because the next line reads the same document from the
    // same file with the right one.
    EXPECT_FALSE(xqfxExpTestDocument(loaded.p(), L"XQF.xml", "wrong").p());
    EXPECT_TRUE(xqfxExpTestDocument(loaded.p(), L"XQF.xml", "Pa55-word").p());
    std::remove(path.c_str());
}

// Whatever result the generator uses for visibility, here number 8, the container stores it as
// result 1 of the visibility type.
TEST_F(XQFxExportTest, VisibilityResultIsStoredUnderResultIdOne)
{
    m_frameSet->GetGenerator()->m_visibilityResultID = 8;
    // Generated again after the change, so that the frames are built with the visibility result
    // before the export reads them.
    ASSERT_TRUE(m_frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    XQFxExport exporter;
    FullElementModel(&exporter);
    ASSERT_TRUE(exporter.Create(m_file.p()));
    ASSERT_EQ(1, exporter.AddCase(m_frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());

    XQFxExpTestParsed read(m_file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& database = read.database;
    // Looked up by type and by ID 1; the source number 8 is not used to find the block.
    XQFxResultBlock* block = XQFxExpTestResultBlock(database, XQ_RESTYPE_VISIBILITY, XQResultID(1, -1));
    ASSERT_NE(nullptr, block);
    // One state per frame, so the visibility values are stored for all frames and not just the
    // first.
    EXPECT_EQ(m_frameSet->GetNumFrames(), block->GetNumStates());
}
