#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XQDataFEMElements;
class XQDataFEMGeometryInfoINPArray;
class XQDataFEMModelInfoINPArray;
class XQDataFEMPart;
class XQDataFEMSimulationInfo;
class XQDataResultInfoINPArray;
class XQDataResultSectionInfoINPArray;
class XQDataSetInfoINPArray;
class XQDataStateInfoINPArray;
class XQDataTransformationInfoINPArray;
class XQFloatArray;
class XQFx2DPlotDataBlock;
class XQFxAccess;
class XQFxDatabase;
class XQFxElementBlock;
class XQFxIndexedFaceSetBlock;
class XQFxPositionResultValuesBlock;
class XQFxResultBlock;
class XQFxResultValuesBlock;
class XQFxZipMemFile;
class XQImageCollection;
class XQLegacyPropertyGroupAPI;
class XQPropertyValue;
class XQRealArray;
class XQUbyteArray;
class XQVector;
class XQVectorArray;
class XQCutPlaneManager;
class XQFxPrecomputedCuttingPlaneBlock;
class XQFxPrecomputedIsosurfaceBlock;
class XQFxPrecomputedIsovolumeBlock;
class XQFxPrecomputedItemPart;
class XQIsoSurfaceManager;
class XQIsoVolumeManager;

namespace zrf
{
class PropertySetCollection;
class XmlDocument;
} // namespace zrf

/// The results database's reader of one case of an XQFx container (on disk or in memory, with or without
/// password).
///
/// Open selects the case (the first one, or one named by ID: "path|ID"), looks up its database and parses
/// the database folder (block metadata only). Later requests read the blocks they need on first use: the
/// metadata, the geometry of a state (one part per part of the geometry block's state), scalar, vector,
/// displacement, tensor, visibility and position results, results derived from vectors, tensors and
/// displacements, sets, transformations, value queries, 2D plots, precomputed particle traces and the
/// case's property sets or legacy property groups with their images.
///
/// Failures return false and log one line on the logger "orv.zrf.unstruct.xqfx" (when it passes errors);
/// open operations and data requests also store an XQError code: 2 inconsistent data, 5 file open error,
/// 6 read error, 7 not a container, 8 invalid format, 9 wrong container password. Used on one thread.
class XQDataXQFxInterface : public XQDataInterface
{
public:
    /// A closed reader (interface type 2) with a closed access object, no database and no case (ID -1).
    XQDataXQFxInterface();
    /// Closes and deletes the access object and the database; releases the memory file.
    ~XQDataXQFxInterface() override;
    XQDataXQFxInterface(XQDataXQFxInterface const&) = delete;
    XQDataXQFxInterface& operator=(XQDataXQFxInterface const&) = delete;

    // ---- Description (factory side) ----

    /// Name "XQFx", description "XQFx (XQF 2.x) File", mask "*.xqfx".
    XQDataInterfaceInfo GetInfo() const override;
    /// Whether the first name of the (non-empty) list is a container.
    bool IsDatabase(const XQStringArray& fileNames) const override;
    /// A new closed reader with this reader's compute-node-average setting; the caller owns it.
    XQDataInterface* CreateInterface() const override;

    // ---- Open, close, cases and databases ----

    /// Opens the one file of the list ("path", "path|caseID" or "path | caseID"); without an ID the first
    /// case. Codes: 2 bad list or case ID, 7 not a container, 5 not openable, 9 wrong password, 8 bad
    /// structure, 6 database not parseable.
    bool Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error) override;
    /// Opens the case (negative: the first case) of a container held in memory; the reader keeps a
    /// reference to the memory file.
    bool Open(const XQFxZipMemFile* memFile, int caseID, XQProgress* progress, XQError* error);
    /// Closes the archive, frees what a load kept and forgets the part-ID lists; the database and case stay until
    /// the next open.
    bool Close() override;
    /// Closes and reopens the current case of the same file (or memory file). False without an access object.
    bool Reload();
    /// The password applied at the next open (when not blank).
    void SetPassword(const XQString& password);
    /// When set, geometry loading delivers only shell elements.
    void SetReadShellsOnlyFlag(const bool& shellsOnly);

    /// Number of cases listed in the main document (0, logged, when it cannot be read).
    int GetNumCases();
    /// The listing record of the case at an index.
    bool GetCase(int caseIndex, XQFxInfoCase* info);
    /// Switches to the database with the ID (no change when it is loaded). On failure the reader keeps its
    /// previous database.
    bool SetActiveDatabase(int databaseID, bool* changed);
    /// Switches to the case with the ID and its database. On failure the reader keeps its previous case and
    /// database.
    bool SetCurrentCaseID(int caseID, bool* changed);
    int GetCurrentCaseID() const { return m_currentCase.m_id; }
    /// The name of the current case (null before a case is opened), decoded from its listing's text.
    XQString GetCurrentCaseName() const;
    /// The description text of the current case; empty when it cannot be read.
    XQString GetCurrentCaseDescription() const;
    /// "Filename : <name> Compressed : Yes|No Encrypted : Yes|No Binary : Yes|No".
    XQString GetXQFxInfo();
    /// Whether the open database has a geometry block.
    bool HasGeometry() const;
    /// Whether the container holds a display model only (export type, else the first state's polygon flag).
    bool IsDisplayModelOnly();
    /// Between EnableResultCaching(true) and ClearCachedResults (the span of one state load), the values that
    /// derived results read (of vectors, displacements and tensors) stay loaded once read, so that each of their
    /// entries is inflated once however many results derive from them. Disabling frees them too.
    void EnableResultCaching(bool enable) override;
    void ClearCachedResults() override;
    bool KeepsLoadedValues() const { return m_keepLoadedValues; }
    /// The access object (owned by the reader) and the current database (null before an open).
    XQFxAccess* GetAccess() const { return m_pAccess; }
    XQFxDatabase* GetDatabase() const { return m_pDatabase; }

    // ---- Metadata ----

    /// Fills empty metadata from the blocks of the current database; a database without geometry block
    /// leaves it empty and succeeds.
    bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error) override;
    /// The range of one result (stored or derived) in one state; undefined values do not count.
    bool GetResultMinMax(XQFEMResultType type, XQResultID resultID, int reserved, int stateID,
                         XQRealMinMax* minMax) override;

    bool GetSimulationInfo(XQDataFEMSimulationInfo* info);
    bool GetGeometryAndModelInfo(XQDataFEMGeometryInfoINPArray* geometryInfos, XQDataFEMModelInfoINPArray* modelInfos,
                                 XQError* error);
    bool GetGeometryInfoFromGeometryInfoBlock(XQDataFEMGeometryInfoINPArray* geometryInfos,
                                              XQDataFEMModelInfoINPArray* modelInfos, XQError* error);
    bool GetStateInfo(XQDataStateInfoINPArray* stateInfos, XQError* error);
    /// Rewrites the geometry IDs of the geometry infos and gives the state infos theirs.
    bool UpdateGeometryIDs(XQDatabaseMetaData* metaData, XQError* error);
    bool GetResultInfo(XQDatabaseMetaData* metaData, XQError* error);
    void AddResultInfoFromLegacyPrecomputedItems(XQDatabaseMetaData* metaData);
    void AddResultInfoFromPrecomputedItems(XQDatabaseMetaData* metaData);
    void AssignPerStateResults(XQDatabaseMetaData* metaData);
    bool GetTransformationInfo(XQDataTransformationInfoINPArray* infos, XQError* error);
    bool GetResultSectionInfo(XQDataResultSectionInfoINPArray* sections, const XQDataResultInfoINPArray* scalars,
                              const XQDataResultInfoINPArray* vectors);
    bool GetSetInfo(XQDataSetInfoINPArray* infos, XQError* error);
    /// Adds a scalar info "Precomputed cut/iso/pt scalar [<id>]" unless listed or negative; adds the section.
    void AddPrecomputeScalarResult(XQDataResultInfoINPArray* infos, XQResultID resultID);
    /// Adds a vector info "Precomputed cut/iso/pt vector [<id>]" unless listed or negative; adds the section.
    void AddPrecomputeVectorResult(XQDataResultInfoINPArray* infos, XQResultID resultID);

    // ---- Case properties ----

    /// A property set class type whose picture is read with the case's properties, and the key naming it.
    struct PictureKey
    {
        char const* classType;
        char const* key;
    };
    /// The property sets whose pictures are read (LoadReferencedResources).
    static std::vector<PictureKey> const& GetPictureKeys();

    /// What a legacy case stores that names something read besides its documents.
    enum LegacyReadKind
    {
        LEGACY_PART_TEXTURE, ///< a part's texture picture
        LEGACY_CUBE_FACE,    ///< a navigation-cube face picture
        LEGACY_CUT_SURFACE,  ///< a cut surface's face-set or nodes block
        LEGACY_LOGO          ///< the logo picture the case document names ("Logo"), set on the view settings
    };
    /// One such item: the class type of its group and the property that names it (for the logo, the property
    /// that receives its picture's name).
    struct LegacyReadItem
    {
        int classType;
        int propertyID;
        LegacyReadKind kind;
    };
    /// Every item GetLegacyCaseProperties reads besides the documents, in the order a group's items are read.
    static std::vector<LegacyReadItem> const& GetLegacyReadItems();

    /// The property sets of a case and the images they name.
    bool GetCaseProperties(int caseID, zrf::PropertySetCollection* properties, XQImageCollection* images);
    /// The legacy property groups of a case under the root, prepared for display, and their images (images
    /// may be null). An item of GetLegacyReadItems that cannot be read or that the container's account refuses
    /// is left out alone, logged with what names it: the groups and the other items stay. False only when the
    /// case's documents cannot be read.
    bool GetLegacyCaseProperties(int caseID, XQLegacyPropertyGroupAPI* root, XQImageCollection* images);
    /// Only the property sets of a case.
    bool ReadPropertiesFromArchive(int caseID, zrf::PropertySetCollection* properties);
    /// Only the legacy property groups of a case, as stored.
    bool ReadLegacyPropertiesFromArchive(int caseID, XQLegacyPropertyGroupAPI* root);
    /// Loads the texture and overlay images that the property sets name; unreadable ones are logged and skipped.
    bool LoadReferencedResources(const zrf::PropertySetCollection* properties, XQImageCollection* images,
                                 XQString caseFolder);
    /// Replaces a legacy image-name property by the image itself.
    bool ImportRGBImageProperty(int caseID, XQPropertyValue* property);
    /// Whether the case names a property entry that exists.
    bool HasProperties(int caseID);

    // ---- 2D plots ----

    virtual int GetNum2DPlots() const;
    virtual XQString GetPlotName(int plotIndex);
    virtual int GetPlotNumVariablesX(int plotIndex);
    virtual int GetPlotNumVariablesY(int plotIndex);
    virtual XQStringArray GetPlotVariableNamesX(int plotIndex);
    virtual XQStringArray GetPlotVariableNamesY(int plotIndex);
    virtual bool GetPlotValues(int plotIndex, int variableIndex, XQFloatArray* values);
    /// The loaded plot block at the index, or null (logged).
    XQFx2DPlotDataBlock* Get2DPlotDataBlock(int plotIndex);

    // ---- Geometry ----

    bool GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                     XQError* error) override;
    XQDataFEMPart* CreateFEMPart(XQFxElementBlock* block, int partID, XQError* error);
    /// As CreateFEMPart, with scratch arrays shared by the parts of one geometry request: one flag per node of
    /// the node block, the part-local index of each node block node and the used node-block indices.
    XQDataFEMPart* CreateFEMPart_reuse(XQFxElementBlock* block, int partID, XQError* error, XQUbyteArray& usedFlags,
                                       XQIntArray& localIndices, XQIntArray& usedNodes);
    XQDataFEMPart* CreateFEMPart(XQFxIndexedFaceSetBlock* block, int partID, XQError* error);
    bool CreateFEMElementExpansions(XQDataFEMElements* elements, XQFxElementBlock* block);
    bool CreatePolyhedronData(XQDataFEMElements* elements, XQFxElementBlock* block);

    // ---- Results ----

    bool GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress,
                   XQError* error) override;
    bool GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress,
                   XQError* error) override;
    bool GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result, XQProgress* progress,
                         XQError* error) override;
    bool GetVisibility(const XQFEMResultSpec& spec, XQDataVisibilityResult* result, XQProgress* progress,
                       XQError* error) override;
    bool GetTensor(const XQFEMResultSpec& spec, XQDataTensorResult* result, XQProgress* progress,
                   XQError* error) override;
    bool GetElementResult(const XQFEMResultSpec& spec, XQDataElementResult* result, XQProgress* progress,
                          XQError* error) override;
    bool ApplyScalarResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                XQFEMResultMappingType mapping, XQDataScalarResult* result);
    bool ApplyVectorResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                XQFEMResultMappingType mapping, XQDataVectorResult* result);
    bool ApplyTensorResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                XQFEMResultMappingType mapping, XQDataTensorResult* result);
    bool ApplyDisplacementResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                      XQDataDisplacements* result, bool relative);
    bool ApplyVisibilityResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                    XQDataVisibilityResult* result);
    bool ApplyElementResultBlock(const XQDataFEMGeometry* geometry, XQFxPositionResultValuesBlock* block,
                                 XQDataElementResult* result);
    /// The first result block of the type and result ID, or null.
    XQFxResultBlock* GetResultBlock(XQFEMResultType type, XQResultID resultID) const;
    /// The block ID that values of the mapping follow for a part of a geometry in a state, or -1.
    int GetMapResultBlockID(int partID, int geometryIndex, XQFEMResultMappingType mapping, int stateID);
    bool CreateDisplacementFromVector(const XQFEMResultSpec& spec, XQDataDisplacements* result, XQProgress* progress,
                                      XQError* error);
    /// Values above the single-precision undefined threshold become XQ_UNDEFINED_REAL.
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(XQRealArray* values);
    /// Vectors with a component above the single-precision threshold become XQ_UNDEFINED_VECTOR.
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(XQVectorArray* vectors);

    // ---- Derived results ----

    void AddDerivedResultInfos(XQDatabaseMetaData* metaData);
    void RegisterNewDerivedResultInfo(XQDatabaseMetaData* metaData, XQFEMResultType resultType,
                                      const XQDataResultInfo& baseInfo, XQFEMResultDeriveOperation operation,
                                      XQDataResultInfoINPArray* targetInfos, int newID);
    static int64_t GetNextResultInfoID(const XQDataResultInfoINPArray& infos);
    void OrderByRoot(XQDatabaseMetaData* metaData, XQFEMResultType resultType);
    /// The info reached by following base result links; null when the walk finds no root.
    const XQDataResultInfo* GetRootResultInfo(const XQDataResultInfo* info, const XQDatabaseMetaData* metaData) const;
    /// A copy of the derived info of the type and ID, or a default info (ID -1).
    XQDataResultInfo FindDerivedResult(const XQFEMResultType& resultType, int resultID) const;
    XQFxResultBlock* GetBaseResultBlockFromDeriveOperation(XQResultID resultID, XQFEMResultDeriveOperation operation);
    bool GetDerivedScalar(int baseResultID, XQFEMResultType baseType, XQFEMResultDeriveOperation operation,
                          const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress, XQError* error);
    bool GetDerivedVector(int baseResultID, XQFEMResultType baseType, XQFEMResultDeriveOperation operation,
                          const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress, XQError* error);
    bool ApplyDerivedScalarResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                       XQFEMResultType baseType, XQFEMResultDeriveOperation operation,
                                       XQFEMResultMappingType mapping, XQDataScalarResult* result, bool relative,
                                       bool engineeringStrain);
    bool ApplyDerivedVectorResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                       XQFEMResultType baseType, XQFEMResultDeriveOperation operation,
                                       XQFEMResultMappingType mapping, XQDataVectorResult* result, bool relative,
                                       bool engineeringStrain);
    /// Derived scalars of numBaseValues / valuesPerItem base items (floats, valuesPerItem per item) into out.
    /// The part (may be null) gives the node positions for displacements stored as positions.
    void ComputeDerivedScalarArray(XQFEMResultDeriveOperation operation, XQFEMResultType baseType,
                                   XQFEMResultMappingType mapping, bool relative, bool engineeringStrain,
                                   const float* baseValues, int numBaseValues, int valuesPerItem,
                                   const XQDataFEMPart* part, XQFloatArray* out) const;
    /// The derived value of one base item (3 or 6 doubles): a scalar (isScalar true) or a vector.
    bool DeriveFromBaseValues(XQFEMResultDeriveOperation operation, const XQRealArray& baseItem, double* scalar,
                              XQVector* vector, bool* isScalar, bool engineeringStrain) const;

    // ---- Sets, transformations, queries ----

    bool GetSet(const XQFEMSetSpec& spec, XQDataSet* set, XQProgress* progress, XQError* error) override;
    bool GetTransformations(const XQFEMResultSpec& spec, XQDataTransformations* trans, XQProgress* progress,
                            XQError* error) override;
    bool Query(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQProgress* progress,
               XQError* error) override;
    bool ComputeIndices(XQFEMQuerySpec* spec, XQError* error);
    bool QueryBaseResultValues(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQFxResultValuesBlock* block,
                               int stateID, int resultID);

    // ---- Precomputed features ----

    /// The cut of a precomputed plane (current block of the case, else legacy item) in a state: one result
    /// per part appended, and the regular grid (owned by the caller) when the state has one. Only the
    /// parameters' ID is used.
    bool GetCutPlane(const XQCutPlaneParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                     XQCutPlaneGrid** grid, XQProgress* progress, XQError* error) override;
    bool GetIsoSurface(const XQIsoSurfaceParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                       XQProgress* progress, XQError* error) override;
    bool GetIsoVolume(const XQIsoVolumeParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                      XQProgress* progress, XQError* error) override;
    /// The precomputed values of a cut surface (legacy item of the case) in a state, into the result's scalar
    /// and vector results when the caller created them.
    bool GetCutSurface(const XQCutSurfaceParameters& params, int stateID, XQCutSurfaceResult* result,
                       XQProgress* progress, XQError* error) override;
    /// Whether the database holds any precomputed cutting plane (current block or legacy item, of any case).
    bool HasPrecomputedCuttingPlanes();
    /// Registers the precomputed cutting planes of the case with the manager (IDs already held are kept),
    /// with their parameters and display attributes, and marks them precomputed.
    void AddPrecomputedCuttingPlanes(XQCutPlaneManager* manager);
    bool GetLegacyCutPlane(const XQCutPlaneParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                           XQCutPlaneGrid** grid, XQProgress* progress, XQError* error);
    /// The current block of the plane in the open case (by cutting-plane ID, or by block ID when that is
    /// -1), read; null when none or when a block cannot be read (code 6).
    XQFxPrecomputedCuttingPlaneBlock* GetPrecomputedCuttingPlaneBlock(int planeID, XQError* error);
    bool HasPrecomputedIsosurfaces();
    bool HasPrecomputedIsovolumes();
    void AddPrecomputedIsosurfaces(XQIsoSurfaceManager* manager);
    /// As for isosurfaces, with the texture image of current blocks; an unreadable texture is logged and the
    /// isovolume registered without it.
    void AddPrecomputedIsovolumes(XQIsoVolumeManager* manager);
    bool GetLegacyIsoSurface(const XQIsoSurfaceParameters& params, int stateID,
                             XQFeatureExtractionResultPtrArray* results, XQProgress* progress, XQError* error);
    bool GetLegacyIsoVolume(const XQIsoVolumeParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                            XQProgress* progress, XQError* error);
    XQFxPrecomputedIsosurfaceBlock* GetPrecomputedIsosurfaceBlock(int ID, XQError* error);
    XQFxPrecomputedIsovolumeBlock* GetPrecomputedIsovolumeBlock(int ID, XQError* error);
    /// A legacy item's geometry visibility from its part attributes groups (kind 1 isosurface, 4 isovolume):
    /// draw style 7 hides it, else the visible flag decides; true without an answer.
    bool IsIsoSurfaceGeometryVisible(const XQLegacyPropertyGroupAPI& root, int itemID);
    bool IsIsoVolumeGeometryVisible(const XQLegacyPropertyGroupAPI& root, int itemID);
    bool GetParticleTrace(int groupID, int traceIndex, const XQParticleTraceParameters& params, int stateID,
                          XQParticleTraceData* data, XQProgress* progress, XQError* error) override;
    bool GetLegacyParticleTrace(int itemID, int stateID, XQParticleTraceData* data, XQProgress* progress,
                                XQError* error);
    /// Group IDs of the precomputed particle traces of the open case, in block order.
    XQIntArray GetPrecomputedParticleTraceIDs();
    bool HasPreComputedFeatures() const;
    XQFxPrecomputedItemBlock* GetPrecomputedItemBlock(XQFxPrecomputedType type, int itemID);
    XQLegacyPropertyGroupAPI* FindFeatureExtractionGroup(const XQLegacyPropertyGroupAPI& root, int classType,
                                                         int itemID);
    XQLegacyPropertyGroupAPI* FindPartAttributesBlock(const XQLegacyPropertyGroupAPI& root, int kind, int itemID);

protected:
    zrf::Logger* GetLogger() const { return m_logger.p(); }

private:
    // ---- Open, metadata, case properties and plots: private helpers ----

    // The steps of both opens after the archive is open: password, listing, case and database. fromMemory
    // selects the memory variants of messages and codes. A failure abandons the open.
    bool OpenCase(int caseID, bool fromMemory, XQProgress* progress, XQError* error);
    // After a failed open: closes the archive, drops the database and the case, clears the open flag.
    void AbandonOpen();
    // Finds a case, takes its document (root "Case", parsed once while the container is open and shared: not
    // to be changed) and gives the value of one of its attributes, the name of an entry in the case's folder
    // (empty when absent); failures are logged when logErrors is set. A name longer than any entry's name can
    // be names none: it is not decoded, the value stays empty, false is returned and fits (when given) set false.
    bool ReadCaseDocument(int caseID, char const* attribute, bool logErrors, XQFxInfoCase* info,
                          zrf::ref<zrf::XmlDocument>* document, XQString* value, bool* fits = nullptr);
    // Fills the root with the legacy property groups of the document entry.
    bool ReadLegacyDocument(int caseID, XQString const& entry, XQLegacyPropertyGroupAPI* root);
    // Replaces the face-set and node block IDs of a cut surface group by the face set and nodes they name.
    bool ImportCutSurfaceGeometry(int caseID, int databaseID, XQLegacyPropertyGroupAPI* group);

    // ---- Geometry, results and derived results: private helpers ----
    // (XQDataXQFxInterfaceGeometry.cpp, XQDataXQFxInterfaceResults.cpp, XQDataXQFxInterfaceDerived.cpp)

    // ---- end of geometry, results and derived results helpers ----

    // ---- Sets, transformations, queries and particle traces: private helpers ----
    // (XQDataXQFxInterfaceSets.cpp, XQDataXQFxInterfaceTraces.cpp)

    // ---- end of sets, transformations, queries and particle traces helpers ----

    // ---- Precomputed cutting planes, cut surfaces, isosurfaces and isovolumes: private helpers ----
    // (XQDataXQFxInterfacePrecomputed.cpp, XQDataXQFxInterfacePrecomputedIso.cpp)

    // Builds and appends the result of one part of a precomputed item of the kind (cutting plane, isosurface or
    // isovolume), current or legacy representation. False (logged, code set) on failure.
    bool ReadPrecomputedPart(const XQFxPrecomputedItemPart& part, int itemID, XQFxPrecomputedType kind, bool legacy,
                             XQFeatureExtractionResultPtrArray* results, XQError* error);
    // ReadPrecomputedPart for every part of a state, in order; false at the first failure.
    bool ReadPrecomputedParts(const XQFxPrecomputedItemPartArray& parts, int itemID, XQFxPrecomputedType kind, bool legacy,
                              XQFeatureExtractionResultPtrArray* results, XQError* error);
    // Reads the regular grid of a cutting-plane state; on success the caller owns *grid.
    bool ReadPrecomputedGrid(int planeID, int nodeBlockID, int numI, int numJ, int flagsBlockID, int scalarBlockID,
                             int vectorBlockID, bool legacy, XQCutPlaneGrid** grid, XQError* error);
    // The parts of a cutting-plane state (current or legacy), then its regular grid when it has one.
    template <class STATE>
    bool ReadPrecomputedCutPlaneState(const STATE& state, int planeID, bool legacy,
                                      XQFeatureExtractionResultPtrArray* results, XQCutPlaneGrid** grid, XQError* error);
    // Fills the root with the case's legacy property groups when it has none yet.
    void LoadLegacyRootIfEmpty(XQLegacyPropertyGroupAPI* root);
    // Whether the database has a block of the type, or else a precomputed item of the item type.
    bool HasPrecomputedOfType(XQFxBlockType blockType, XQFxPrecomputedType itemType);
    // Geometry visibility of a legacy item of the part-attributes kind.
    bool IsLegacyGeometryVisible(const XQLegacyPropertyGroupAPI& root, int kind, int itemID);

    // ---- end of precomputed features helpers ----

    XQFxAccess* m_pAccess;
    XQFxZipMemFile* m_memFile;
    XQFxDatabase* m_pDatabase;
    XQString m_password;
    bool m_readShellsOnly;
    bool m_keepLoadedValues = false;
    XQFxInfoCase m_currentCase;
    // The current case's name as its listing stores it (UTF-8; none before a case is opened): a name may be
    // long, so it is decoded only when asked for, and m_currentCase's name stays empty.
    std::optional<std::string> m_currentCaseName;
    /// The current case's name decoded, on its first request after the case was chosen.
    mutable std::optional<XQString> m_currentCaseNameText;
    zrf::ref<zrf::Logger> m_logger;
    std::vector<XQDataResultInfo> m_derivedResultInfos;
    std::vector<XQIntArray> m_geometryArrPartIdArr;
};
