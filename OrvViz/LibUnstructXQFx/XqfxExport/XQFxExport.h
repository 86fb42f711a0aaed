#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQPartID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockType.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemPart.h"

#include <map>
#include <vector>

class XQByteColor;
class XQDataFEMElements;
class XQCutPlaneGrid;
class XQFeatureExtractionResult;
class XQFxPrecomputedCuttingPlaneState;
class XQResultID;
class XQDataFEMPart;
class XQVizDataIFS;
class XQVizDataVertices;
class XQDataPartDisplacements;
class XQDataPartScalarResult;
class XQDataPartVectorResult;
class XQDataPartVisibilityResult;
class XQPartElementResult;
class XQElementExpansionManager;
class XQFxElementBlock;
class XQFxElementBlockGroup;
class XQRealRange;
class XQFrame;
class XQFrameSet;
class XQFxAccess;
class XQFxBlock;
class XQFxDatabase;
class XQFxGeometryBlock;
class XQFxGeometryState;
class XQFxResultBlock;
class XQFxTransformationResultsBlock;
class XQFxZipMemFile;
class XQIFS;
class XQImageCollection;
class XQIntArray;
class XQMatrix4;
class XQNodes;
class XQPart;
class XQProgress;
class XQRGBImage;
struct XQSystemTime;

namespace zrf {
template <typename T>
class Array;
class PropertySetCollection;
class XmlDocument;
} // namespace zrf

/// What the writer exports and how; filled by the caller before Create or Open.
struct XQFxExportSettings
{
    bool exportPolygonModel = true;
    bool visiblePartsOnly = true;
    bool startAnimation = true;
    bool exportAllSets = false;
    bool exportOutlineModelAsBeams = true;
    bool exportCrossSections = false;
    bool exportElementProperties = false;
    bool exportScaledDisplacements = false;
    bool relativeDisplacements = false;
    bool rawTextures = true;
    int compressionLevel = 6;
    bool passwordEnabled = false;
    XQString password;
    bool exportRelativeValues = false;
    bool writeAsciiDataFiles = false;
    XQString vendorName;
    XQString exportApplication;
    XQString caseName;
    XQString caseDescription;
};

/// One 2D plot of a case: one list of values and one name per variable.
struct XQPlotData
{
    XQString plotName;
    std::vector<std::vector<double>> variableValues;
    XQStringArray variableNames;
};

/// Writes frame sets into XQFx containers: one case per AddCase, with a database per source file that
/// later compatible cases reuse. Failures are logged as errors on "orv.zrf.unstruct.xqfx" and returned as
/// false (-1 for a case ID). The password is never logged.
class XQFxExport
{
public:
    XQFxExport();
    explicit XQFxExport(bool keepDatabaseOpen);
    ~XQFxExport();
    XQFxExport(XQFxExport const&) = delete;
    XQFxExport& operator=(XQFxExport const&) = delete;

    // ---- Container ----
    bool Create(XQString const& path);
    bool Create(XQFxZipMemFile* memoryFile);
    bool Open(XQString const& path);
    bool Open(XQFxZipMemFile* memoryFile);
    /// Completes and closes the archive; false when the archive could not be written (a full disk, a memory
    /// file too small). Deletes the current database and releases the kept blocks either way.
    bool Close();
    bool IsPasswordValid();
    unsigned int GetCaseCount();
    bool CreateMainDocument(zrf::XmlDocument* document, XQString const& exportApplication, XQString const& vendorName,
                            XQSystemTime* time, bool displayModelOnly);

    // ---- Cases ----
    int AddCase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, XQImageCollection const* images,
                XQRGBImage const* snapshot, std::vector<XQPlotData> const& plotData, XQProgress* progress);
    int AddCase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, XQImageCollection const* images,
                XQRGBImage const* snapshot, XQProgress* progress);
    bool WriteDatabase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, int* databaseId, int* plotCount,
                       int caseId, XQProgress* progress);
    bool WriteCase(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, XQImageCollection const* images,
                   XQRGBImage const* snapshot, int caseId, int databaseId);
    bool WriteTextFile(XQString const& name, XQString const& text);
    int FindCompatibleDatabase(XQFrameSet* frameSet);
    bool IsDatabaseCompatible(XQFxDatabase* database, XQFrameSet const* frameSet);

    // ---- Geometry ----
    bool ExportGeometry(XQFxDatabase* database, XQFxGeometryBlock* geometryBlock, XQFrameSet const* frameSet, XQProgress* progress);
    bool WriteNodes(XQFxDatabase* database, XQNodes const* nodes, int blockId, XQIntArray const* nodeMask, XQMatrix4* matrix);
    bool WriteIndexedFaceSet(XQFxDatabase* database, XQIFS const* faceSet, int blockId, XQIntArray const* nodeMap);
    bool WriteElementsGrouped(XQFxDatabase* database, XQDataFEMPart const* part, int blockId);
    bool WriteElements(XQFxDatabase* database, XQDataFEMPart const* part, int blockId);
    bool WriteCrossSections(XQFxDatabase* database, XQElementExpansionManager const* manager, int blockId);
    /// The entry of a part texture: the case folder, "Textures" and "PartTexture_<name>" with ".raw" (raw RGB)
    /// or ".jpg", joined by the container's path separator.
    static XQString GetTextureFileName(XQString const& name, XQString const& caseFolder, bool raw);
    bool ExportPartTextures(XQImageCollection const* images, XQString caseFolder);
    int FindAlreadyExportedPartBlockID(XQPart const* part) const;
    int GetNumFrames(XQFrameSet const* frameSet) const;
    XQFrame* GetFrame(XQFrameSet* frameSet, int index);
    XQFrame const* GetFrame(XQFrameSet const* frameSet, int index) const;
    XQFxGeometryState* GetGeometryState(XQFxGeometryBlock const* block, XQFrame const* frame) const;
    bool GetExportOutlineModelAsBeams(XQFrameSet const* frameSet) const;
    int GetElementType(int nodeCount) const;

    // ---- Results ----
    bool ExportResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet, XQProgress* progress);
    bool Write1DResults(XQFxDatabase* database, XQDataPartScalarResult const* result, int valuesBlockId, int mapToBlockId,
                        XQRealRange const& legendRange, XQIntArray const* indexMap, XQFEMResultMappingType mapping);
    bool Write3DResults(XQFxDatabase* database, XQDataPartVectorResult const* result, int valuesBlockId, int mapToBlockId,
                        double maxVectorLength, XQIntArray const* indexMap, XQFEMResultMappingType mapping);
    bool WriteDisplacementResults(XQFxDatabase* database, XQDataPartDisplacements const* displacements, int valuesBlockId,
                                  int mapToBlockId, XQNodes const* undisplacedNodes, XQIntArray const* indexMap);
    bool WriteRelativeDisplacementResults(XQFxDatabase* database, XQDataPartDisplacements const* displacements, int valuesBlockId,
                                          int mapToBlockId, XQNodes const* undisplacedNodes, XQIntArray const* indexMap);
    bool WriteScaledDisplacementResults(XQFxDatabase* database, XQDataPartDisplacements const* displacements, int valuesBlockId,
                                        int mapToBlockId, XQNodes const* undisplacedNodes, XQIntArray const* indexMap);
    bool WritePolygonModeDisplacementResultsForExpandedElementsPart(XQFxDatabase* database, XQPart const* part,
                                                                    XQDataPartDisplacements const* displacements, int valuesBlockId,
                                                                    int mapToBlockId, XQNodes const* undisplacedNodes);
    bool WriteVisibilityResult(XQFxDatabase* database, XQDataPartVisibilityResult const* visibility, int valuesBlockId,
                               int mapToBlockId, XQIntArray const* indexMap);
    bool WriteElementResults(XQFxDatabase* database, XQPartElementResult const* elementResult, int valuesBlockId, int mapToBlockId,
                             XQPart const* part);
    bool PolygonModeExportPossibleForPart(XQFrameSet const* frameSet, XQPart const* part) const;
    bool AnyPartsWithScalarFiltering(XQFrameSet const* frameSet) const;
    zrf::ref<zrf::PropertySetCollection> CreateRelativeValueProperties(zrf::PropertySetCollection const* properties);

    // ---- Derived objects ----
    bool ExportCutplanes(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress);
    bool ExportCutSurfaces(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress);
    bool ExportIsoSurfaces(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress);
    bool ExportIsoVolumes(XQFxDatabase* database, XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, int caseId,
                          XQProgress* progress);
    bool WriteFeatureExtractionGeometry(XQFxDatabase* database, XQFeatureExtractionResult const* result, int blockId);
    bool WriteFeatureExtraction1DResults(XQFxDatabase* database, XQFeatureExtractionResult const* result, int valuesBlockId,
                                         int mapToBlockId, XQRealRange const& legendRange);
    bool WriteCrinkleCutFeatureExtractionGeometry(XQFxDatabase* database, XQPart const* part, XQFeatureExtractionResult const* result,
                                                  int blockId);
    bool WriteCrinkleCutFeatureExtraction1DResults(XQFxDatabase* database, XQPart const* part, XQDataPartScalarResult const* scalarResult,
                                                   XQFeatureExtractionResult const* result, int valuesBlockId, int mapToBlockId,
                                                   XQRealRange const& legendRange);
    bool ExportParticleTraces(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress);

    // ---- Polygon model ----
    bool WritePolygonModelNodes(XQFxDatabase* database, XQPart const* part, XQVizDataVertices const* vertices,
                                XQVizDataIFS const* indexData, int blockId, XQIntArray const* nodeIds, XQMatrix4* matrix, bool outline);
    bool WritePolygonModelElements(XQFxDatabase* database, XQPart const* part, int blockId, bool outline);
    zrf::ref<zrf::PropertySetCollection> CreatePolygonModelProperties(XQFrameSet* frameSet, zrf::PropertySetCollection const* properties);
    /// Whether the container lists the part of the geometry (FEM model) index: every part, or the visible ones only.
    bool IsPartWritten(XQFrameSet const* frameSet, int geometryIndex, int partId) const;
    /// A copy of the collection without the part settings of parts the container leaves out (a reader of the case
    /// would find no part for them); null when the container lists every part.
    zrf::ref<zrf::PropertySetCollection> CreateWrittenPartProperties(XQFrameSet const* frameSet,
                                                                     zrf::PropertySetCollection const* properties) const;
    /// Per polygon-model item of the part, the FEM item whose value it carries (-1: none).
    void GetResultToExportMap(XQPart const* part, XQFEMResultMappingType mapping, XQIntArray* indexMap, bool outline);
    void AddElementNodeMappings(XQIntArray* indexMap, XQDataFEMElements const* elements, zrf::Array<unsigned int> const& primitiveIndices,
                                unsigned int verticesPerPrimitive, zrf::Array<unsigned int> const& vertexNodeIndices,
                                zrf::Array<unsigned int> const& primitiveElementIndices);

    // ---- State info, geometry info, plots ----
    bool ExportStateInfo(XQFxDatabase* database, XQFrameSet const* frameSet, XQProgress* progress);
    bool ExportGeometryInfo(XQFxDatabase* database, XQFrameSet const* frameSet, XQProgress* progress);
    bool ExportSets(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet* frameSet, XQProgress* progress);
    bool Export2DPlotData(XQFxDatabase* database, XQProgress* progress);
    bool Convert2DPlotProperties(zrf::PropertySetCollection* properties, int offset);

    XQFxExportSettings m_settings;

private:
    struct PartBlock
    {
        int blockId = -1;
        XQFxBlockType blockType = XQFX_BLOCK_ELEMENTS;
    };

    bool OpenAccess(XQString const* path, XQFxZipMemFile* memoryFile, bool create);
    void ReleaseKeptBlocks();
    /// The result block of the type and ID: the database's own (read; readFailed is set when that fails), or one this
    /// writer wrote into the database it keeps open, which lists none of the blocks written since it was created.
    zrf::ref<XQFxResultBlock> FindResultBlock(XQFxDatabase* database, XQFEMResultType type, XQResultID const& id, bool* readFailed);
    /// The same for the transformation results block of the result ID.
    zrf::ref<XQFxTransformationResultsBlock> FindTransformationResultBlock(XQFxDatabase* database, int resultId, bool* readFailed);
    /// After a successful write into a database kept open: remembers a results or transformation results block for the
    /// look-ups above, and the block's ID for NextBlockID.
    void KeepWrittenBlock(XQFxBlock* block, XQFxBlockType type, int id);
    /// The database's next unused block ID of the type, above the IDs this writer used in the database it keeps open.
    int NextBlockID(XQFxDatabase* database, XQFxBlockType type) const;
    bool PartShowsVectorsWithVectorResult(XQFrameSet const* frameSet, XQPart const* part) const;
    /// Whether the shown surface changes from state to state (polygon model with scalar filtering or a visibility
    /// result), so that every state gets geometry of its own.
    bool GeometryPerState(XQFrameSet const* frameSet) const;
    /// Geometry state of frame f's data state, logging when there is none.
    XQFxGeometryState* FindGeometryState(XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet, int f);
    /// Writes a values block object; logs "File write error" on failure.
    bool WriteValuesBlock(XQFxBlock* block);
    /// Grid points, point flags and the grid's values of a cutting plane in one frame.
    bool WriteCutPlaneGrid(XQFxDatabase* database, XQCutPlaneGrid const* grid, bool showGridVectors,
                           XQFxPrecomputedCuttingPlaneState* state, int* geomId, int* valuesId);
    /// Geometry, scalars and vectors of the extraction results of one derived object in one frame.
    bool WriteExtractionResults(XQFxDatabase* database, XQFrameSet* frameSet, XQFrame const* frame,
                                std::vector<XQFeatureExtractionResult const*> const& results, XQResultID const& mapScalar,
                                XQResultID const& mapVector, bool withVectors, bool cuttingPlane, bool useSourceColor,
                                XQByteColor const& color, XQFxPrecomputedItemPartArray* parts, int* geomId, int* valuesId);
    /// The scalar, vector, displacement, transformation and visibility steps of ExportResults.
    bool ExportScalarResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                             int* valuesId, XQProgress* progress);
    bool ExportVectorResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                             int* valuesId, XQProgress* progress);
    bool ExportDisplacementResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                                   int* valuesId, XQProgress* progress);
    bool ExportVisibilityResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                                 int* valuesId, XQProgress* progress);
    bool ExportTransformationResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet);
    bool ExportElementResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                              int* valuesId, XQProgress* progress);
    /// Cross-section mapping, directions and eccentricities of the group's elements, when exported.
    void AddGroupExpansionData(XQFxElementBlockGroup* group, XQDataFEMElements const* elements, std::vector<int> const& indices) const;
    /// The cross sections block of the elements under the block number, referenced by the element block.
    bool WriteElementCrossSections(XQFxDatabase* database, XQDataFEMElements const* elements, XQFxElementBlock* block, int blockId);
    /// The database's block of a kind it has once (ID 1), read when needed, or a new one; null after a read failure.
    XQFxBlock* GetSingleBlock(XQFxDatabase* database, XQFxBlockType type, XQFxBlock* kept);

    XQFxAccess* m_access = nullptr;
    XQFxDatabase* m_database = nullptr;
    zrf::ref<XQFxBlock> m_geometryBlock;
    zrf::ref<XQFxBlock> m_geometryInfoBlock;
    zrf::ref<XQFxBlock> m_stateInfoBlock;
    zrf::ref<XQFxBlock> m_displacementBlock;
    std::vector<zrf::ref<XQFxBlock>> m_keptResultBlocks;
    std::map<XQFxBlockType, int> m_keptNextBlockIds;
    int m_keptPlotCount = 0;
    int m_nextGeometryBlockId = 1;
    int m_nextResultBlockId = 1;
    int m_nextResultValuesBlockId = 1;
    int m_nextPrecomputedItemBlockId = 1;
    bool m_keepDatabaseOpen = false;
    std::map<XQPartID, PartBlock> m_partBlockIds;
    zrf::ref<zrf::Logger> m_logger;
    std::vector<XQPlotData> m_plotData;
};
