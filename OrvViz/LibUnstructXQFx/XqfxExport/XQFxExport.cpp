/*
 * Writes frame sets into a zip archive as cases, with the databases they refer to. Create or Open
 * sets up m_access; each AddCase then writes or extends a database through m_database and after it
 * the case document holding that database's ID; Close writes out the archive. In the default mode
 * the database object lives for one case and is parsed again when a later case can share it. With
 * m_keepDatabaseOpen it stays in memory between cases, along with its geometry block, block
 * counters and plot count. Blocks refer to the database and the database to the access object, so
 * they are released in that order.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Pads the ID to at least three digits: "Case" with 7 gives "Case007", and 1234 gives "Case1234".
XQString xqfxExportFolderName(char const* prefix, int id)
{
    return XQString::MakeForm("%s%.3d", prefix, id);
}

// The first file name stands for the whole database. WriteDatabase stores it in a new database and
// FindCompatibleDatabase compares against it, so both must take it from here.
XQString xqfxExportSourceName(XQDatabase const* database)
{
    return database->GetFilenames().GetNumItems() > 0 ? database->GetFilenames()[0] : XQString();
}

} // namespace

XQFxExport::XQFxExport() : XQFxExport(false) {}

// keepDatabaseOpen is fixed for the object's lifetime. It changes what Open does with a path, how
// AddCase picks its database and whether WriteDatabase deletes it afterwards.
XQFxExport::XQFxExport(bool keepDatabaseOpen)
    : m_keepDatabaseOpen(keepDatabaseOpen)
    , m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"))
{
}

// The result of Close is dropped here. A caller that must know whether the archive was written has
// to call Close itself first.
XQFxExport::~XQFxExport()
{
    Close();
}

// Builds the path inside the archive. Name "3" in folder "Case001" gives Case001, Textures and
// PartTexture_3.jpg joined by the archive's separator, or PartTexture_3.raw when raw is set.
XQString XQFxExport::GetTextureFileName(const XQString& name, const XQString& caseFolder, bool raw)
{
    XQString const separator = XQFxAccess::GetPathSeparator();
    return caseFolder + separator + XQString(L"Textures") + separator + XQString(L"PartTexture_") + name +
           XQString(raw ? L".raw" : L".jpg");
}

// ---- Container ------------------------------------------------------------------------------------------

bool XQFxExport::OpenAccess(XQString const* path, XQFxZipMemFile* memoryFile, bool create)
{
    // Overwrites m_access, so the callers close an earlier archive first. The object stays in
    // m_access when a step below fails, and Close deletes it.
    m_access = new XQFxAccess();
    XQZipAccessMode const mode = create ? XQ_ZIP_CREATE : XQ_ZIP_READ_WRITE;
    // A null path selects the memory file, so callers pass exactly one of the two.
    bool const opened = path ? m_access->Open(*path, mode) : m_access->Open(memoryFile, mode);
    if (!opened)
    {
        ZRF_LOG_ERROR(m_logger, create ? "Error creating file." : "Cannot open XQFx file");
        return false;
    }
    if (m_settings.passwordEnabled && !m_access->SetPassword(m_settings.password))
    {
        ZRF_LOG_ERROR(m_logger, create ? "Error setting password." : "Could not set ZIP archive password");
        return false;
    }
    m_access->SetArchiveParameters(m_settings.compressionLevel, 7, 65536, 65536);
    // An archive opened for reading and writing keeps its main document; the steps below apply to
    // a newly created one.
    if (!create) return true;

    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    // The null time makes CreateMainDocument use the current time.
    if (!CreateMainDocument(document.p(), m_settings.exportApplication, m_settings.vendorName, nullptr,
                            m_settings.exportPolygonModel) ||
        !m_access->WriteXmlFile(L"XQF.xml", document.p(), false))
    {
        ZRF_LOG_ERROR(m_logger, "Error creating file.");
        return false;
    }
    return true;
}

bool XQFxExport::Create(XQString const& path)
{
    if (m_access) Close();
    return OpenAccess(&path, nullptr, true);
}

bool XQFxExport::Create(XQFxZipMemFile* memoryFile)
{
    if (m_access) Close();
    return OpenAccess(nullptr, memoryFile, true);
}

bool XQFxExport::Open(XQString const& path)
{
    if (m_access)
    {
        // With a kept database, Open on the current path simply carries on with the archive.
        // Another path is refused, because the database in memory belongs to the current one.
        if (m_keepDatabaseOpen)
        {
            if (m_access->GetFilename() == path) return true;
            ZRF_LOG_ERROR(m_logger, "Given XQFx file is different from the current one. Cannot save identical database.");
            return false;
        }
        Close();
    }
    // No database is in memory yet at this point, so in this mode the first Open starts a new
    // archive instead of reading an existing one.
    if (m_keepDatabaseOpen) return Create(path);
    return OpenAccess(&path, nullptr, false);
}

bool XQFxExport::Open(XQFxZipMemFile* memoryFile)
{
    if (m_access) Close();
    return OpenAccess(nullptr, memoryFile, false);
}

// Must run before m_database is deleted, as in Close and WriteDatabase, since the kept blocks
// refer to it. The plot count is reset too, because it describes that same database.
void XQFxExport::ReleaseKeptBlocks()
{
    m_geometryBlock = nullptr;
    m_geometryInfoBlock = nullptr;
    m_stateInfoBlock = nullptr;
    m_displacementBlock = nullptr;
    m_keptResultBlocks.clear();
    m_keptNextBlockIds.clear();
    m_keptPlotCount = 0;
}

bool XQFxExport::Close()
{
    // Stays true when no archive is open, so the destructor's call after an explicit Close has
    // nothing left to do and reports no failure.
    bool completed = true;
    // The database's blocks refer to the access object: delete them first.
    ReleaseKeptBlocks();
    delete m_database;
    m_database = nullptr;
    if (m_access)
    {
        // The archive is only written here, so a full disk or a too small memory file shows now.
        completed = m_access->IsClosed() || m_access->Close();
        delete m_access;
        m_access = nullptr;
    }
    return completed;
}

bool XQFxExport::IsPasswordValid()
{
    return m_access && m_access->IsPasswordValid();
}

unsigned int XQFxExport::GetCaseCount()
{
    int count = 0;
    // A failed read and a negative count both give 0, so a caller cannot tell them from an archive
    // without cases. Without the sign check, -1 would turn into a huge unsigned number.
    if (!m_access || !m_access->GetNumCases(&count) || count < 0) return 0;
    return static_cast<unsigned int>(count);
}

// Returns false for a null document or as soon as an element cannot be added. A null time stands
// for the current time.
bool XQFxExport::CreateMainDocument(zrf::XmlDocument* document, XQString const& exportApplication, XQString const& vendorName,
                                    XQSystemTime* time, bool displayModelOnly)
{
    XQSystemTime now;
    std::memset(&now, 0, sizeof(now));
    if (!time)
    {
        XQGetSystemTime(&now, true);
        time = &now;
    }
    // Each pointer depends on the one before, so a single check of fileInfo covers a null
    // document, a missing root and a missing FileInfo.
    zrf::XmlElement* root = document ? document->createRootElement("XQF", -1, XQString(XQFX_NAMESPACE_URI)) : nullptr;
    zrf::XmlElement* fileInfo = root ? root->addChildElement("FileInfo") : nullptr;
    if (!fileInfo) return false;
    char text[64];
    // Year is padded to four digits, the other parts to two, so month 3 becomes "03".
    std::snprintf(text, sizeof(text), "%.4d-%.2d-%.2d", time->year, time->month, time->day);
    bool ok = fileInfo->addChildElement("ExportDate", text) != nullptr;
    std::snprintf(text, sizeof(text), "%.2d:%.2d:%.2d", time->hour, time->minute, time->second);
    // The && chain stops adding elements after the first failure, and ok carries that failure to
    // the return value.
    ok = ok && fileInfo->addChildElement("ExportTime", text);
    ok = ok && fileInfo->addChildElement("ExportApplication", exportApplication);
    ok = ok && fileInfo->addChildElement("VendorName", vendorName);
    ok = ok && fileInfo->addChildElement("ExportType", displayModelOnly ? "DisplayModelOnly" : "FullElementModel");
    ok = ok && root->addChildElement("Cases") && root->addChildElement("Databases");
    return ok;
}

// ---- Cases ----------------------------------------------------------------------------------------------

int XQFxExport::AddCase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, XQImageCollection const* images,
                        XQRGBImage const* snapshot, std::vector<XQPlotData> const& plotData, XQProgress* progress)
{
    // Has to be stored before the call below, which takes its plot counts from m_plotData. The
    // data stays in the member after the case is written.
    m_plotData = plotData;
    return AddCase(frameSet, properties, images, snapshot, progress);
}

// Returns the new case ID, or -1 on failure. The database is written before the case because the
// case document records the database ID, which WriteDatabase may have just assigned.
int XQFxExport::AddCase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, XQImageCollection const* images,
                        XQRGBImage const* snapshot, XQProgress* progress)
{
    if (!m_access || !frameSet) return -1;
    int const caseId = m_access->GetNextFolderIdx(XQString(), L"Case");
    // -1 asks WriteDatabase for a new database; it then replaces the value with the ID it
    // assigned.
    int databaseId = -1;
    if (m_keepDatabaseOpen)
    {
        // For the first case m_database is still null, so the ID stays -1 and a new database is
        // created.
        if (m_database) databaseId = m_database->GetID();
    }
    else
    {
        int const found = FindCompatibleDatabase(frameSet);
        if (found >= 0) databaseId = found;
    }
    XQProgress::SafeUpdate(progress, 0);
    int plotCount = 0;
    if (!WriteDatabase(frameSet, properties, &databaseId, &plotCount, caseId, progress)) return -1;
    XQProgress::SafeUpdate(progress, 50);

    zrf::ref<zrf::PropertySetCollection> converted;
    int const heldPlots = static_cast<int>(m_plotData.size());
    // The properties number this case's plots from 0, while the database numbers them across
    // cases. If the two counts agree, the database held no earlier plots and the indices already
    // fit.
    if (properties && plotCount != heldPlots)
    {
        // The caller's collection is const, so the indices are changed in a copy. The reference
        // keeps that copy alive until WriteCase has finished with it.
        converted = new zrf::PropertySetCollection(*properties);
        Convert2DPlotProperties(converted.p(), plotCount - heldPlots);
        properties = converted.p();
    }
    if (!WriteCase(frameSet, properties, images, snapshot, caseId, databaseId)) return -1;
    XQProgress::SafeUpdate(progress, 100);
    return caseId;
}

// On entry *databaseId is the database to extend, or negative for a new one; on return it is the
// one written. *plotCount receives the number of plots in the database, including those of this
// case.
bool XQFxExport::WriteDatabase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, int* databaseId, int* plotCount,
                               int caseId, XQProgress* progress)
{
    XQDatabase* results = frameSet->GetDatabase();
    if (!results)
    {
        ZRF_LOG_ERROR(m_logger, "No database associated with the frameset");
        return false;
    }
    XQProgress::SafeUpdate(progress, 0);
    XQDatabaseMetaData const* metaData = results->GetMetaData();

    XQFxGeometryBlock* geometryBlock = nullptr;
    zrf::ref<XQFxBlock> newGeometryBlock;
    bool existing = *databaseId >= 0;
    if (m_keepDatabaseOpen && m_database)
    {
        // A kept database can only be extended under its own ID. A negative ID would ask for a
        // second database while this one is still open.
        if (*databaseId < 0)
        {
            ZRF_LOG_ERROR(m_logger, "Cannot write database, it is not identical to the current one.");
            return false;
        }
    }
    else
    {
        // The kept blocks refer to the old database object, so they go before it is deleted.
        ReleaseKeptBlocks();
        delete m_database;
        m_database = nullptr;
        m_database = new XQFxDatabase(m_access);
        m_database->SetWriteASCIIDataFiles(m_settings.writeAsciiDataFiles);
    }

    if (!existing)
    {
        *databaseId = m_access->GetNextFolderIdx(XQString(), L"Database");
        // Read in place: a long name is copied only into what is written.
        XQString const noName;
        // noName is a named object so that both branches yield an existing string the reference
        // can bind to. A temporary in its place would force a copy.
        XQString const& name = metaData ? metaData->m_simulationInfo.m_title : noName;
        XQFEMSimulationType const simulation = metaData ? metaData->m_simulationInfo.m_simulationType : XQ_SIMULATION_OTHER;
        XQFEMSolutionType const solution = metaData ? metaData->m_simulationInfo.m_solutionType : XQ_SOLUTION_OTHER;
        XQString const description = metaData ? metaData->m_simulationInfo.m_description : XQString();
        if (!m_database->Create(name, *databaseId, xqfxExportSourceName(results), simulation, solution, description)) return false;
        // A new database starts its block numbering at 1. With a kept database the counters simply
        // run on from case to case, as this branch is then not entered again.
        m_nextGeometryBlockId = 1;
        m_nextResultBlockId = 1;
        m_nextResultValuesBlockId = 1;
        m_nextPrecomputedItemBlockId = 1;
        m_partBlockIds.clear();
        XQProgress::SafeUpdate(progress, 20);
    }
    else
    {
        XQFxInfoDatabase info;
        if (!m_access->GetDatabaseByID(*databaseId, &info))
        {
            ZRF_LOG_ERROR(m_logger, "Cannot read database info");
            return false;
        }
        // The lookup can succeed without a match. An ID of -1 then says the database was not
        // found, as opposed to the failed read above.
        if (info.m_id == -1)
        {
            ZRF_LOG_ERROR(m_logger, XQString::MakeForm("Could not append to the specified database, database with ID=%d was not found.",
                                                       *databaseId));
            return false;
        }
        if (m_keepDatabaseOpen)
        {
            if (!m_database || m_database->GetID() != *databaseId)
            {
                ZRF_LOG_ERROR(m_logger, "Cannot write database, it is not identical to the current one");
                return false;
            }
            // The block still in memory is reused without parsing. If none was kept, the pointer
            // is null and a new block is made below.
            geometryBlock = static_cast<XQFxGeometryBlock*>(m_geometryBlock.p());
        }
        else
        {
            if (!m_database->Parse(info.m_xmlFile, progress))
            {
                ZRF_LOG_ERROR(m_logger, "Error parsing the database");
                return false;
            }
            // Geometry has the fixed block ID 1, the same one given to a new geometry block below.
            auto* parsed = static_cast<XQFxGeometryBlock*>(m_database->GetBlockByID(XQFX_BLOCK_GEOMETRY, 1));
            if (!parsed)
            {
                ZRF_LOG_ERROR(m_logger, "Did not find Geometry block in current database");
                return false;
            }
            // The existing content has to be loaded first, because the exports below extend this
            // block and it is then written again.
            if (!parsed->ReadBlock())
            {
                ZRF_LOG_ERROR(m_logger, "Cannot read geometry block");
                return false;
            }
            geometryBlock = parsed;
            // The counters continue after the IDs already in use, so new blocks do not take the ID
            // of an existing one.
            m_nextGeometryBlockId = m_database->GetNextUnusedBlockID(XQFX_BLOCK_NODES);
            m_nextPrecomputedItemBlockId = m_database->GetNextUnusedBlockID(XQFX_BLOCK_PRECOMPUTED_ITEM);
            m_nextResultBlockId = m_database->GetNextUnusedBlockID(XQFX_BLOCK_RESULTS);
            m_nextResultValuesBlockId = m_database->GetNextUnusedBlockID(XQFX_BLOCK_RESULT_VALUES);
            // The recorded blocks belong to the database written before; this one was parsed.
            m_partBlockIds.clear();
        }
        XQProgress::SafeUpdate(progress, 20);
    }
    if (!geometryBlock)
    {
        // newGeometryBlock holds the reference; geometryBlock is a plain pointer to the same
        // object, so that the code below treats new, kept and parsed blocks alike.
        newGeometryBlock = new XQFxGeometryBlock(m_database, 1);
        geometryBlock = static_cast<XQFxGeometryBlock*>(newGeometryBlock.p());
        geometryBlock->SetGeometryCountPerState(metaData ? metaData->m_femModelInfos.GetSize() : 0);
    }

    if (!ExportGeometry(m_database, geometryBlock, frameSet, progress)) return false;
    XQProgress::SafeUpdate(progress, 50);
    if (!ExportResults(m_database, geometryBlock, frameSet, progress)) return false;
    XQProgress::SafeUpdate(progress, 65);
    if (!Export2DPlotData(m_database, progress)) return false;
    // A database kept open lists none of the plots its earlier cases wrote.
    *plotCount = m_database->GetNumBlocks(XQFX_BLOCK_PLOT_2D) + m_keptPlotCount + static_cast<int>(m_plotData.size());
    // Added after *plotCount is computed, or this case's plots would count twice. For a kept
    // database with 3 plots in the first case and 2 in the second, the counts are 3 and then 0 + 3
    // + 2 = 5.
    if (m_keepDatabaseOpen) m_keptPlotCount += static_cast<int>(m_plotData.size());
    if (!m_settings.exportPolygonModel && !ExportSets(m_database, geometryBlock, frameSet, progress)) return false;
    XQProgress::SafeUpdate(progress, 80);
    // Written after the geometry, result and set exports, since these receive the block and may
    // still add to it.
    if (!geometryBlock->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "File write error");
        return false;
    }
    XQProgress::SafeUpdate(progress, 90);
    // Holds a reference for the next case, which picks the block up again instead of parsing it.
    if (m_keepDatabaseOpen) m_geometryBlock = geometryBlock;
    // Cut planes, cut surfaces, iso surfaces, iso volumes and particle traces are exported with
    // the polygon model alone. They run in this order, and the first failure ends the write.
    if (m_settings.exportPolygonModel &&
        (!ExportCutplanes(m_database, frameSet, caseId, progress) || !ExportCutSurfaces(m_database, frameSet, caseId, progress) ||
         !ExportIsoSurfaces(m_database, frameSet, caseId, progress) ||
         !ExportIsoVolumes(m_database, frameSet, properties, caseId, progress) ||
         !ExportParticleTraces(m_database, frameSet, caseId, progress)))
        return false;
    if (!ExportStateInfo(m_database, frameSet, progress)) return false;
    if (!ExportGeometryInfo(m_database, frameSet, progress)) return false;
    // The table of contents comes last, after the blocks it has to list.
    if (!m_database->WriteTOC())
    {
        ZRF_LOG_ERROR(m_logger, "File write error");
        return false;
    }
    if (!m_keepDatabaseOpen)
    {
        // The block was constructed with m_database, so its reference is dropped before the
        // database is deleted.
        newGeometryBlock = nullptr;
        delete m_database;
        m_database = nullptr;
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// True when at least one fringe result has filtering switched on in its scalar settings. A missing
// generator or result list counts as no filtering.
bool XQFxExport::AnyPartsWithScalarFiltering(XQFrameSet const* frameSet) const
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    if (!generator) return false;
    std::unique_ptr<XQResultIDArray> ids(generator->GetAllFringesResultIDs());
    for (int i = 0; ids && i < ids->GetNumItems(); ++i)
    {
        XQResultID const id(ids->Get(i).GetResultID(), -1);
        XQScalarSettings const* settings = frameSet->GetScalarSettings(id);
        if (settings && settings->IsFilteringEnabled()) return true;
    }
    return false;
}

// In the polygon model, filtering or a visibility result can change the shown faces from state to
// state, so one geometry cannot serve them all. Outside the polygon model the answer is false.
bool XQFxExport::GeometryPerState(XQFrameSet const* frameSet) const
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    return m_settings.exportPolygonModel &&
           (AnyPartsWithScalarFiltering(frameSet) || (generator && generator->m_visibilityResultID >= 0));
}

// Returns the ID of the first database in the archive that this frame set can share, or -1, which
// makes AddCase write a new one. A read error also ends the search with -1.
int XQFxExport::FindCompatibleDatabase(XQFrameSet* frameSet)
{
    XQDatabase const* results = frameSet->GetDatabase();
    if (!results || !m_access) return -1;
    XQString const source = xqfxExportSourceName(results);
    int count = 0;
    if (!m_access->GetNumDatabases(&count) || count <= 0) return -1;
    for (int i = 0; i < count; ++i)
    {
        XQFxInfoDatabase info;
        if (!m_access->GetDatabase(i, &info)) return -1;
        // Used for the comparison only. WriteDatabase parses the chosen database again into
        // m_database.
        XQFxDatabase candidate(m_access);
        if (!candidate.Parse(info.m_xmlFile, nullptr)) return -1;
        if (candidate.GetSourceName() != source) continue;
        // With full elements and all parts written, the content does not depend on the display
        // settings, so the same source is enough. Otherwise the recorded states must match the
        // current display.
        if ((!m_settings.exportPolygonModel && !m_settings.visiblePartsOnly) || IsDatabaseCompatible(&candidate, frameSet))
            return info.m_id;
    }
    return -1;
}

// Compares the display settings stored per state with the current ones. Only states present on
// both sides can conflict.
bool XQFxExport::IsDatabaseCompatible(XQFxDatabase* database, XQFrameSet const* frameSet)
{
    auto* stateInfo = static_cast<XQFxStateInfoBlock*>(database->GetStateInfoBlock());
    if (!stateInfo || !stateInfo->ReadBlock()) return false;
    // Geometry written per state differs from what a database holding these states shows.
    if (GeometryPerState(frameSet)) return false;
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    XQIntArray const visibleSets = generator ? generator->GetVisibleSetIDs() : XQIntArray();
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        XQFrame const* frame = frameSet->GetFrame(f);
        if (!frame) continue;
        int const stateId = frame->GetDataStateID();
        // Without a state ID the frame cannot be looked up in the database, so sharing is refused.
        if (stateId < 0) return false;
        XQFxStateInfo const* info = stateInfo->GetStateInfoByID(stateId);
        // The database does not hold this state yet, so there is nothing to contradict.
        if (!info) continue;
        // The part count is compared here because the loop below indexes m_partFlags by the frame
        // set's part numbers.
        if (info->m_polygonModel != m_settings.exportPolygonModel || info->m_visiblePartsOnly != m_settings.visiblePartsOnly ||
            info->m_visibleSetIDs != visibleSets || info->m_partFlags.GetNumItems() != frameSet->GetNumParts())
            return false;
        for (int j = 0; j < frameSet->GetNumParts(); ++j)
        {
            XQFrameSetPartAttributes const* attributes = frameSet->GetPartAttributes(j);
            // Bit 1 records a visible part and bit 2 outline style. Flags of 1 mean visible and
            // not outline; if the part is now drawn as outline, (1 & 2) != 0 is false against true
            // and the database is rejected.
            int const flags = info->m_partFlags[j];
            bool const outline = attributes && attributes->GetPartAttributes().GetDrawStyle() == XQ_DRAWSTYLE_OUTLINE;
            bool const visible = attributes && attributes->GetPartAttributes().GetVisible();
            if (((flags & 2) != 0) != outline) return false;
            // Visibility matters only when hidden parts were left out. Missing attributes count as
            // hidden and not outline.
            if (m_settings.visiblePartsOnly && ((flags & 1) != 0) != visible) return false;
        }
    }
    return true;
}

bool XQFxExport::WriteCase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, XQImageCollection const* images,
                           XQRGBImage const* snapshot, int caseId, int databaseId)
{
    XQString const folder = xqfxExportFolderName("Case", caseId);
    XQString const separator = XQFxAccess::GetPathSeparator();
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Case", caseId, XQString(XQFX_NAMESPACE_URI));
    if (!root) return false;
    // Without a given name, case 3 is called "Case 3", while its folder is "Case003".
    root->setAttributeString("Name", m_settings.caseName.IsEmpty() ? XQString::MakeForm("Case %d", caseId) : m_settings.caseName);
    root->setAttributeInt("DatabaseID", databaseId);
    root->setAttributeString("Folder", folder);

    // The property set passes through up to three conversions, each working on the result of the
    // one before. properties is a plain pointer into the latest result, so the references must
    // live until the properties are written.
    zrf::ref<zrf::PropertySetCollection> polygonModel;
    if (properties && m_settings.exportPolygonModel)
    {
        polygonModel = CreatePolygonModelProperties(frameSet, properties);
        properties = polygonModel.p();
    }
    zrf::ref<zrf::PropertySetCollection> writtenParts;
    if (properties) writtenParts = CreateWrittenPartProperties(frameSet, properties);
    // A null result means there is nothing to replace, and the previous properties stay in use.
    if (writtenParts.notNull()) properties = writtenParts.p();
    zrf::ref<zrf::PropertySetCollection> relative;
    if (properties && m_settings.exportRelativeValues)
    {
        relative = CreateRelativeValueProperties(properties);
        properties = relative.p();
    }
    if (properties)
    {
        if (!m_access->WriteProperties(folder + separator + XQString(L"XQFxProperties.xml"), *properties)) return false;
        root->setAttributeString("XQFxProperties", "XQFxProperties.xml");
    }
    if (snapshot)
    {
        if (!m_access->WriteImage(folder + separator + XQString(L"Snapshot.jpeg"), *snapshot))
        {
            ZRF_LOG_ERROR(m_logger, "Error writing the snapshot image to the XQFx file.");
            return false;
        }
        // The document stores bare file names; the files themselves lie in the case folder named
        // by its Folder attribute.
        if (!root->addChildElement("Snapshot", "Snapshot.jpeg")) return false;
    }
    if (!m_settings.caseDescription.IsEmpty())
    {
        if (!root->addChildElement("Description", "Description.html")) return false;
        if (!m_access->WriteDataString(folder + separator + XQString(L"Description.html"), m_settings.caseDescription)) return false;
    }
    // The case is added after its properties, snapshot and description are stored, so a failure in
    // one of those does not leave a listed case behind. Textures follow afterwards.
    if (!m_access->AddCase(document.p(), false)) return false;
    return images ? ExportPartTextures(images, folder) : true;
}

// Name "notes" is stored as notes.txt under UserData, and the text "abc" takes 4 bytes with its
// terminating zero. A blank name or a closed exporter gives false.
bool XQFxExport::WriteTextFile(XQString const& name, XQString const& text)
{
    if (!m_access || name.IsBlank()) return false;
    // Stored like XQFxAccess::WriteDataString (UTF-8 with its terminating zero), replacing an earlier file.
    std::string const bytes = zrf::String(text).toUtf8String();
    return m_access->WriteDataRaw(XQString(L"UserData") + XQFxAccess::GetPathSeparator() + name + XQString(L".txt"), bytes.c_str(),
                                  static_cast<unsigned int>(bytes.size() + 1), true);
}

// Shifts the plot index of each curve from the case's numbering to the database's: with offset 3,
// index 1 becomes 4. Curves without an index are left as they are.
bool XQFxExport::Convert2DPlotProperties(zrf::PropertySetCollection* properties, int offset)
{
    size_t const count = properties->countOfType("overlay_plot_curve");
    for (size_t i = 0; i < count; ++i)
    {
        zrf::PropertySet* set = properties->propertySetOfType("overlay_plot_curve", i);
        if (!set) continue;
        zrf::Variant const value = set->value("plot_data_index");
        if (!value.isValid()) continue;
        // The sum is unsigned and wraps modulo its range, so a negative offset would still
        // subtract: index 4 with offset -1 gives 3.
        set->setValue("plot_data_index", zrf::Variant(static_cast<unsigned int>(value.getUInt() + static_cast<unsigned int>(offset))));
    }
    return true;
}
