// Building, exporting and reading back what the XQFx export tests write.
#pragma once

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A database over the source (taken over), opened under the file name.
inline zrf::ref<XQDatabase> XQFxExpTestDatabase(XQDataInterface* source, wchar_t const* fileName = L"model.xqf")
{
    zrf::ref<XQDatabase> database(new XQDatabase(source));
    database->SetFilename(XQString(fileName));
    database->Open(nullptr, nullptr);
    return database;
}

// The test source with scalar 1 mapped to the nodes: node value 10 x + y + the state index (state ID - 100), so that
// sections and isosurfaces cut every state.
class XQFxExpTestNodeScalarSource : public XQTestDataInterface
{
public:
    bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error) override;
    bool GetScalar(XQFEMResultSpec const& spec, XQDataScalarResult* result, XQProgress* progress, XQError* error) override;
};

// A binary block file of a hexahedron block of CELLS x CELLS x LAYERS unit cells over x, y in [0, 10], z in [0, 2]
// (node block 1, user IDs 1..363, element block 1, part 1 "Block") with one state: the node scalar 1 "S" = x, whose four
// top nodes of the cell at column UNDEFINED_COLUMN, row UNDEFINED_ROW are undefined, and, with a vector, the node
// vector 1 "V" = (1, 0, 0).
struct XQFxExpTestHexBlockFile
{
    static constexpr int CELLS = 10;
    static constexpr int LAYERS = 2;
    static constexpr int UNDEFINED_COLUMN = 6;
    static constexpr int UNDEFINED_ROW = 6;

    // Writes the file; whether all was written.
    static bool Write(std::string const& path, bool withVector);
};

// An archive entry listed by libzip directly: its size and encryption method.
struct XQFxExpTestZipEntry
{
    std::uint64_t size = 0;
    int encryption = -1;
};

// The entries of an archive in memory or in a file, by name; empty when libzip cannot open it.
std::map<std::string, XQFxExpTestZipEntry> XQFxExpTestZipEntries(XQFxZipMemFile const& file);
std::map<std::string, XQFxExpTestZipEntry> XQFxExpTestZipEntries(std::string const& path);
// The entry names alone.
std::set<std::string> XQFxExpTestZipNames(XQFxZipMemFile const& file);

// The captured log lines, one per line.
inline std::string XQFxExpTestLog(zrf::LogCaptureScope& capture)
{
    std::string text;
    for (zrf::String const& line : capture.lines()) text += line.toUtf8String() + "\n";
    return text;
}

// The first database of a written container, opened read-only and parsed; opened tells whether all steps worked.
struct XQFxExpTestParsed
{
    explicit XQFxExpTestParsed(XQFxZipMemFile* file)
        : database(&access)
    {
        opened = access.Open(file, XQ_ZIP_READ_ONLY) && access.GetDatabaseByID(1, &info) && database.Parse(info.m_xmlFile, nullptr);
    }

    XQFxAccess access;
    XQFxInfoDatabase info;
    XQFxDatabase database;
    bool opened = false;
};

// An in-memory container with one new database, for writing blocks directly; Close() writes its TOC and closes it.
struct XQFxExpTestContainer
{
    XQFxExpTestContainer()
        : file(new XQFxZipMemFile)
        , database(&access)
    {
        if (!access.Open(file.p(), XQ_ZIP_CREATE)) return;
        zrf::ref<zrf::XmlDocument> main = access.CreateMainDocument("Tests", "Vendor", 1);
        created = access.WriteMainDocumentFile(main.p()) &&
                  database.Create("Model", 1, "model.xqf", XQ_SIMULATION_STRUCTURAL, XQ_SOLUTION_STATIC, "");
    }

    bool Close() { return database.WriteTOC() && access.Close(); }

    zrf::ref<XQFxZipMemFile> file;
    XQFxAccess access;
    XQFxDatabase database;
    bool created = false;
};

// An empty frame set over the database, rendering with desktop OpenGL 3.3.
inline zrf::ref<XQFrameSet> XQFxExpTestEmptyFrameSet(XQDatabase* database)
{
    zrf::ref<XQFrameSet> frameSet(new XQFrameSet);
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database);
    return frameSet;
}

// Frame set over the given states of the in-memory test database with fringe result 1; showResults(generator) sets
// the other results before the display model is generated.
template <typename ShowResults>
zrf::ref<XQFrameSet> XQFxExpTestFrameSet(XQDatabase* database, std::vector<int> const& stateIds, ShowResults showResults)
{
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestEmptyFrameSet(database);
    XQIntArray states;
    for (int s : stateIds) states.AddGrow(s);
    frameSet->GetGenerator()->SetStateIDs(states);
    frameSet->GetGenerator()->SetFEMModelID(0);
    frameSet->GetGenerator()->SetFringeResultID(XQResultID(1, -1));
    showResults(frameSet->GetGenerator());
    EXPECT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    return frameSet;
}

// The frame set above over states 100-102.
template <typename ShowResults>
zrf::ref<XQFrameSet> XQFxExpTestFrameSet(XQDatabase* database, ShowResults showResults)
{
    return XQFxExpTestFrameSet(database, {100, 101, 102}, showResults);
}

// A cutting plane through pos with the normal, mapping the scalar; its index.
inline int XQFxExpTestAddPlane(XQFrameSet* frameSet, XQVector const& pos, XQVector const& normal, XQResultID const& mapScalar)
{
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    int const plane = planes->Add(-1, false);
    planes->SetPos(plane, pos);
    planes->SetNormal(plane, normal);
    planes->SetMapScalarID(plane, mapScalar);
    return plane;
}

// A particle trace group from the seeds along the vector result, mapping the scalar (none by default), shown or hidden;
// the frame set's trace manager owns it.
inline XQParticleTraceGroup* XQFxExpTestAddTraceGroup(XQFrameSet* frameSet, int id, XQVectorArray const& seeds, bool shown,
                                                      XQResultID const& mapScalar = XQResultID(),
                                                      XQResultID const& vector = XQResultID(3, -1))
{
    auto* group = new XQParticleTraceGroup;
    group->SetID(id);
    group->SetVectorID(vector);
    group->SetMapScalarID(mapScalar);
    group->SetSeedPoints(seeds);
    group->GetAttributes().SetShowTrace(shown);
    frameSet->GetParticleTraceManager()->AddGroup(group);
    return group;
}

// A cut surface of one quad over the corners a, b, c, d, mapping the scalar; its index.
inline int XQFxExpTestAddQuadCut(XQFrameSet* frameSet, XQVector const& a, XQVector const& b, XQVector const& c, XQVector const& d,
                                 XQResultID const& mapScalar)
{
    zrf::ref<XQNodes> nodes(new XQNodes);
    for (XQVector const& p : {a, b, c, d}) nodes->AddGrow(p);
    zrf::ref<XQIFS> faces(new XQIFS);
    int const quad[4] = {0, 1, 2, 3};
    faces->AddGrowPolygon(quad, 4, 0);
    XQCutSurfaceManager* surfaces = frameSet->GetCutSurfaceManager();
    int const surface = surfaces->Add(-1, false);
    surfaces->GetParameters(surface)->SetNodes(nodes.p());
    surfaces->GetParameters(surface)->SetIFS(faces.p());
    surfaces->SetMapScalarID(surface, mapScalar);
    return surface;
}

// Exports frameSet as the one case of a new in-memory container with the exporter's settings; null when creating,
// adding the case or closing fails.
inline zrf::ref<XQFxZipMemFile> XQFxExpTestTryExport(XQFxExport& exporter, XQFrameSet* frameSet)
{
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    bool const written = exporter.Create(file.p()) && exporter.AddCase(frameSet, nullptr, nullptr, nullptr, nullptr) == 1;
    return exporter.Close() && written ? file : zrf::ref<XQFxZipMemFile>();
}

// The same, where each failing step also fails the test.
inline zrf::ref<XQFxZipMemFile> XQFxExpTestExport(XQFxExport& exporter, XQFrameSet* frameSet)
{
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    bool const created = exporter.Create(file.p());
    EXPECT_TRUE(created);
    if (!created) return nullptr;
    int const caseId = exporter.AddCase(frameSet, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(1, caseId);
    bool const closed = exporter.Close();
    EXPECT_TRUE(closed);
    return caseId == 1 && closed ? file : zrf::ref<XQFxZipMemFile>();
}

// The same with the default settings.
inline zrf::ref<XQFxZipMemFile> XQFxExpTestExport(XQFrameSet* frameSet)
{
    XQFxExport exporter;
    return XQFxExpTestExport(exporter, frameSet);
}

// The database ID that Case.xml of the case names, or -1.
inline int XQFxExpTestCaseDatabaseID(XQFxZipMemFile* file, int caseId)
{
    XQFxAccess access;
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    XQString const name = XQString::MakeForm("Case%03d", caseId) + XQFxAccess::GetPathSeparator() + XQString(L"Case.xml");
    if (!access.Open(file, XQ_ZIP_READ_ONLY) || !access.ReadXmlFile(name, document.p())) return -1;
    return document->getRootElement("Case")->getAttributeInt("DatabaseID", -1);
}

// Exports one case of frameSet into file (created when create is set, else appended to) and returns the database ID
// its Case.xml names, or -1.
inline int XQFxExpTestExportCase(XQFxZipMemFile* file, XQFrameSet* frameSet, bool create, bool polygonModel, bool visibleOnly)
{
    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = polygonModel;
    exporter.m_settings.visiblePartsOnly = visibleOnly;
    if (!(create ? exporter.Create(file) : exporter.Open(file))) return -1;
    int const caseId = exporter.AddCase(frameSet, nullptr, nullptr, nullptr, nullptr);
    if (!exporter.Close() || caseId <= 0) return -1;
    return XQFxExpTestCaseDatabaseID(file, caseId);
}

// The block of the type with the ID, read; null when it is missing or unreadable.
template <typename Block>
Block* XQFxExpTestBlock(XQFxDatabase& database, XQFxBlockType type, int id)
{
    auto* block = static_cast<Block*>(database.GetBlockByID(type, id));
    return block && block->ReadBlock() ? block : nullptr;
}

// The index-th block of the type, read; null when it is missing or unreadable.
template <typename Block>
Block* XQFxExpTestBlockAt(XQFxDatabase& database, XQFxBlockType type, int index)
{
    auto* block = static_cast<Block*>(database.GetBlockByIndex(type, index));
    return block && block->ReadBlock() ? block : nullptr;
}

// The result block of the type and result ID, read; null when it is missing or unreadable.
inline XQFxResultBlock* XQFxExpTestResultBlock(XQFxDatabase& database, XQFEMResultType type, XQResultID const& id)
{
    XQFxResultBlock* block = database.GetResultBlockByID(type, id);
    return block && block->ReadBlock() ? block : nullptr;
}

// The 1D values of a values block; empty when it is missing, unreadable or not 1D. mapToBlockId, when given, receives
// the block the values map to.
inline std::vector<float> XQFxExpTestValues(XQFxDatabase& database, int valuesBlockId, int* mapToBlockId = nullptr)
{
    std::vector<float> out;
    auto* block = XQFxExpTestBlock<XQFxResultValuesBlock>(database, XQFX_BLOCK_RESULT_VALUES, valuesBlockId);
    if (!block || !block->Get1DValues()) return out;
    if (mapToBlockId) *mapToBlockId = block->GetMapToBlockID();
    for (int i = 0; i < block->Get1DValues()->GetNumItems(); ++i) out.push_back((*block->Get1DValues())[i]);
    return out;
}

// A case of the container (the first by default) opened by the container reader; opened tells whether it and its
// metadata were read.
struct XQFxExpTestReader
{
    explicit XQFxExpTestReader(XQFxZipMemFile* file, int caseId = 1)
        : reader(new XQDataXQFxInterface)
        , database(new XQDatabase(reader))
    {
        XQError error;
        opened = reader->Open(file, caseId, nullptr, &error) && database->UpdateMetaData(nullptr, &error);
    }

    XQDataXQFxInterface* reader;
    zrf::ref<XQDatabase> database;
    bool opened = false;
};

// The pieces and the grid of one cutting-plane request to the container reader, deleted with the holder.
struct XQFxExpTestCutPieces
{
    XQFxExpTestCutPieces() = default;
    XQFxExpTestCutPieces(XQFxExpTestCutPieces const&) = delete;
    XQFxExpTestCutPieces& operator=(XQFxExpTestCutPieces const&) = delete;
    ~XQFxExpTestCutPieces()
    {
        for (int i = 0; i < array.GetSize(); ++i) delete array[i];
        delete grid;
    }

    XQFeatureExtractionResultPtrArray array;
    XQCutPlaneGrid* grid = nullptr;
};
