#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfo.h"
#include "LibUnstructGrid/XqfReader/XQFIDIndexMap.h"

#include <cfloat>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class XQBox;
class XQDataFEMElements;
class XQDataFEMGeometryInfoINPArray;
class XQDataFEMPart;
class XQDataResultInfoINPArray;
class XQDataResultSectionInfoINPArray;
class XQDataSetInfoINPArray;
class XQDataStateInfoINPArray;
class XQDataTransformationInfoINPArray;
class XQFBlock;
class XQFElementBlock;
class XQFIndexedFaceSetBlock;
class XQFLumarqGeometryBlock;
class XQFLumarqScalarBlock;
class XQFLumarqTransformationBlock;
class XQFLumarqVectorBlock;
class XQFLumarqPositionResultBlock;
class XQFLumarqVisibilityBlock;
class XQFResultStepBlockBase;
class XQFNodeBlock;
class XQFNodeReferenceResolver;
class XQFParser;
class XQFPositionResultBlock;
class XQFResultBlock;
class XQFTransformationBlock;
class XQImageCollection;
class XQNodes;
class XQLegacyPropertyGroupAPI;
class XQPropertyGroupIPArray;
class XQRGBImage;
class XQRealArray;
class XQRealMinMax;
class XQRefCountClass;
class XQStringArray;
class XQVectorArray;

/// The results database's reader of one XQF block file (text, binary or compressed binary).
///
/// Open parses the file header and the block headers only and builds the state table (one record per
/// state, mapping state IDs to the file's steps); the metadata query lists geometries, results, states and
/// sets; the getters then read the blocks they need on first use: the geometry of a state (one part per
/// face-set block, then one per element block of the geometry step in force, each with its own compacted
/// nodes), scalar, vector, displacement and position results, transformations, visibility, sets and value
/// queries. Everything is built from contiguous arrays in linear passes; user IDs are resolved through
/// index maps built once per block.
///
/// Failures return false, log the reason on the logger "orv.zrf.unstruct.xqf" (when it passes errors)
/// and store an XQError code: 2 inconsistent data, 3 file not found, 4 no read access, 6 read error,
/// 7 not a block file, 8 invalid format. A result object handed to GetScalar, GetVector, GetDisplacement
/// or GetElementResult is released (deleted unless the caller holds a reference) when the call fails;
/// GetTransformations and GetVisibility leave it to the caller.
///
/// The precomputed derived objects (cutting planes with their grids, cut surfaces, isosurfaces, particle
/// traces) come from "*INTERNALSTRING" item texts naming the blocks that hold them; a getter answers false
/// without a code when the file holds no such item for the state. The stored view settings come out as
/// legacy property groups with their textures. Used on one thread.
class XQDataXQFInterface : public XQDataInterface
{
public:
    /// A closed reader (interface type 1) with a parser for no file.
    XQDataXQFInterface();
    /// Deletes the parser (closing its files) and releases the logger.
    ~XQDataXQFInterface() override;

    // ---- Description (factory side) ----

    /// Name "XQF", description "XQF File", mask "*.xqf".
    XQDataInterfaceInfo GetInfo() const override;
    /// True when the first file of the list is a block file.
    bool IsDatabase(const XQStringArray& fileNames) const override;
    /// A new closed reader of this class with this reader's compute-node-average setting; the caller owns it.
    XQDataInterface* CreateInterface() const override;

    // ---- Open, close, metadata ----

    /// Opens and parses the first file of the list and builds the state table; an open reader is closed
    /// first. Codes: 3 file not found, 4 not readable, 7 not a block file, 6 parse error.
    bool Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error) override;
    /// Resets the parser and empties the state table and every cache. Always true.
    bool Close() override;
    /// Fills empty metadata: geometries, results, states, sections, sets, one FEM model (ID 0). A file
    /// without geometry block leaves the metadata empty and succeeds.
    bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error) override;
    /// Closes and opens the same file again (no progress, no error holder); false without a parser.
    bool Reload();

    // ---- Geometry, results, sets, queries ----

    /// The range of a scalar, vector or relative displacement result over one state, read straight from the
    /// value blocks (the third argument is ignored). False for a missing or unreadable block.
    bool GetResultMinMax(XQFEMResultType type, XQResultID resultID, int reserved, int stateID,
                         XQRealMinMax* minMax) override;
    /// Fills an empty geometry with the parts of the state's geometry step: its face sets, then its element
    /// blocks; afterwards the element and node blocks are unloaded. On failure the parts built so far stay
    /// and the caller discards the geometry.
    bool GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                     XQError* error) override;
    /// Loads the items of the set with the requested set ID from the first "*SET" block with that ID.
    bool GetSet(const XQFEMSetSpec& spec, XQDataSet* set, XQProgress* progress, XQError* error) override;
    /// Fills a new scalar result for the state (one slot per part of the requested geometry).
    bool GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress,
                   XQError* error) override;
    /// Fills a new vector result for the state.
    bool GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress,
                   XQError* error) override;
    /// Fills a new displacement result: from "*LUMARQDISPLACEMENT" blocks, or from the per-node vector result
    /// with the same ID when the file has none.
    bool GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result, XQProgress* progress,
                         XQError* error) override;
    /// Fills a visibility result (result ID = "*LUMARQVISIBILITY" block ID); the object stays the caller's.
    bool GetVisibility(const XQFEMResultSpec& spec, XQDataVisibilityResult* result, XQProgress* progress,
                       XQError* error) override;
    /// Fills a new position (element) result for the state.
    bool GetElementResult(const XQFEMResultSpec& spec, XQDataElementResult* result, XQProgress* progress,
                          XQError* error) override;
    /// Appends the values of the requested scalar or vector results at the requested items and states.
    bool Query(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQProgress* progress,
               XQError* error) override;
    /// Fills one matrix per part from a "*TRANSFORMATIONS" block (block ID = result ID) or else a
    /// "*LUMARQTRANSFORMATION" block; the object stays the caller's.
    bool GetTransformations(const XQFEMResultSpec& spec, XQDataTransformations* result, XQProgress* progress,
                            XQError* error) override;

    // ---- Precomputed derived objects ----

    /// Appends one result per part record of the stored cutting plane (parameters' ID) at the state and, when
    /// the state line has a grid, stores a new grid through grid (the caller owns it; untouched otherwise).
    /// False without a code when the item or state is not stored. Codes: 8 missing block or bad grid size,
    /// 6 unreadable block.
    bool GetCutPlane(const XQCutPlaneParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                     XQCutPlaneGrid** grid, XQProgress* progress, XQError* error) override;
    /// Appends one result per part record of the stored isosurface (parameters' ID) at the state.
    bool GetIsoSurface(const XQIsoSurfaceParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                       XQProgress* progress, XQError* error) override;
    /// Fills the value objects that the result has (per-node scalars, vectors) from the stored cut surface.
    bool GetCutSurface(const XQCutSurfaceParameters& params, int stateID, XQCutSurfaceResult* result,
                       XQProgress* progress, XQError* error) override;
    /// Sets the trace from the stored trace of the group at the state (every trace of a group gets the same
    /// data); the trace is changed only on success.
    bool GetParticleTrace(int groupID, int traceIndex, const XQParticleTraceParameters& params, int stateID,
                          XQParticleTraceData* trace, XQProgress* progress, XQError* error) override;

    // ---- Operations added by the block-file reader (virtual, in this order) ----

    /// Gathers the groups of the "*PROPERTIES" blocks under root (ID 1, class type 100), adjusted for the
    /// viewer, and hands the textures that part attributes name to images (may be null). False without any
    /// such block (root untouched), or when a texture or a cut surface's blocks cannot be loaded.
    virtual bool GetLegacyProperties(XQLegacyPropertyGroupAPI* root, XQImageCollection* images);
    /// Replaces the records by one geometry info per geometry step, with its part infos in part order.
    /// Codes: 8 no geometry block, 6 geometry block unreadable.
    virtual bool GetGeometryInfo(XQDataFEMGeometryInfoINPArray* infos, XQError* error);
    /// Replaces the records by the scalar results (and the results only precomputed objects map). Code 6
    /// when a scalar block is unreadable.
    virtual bool GetScalarResultInfo(XQDataResultInfoINPArray* infos, XQError* error);
    /// Replaces the metadata's vector records likewise. Code 6 when a vector block is unreadable.
    virtual bool GetVectorResultInfo(XQDatabaseMetaData* metaData, XQError* error);
    /// Replaces the records by the displacement results ("*LUMARQDISPLACEMENT" blocks, else every vector with
    /// per-node values). Always true.
    virtual bool GetDisplacementInfo(XQDataResultInfoINPArray* infos);
    /// Replaces the records by one visibility result per "*LUMARQVISIBILITY" block (ID = block ID). True.
    virtual bool GetVisibilityResultInfo(XQDataResultInfoINPArray* infos);
    /// Replaces the records by the position results. Code 6 when a block is unreadable.
    virtual bool GetElementResultInfo(XQDataResultInfoINPArray* infos, XQError* error);
    /// Replaces the records by the transformation results. Always true.
    virtual bool GetTransformationInfo(XQDataTransformationInfoINPArray* infos);
    /// Replaces the records by one state info per state-table record. Always true.
    virtual bool GetStateInfo(XQDataStateInfoINPArray* infos);
    /// Appends a record for each section ID used by the scalar and vector records that is not listed yet.
    virtual bool GetResultSectionInfo(XQDataResultSectionInfoINPArray* sections, const XQDataResultInfoINPArray* scalars,
                                      const XQDataResultInfoINPArray* vectors);
    /// Replaces the records by one set info per "*SET" block. Codes: 8 no geometry block, 6 unreadable.
    virtual bool GetSetInfo(XQDataSetInfoINPArray* infos, XQError* error);

    // ---- Precomputed items and legacy settings ----

    /// Whether an "*INTERNALSTRING" block holds a precomputed cutting plane.
    bool HasPrecomputedCuttingPlanes();
    /// Whether an "*INTERNALSTRING" block holds a precomputed isosurface.
    bool HasPrecomputedIsosurfaces();
    /// The group IDs of the precomputed particle traces, in block order (0 for an ID that is no number).
    XQIntArray GetPrecomputedParticleTraceIDs();
    /// Appends the cutting-plane groups and the part attributes of cutting-plane parts (part type 2).
    void GetLegacyCutplaneProperties(XQPropertyGroupIPArray* cutPlanes, XQPropertyGroupIPArray* partAttributes);
    /// Appends the isosurface groups and the part attributes of isosurface parts (part type 1).
    void GetLegacyIsoSurfaceProperties(XQPropertyGroupIPArray* isoSurfaces, XQPropertyGroupIPArray* partAttributes);
    /// A new image (caller owns it) from the first readable texture block (category 0) of the name, or null.
    XQRGBImage* LoadTexture(XQString name);
    /// Reads the snapshot picture straight from a binary block file. True with the image set, or with it
    /// untouched when the first block (after an optional "*INTERNALSTRING" block) is no texture block; false
    /// for a file that cannot be opened, a text file and a damaged header or snapshot block.
    static bool GetSnapshotImage(const XQString& fileName, XQRGBImage* image);

    /// One record of the state table, compact: a file may list a million steps. Its name is text held by the
    /// table, or none (m_nameStart -1), which in a table built from the steps stands for "Step : <step number>".
    struct StateRow
    {
        int m_stateID = -1;
        int m_stepNumber = -1;
        float m_referenceValue = FLT_MAX;
        int m_parentStateID = -1;
        int m_nameStart = -1;
        int m_nameLength = 0;
        signed char m_referenceType = XQFLumarqStateInfo::REF_TIME;
        bool m_group = false;
    };

    // ---- State table and file facts ----

    /// Builds the state table and the geometry step arrays from the state-info blocks or else the step blocks:
    /// then one record per step number that some block mentions (from 1 up to the greatest), in step order.
    bool ComputeStepInfo(XQError* error);
    /// Rebuilds the state table from the "*LUMARQSTATEINFO" blocks; false (table untouched) without any.
    bool ReadStateInfoBlocks();
    /// Number of state-table records with a step number above 0.
    int GetNumSteps() const;
    /// Number of state-table records.
    int GetNumStates() const { return static_cast<int>(m_stateTable.size()); }
    /// The largest step number of the state-table records (0 for none).
    int GetLastStepNumber() const { return m_lastStepNumber; }
    /// The step number - 1 of the first record with the state ID; -1 when there is none or its step number is
    /// below 1.
    int GetStepIndex(int stateID) const;
    /// The first state-table record with the state ID, or null. The record is made at the first request and
    /// kept until the file is closed (the table itself is compact).
    XQFLumarqStateInfo* GetStateInfoByID(int stateID);
    /// The first state-table record with the state ID, or null.
    const XQFLumarqStateInfo* GetStateInfoByID(int stateID) const;
    /// The geometry ID in force at a state index; -1 when no geometry step is.
    int GetGeometryID(int stateIndex) const;
    /// Whether the file has the geometry block ("*LUMARQGEOMETRY" with ID 1).
    bool HasGeometry() const;
    /// Whether an "*INTERNALSTRING" block holds a precomputed cutting plane, isosurface, particle trace or
    /// cut surface.
    bool HasPreComputedFeatures() const;
    /// Whether the file has compressed data sections.
    bool IsCompressed() const;
    /// "Filename   : <name> Compressed : Yes|No Binary     : Yes|No".
    XQString GetXQFInfo() const;
    /// The parser (owned by the reader).
    XQFParser* GetParser() const { return m_parser.get(); }
    /// Step reference lists worked out (made distinct) since the reader was created: one per step record
    /// of a step block that a request needed, however often it is asked for.
    int64_t GetStepListsWorkedOut() const { return m_stepListsWorkedOut; }

    // ---- Geometry building ----

    /// A new surface-only part (caller owns it) from a face-set block with its compacted nodes, or null.
    XQDataFEMPart* CreateFEMPart(XQFIndexedFaceSetBlock* block, int partID, XQError* error);
    /// A new part with elements (caller owns it) from an element block with its compacted nodes, or null.
    XQDataFEMPart* CreateFEMPart(XQFElementBlock* block, int partID, XQError* error);
    /// Gives the elements their beam expansions when the block's groups name cross sections or directions.
    bool CreateFEMElementExpansions(XQDataFEMElements* elements, XQFElementBlock* block);
    /// Adds each "*ELEMENTPROPERTIES" block of the element block as a user-property column; false when a
    /// block is unreadable or its column is refused.
    bool ReadElementProperties(XQDataFEMElements* elements, int elementBlockID);
    /// Appends the positions, among the "*ELEMENTPROPERTIES" blocks, of those of the element block. True.
    bool GetElementPropertiesBlocks(int elementBlockID, XQIntArray* indices) const;
    /// The box of the node blocks of the state's geometry step (state ID -1: the first step).
    bool GetGeometryBoundingBox(int stateID, XQBox* box);
    /// The box of one node block; false (box untouched) when it is missing, unreadable or empty.
    bool GetNodeBlockBoundingBox(int nodeBlockID, XQBox* box);

    // ---- Result directory ----

    /// Appends a scalar record "Precomputed cut/iso/pt scalar [<id>]" unless the ID is listed or negative.
    void AddPrecomputeScalarResult(XQDataResultInfoINPArray* infos, int resultID);
    /// Appends a vector record "Precomputed cut/iso/pt vector [<id>]" unless the ID is listed or negative.
    void AddPrecomputeVectorResult(XQDataResultInfoINPArray* infos, int resultID);
    /// A scalar result ID above every ID taken so far (at least 10000000), recorded as taken; -1 (logged) when
    /// the largest int is taken.
    int GetNextUnusedScalarID();
    /// A vector result ID above every ID taken so far (at least 10000000), recorded as taken; -1 (logged) when
    /// the largest int is taken.
    int GetNextUnusedVectorID();

    // ---- Result values ----

    /// Displacements from the vector result with the requested ID (per-node vectors, one per part node).
    bool CreateDisplacementFromVector(const XQFEMResultSpec& spec, XQDataDisplacements* result, XQProgress* progress,
                                      XQError* error);
    /// Moves the values of one "*RESULTS" block into the scalar parts they map to; false for item IDs on an
    /// element-node or element-face block.
    bool ApplyScalarResultBlock(const XQDataFEMGeometry* geometry, XQFResultBlock* block, XQDataScalarResult* result);
    /// Moves the vectors of one "*RESULTS" block into the vector parts they map to. True.
    bool ApplyVectorResultBlock(const XQDataFEMGeometry* geometry, XQFResultBlock* block, XQDataVectorResult* result);
    /// Moves the vectors of one per-node "*RESULTS" block into displaced node positions. True.
    bool ApplyDisplacementResultBlock(const XQDataFEMGeometry* geometry, XQFResultBlock* block,
                                      XQDataDisplacements* result, bool relative);
    /// Moves the entries of one "*POSITIONRESULTS" block into the element lists of the parts of its element
    /// block. True.
    bool ApplyElementResultBlock(const XQDataFEMGeometry* geometry, XQFPositionResultBlock* block,
                                 XQDataElementResult* result);
    /// The ID of the block that values of the mapping map to for a part of the state's geometry (node block
    /// for per-node values, else the element or face-set block); -1 when there is none.
    int GetMapResultBlockID(int partIndex, XQFEMResultMappingType mapping, int stateID);
    /// The first "*LUMARQSCALAR" block with the result ID (and the section, when sectionID >= 0), or null.
    XQFLumarqScalarBlock* GetScalarBlock(int resultID, int sectionID) const;
    /// The first "*LUMARQVECTOR" block with the result ID (and the section, when sectionID >= 0), or null.
    XQFLumarqVectorBlock* GetVectorBlock(int resultID, int sectionID) const;
    /// The first "*LUMARQPOSITIONRESULT" block with the result ID, or null.
    XQFLumarqPositionResultBlock* GetElementResultBlock(int resultID) const;
    /// Block-file mapping code of a database mapping: 1 -> 0, 2 -> 1, 3 -> 3, 4 -> 4, other -> -1 (99 is
    /// asserted).
    static int GetXQFMappingType(XQFEMResultMappingType mapping);
    /// Database mapping of a block-file mapping code: 0 -> 1, 1 -> 2, 3 -> 3, 4 -> 4, other -> 99.
    static XQFEMResultMappingType GetFEMMappingType(int code);
    /// Every value above the single-precision undefined threshold becomes the largest double.
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(XQRealArray* values);
    /// Every vector with a component above the single-precision threshold becomes the undefined vector.
    static void ConvertUndefinedFloatToUndefinedRealIfNeeded(XQVectorArray* vectors);

    // ---- Transformations ----

    /// Matrices of one state from an older "*TRANSFORMATIONS" block.
    bool GetOldTransformations(XQFTransformationBlock* block, int stateID, int resultID,
                               const XQDataFEMGeometry* geometry, XQDataTransformations* result, XQProgress* progress,
                               XQError* error);
    /// Matrices of one state from a "*LUMARQTRANSFORMATION" block and its "*TRANSFORMATIONRESULT" blocks.
    bool GetLumarqTransformations(XQFLumarqTransformationBlock* block, int stateID, int resultID,
                                  const XQDataFEMGeometry* geometry, XQDataTransformations* result,
                                  XQProgress* progress, XQError* error);

    // ---- Value queries ----

    /// Resolves the part and item indices of a query in place, from its geometry or else from the blocks.
    bool ComputeIndices(XQFEMQuerySpec* spec);
    /// Appends the values that one "*RESULTS" block holds for the query's items. False when the block is
    /// unreadable.
    bool QueryValues(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQFResultBlock* block, int stateID,
                     int resultID);

protected:
    /// Installs another parser (a variant reader's); the reader owns it. Null is ignored.
    void SetParser(XQFParser* parser);
    /// The reader's logger.
    zrf::Logger* GetLogger() const { return m_logger.p(); }

private:
    // The geometry block, or null.
    XQFLumarqGeometryBlock* GetGeometryBlock() const;
    // The geometry block, read; null (with code and message) when it is missing or unreadable.
    XQFLumarqGeometryBlock* ReadGeometryBlock(XQError* error);
    // Compacts the nodes of a loaded node block over the references (rewritten in place to part node
    // indices) and builds the part's nodes; -1 on success, else the position of the first reference to a
    // missing node, whose value goes to *badReference.
    int CompactNodes(XQFNodeBlock* nodeBlock, int* references, int numReferences, bool referencesAreIDs,
                     XQNodes** nodes, int* badReference);
    // The resolver of references to the nodes of a loaded, non-empty node block (with the block's ID table
    // when the references need it).
    std::unique_ptr<XQFNodeReferenceResolver> MakeNodeResolver(XQFNodeBlock* nodeBlock, bool referencesAreIDs);
    // For an element block not loaded yet: reads its node block and gives the resolver of its references.
    // Null when the element block is loaded or its node block missing, empty or unreadable (*nodeBlockFailed
    // set for the last, so that the block is not read again for the message).
    std::unique_ptr<XQFNodeReferenceResolver> NodeResolverForRead(XQFElementBlock* block, bool* nodeBlockFailed);
    // The step numbers that the state table covers, 1 to this: the largest step number for a table built
    // from the steps (which holds only the steps that exist), else the number of records with a step.
    int GetStepLimit() const { return m_statesFromSteps ? m_lastStepNumber : GetNumSteps(); }
    // The scalar (or vector) result records with the precomputed results: GetScalarResultInfo and
    // GetVectorResultInfo.
    bool CollectStepResultInfos(XQDataResultInfoINPArray* infos, bool vectors, XQError* error);
    // Reads a transformation block and gives the result one matrix per part of the geometry; code 6 and
    // false when the block cannot be read.
    bool ReadTransformationBlock(XQFBlock* block, const XQDataFEMGeometry* geometry, XQDataTransformations* result,
                                 XQError* error);
    // Indexes the state table by state ID (first record of each ID) and notes its largest step number.
    void IndexStates();
    // Reads the first Lumarq step block of a type with the result ID and (section >= 0) the section.
    XQFBlock* FindResultStepBlock(int type, int resultID, int sectionID) const;
    // Releases a result object after a failed getter (deleted unless the caller holds a reference).
    static void DiscardResult(XQRefCountClass* result);
    // Reads the step block of a result getter; a missing block (code 8) or one that cannot be read (code 6,
    // readMessage) is logged and the result discarded (false).
    bool ReadStepBlock(XQFBlock* block, char const* readMessage, XQRefCountClass* result, XQError* error);
    // Applies the value blocks of type valueType that a step lists (ids: the distinct ones, as
    // GetStepBlockIDs gives them) to a result, with progress per block; a missing block (code 8,
    // missingMessage with the value and step block IDs), one that cannot be read (code 6) or a refused
    // application (code 8, applyMessage) is logged and the result discarded (false). A block is read by read
    // when it is given (which may read the values elsewhere than into the block), else by its ReadBlock.
    bool ApplyValueBlocks(std::vector<int> const& ids, int valueType, XQFBlock* stepBlock, char const* missingMessage,
                          char const* applyMessage, XQRefCountClass* result, XQProgress* progress, XQError* error,
                          std::function<bool(XQFBlock*)> const& apply,
                          std::function<bool(XQFBlock*)> const& read = nullptr);
    // Reads the scalars of a block that can give them in chunks (XQFResultBlock::CanReadScalarChunks) into
    // values, widened to doubles as ApplyScalarResultBlock widens them, and their extremes into range as a
    // part result finds them; the block stays not loaded.
    static bool ReadWidenedScalars(XQFResultBlock* block, XQRealArray* values, XQRealMinMax* range);
    // ApplyScalarResultBlock for values ReadWidenedScalars read: the only part they map to takes the array
    // itself (and the extremes found) when it takes every value in the block's order, others get them
    // gathered. True.
    bool ApplyWidenedScalars(const XQDataFEMGeometry* geometry, XQFResultBlock* block,
                             std::unique_ptr<XQRealArray> values, XQRealMinMax const& range,
                             XQDataScalarResult* result);
    // The distinct block IDs that a step block lists for the step in force at a zero-based state index,
    // each at its last reference, in reference order (a later block overrides what an earlier one set, so
    // they give the result of the whole list); none when no step is. Worked out at the first request of
    // the step and kept until the file is closed, so that a damaged step that lists thousands of
    // references costs its list once, not once per request.
    std::vector<int> const& GetStepBlockIDs(XQFResultStepBlockBase const* block, int stateIndex);
    std::vector<int> const& GetStepBlockIDs(XQFLumarqVisibilityBlock const* block, int stateIndex);
    std::vector<int> const& GetStepBlockIDs(XQFLumarqPositionResultBlock const* block, int stateIndex);
    // The kept distinct IDs of step record `step` of a block, worked out from the record's list on first use.
    std::vector<int> const& KeepStepBlockIDs(XQFBlock const* block, int step, XQIntArray const* ids);

    // A row holding what the record holds (its name appended to m_stateNames when it has one).
    void SetStateRow(StateRow* row, XQFLumarqStateInfo const& record);
    // Hands the name of a row to the reader (the generated one for an unnamed step), valid during the call.
    void ReadStateRowName(StateRow const& row, const std::function<void(wchar_t const* name, int length)>& reader) const;

    std::unique_ptr<XQFParser> m_parser;
    std::vector<StateRow> m_stateTable;
    std::vector<wchar_t> m_stateNames;
    // The records handed out by GetStateInfoByID, by row, made at the first request of each and kept.
    std::unordered_map<int, std::unique_ptr<XQFLumarqStateInfo>> m_stateRecords;
    // (state ID, row) of every record, sorted (the first row of an ID comes first), and the largest step number
    // of the table.
    std::vector<std::pair<int, int>> m_stateRows;
    int m_lastStepNumber = 0;
    // Whether the table was built from the step blocks (one record per existing step, in step order) rather
    // than from state-info blocks.
    bool m_statesFromSteps = true;
    // Whether m_stepNumbers never decrease.
    bool m_geometryStepsAscending = false;
    XQIntArray m_stepNumbers;
    XQIntArray m_geometryIDs;
    int m_partBlockGeometryID;
    XQIntArray m_partBlockIDs;
    XQIntArray m_partNodeBlockIDs;
    XQIntArray m_usedScalarIDs;
    XQIntArray m_usedVectorIDs;
    zrf::ref<zrf::Logger> m_logger;
    // Node user ID -> node index of the node block m_nodeIDMapBlockID, kept while a geometry is built.
    XQFIDIndexMap m_nodeIDMap;
    int m_nodeIDMapBlockID;
    // The distinct block IDs of the step records asked for so far, by step block and record index.
    std::map<std::pair<XQFBlock const*, int>, std::vector<int>> m_stepBlockIDs;
    int64_t m_stepListsWorkedOut = 0;
};
