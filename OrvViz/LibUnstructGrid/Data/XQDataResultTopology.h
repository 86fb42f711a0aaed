#pragma once

#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructGrid/Fem/XQIFS.h"

// Inline helpers through which the per-part results read the topology of an element block in their linear
// passes over millions of elements.

/// Direct read access to the connectivity of an element block, with every element's range checked
/// against the connectivity so that inconsistent blocks are never read past their end.
class XQDataConnectivity
{
public:
    /// Views the block's connectivity and start arrays (the block must outlive the view).
    explicit XQDataConnectivity(const XQDataFEMElements& elements)
        : m_connects(elements.GetElementNodeArray().GetData()),
          m_numConnects(elements.GetElementNodeArray().GetNumItems()),
          m_starts(elements.GetElementStartArray().GetData()),
          m_numElements(elements.GetNumElements())
    {
    }

    /// Number of elements.
    int GetNumElements() const { return m_numElements; }
    /// Start and node count of element e (inside the block); false when its range does not lie in the
    /// connectivity.
    bool GetElement(int e, int* start, int* count) const
    {
        const int s = m_starts[e];
        const int end = e + 1 < m_numElements ? m_starts[e + 1] : m_numConnects;
        if (s < 0 || end < s || end > m_numConnects) {
            return false;
        }
        *start = s;
        *count = end - s;
        return true;
    }
    /// The node indices from a connectivity position.
    const int* GetNodes(int start) const { return m_connects + start; }

private:
    const int* m_connects;
    int m_numConnects;
    const int* m_starts;
    int m_numElements;
};

/// The local node numbers of face f of element e of the given type (full face, or the polyhedron's face);
/// null with *count 0 when the element has no such face.
inline const unsigned char* XQDataElementFaceLocalNodes(const XQDataFEMElements& elements, int e,
                                                        XQFEMElementType type, int f, int* count)
{
    *count = 0;
    if (type == XQFEM_POLYHEDRONS) {
        unsigned char n = 0;
        const unsigned char* nodes =
            f >= 0 && f < 255 ? elements.GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(f), &n) : nullptr;
        *count = nodes ? n : 0;
        return nodes;
    }
    if (!XQFEMIsValidElementType(type)) {
        return nullptr;
    }
    const XQFEMElementDescription& description = XQFEM_ELEMENT_DESCRIPTIONS[type];
    if (f < 0 || f >= description.m_numFaces || !description.m_faces) {
        return nullptr;
    }
    *count = description.m_faces[f].m_numNodes;
    return description.m_faces[f].m_nodes;
}

/// Number of values a result of the mapping holds on the part (-1 when it cannot be told, e.g. an unknown
/// mapping or a face-set part with element-node values): the node count,
/// the element count, the element-node count (connectivity length) or the element-face count.
inline int XQDataExpectedNumValues(const XQDataFEMPart& part, XQFEMResultMappingType mapping)
{
    const XQDataFEMElements* elements = part.GetElements();
    if (!elements && part.GetIFS()) {
        // Surface-only part: its polygons stand for the elements; other layouts cannot be counted here.
        switch (mapping) {
        case XQFEM_RESMAPPING_NODES:
            return part.GetNumNodes();
        case XQFEM_RESMAPPING_ELEMENT:
            return part.GetIFS()->GetNumPolygons();
        default:
            return -1;
        }
    }
    switch (mapping) {
    case XQFEM_RESMAPPING_NODES:
        return part.GetNumNodes();
    case XQFEM_RESMAPPING_ELEMENT:
        return part.GetNumElements();
    case XQFEM_RESMAPPING_ELEMENT_NODES:
        return elements && elements->GetNumElements() > 0 ? elements->GetNumElementNodes(-1) : 0;
    case XQFEM_RESMAPPING_ELEMENT_FACE:
        return elements && elements->GetNumElements() > 0 ? elements->GetNumElementSurfaces(-1) : 0;
    default:
        return -1;
    }
}

/// The walk of node averaging: hands every defined element-based value to add(node, value) for each node
/// it belongs to: element-node values (mapping 3) to their node, element values (2) to every node of the
/// element, face values (4) to every node of the face. Values past numValues and node slots outside an
/// element's connectivity range are never read; the nodes handed out are not range-checked here.
template <class VALUE, class IS_DEFINED, class ADD>
void XQDataAccumulateNodeValues(const XQDataFEMElements& elements, XQFEMResultMappingType mapping,
                                const VALUE* values, int numValues, IS_DEFINED isDefined, ADD add)
{
    const XQDataConnectivity connectivity(elements);
    const int numElements = connectivity.GetNumElements();
    int start = 0;
    int numNodes = 0;
    switch (mapping) {
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        // Element-node values follow the connectivity, element after element.
        int k = 0;
        for (int e = 0; e < numElements && k < numValues; ++e) {
            if (!connectivity.GetElement(e, &start, &numNodes)) {
                continue;
            }
            const int* nodes = connectivity.GetNodes(start);
            for (int j = 0; j < numNodes && k < numValues; ++j, ++k) {
                if (isDefined(values[k])) {
                    add(nodes[j], values[k]);
                }
            }
        }
        break;
    }
    case XQFEM_RESMAPPING_ELEMENT: {
        const int n = numElements < numValues ? numElements : numValues;
        for (int e = 0; e < n; ++e) {
            if (!isDefined(values[e]) || !connectivity.GetElement(e, &start, &numNodes)) {
                continue;
            }
            const int* nodes = connectivity.GetNodes(start);
            for (int j = 0; j < numNodes; ++j) {
                add(nodes[j], values[e]);
            }
        }
        break;
    }
    case XQFEM_RESMAPPING_ELEMENT_FACE: {
        // Face values follow the block-wide surface order: element after element, face after face.
        int k = 0;
        for (int e = 0; e < numElements && k < numValues; ++e) {
            const XQFEMElementType type = elements.GetElementType(e);
            const int numFaces = elements.GetNumElementSurfaces(e, type);
            const bool haveNodes = connectivity.GetElement(e, &start, &numNodes);
            const int* nodes = haveNodes ? connectivity.GetNodes(start) : nullptr;
            for (int f = 0; f < numFaces && k < numValues; ++f, ++k) {
                if (!haveNodes || !isDefined(values[k])) {
                    continue;
                }
                int numLocal = 0;
                const unsigned char* local = XQDataElementFaceLocalNodes(elements, e, type, f, &numLocal);
                for (int j = 0; j < numLocal; ++j) {
                    if (local[j] < numNodes) {
                        add(nodes[local[j]], values[k]);
                    }
                }
            }
        }
        break;
    }
    default:
        break;
    }
}
