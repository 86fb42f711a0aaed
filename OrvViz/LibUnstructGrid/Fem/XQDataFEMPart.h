#pragma once

#include "LibUnstructGrid/Base/XQPartID.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Fem/XQPartInterfaceInfo.h"

class XQAABBFEMPartElementsTree;
class XQCutPlaneParameters;
class XQCutSurfaceResult;
class XQDataFEMElements;
class XQDataFEMGeometry;
class XQDataPartScalarResult;
class XQDataPartVectorResult;
class XQDataSet;
class XQElement;
class XQFeatureExtractionResult;
class XQIFS;
class XQIntArray;
class XQIsoSurfaceParameters;
class XQIsoVolumeParameters;
class XQMatrix4;
class XQNode;
class XQNodes;
class XQPartitioner;
class XQRealArray;
class XQVector;
class XQVectorArray;

// One part of a FEM geometry: an element block and its nodes, or, for a surface-only part, an indexed face
// set and its nodes. Carries its part ID, the reader's block identifiers, a back pointer to the geometry
// holding it (set by the geometry only), version counters of its nodes, elements and face set, an
// optional transformation matrix and a lazily built element search tree. Reference-counted; holds one
// reference to each of its element block, nodes and face set.
class XQDataFEMPart : public XQRefCountClass
{
public:
    // ID -1, no owner, no matrix, no elements, nodes or face set, versions 0, no search tree.
    XQDataFEMPart();
    // Releases elements, nodes and face set; deletes the search tree and the matrix.
    ~XQDataFEMPart() override;
    XQDataFEMPart(XQDataFEMPart const&) = delete;
    XQDataFEMPart& operator=(XQDataFEMPart const&) = delete;

    // The part ID (-1 when unset).
    int GetID() const { return m_id; }
    // Sets the part ID.
    void SetID(int id) { m_id = id; }
    // (owner geometry's ID, part ID); the geometry ID is -1 without an owner.
    XQPartID GetPartID() const;
    // The owner geometry's ID, -1 without an owner.
    int GetGeometryID() const;
    // Index of the first slot of the owner geometry holding a part with this part's ID, or -1.
    int GetFEMGeoPartIndex() const;
    // The geometry holding the part, or null.
    XQDataFEMGeometry* GetOwnerGeometry() const { return m_owner; }
    // Sets the back pointer; only the geometry calls this.
    void SetOwnerGeometry(XQDataFEMGeometry* geometry) { m_owner = geometry; }

    // The element block, or null.
    XQDataFEMElements* GetElements() { return m_elements; }
    // The element block, or null.
    XQDataFEMElements const* GetElements() const { return m_elements; }
    // References a new block (releasing the old one); always increments the element version.
    void SetElements(XQDataFEMElements* elements);
    // The element count, 0 without an element block.
    int GetNumElements() const;
    // The nodes, or null.
    XQNodes* GetNodes() { return m_nodes; }
    // The nodes, or null.
    XQNodes const* GetNodes() const { return m_nodes; }
    // References new nodes (releasing the old ones); always increments the node version.
    void SetNodes(XQNodes* nodes);
    // The node count, 0 without nodes.
    int GetNumNodes() const;
    // The face set, or null.
    XQIFS* GetIFS() { return m_ifs; }
    // The face set, or null.
    XQIFS const* GetIFS() const { return m_ifs; }
    // References a new face set (releasing the old one); always increments the face-set version.
    void SetIFS(XQIFS* ifs);
    // Copies one node; false (debug log "No nodes available") without nodes.
    bool GetNode(int index, XQNode* node) const;

    // The reader's block identifiers.
    XQPartInterfaceInfo const& GetInterfaceInfo() const { return m_interfaceInfo; }
    // Sets the reader's block identifiers.
    void SetInterfaceInfo(XQPartInterfaceInfo const& info) { m_interfaceInfo = info; }

    // Node version: incremented by SetNodes and by callers that changed the nodes in place.
    unsigned int GetNodeVersion() const { return m_nodeVersion; }
    // Sets the node version.
    void SetNodeVersion(int version) { m_nodeVersion = static_cast<unsigned int>(version); }
    // Records a change of the nodes made in place.
    void IncreaseNodeVersion() { ++m_nodeVersion; }
    // Element version: incremented by SetElements and by callers that changed the elements in place.
    unsigned int GetElementVersion() const { return m_elementVersion; }
    // Sets the element version.
    void SetElementVersion(int version) { m_elementVersion = static_cast<unsigned int>(version); }
    // Records a change of the elements made in place.
    void IncreaseElementVersion() { ++m_elementVersion; }
    // Face-set version: incremented by SetIFS and by callers that changed the face set in place.
    unsigned int GetIFSVersion() const { return m_ifsVersion; }
    // Sets the face-set version.
    void SetIFSVersion(int version) { m_ifsVersion = static_cast<unsigned int>(version); }
    // Records a change of the face set made in place.
    void IncreaseIFSVersion() { ++m_ifsVersion; }

    // The transformation matrix, or null when none was set.
    XQMatrix4 const* GetTransformationMatrix() const { return m_matrix; }
    // Copies the matrix into the part's own matrix (created on first use).
    void SetTransformationMatrix(XQMatrix4 const& matrix);

    // Element e as an XQElement: with nodeIDs its node indices are replaced by the nodes' user IDs (-1
    // without node IDs); otherwise, with withNodes, it receives node records with coordinates. False
    // (debug log "No elements or nodes available") without elements or nodes.
    bool GetElement(int e, XQElement* element, bool nodeIDs, bool withNodes) const;

    // Adds to set every element that passes the element filter and that the partitioner selects (node
    // positions from nodes when given, else the part's). Items are appended unsorted: the caller sorts the
    // set afterwards. Returns true.
    bool ExtractSet(XQPartitioner const* partitioner, XQDataSet* set, unsigned char const* flags, unsigned char mask,
                    unsigned char value, XQNodes const* nodes) const;

    // The derived-geometry computations on this part (carried out by XQFEMPartExtractor). The first three
    // return a new result owned by the caller, or null when nothing was cut; nodes are the part's current
    // (possibly displaced) coordinates, elementFlags one byte per element (null: all elements).

    // The cut of the parameters' plane through the part with the given values mapped onto it.
    XQFeatureExtractionResult* ComputeCutPlane(XQCutPlaneParameters const& params, XQFEMResultMappingType scalarMapping,
                                               XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                               unsigned char const* elementFlags, XQRealArray const* mappedScalars,
                                               XQVectorArray const* mappedVectors, XQFEMResultMappingType contourMapping,
                                               XQRealArray const* contourValues) const;
    // The isosurface of isoScalars at the parameters' level.
    XQFeatureExtractionResult* ComputeIsoSurface(XQIsoSurfaceParameters const& params, XQFEMResultMappingType isoMapping,
                                                 XQFEMResultMappingType scalarMapping,
                                                 XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                                 XQRealArray const* isoScalars, unsigned char const* elementFlags,
                                                 XQRealArray const* mappedScalars, XQVectorArray const* mappedVectors,
                                                 XQFEMResultMappingType contourMapping,
                                                 XQRealArray const* contourValues) const;
    // The closed boundary of the region where isoScalars lies in the parameters' range.
    XQFeatureExtractionResult* ComputeIsoVolume(XQIsoVolumeParameters const& params, XQFEMResultMappingType isoMapping,
                                                XQFEMResultMappingType scalarMapping,
                                                XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                                XQRealArray const* isoScalars, unsigned char const* elementFlags,
                                                XQRealArray const* mappedScalars,
                                                XQVectorArray const* mappedVectors) const;
    // Samples the part's results at the nodes of a cutting surface (transformed by matrix when given).
    bool ResampleResults(XQCutSurfaceResult* result, XQMatrix4 const* matrix, XQDataPartScalarResult const* scalars,
                         XQDataPartVectorResult const* vectors, XQNodes const* nodes) const;

    // The positions (0 to count-1) of the convex hull of the points, seen along normal, in hull order; empty
    // when no order can be formed.
    static XQIntArray GrahamScan(XQVector const* points, int count, XQVector const& normal);

    // Builds the element search tree unless one exists that matches the current node and element versions
    // (force rebuilds anyway). Returns true. The new tree replaces the old one only once whole: when memory
    // runs out (std::bad_alloc), the part keeps the tree it had if that one still matches its versions, else
    // none.
    bool CreateSearchTree(bool force);
    // Deletes the search tree.
    void DeleteSearchTree();
    // The search tree, or null.
    XQAABBFEMPartElementsTree const* GetSearchTree() const { return m_searchTree; }

private:
    int m_id = -1;
    XQDataFEMGeometry* m_owner = nullptr;
    XQMatrix4* m_matrix = nullptr;
    XQDataFEMElements* m_elements = nullptr;
    XQNodes* m_nodes = nullptr;
    XQIFS* m_ifs = nullptr;
    XQPartInterfaceInfo m_interfaceInfo;
    unsigned int m_nodeVersion = 0;
    unsigned int m_elementVersion = 0;
    unsigned int m_ifsVersion = 0;
    XQAABBFEMPartElementsTree* m_searchTree = nullptr;
    int m_treeNodeVersion = -1;
    int m_treeElementVersion = -1;
};
