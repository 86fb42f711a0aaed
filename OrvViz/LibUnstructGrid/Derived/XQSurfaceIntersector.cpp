#include "LibUnstructGrid/Derived/XQSurfaceIntersector.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"

#include <algorithm>
#include <utility>
#include <vector>

XQSurfaceIntersector::XQSurfaceIntersector(XQResultID const& mappedScalarID, XQRealArray const* mappedScalars,
                                           XQFEMResultMappingType mappedScalarMapping,
                                           XQResultID const& mappedVectorID, XQVectorArray const* mappedVectors,
                                           XQFEMResultMappingType mappedVectorMapping, XQResultID const& contourID,
                                           XQRealArray const* contourValues, XQFEMResultMappingType contourMapping,
                                           XQVectorArray const* nodeCoordinates, XQBox const* nodeBox)
    : m_mappedScalars(mappedScalars),
      m_contourValues(contourValues),
      m_mappedVectors(mappedVectors),
      m_mappedScalarID(mappedScalarID),
      m_contourID(contourID),
      m_mappedVectorID(mappedVectorID),
      m_mappedScalarMapping(mappedScalarMapping),
      m_contourMapping(contourMapping),
      m_mappedVectorMapping(mappedVectorMapping),
      m_nodeCoordinates(nodeCoordinates)
{
    if (nodeBox) {
        m_nodeBox = *nodeBox;
    } else {
        m_nodeBox.Reset();
    }
    if (nodeCoordinates) {
        AddPrefetchArray(nodeCoordinates->GetData(), sizeof(XQVector), nodeCoordinates->GetNumItems(),
                         XQFEM_RESMAPPING_NODES);
    }
    if (mappedScalars) {
        AddPrefetchArray(mappedScalars->GetData(), sizeof(double), mappedScalars->GetNumItems(), mappedScalarMapping);
    }
    if (mappedVectors) {
        AddPrefetchArray(mappedVectors->GetData(), sizeof(XQVector), mappedVectors->GetNumItems(),
                         mappedVectorMapping);
    }
    if (contourValues) {
        AddPrefetchArray(contourValues->GetData(), sizeof(double), contourValues->GetNumItems(), contourMapping);
    }
}

struct XQSurfaceIntersector::LocalArrays
{
    template <class Array>
    using Gatherings = std::vector<std::pair<Array const*, std::unique_ptr<Array>>>;

    int const* nodes = nullptr;
    int count = 0;
    Gatherings<XQRealArray> reals;
    Gatherings<XQVectorArray> vectors;

    // The items of values at the nodes (undefined past its end), gathered once per array listed in gatherings.
    template <class Array, class Item>
    Array const* Gather(Gatherings<Array>* gatherings, Array const& values, Item const& undefined)
    {
        for (auto const& gathered : *gatherings) {
            if (gathered.first == &values) {
                return gathered.second.get();
            }
        }
        std::unique_ptr<Array> local(new Array);
        local->AllocForOverwrite(std::max(1, count), -1);
        local->SetNumItems(count);
        XQPrefault(local->GetData(), static_cast<size_t>(count) * sizeof(Item));
        const unsigned int size = static_cast<unsigned int>(values.GetNumItems());
        auto const* in = values.GetData();
        auto* out = local->GetData();
        // The nodes of a range come in no order within it: the items a few nodes ahead are asked for.
        constexpr int AHEAD = 16;
        for (int i = 0; i < count; ++i) {
            if (i + AHEAD < count) {
                const unsigned int ahead = static_cast<unsigned int>(nodes[i + AHEAD]);
                if (ahead < size) {
                    XQPrefetch(in + ahead);
                }
            }
            const unsigned int node = static_cast<unsigned int>(nodes[i]);
            out[i] = node < size ? in[node] : undefined;
        }
        gatherings->emplace_back(&values, std::move(local));
        return gatherings->back().second.get();
    }
};

XQSurfaceIntersector::XQSurfaceIntersector(XQSurfaceIntersector const& from, int const* nodes, int count)
    : m_mappedScalars(nullptr),
      m_contourValues(nullptr),
      m_mappedVectors(nullptr),
      m_mappedScalarID(from.m_mappedScalarID),
      m_contourID(from.m_contourID),
      m_mappedVectorID(from.m_mappedVectorID),
      m_mappedScalarMapping(from.m_mappedScalarMapping),
      m_contourMapping(from.m_contourMapping),
      m_mappedVectorMapping(from.m_mappedVectorMapping),
      m_nodeCoordinates(nullptr),
      m_nodeBox(from.m_nodeBox),
      m_duplicateThreshold(from.m_duplicateThreshold),
      m_local(new LocalArrays)
{
    m_local->nodes = nodes;
    m_local->count = std::max(0, count);
    m_nodeCoordinates = Gathered(from.m_nodeCoordinates, XQFEM_RESMAPPING_NODES);
    m_mappedScalars = Gathered(from.m_mappedScalars, from.m_mappedScalarMapping);
    m_mappedVectors = Gathered(from.m_mappedVectors, from.m_mappedVectorMapping);
    m_contourValues = Gathered(from.m_contourValues, from.m_contourMapping);
    if (m_nodeCoordinates) {
        AddPrefetchArray(m_nodeCoordinates->GetData(), sizeof(XQVector), m_nodeCoordinates->GetNumItems(),
                         XQFEM_RESMAPPING_NODES);
    }
    if (m_mappedScalars) {
        AddPrefetchArray(m_mappedScalars->GetData(), sizeof(double), m_mappedScalars->GetNumItems(),
                         m_mappedScalarMapping);
    }
}

XQRealArray const* XQSurfaceIntersector::Gathered(XQRealArray const* values, XQFEMResultMappingType mapping)
{
    return m_local && values && mapping == XQFEM_RESMAPPING_NODES
               ? m_local->Gather(&m_local->reals, *values, XQ_UNDEFINED_REAL)
               : values;
}

XQVectorArray const* XQSurfaceIntersector::Gathered(XQVectorArray const* values, XQFEMResultMappingType mapping)
{
    return m_local && values && mapping == XQFEM_RESMAPPING_NODES
               ? m_local->Gather(&m_local->vectors, *values, XQ_UNDEFINED_VECTOR)
               : values;
}

std::unique_ptr<XQSurfaceIntersector> XQSurfaceIntersector::OnNodes(int const*, int) const { return nullptr; }

void XQSurfaceIntersector::AddPrefetchArray(void const* data, size_t stride, int count, XQFEMResultMappingType mapping)
{
    if (!data || count <= 0 || mapping != XQFEM_RESMAPPING_NODES ||
        m_numPrefetchArrays == static_cast<int>(sizeof(m_prefetchArrays) / sizeof(m_prefetchArrays[0]))) {
        return;
    }
    char const* bytes = static_cast<char const*>(data);
    for (int i = 0; i < m_numPrefetchArrays; ++i) {
        if (m_prefetchArrays[i].data == bytes) {
            return;
        }
    }
    m_prefetchArrays[m_numPrefetchArrays++] = PrefetchArray{bytes, stride, static_cast<unsigned int>(count)};
}

XQSurfaceIntersector::~XQSurfaceIntersector() = default;

XQVector XQSurfaceIntersector::GetNormalContribution() const { return XQVector(0.0, 0.0, 0.0); }

bool XQSurfaceIntersector::ReturnsNormalContribution() const { return false; }

bool XQSurfaceIntersector::ValidateVertex(int nodeIndex, int scalarIndex, int contourIndex) const
{
    if (!m_nodeCoordinates || nodeIndex < 0 || nodeIndex >= m_nodeCoordinates->GetNumItems()) {
        return false;
    }
    if (m_mappedScalars && (scalarIndex < 0 || scalarIndex >= m_mappedScalars->GetNumItems())) {
        return false;
    }
    if (m_contourValues && (contourIndex < 0 || contourIndex >= m_contourValues->GetNumItems())) {
        return false;
    }
    if (m_mappedVectors && nodeIndex >= m_mappedVectors->GetNumItems()) {
        return false;
    }
    return true;
}

unsigned char const* XQSurfaceIntersector::GetNodeSides(int* count) const
{
    if (count) {
        *count = 0;
    }
    return nullptr;
}

void XQSurfaceIntersector::GetNodesBoundingBox(XQBox* box) const
{
    if (!box) {
        return;
    }
    if (m_nodeBox.IsValid()) {
        *box = m_nodeBox;
        return;
    }
    box->Reset();
    if (m_nodeCoordinates) {
        box->Add(*m_nodeCoordinates);
    }
}

int XQSurfaceIntersector::GetNumNodes() const { return m_nodeCoordinates ? m_nodeCoordinates->GetNumItems() : 0; }

int XQSurfaceIntersector::CollectCutEdges(XQDataFEMElements const& elements, int e, unsigned char const* above,
                                          int numCorners, int* cutEdgeMask, XQUbyteArray* cutEdges) const
{
    const XQFEMElementType type = elements.GetElementType(e);
    const bool polyhedron = type == XQFEM_POLYHEDRONS;
    const int numEdges = elements.GetNumElementEdges(e, type);
    if (cutEdgeMask) {
        *cutEdgeMask = 0;
    }
    if (cutEdges->GetNumAllocated() < numEdges) {
        cutEdges->Alloc(numEdges, -1, false);
    } else {
        cutEdges->SetNumItems(0);
    }
    XQFEMElementEdge const* table = polyhedron ? nullptr : XQFEMGetElementDescription(type).m_edges;
    int count = 0;
    for (int i = 0; i < numEdges; ++i) {
        unsigned char a;
        unsigned char b;
        if (!EdgeCorners(elements, e, table, i, &a, &b)) {
            continue;
        }
        if (a >= numCorners || b >= numCorners || above[a] == above[b]) {
            continue;
        }
        cutEdges->Add(static_cast<unsigned char>(i));
        ++count;
        if (cutEdgeMask && !polyhedron && i < 31) {
            *cutEdgeMask |= 1 << i;
        }
    }
    return count;
}

bool XQSurfaceIntersector::ElementEdgeCorners(XQDataFEMElements const& elements, int e, int edge, unsigned char* a,
                                              unsigned char* b)
{
    return elements.GetElementEdge(e, static_cast<unsigned char>(edge), a, b);
}

int XQSurfaceIntersector::NumCorners(XQDataFEMElements const& elements, int e)
{
    const XQFEMElementType type = elements.GetElementType(e);
    if (type == XQFEM_POLYHEDRONS || !XQFEMIsValidElementType(type)) {
        return std::min(elements.GetNumElementPrimaryNodes(e), 255);
    }
    return XQFEM_ELEMENT_DESCRIPTIONS[type].m_numCornerNodes;
}
