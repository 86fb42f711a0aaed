#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfPrimitiveSet.h"
#include "LibUnstructDisplay/XQLegendTypes.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQFrameSetPartIdent.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

#include <vector>

class XQColorLegend;
class XQCutPlaneParameters;
class XQCutSurfaceParameters;
class XQDataFEMModel;
class XQDataFEMPart;
class XQDataSet;
class XQDataState;
class XQFeatureExtractionResult;
class XQFrameSetPartAttributes;
class XQIFS;
class XQIsoSurfaceParameters;
class XQIsoVolumeParameters;
class XQMatrix4;
class XQNodes;
class XQParticleComputeStatus;
class XQParticlePartParams;
class XQParticleTraceMethod;
class XQPartContourLines;
class XQPartDisplacements;
class XQPartElementResult;
class XQPartItem;
class XQPartItemColors;
class XQPartScalarResult;
class XQPartVectorResult;
class XQPartitioner;
class XQPickResult;
class XQRealArray;
class XQRealMinMax;
class XQString;
class XQVectorSettings;
enum XQFringesDisplayType : int;

/// Added to a part's geometry ID for the meshes it hands to the part optimizer as split-only sets after its own
/// lines, so that they do not replace the lines (split-only sets are keyed by part ID).
constexpr int XQ_OPTIMIZER_ELEMENT_MESH_GEOMETRY_SHIFT = 99999900;
constexpr int XQ_OPTIMIZER_OUTLINE_MESH_GEOMETRY_SHIFT = 99999901;
constexpr int XQ_OPTIMIZER_SURFACE_MESH_GEOMETRY_SHIFT = 99999902;

namespace zrf {
class BoundingBox;
class Drawable;
class DrawableGeo;
class DrawableVectors;
class Effect;
class Part;
class Ray;
class Transform;
} // namespace zrf

/// The highlighted items of a display part: elements, polygons, nodes, polygon edges with their polygons,
/// element nodes with their sub-indices, and 3D coordinates.
class XQPartHighlightItems
{
public:
    bool HasItems() const;
    /// The list of an item type (1 to 5); for edges the companion list of their polygons goes to *companion.
    XQIntArray* GetItems(XQItemType type, XQIntArray** companion = nullptr);
    const XQIntArray* GetItems(XQItemType type, const XQIntArray** companion = nullptr) const;
    /// The sub-index list of element nodes, null for other types.
    XQIntArray* GetItemsSubIndex(XQItemType type);
    const XQIntArray* GetItemsSubIndex(XQItemType type) const;
    XQVectorArray& Get3DCoordinates() { return m_coordinates; }
    const XQVectorArray& Get3DCoordinates() const { return m_coordinates; }
    void DeleteAll();

private:
    XQIntArray m_elements;
    XQIntArray m_polygons;
    XQIntArray m_nodes;
    XQIntArray m_polygonEdges;
    XQIntArray m_polygonEdgePolygons;
    XQIntArray m_elementNodes;
    XQIntArray m_elementNodeSubIndices;
    XQVectorArray m_coordinates;
};

/// The display of one FEM part in one frame: the data-model objects it shows (one reference each), its
/// results, its render data and render parts, and the queries that map drawn primitives back to elements
/// and nodes. Display switches are read through the parent frame's frame set at the part's index.
class XQPart
{
public:
    XQPart();
    virtual ~XQPart();
    XQPart(const XQPart&) = delete;
    XQPart& operator=(const XQPart&) = delete;

    // ---- Identity and links ----
    const XQPartInstanceID& GetID() const { return m_id; }
    void SetID(const XQPartInstanceID& id) { m_id = id; }
    XQFrameSetPartIdent GetFrameSetPartIdent() const;
    int GetPartIndex() const { return m_partIndex; }
    void SetPartIndex(int index) { m_partIndex = index; }
    void SetParentFrame(XQFrame* frame) { m_parentFrame = frame; }
    XQFrame* GetParentFrame() const { return m_parentFrame; }
    XQFrameSet* GetParentFrameSet() const;
    const XQDataFEMModel* GetFEMModel() const;
    void SetDataPart(XQDataFEMPart* dataPart);
    XQDataFEMPart* GetDataPart() { return m_dataPart; }
    const XQDataFEMPart* GetDataPart() const { return m_dataPart; }
    int GetDataPartID() const;
    int GetDataGeometryID() const;
    int GetNumElements() const;
    int GetNumNodes() const;
    XQFrameSetPartAttributes* GetPartAttributes();
    const XQFrameSetPartAttributes* GetPartAttributes() const;
    /// Whether both parts show the same data part (a missing one counts as IDs -1).
    bool ComparePartOrigin(const XQPart& other) const;

    // ---- Reference-counted members ----
    void SetNodes(XQNodes* nodes);
    XQNodes* GetNodes() { return m_pNodes; }
    const XQNodes* GetNodes() const { return m_pNodes; }
    void SetDisplacements(XQPartDisplacements* displacements);
    XQPartDisplacements* GetDisplacements() { return m_displacements; }
    const XQPartDisplacements* GetDisplacements() const { return m_displacements; }
    void SetScalarResult(XQPartScalarResult* result);
    XQPartScalarResult* GetScalarResult() { return m_scalarResult; }
    const XQPartScalarResult* GetScalarResult() const { return m_scalarResult; }
    void SetContourLines(XQPartContourLines* lines);
    XQPartContourLines* GetContourLines() { return m_contourLines; }
    const XQPartContourLines* GetContourLines() const { return m_contourLines; }
    void SetItemColors(XQPartItemColors* colors);
    XQPartItemColors* GetItemColors() { return m_itemColors; }
    const XQPartItemColors* GetItemColors() const { return m_itemColors; }
    /// Copies the matrix into the part's own matrix; null removes it.
    void SetPartTransformationMatrix(const XQMatrix4* matrix);
    const XQMatrix4* GetPartTransformationMatrix() const { return m_matrix; }
    void SetBoundingBox(const XQBox& box) { m_boundingBox = box; }
    void SetElementSurfaceVisibilityMasks(const XQUbyteArray& masks);
    const XQUbyteArray& GetElementSurfaceVisibilityMasks() const { return m_surfaceVisibilityMasks; }

    // ---- Vector and element results ----
    void AddVectorResult(XQPartVectorResult* result);
    int GetNumVectorResults() const { return static_cast<int>(m_vectorResults.size()); }
    XQPartVectorResult* GetVectorResult(int index) { return m_vectorResults[static_cast<size_t>(index)]; }
    const XQPartVectorResult* GetVectorResult(int index) const { return m_vectorResults[static_cast<size_t>(index)]; }
    void SetVectorResult(int index, XQPartVectorResult* result);
    XQPartVectorResult* GetVectorResultByID(const XQResultID& id);
    const XQPartVectorResult* GetVectorResultByID(const XQResultID& id) const;
    int GetVectorIndex(const XQResultID& id) const;
    void DeleteVectorResult(int index);
    void SetNumVectorResults(int count);
    void AddElementResult(XQPartElementResult* result);
    int GetNumElementResults() const { return static_cast<int>(m_elementResults.size()); }
    XQPartElementResult* GetElementResult(int index) { return m_elementResults[static_cast<size_t>(index)]; }
    const XQPartElementResult* GetElementResult(int index) const { return m_elementResults[static_cast<size_t>(index)]; }
    void SetElementResult(int index, XQPartElementResult* result);
    XQPartElementResult* GetElementResultByID(const XQResultID& id);
    const XQPartElementResult* GetElementResultByID(const XQResultID& id) const;
    int GetElementResultIndex(const XQResultID& id) const;
    void DeleteElementResult(int index);
    void SetNumElementResults(int count);

    // ---- Transformation ----
    /// The attribute matrix times the own matrix (or either alone); false with transformations off or none.
    bool GetCurrentTransformationMatrix(XQMatrix4* out) const;
    void UpdateCurrentTransformationMatrix(XQDataState* state);

    // ---- Bounding boxes ----
    bool GetLocalBoundingBox(XQBox* box, bool useCached) const;
    bool GetNodesBoundingBox(XQBox* box) const;
    bool GetBoundingBox(XQBox* box, bool untransformed, bool useCached) const;
    bool ComputeBoundingBox(bool force);
    /// The cached box becomes what the vertex shader draws at a mode-shape factor.
    bool ComputeShaderBasedModeShapeAnimationBoundingBox(float factor);
    /// The box of the undisplaced nodes with the current transformation; false without primitives or nodes.
    bool GetUndeformedBoundingBox(XQBox* box) const;

    // ---- Nodes and positions ----
    const XQNodes* GetCurrentNodes(bool* displaced = nullptr) const;
    XQVector GetCurrentNode(int node, bool asDrawn) const;
    XQVector GetElementCentroid(int element, bool asDrawn) const;

    // ---- Results and legends ----
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax, bool visiblePolygonsOnly, bool nodeAveraged) const;
    bool GetVectorMinMax(XQRealMinMax* minMax, const XQResultID& id) const;
    bool GetDisplacementMinMax(XQRealMinMax* minMax) const;
    XQFringesDisplayType GetFringesDisplayType() const;
    XQFEMResultMappingType GetFringesResultMapping() const;
    const XQColorLegend* GetCurrentLegend() const;
    bool GetItemScalarValue(XQItemType type, const XQPartItem& item, double* value, bool* undefined) const;
    bool PartHasTransparentScalarMapping(const XQFrameSetPartAttributes* attributes) const;
    bool HasExpandedElements() const;
    bool PickExpandedElements(const zrf::Ray& ray, XQPickResult* result) const;
    void AppendVisiblePartsToModel(zrf::ModelBasicList* model) const;
    /// Recomputes the contour lines from the contour result, or drops them when nothing is drawn.
    bool UpdateContourLines();

    // ---- Highlight items ----
    XQPartHighlightItems* GetHighlightItems() { return m_highlightItems; }
    const XQPartHighlightItems* GetHighlightItems() const { return m_highlightItems; }
    int AddHighlightItems(XQItemType type, const XQIntArray& indices, const XQIntArray& subIndices);
    int AddHighlight3DCoordinates(const XQVectorArray& points);
    bool DeleteHighlightItems(XQItemType type, const XQIntArray& items, const XQIntArray& subIndices);
    bool DeleteHighlight3DCoordinates(const XQVectorArray& coordinates);
    void DeleteAllHighlightItems();

    // ---- Copy and memory ----
    virtual XQPart* Clone() const;
    void CopyMembers(const XQPart& source);
    void FreeAllMemoryNotNeededForVisualization();

    // ---- Render data ----
    XQVizDataIFS* GetVizDataIFS() { return m_pVizDataIFS.p(); }
    const XQVizDataIFS* GetVizDataIFS() const { return m_pVizDataIFS.p(); }
    XQVizDataVertices* GetVizDataVertices() { return m_pVizDataVertices.p(); }
    const XQVizDataVertices* GetVizDataVertices() const { return m_pVizDataVertices.p(); }
    void SetVizDataIFS(XQVizDataIFS* data);
    void SetVizDataVertices(XQVizDataVertices* data);
    const XQVizPartBundle& GetVizPartBundle() const { return m_vizParts; }
    XQVizPartBundle& GetVizPartBundle() { return m_vizParts; }
    const XQVizPartBundle& GetUndeformedVizPartBundle() const { return m_undeformedVizParts; }
    /// New index data from a face set: fan triangles, line segments and points with their sources. The part
    /// takes it only once it is whole; out of memory (std::bad_alloc) leaves the part's index data as it was.
    void SetFromIFS(const XQIFS& ifs, zrf::Array<unsigned int>* triangleSources);
    /// The index data SetFromIFS gives a part, made aside for a caller that completes it before a part takes
    /// it. triangleSources (may be null) receives the source of each triangle. Throws std::bad_alloc.
    static zrf::ref<XQVizDataIFS> CreateVizDataFromIFS(const XQIFS& ifs, zrf::Array<unsigned int>* triangleSources);

    // ---- Polygon, element and node queries ----
    int GetNumPolygons() const;
    int GetNumConnects() const;
    int GetNumPolygonVertices(int polygon) const;
    int GetElementFromPolygon(int polygon) const;
    int GetSourceIndex(int polygon) const;
    int GetSourceSubIndex(int polygon) const;
    int GetPolygonsFromElement(int element, XQIntArray* out) const;
    XQIntArray GetPolygonConnects(int polygon) const;
    void GetConnectsOrigIndices(XQIntArray* out) const;
    int GetElementNodeFromPolygonNode(int polygon, int corner) const;
    int GetPolygonStartEdgeIndex(int polygon) const;
    int GetPolygonFromEdgeIndex(int edge) const;
    void GetNodesFromEdgeIndex(int edge, int* node0, int* node1) const;
    XQVector GetPolygonNormal(int polygon) const;
    XQVector GetPolygonCentroid(int polygon, bool asDrawn) const;
    void FindClosestNodeAndEdge(int polygon, const XQVector& point, int* node, int* edge) const;
    bool ComputeShrunkenNodes(int element, XQVector* vertices, int count, float factor) const;
    int GetElementFromID(int id) const;
    int GetElementID(int element, bool oneBasedDefault) const;
    int GetNodeFromID(int id) const;
    int GetNodeID(int node, bool oneBasedDefault) const;
    bool FindElementFromPoint(const XQVector& point, int* element, int* face, double tolerance, double* distance,
                              bool useSearchTree) const;
    /// The elements that pass the scalar filter of the part's fringe result.
    bool GetVisibleElementsBasedOnFiltering(XQIntArray* out) const;

    // ---- Picking and item positions ----
    bool Pick(const zrf::Ray& ray, XQPickResult* result, bool allHits) const;
    bool DoPickZrfParts(const zrf::Ray& ray, XQPickResult* result, bool allHits) const;
    bool PickDrawableGeo(const zrf::Ray& ray, const zrf::DrawableGeo* geo, XQVizPartBundle::PartType type,
                         XQPickResult* result, bool allHits) const;
    bool DoPickSourceTriangles(const zrf::Ray& ray, XQPickResult* result, bool allHits) const;
    bool DoPickSourceLines(const zrf::Ray& ray, XQPickResult* result, bool allHits) const;
    bool DoPickSourcePoints(const zrf::Ray& ray, XQPickResult* result, bool allHits) const;
    bool PickShaderBasedModeShapePart(const zrf::Ray& ray, XQPickResult* result, bool allHits) const;
    bool GetItemPosition(XQItemType type, const XQPartItem& item, const XQVector* offset, XQVector* position) const;
    bool GetItemBoundaryPosition(XQItemType type, const XQPartItem& item, const XQVector& direction,
                                 const XQVector* offset, XQVector* position) const;
    bool ComputeItemOffsetFromGlobalCoordinate(XQItemType type, const XQPartItem& item, const XQVector& globalPoint,
                                               XQVector* offset) const;
    bool GetClosestVisibleElementSurface(int element, const XQVector& point, unsigned char* face, const int* node) const;
    bool GetElementDrawPos(int element, const XQVector& point, XQVector* position, bool transform) const;
    bool GetElementNodeDrawPos(int element, unsigned char elementNode, const XQVector& point, XQVector* position) const;
    zrf::ref<zrf::Array<unsigned char>> GetElementFlags() const;

    // ---- Render parts ----
    /// Rebuilds the main bundle from the render data and attributes; false, with an empty bundle, without index
    /// data, vertex data or attributes. vectorCount is the frame's total of visible vectors. Out of memory, the
    /// bundles keep the render parts they had and the part takes back the render data they were made from (its
    /// box recomputed), the failure is logged at error level and false returned.
    bool UpdateZrfParts(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes, const XQPart* reference, int vectorCount);
    /// Puts back the render data the render parts were made from, when newer data has not been drawn yet (an
    /// update that ran out of memory before it made the render parts); the box is recomputed. Takes no memory.
    void TakeBackDrawnRenderData();
    void QuickUpdate(XQQuickUpdateTask task, int vectorCount);
    /// The transform shared by all render parts of the part, or null.
    zrf::ref<zrf::Transform> CreateZrfTransform(const XQFrameSetPartAttributes* attributes) const;
    void SetPartName(zrf::Part* part, const XQString& text) const;
    /// One render part over the indices (16-bit copy used when given); null when indices and vertices are empty.
    zrf::ref<zrf::Part> CreateZrfPart(const XQString& name, const zrf::Array<unsigned int>* indices,
                                      const zrf::Array<unsigned short>* indicesUShort, zrf::PrimitiveType primitiveType,
                                      zrf::PrimitiveType sourcePrimitiveType, const zrf::Array<zrf::Vec3f>* vertices,
                                      const zrf::Array<zrf::Vec3f>* normals, const zrf::Array<zrf::Vec2f>* textureCoordinates,
                                      bool useBufferObjects, bool skipUndisplacedAttributes,
                                      const zrf::BoundingBox* boundingBox, const unsigned int* maxIndex) const;
    zrf::ref<zrf::Effect> GetEffectTriangles(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes, bool fringesShown,
                                             XQColorLegend* legend);
    void UpdateZrfEffectsOnGeometry(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes);
    void UpdateZrfPartPriorities(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes);
    void UpdateVisualHintsInZrfParts(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes);
    void ConfigureTransparentCulling(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes);
    void UpdateSourceInfoInZrfParts();
    /// Whether the mean of the surface normals is shorter than 0.4.
    static bool IsClosedDrawableGeo(const zrf::DrawableGeo* geo);
    /// Binds the undisplaced twins that the mode-shape vertex programs blend from: "a_undispVertex" and, when the
    /// drawable has normals, "a_undispNormal". Geometry without twins of its own (or with twins of another length)
    /// is its own twin and stays where it is drawn; an unbound attribute would blend it toward the origin.
    static void SetModeShapeAttributes(zrf::DrawableGeo* geo, const zrf::Array<zrf::Vec3f>* undisplacedVertices,
                                       const zrf::Array<zrf::Vec3f>* undisplacedNormals);
    /// Fringe texture coordinates, one per vertex; vertices without a defined value keep the undefined colour.
    zrf::ref<zrf::Array<zrf::Vec2f>> CreateResultVertexTextureCoordinates(
        XQFrameSet* frameSet, XQFEMResultMappingType mapping, size_t vertexCount, const XQColorLegend* legend,
        const XQPartScalarResult* result, const zrf::Array<unsigned int>* indices, int verticesPerPrimitive,
        const zrf::Array<unsigned int>* vertexSourceNodes, const zrf::Array<unsigned int>* primitiveSourceElementIndices,
        const zrf::Array<unsigned char>* primitiveSourceElementSurfaceLocalIndices) const;
    /// Per-node form for meshes and vertices drawn as points.
    zrf::ref<zrf::Array<zrf::Vec2f>> CreateResultVertexTextureCoordinates(XQFrameSet* frameSet, size_t vertexCount,
                                                                         const XQColorLegend* legend,
                                                                         const XQPartScalarResult* result,
                                                                         const zrf::Array<unsigned int>* vertexSourceNodes) const;
    const zrf::Array<zrf::Vec2f>* GetTextureCoordinatesForZrfPart(XQVizPartBundle::PartType type) const;

    // ---- Displaced vertices and the undeformed model ----
    bool SetVizDataVerticesFromDisplacements(const XQPart* reference);
    bool SetVizDataVerticesFromModeShapeDisplacements(float factor);
    bool UpdateNodesChanged(XQFrameSetPartAttributes* attributes);
    zrf::ref<zrf::Array<zrf::Vec3f>> CreateUndisplacedVertexArray(const zrf::Array<zrf::Vec3f>* origVertexArray,
                                                                  const zrf::Array<unsigned int>* sourceVertexIndices) const;
    /// Only the vertices the line indices use, at their undisplaced nodes; the renumbered indices go to compactIndices.
    zrf::ref<zrf::Array<zrf::Vec3f>> CreateCompactUndisplacedVertexArray(const zrf::Array<unsigned int>* indices,
                                                                         const zrf::Array<zrf::Vec3f>* origVertexArray,
                                                                         const zrf::Array<unsigned int>* sourceVertexIndices,
                                                                         zrf::Array<unsigned int>* compactIndices) const;
    /// The body of UpdateZrfParts: builds into the bundles, which it finds empty.
    bool BuildZrfParts(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes, const XQPart* reference, int vectorCount);
    bool UpdateZrfPartsForUndeformedModel(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes, const XQPart* reference);
    bool UpdateZrfEffectsOnGeometryUndeformedModel(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes);

    // ---- Vectors ----
    /// Vectors of the result that pass the filters, without thinning.
    int GetNumVisibleVectors(const XQResultID& id) const;
    /// A DrawableVectors (arrows) or DrawableVectorsSimple (lines); null when nothing is drawn.
    zrf::ref<zrf::Drawable> CreateVectorDrawable(const XQPartVectorResult& result, const XQVectorSettings& settings,
                                                 XQColorLegend* legend, const zrf::Matrix4<float>* matrix, int vectorCount);
    /// Sets marks[i] = 1 for every element node that a vertex of the primitives stands for.
    void GetReferencedElementNodes(const zrf::Array<unsigned int>* indices, int verticesPerPrimitive,
                                   const zrf::Array<unsigned int>* primitiveSourceElements,
                                   const zrf::Array<unsigned int>* vertexSourceNodes, zrf::Array<unsigned char>* marks) const;

    // ---- Derived objects on the part (not built yet: they compute nothing) ----
    XQFeatureExtractionResult* ComputeCutPlane(const XQCutPlaneParameters& params);
    XQFeatureExtractionResult* ComputeUndeformedCutPlane(const XQCutPlaneParameters& params);
    XQFeatureExtractionResult* ComputeIsoSurface(const XQIsoSurfaceParameters& params);
    XQFeatureExtractionResult* ComputeIsoVolume(const XQIsoVolumeParameters& params);
    bool ComputeCutSurface(const XQCutSurfaceParameters& params, XQFeatureExtractionResult* result);
    bool PopulateParticlePartParams(const XQParticleComputeStatus& status, XQParticlePartParams* params);
    int ComputeParticleTrace(XQParticleTraceMethod* method, int maxPoints, double maxTime, bool backward,
                             const XQParticleComputeStatus& start, XQParticleComputeStatus* end, XQVectorArray* points,
                             XQRealArray* times, XQRealArray* mapScalars, XQVectorArray* orientations, int* lastElement,
                             XQVector* velocity);
    bool ExtractSet(const XQPartitioner* partitioner, XQDataSet* set, bool visibleOnly);

private:
    bool HasPrimitives() const;
    /// The frame's factor when the part is drawn by shader-based mode-shape animation (undisplaced twins present).
    bool GetShaderModeShapeFactor(float* factor) const;
    bool ComputeReferencedVectorSlots(XQFEMResultMappingType mapping, std::vector<unsigned char>* marks) const;
    void RegenerateContourLines(XQFrameSet* frameSet);
    bool DisplacementsSwitchOn() const;
    bool TransformationsSwitchOn() const;
    const XQNodes* GetDisplacedNodes() const;
    const XQNodes* GetItemNodes() const;
    void AddPickItem(XQPickResult* result, const XQVector& point, const XQVector& normal, double distance,
                     int polygon) const;

    int m_partIndex = -1;
    XQPartInstanceID m_id;
    XQBox m_boundingBox;
    XQMatrix4* m_matrix = nullptr;
    XQNodes* m_pNodes = nullptr;
    XQPartDisplacements* m_displacements = nullptr;
    XQPartScalarResult* m_scalarResult = nullptr;
    std::vector<XQPartVectorResult*> m_vectorResults;
    std::vector<XQPartElementResult*> m_elementResults;
    XQPartContourLines* m_contourLines = nullptr;
    XQPartItemColors* m_itemColors = nullptr;
    XQDataFEMPart* m_dataPart = nullptr;
    XQFrame* m_parentFrame = nullptr;
    XQPartHighlightItems* m_highlightItems = nullptr;
    zrf::ref<XQVizDataIFS> m_pVizDataIFS;
    zrf::ref<XQVizDataVertices> m_pVizDataVertices;
    // The render data the render parts were made from: a build of the render parts that runs out of memory
    // keeps the render parts drawn so far, and puts this data back with them.
    zrf::ref<XQVizDataIFS> m_drawnVizDataIFS;
    zrf::ref<XQVizDataVertices> m_drawnVizDataVertices;
    XQVizPartBundle m_vizParts;
    XQVizPartBundle m_undeformedVizParts;
    XQUbyteArray m_surfaceVisibilityMasks;
};
