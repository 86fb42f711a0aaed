#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQFrameSetPartIdent.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

#include <map>
#include <vector>

class XQColorLegend;
class XQDataFEMElements;
class XQDataState;
class XQDatabase;
class XQError;
class XQFrame;
class XQFrameSet;
class XQFrameSetPartAttributes;
class XQNodes;
class XQPart;
class XQPartInstanceID;
class XQProgress;
class XQVizDataIFS;
class XQVizDataVertices;
class XQZrfPartOptimizerSplitBatches;

namespace zrf {
template <typename T>
class Array;
class AtomicCounter;
class Timer;
} // namespace zrf

/// How mode-shape frames interpolate the displacements.
enum XQModeShapeInterpolationType : int
{
    XQ_MODE_SHAPE_SINUSOIDAL = 0,
    XQ_MODE_SHAPE_LINEAR = 1
};

/// Where item colours come from.
enum XQItemColorSource : int
{
    XQ_ITEM_COLORS_ELEMENT_SETS = 0,
    XQ_ITEM_COLORS_USER_PROPERTY = 1,
    XQ_ITEM_COLORS_NONE = 2
};

/// Bits of the per-element flag byte; an element is shown when (flag AND mask) equals the criterion.
enum XQElementFlagBits : unsigned char
{
    XQ_ELEMENT_FLAG_HIDDEN = 1,        ///< set alone by the visibility result
    XQ_ELEMENT_FLAG_IN_VISIBLE_SET = 4,
    XQ_ELEMENT_FLAG_PASSES_FILTER = 8
};

/// What a frame set shows: states, FEM models, sets, the results attached to the display parts, the
/// mode-shape animation and the element filters. Every frame set owns one generator; the owner fills the
/// settings, the display layer reads them through the queries.
class XQFrameGenerator
{
public:
    using OverrideMap = std::map<XQFrameSetPartIdent, XQResultID>;

    explicit XQFrameGenerator(XQFrameSet* owner);
    virtual ~XQFrameGenerator();
    XQFrameGenerator(const XQFrameGenerator&) = delete;
    XQFrameGenerator& operator=(const XQFrameGenerator&) = delete;

    XQFrameSet* GetFrameSet() const { return m_owner; }
    XQDatabase* GetDatabase() const;
    /// The database's ID, or -1 without a database.
    int GetDatabaseID() const;

    const XQIntArray& GetStateIDs() const { return m_stateIDs; }
    void GetStateIDs(XQIntArray* ids) const { *ids = m_stateIDs; }
    /// Replaces the list and marks the mode-shape frames dirty.
    void SetStateIDs(const XQIntArray& ids);
    /// A negative ID empties the list (dirty flag untouched); otherwise the list becomes that ID (dirty).
    void SetStateID(int id);
    void AddStateID(int id, bool* added = nullptr);
    bool DeleteStateID(int id);

    const XQIntArray& GetFEMModelIDs() const { return m_femModelIDs; }
    void GetFEMModelIDs(XQIntArray* ids) const { *ids = m_femModelIDs; }
    void SetFEMModelIDs(const XQIntArray& ids) { m_femModelIDs = ids; }
    void SetFEMModelID(int id);
    void AddFEMModelID(int id, bool* added = nullptr) { m_femModelIDs.AddUniqueGrow(id, added); }
    bool DeleteFEMModelID(int id) { return m_femModelIDs.DeleteByValue(id); }

    const XQIntArray& GetVisibleSetIDs() const { return m_visibleSetIDs; }
    void GetVisibleSetIDs(XQIntArray* ids) const { *ids = m_visibleSetIDs; }
    void SetVisibleSetIDs(const XQIntArray& ids) { m_visibleSetIDs = ids; }
    void SetVisibleSetID(int id);
    void AddVisibleSetID(int id, bool* added = nullptr) { m_visibleSetIDs.AddUniqueGrow(id, added); }
    bool DeleteVisibleSetID(int id) { return m_visibleSetIDs.DeleteByValue(id); }

    const XQIntArray& GetTransformationResultIDs() const { return m_transformationResultIDs; }
    void GetTransformationResultIDs(XQIntArray* ids) const { *ids = m_transformationResultIDs; }
    void SetTransformationResultIDs(const XQIntArray& ids) { m_transformationResultIDs = ids; }
    void SetTransformationResultID(int id);
    void AddTransformationResultID(int id, bool* added = nullptr) { m_transformationResultIDs.AddUniqueGrow(id, added); }
    bool DeleteTransformationResultID(int id) { return m_transformationResultIDs.DeleteByValue(id); }

    const XQResultIDArray& GetVectorResultIDs() const { return m_vectorResultIDs; }
    void GetVectorResultIDs(XQResultIDArray* ids) const { *ids = m_vectorResultIDs; }
    void SetVectorResultIDs(const XQResultIDArray& ids) { m_vectorResultIDs = ids; }
    /// A negative result ID empties the list; otherwise the list becomes exactly that ID.
    void SetVectorResultID(const XQResultID& id);
    void AddVectorResultID(const XQResultID& id, bool* added = nullptr) { m_vectorResultIDs.AddUniqueGrow(id, added); }
    bool DeleteVectorResultID(const XQResultID& id);

    const XQResultIDArray& GetElementResultIDs() const { return m_elementResultIDs; }
    void GetElementResultIDs(XQResultIDArray* ids) const { *ids = m_elementResultIDs; }
    void SetElementResultIDs(const XQResultIDArray& ids) { m_elementResultIDs = ids; }
    void SetElementResultID(const XQResultID& id);
    void AddElementResultID(const XQResultID& id, bool* added = nullptr) { m_elementResultIDs.AddUniqueGrow(id, added); }
    bool DeleteElementResultID(const XQResultID& id);

    /// Stores the ID; marks the mode-shape frames dirty when there are any.
    void SetFringeResultID(const XQResultID& id);
    const XQResultID& GetFringeResultID() const { return m_fringeResultID; }
    void SetContourLinesResultID(const XQResultID& id);
    const XQResultID& GetContourLinesResultID() const { return m_contourLinesResultID; }
    void SetOverridePartFringesResultID(const XQFrameSetPartIdent& part, const XQResultID& id) { m_overrides[part] = id; }
    void RemoveAllOverridePartFringesResultIDs() { m_overrides.clear(); }
    OverrideMap GetOverridePartFringesResultIDMap() const { return m_overrides; }

    void SetItemColorSource(XQItemColorSource source) { m_itemColorSource = source; }
    XQItemColorSource GetItemColorSource() const { return m_itemColorSource; }
    void SetItemColorSourceID(int id) { m_itemColorSourceID = id; }
    int GetItemColorSourceID() const { return m_itemColorSourceID; }

    /// The following store the value and mark the mode-shape frames dirty when it changed.
    void SetNumModeShapeFrames(int count);
    int GetNumModeShapeFrames() const { return m_numModeShapeFrames; }
    void SetModeShapeBounce(bool on);
    bool GetModeShapeBounce() const { return m_modeShapeBounce; }
    void SetModeShapeOnlyPositive(bool on);
    bool GetModeShapeOnlyPositive() const { return m_modeShapeOnlyPositive; }
    void SetModeShapeInterpolateScalars(bool on);
    bool GetModeShapeInterpolateScalars() const { return m_modeShapeInterpolateScalars; }
    void SetModeShapeInterpolationType(XQModeShapeInterpolationType type);
    XQModeShapeInterpolationType GetModeShapeInterpolationType() const { return m_modeShapeInterpolationType; }
    void SetModeShapeAnimationParamsDirty() { m_modeShapeParamsDirty = true; }
    void SetModeShapeAnimationParamsDirty(bool dirty) { m_modeShapeParamsDirty = dirty; }
    bool GetModeShapeAnimationParamsDirty() const { return m_modeShapeParamsDirty; }
    void SetNumInterstateFrames(int count) { m_numInterstateFrames = count < 0 ? 0 : count; }
    int GetNumInterstateFrames() const { return m_numInterstateFrames; }

    /// Frees the array, then adds the displacement result ID unless it is -1.
    void GetDisplacementIDs(XQIntArray* ids) const;
    /// Mode-shape frames when there are any, else the states plus the interstate frames between them.
    int GetNumFrames() const;
    /// The displacement factor of a mode-shape frame.
    float GetModeShapeInterpolationFactor(int frameIndex) const;

    /// Copies the result and geometry selection (no overrides, visibility or animation members).
    void CopyData(const XQFrameGenerator* other);
    /// True when both FEM model ID lists hold the same items in the same order.
    bool HasEqualGeometrySpecification(const XQFrameGenerator* other) const;
    /// Every member back to its initial value (owner, logger and split batches stay).
    void Reset();
    /// Drops IDs the database metadata does not know; false without a database.
    bool RemoveInvalidSpecifications();

    /// The part's override unless it is the no-result ID, else the fringe result.
    XQResultID GetEffectiveFringesResultID(const XQFrameSetPartIdent& part) const;
    /// A new array: the fringe result (when set), then every set override in map order.
    XQResultIDArray* GetAllFringesResultIDs() const;
    /// The scalar results in use: fringes, contour lines and, unless precomputed, those of derived objects.
    void GetScalarIDs(XQResultIDArray* ids, bool fringes, bool contourLines, bool derivedObjects) const;
    /// The vector results in use: the vector results and those of derived objects.
    void GetVectorIDs(XQResultIDArray* ids, bool vectors, bool derivedObjects) const;
    bool IsScalarFilteringEnabledForAnyPart() const;
    bool IsScalarFilteringEnabledForPart(const XQFrameSetPartIdent& part) const;
    unsigned char GetElementVisibleMask() const;
    unsigned char GetElementVisibleCriterion() const;
    /// One flag byte per element of the part; false when the part has no elements or filtering rejects it.
    bool ComputeElementFlags(const XQFrame* frame, const XQPart* part, unsigned char* flags) const;
    /// Forwards to the owner.
    bool UpdatePartLegend();

    XQZrfPartOptimizerSplitBatches* GetSplitBatches() const { return m_splitBatches; }

    // ---- Display-model generation ----
    /// Loads the states (step 1), sets up frames and parts (step 2) and builds their render data and render
    /// parts (step 3). frameIndex -1 builds every frame.
    bool GenerateDisplayModel(int frameIndex, XQProgress* progress, bool rebuildFrames, bool reload, XQError* error);
    bool ParallelGenerateDisplayModel(int frameIndex, XQProgress* progress, bool rebuildFrames, bool reload);
    bool PopulateDataModel(XQProgress* progress, int stateID, bool reload, XQError* error);
    bool SetupDisplayModelStructures(XQProgress* progress, int stateID, bool rebuildFrames, XQError* error);
    /// False, with an error that names the count, when the frames of the animation (one per listed state, mode-
    /// shape step or frame between states) hold more memory than the model's work account leaves them; the
    /// frames let in are charged on the account as the frame set's frames (none for a single frame).
    bool AnimationFramesFit(XQDatabase* database) const;
    /// Builds the render data and render parts of frame frameIndex (-1: every frame). Out of memory, each part
    /// keeps what it drew or draws its new picture whole and the failure is logged at error level; a part that
    /// ran out keeps its picture while the others are updated, an update that ran out itself returns false.
    /// Nothing is thrown.
    bool UpdateVizModel(int frameIndex, XQProgress* progress, bool freeMemory);
    /// Attaches the state's results this generator names to the part; false without a database.
    bool UpdatePartResults(XQPart* part, XQDataState* state, bool force);
    bool CreateModeShapeFrames(XQProgress* progress);
    bool CreateInterpolatedFrames(XQProgress* progress);
    /// The first part of frames 0 .. numFrames-1 with the part ID and geometry ID, or null.
    XQPart* FindEqualPart(const XQPartInstanceID& id, int numFrames) const;
    bool LoadStateSets(XQDatabase* database, int stateID, XQError* error) const;

    // ---- Legends and result settings of the generated model ----
    bool UpdateScalarAndItemColorLegends();
    bool UpdateSetLegend(XQColorLegend* legend, bool isNew);
    bool UpdateItemColors(XQDatabase* database, XQProgress* progress);
    bool UpdatePartItemColors(XQPart* part, const XQColorLegend* legend, XQDatabase* database);
    bool UpdateResultsSettings();

    // ---- Render data of one part ----
    bool canReuseTriangleData(const XQPart* part, const XQNodes* nodes, bool splitPerElementFace, bool flatShading,
                              bool textureCoordinates, bool removeInnerSurfaces, bool firstOrderSurfaces,
                              double displacementScaleFactor, double outlineCreaseAngle,
                              double normalEdgeThreshold) const;
    void SplitNodesPerElementFace(XQVizDataIFS* ifs, XQVizDataVertices* vertices,
                                  zrf::Array<unsigned int>* faceIDs) const;
    void SplitNodesForFlatShading(XQVizDataIFS* ifs, XQVizDataVertices* vertices, bool perTriangle,
                                  zrf::Array<unsigned int>* faceIDs, int faceCount) const;
    void ComputeFlatShadingNormals(const zrf::Array<unsigned int>* faceIDs, XQVizDataIFS* ifs,
                                   XQVizDataVertices* vertices) const;
    void AddExpandedElements(XQVizDataIFS* ifs, XQVizDataVertices* vertices, const XQDataFEMElements* elements,
                             const XQNodes* nodes, bool flat, const unsigned char* flags) const;
    static zrf::ref<zrf::Array<unsigned int>> concatenateArrays(const zrf::Array<unsigned int>* array,
                                                               const std::vector<unsigned int>& items,
                                                               unsigned int offset);
    static zrf::ref<zrf::Array<unsigned char>> concatenateArrays(const zrf::Array<unsigned char>* array,
                                                                const std::vector<unsigned char>& items);
    zrf::Logger* GetLogger() const { return m_logger.p(); }

    // Written directly by the owner.
    int m_displacementResultID = -1;   ///< displacement result deforming the parts
    int m_visibilityResultID = -1;     ///< visibility result hiding elements
    int m_visibleSetMode = 0;          ///< 0 no set filter, 1 only in the visible sets, 2 only outside them
    bool m_removeInnerSurfaces = true; ///< for the surface extractor
    bool m_useFirstOrderSurfaces = false; ///< for the surface extractor
    bool m_reusePartsAcrossFrames = true; ///< a part may take its render data from an earlier frame

private:
    /// The body of UpdateVizModel, which may throw std::bad_alloc.
    bool BuildVizModel(int frameIndex, XQProgress* progress, bool freeMemory);
    bool IsScalarFilteringEnabledFor(const XQResultID& id) const;

    XQIntArray m_stateIDs;
    XQIntArray m_femModelIDs;
    XQIntArray m_visibleSetIDs;
    XQItemColorSource m_itemColorSource = XQ_ITEM_COLORS_NONE;
    int m_itemColorSourceID = -1;
    XQResultID m_fringeResultID;
    OverrideMap m_overrides;
    XQResultID m_contourLinesResultID;
    XQResultIDArray m_vectorResultIDs;
    XQResultIDArray m_elementResultIDs;
    XQIntArray m_transformationResultIDs;
    int m_numModeShapeFrames = 0;
    bool m_modeShapeBounce = true;
    bool m_modeShapeOnlyPositive = false;
    int m_numInterstateFrames = 0;
    XQModeShapeInterpolationType m_modeShapeInterpolationType = XQ_MODE_SHAPE_SINUSOIDAL;
    bool m_modeShapeInterpolateScalars = false;
    XQFrameSet* m_owner;
    bool m_modeShapeParamsDirty = true;
    zrf::ref<zrf::Logger> m_logger;
    XQZrfPartOptimizerSplitBatches* m_splitBatches = nullptr;
};

/// Builds the render data (index and vertex data) of a range of display parts of one frame, taking it over
/// from an equal part of an earlier frame or from the part's own previous build where the context allows.
struct XQUpdateFrameVizPartsFunctor
{
    XQFrameGenerator* generator = nullptr;
    XQFrame* frame = nullptr;
    XQFrameSet* frameSet = nullptr;
    zrf::AtomicCounter** counters = nullptr; ///< ten timing and reuse counters
    int frameIndex = 0;
    double normalEdgeThreshold = 0.0;       ///< radians
    double outlineCreaseAngle = 0.0;        ///< radians
    double maxOutlineCreaseAngle = 0.0;     ///< radians; the largest double means no limit
    /// When given, as long as the frame's parts: set to 1 for each part that kept its previous render data
    /// because memory ran out.
    std::vector<unsigned char>* keptParts = nullptr;
    /// When given, the kept flags of the frames of this update that came before, the first of them being frame
    /// firstKeptFrame: a part of those that kept its previous render data shares it with no later frame.
    const std::vector<std::vector<unsigned char>>* keptPartsOfEarlierFrames = nullptr;
    int firstKeptFrame = 0;

    /// Updates the parts begin .. end-1.
    void operator()(int begin, int end) const;

private:
    /// Updates one visible part; out of memory is logged and leaves the part's previous render data.
    void UpdatePart(int index) const;
    // The roads of one part; each throws std::bad_alloc with the part's render data as it was.
    void BuildPart(XQPart* part, XQFrameSetPartAttributes* attributes) const;
    void TakeReferenceData(XQPart* part, XQPart* reference, XQFrameSetPartAttributes* attributes) const;
    /// Whether the part is one of an earlier frame of this update that kept its previous render data.
    bool KeptInThisUpdate(const XQPart* part) const;
    void UpdateFaceSetPart(XQPart* part, XQFrameSetPartAttributes* attributes) const;
    void UpdateElementPart(XQPart* part, XQFrameSetPartAttributes* attributes, zrf::Timer& timer) const;
};
