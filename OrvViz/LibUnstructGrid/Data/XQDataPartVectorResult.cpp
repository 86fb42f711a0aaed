/*
 * Holds a part's vectors in an owned array and keeps their length extremes in step: the methods
 * here that change vectors end in a rescan, an update or a reset of m_minMax. The mapping decides
 * how an index is read, so GetElementValue picks an element's vectors through the connectivity and
 * reduces them with VectorCandidates. Node averages are a second owned array, filled by
 * ComputeNodeAverage or Copy. Writing vectors leaves that array as it was, so ComputeNodeAverage
 * has to run again after the vectors or the mapping change.
 */
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataResultTopology.h"
#include "LibUnstructGrid/Data/XQDataValueScan.h"

#include <vector>

namespace {

// Lets callers pass null for a flag they do not need.
inline void SetVectorFlag(bool* flag, bool value)
{
    if (flag) {
        *flag = value;
    }
}

// One component above the threshold is enough. The full undefined vector passes this test too, so
// the caller has to tell the two apart.
inline bool IsFloatUndefined(const XQVector& v)
{
    return v.x > XQ_UNDEFINED_FLOAT_THRESHOLD || v.y > XQ_UNDEFINED_FLOAT_THRESHOLD ||
           v.z > XQ_UNDEFINED_FLOAT_THRESHOLD;
}

// Running candidate statistics of GetElementValue.
struct VectorCandidates
{
    XQVector sum = XQ_ZERO_VEC;
    int count = 0;
    // The limits start inverted so that the first defined vector replaces both and becomes
    // shortest and longest at once.
    double min = 1e308;
    double max = -1e308;
    XQVector shortest = XQ_UNDEFINED_VECTOR;
    XQVector longest = XQ_UNDEFINED_VECTOR;
    int minItem = -1;
    int maxItem = -1;

    void Add(const XQVector& v, int item)
    {
        if (v.IsUndefined()) {
            return;
        }
        sum += v;
        ++count;
        // Squared lengths sort in the same order as lengths, which saves a square root per vector.
        const double squared = v.LengthSquared();
        // The strict comparison keeps the first of several equally long vectors, so the reported
        // item depends on the order of the Add calls.
        if (squared < min) {
            min = squared;
            shortest = v;
            minItem = item;
        }
        if (squared > max) {
            max = squared;
            longest = v;
            maxItem = item;
        }
    }

    // Reduces the gathered vectors to one. With (3,4,0) and (0,0,2) added, the squared lengths are
    // 25 and 4: minimum gives (0,0,2), maximum (3,4,0) and average (1.5,2,1). itemIndex is written
    // for minimum and maximum only, so a caller has to preset it for the other outcomes.
    XQVector Result(XQInterpolationType type, int* itemIndex) const
    {
        if (count == 0) {
            return XQ_UNDEFINED_VECTOR;
        }
        switch (type) {
        case XQ_INTERPOLATE_AVERAGE:
            // This is the mean of the vectors, not of their lengths; opposite vectors cancel out.
            return sum / count;
        case XQ_INTERPOLATE_MINIMUM:
            if (itemIndex) {
                *itemIndex = minItem;
            }
            return shortest;
        case XQ_INTERPOLATE_MAXIMUM:
            if (itemIndex) {
                *itemIndex = maxItem;
            }
            return longest;
        default:
            return XQ_UNDEFINED_VECTOR;
        }
    }
};

} // namespace

XQDataPartVectorResult::XQDataPartVectorResult() : m_vectors(new XQVectorArray)
{
}

XQDataPartVectorResult::~XQDataPartVectorResult()
{
    delete m_vectors;
    delete m_nodeAverages;
}

void XQDataPartVectorResult::Copy(const XQDataPartVectorResult& other)
{
    // Copying onto itself must stop here, because the deletes below would free the arrays about to
    // be copied.
    if (&other == this) {
        return;
    }
    delete m_vectors;
    m_vectors = other.m_vectors ? new XQVectorArray(*other.m_vectors) : nullptr;
    delete m_nodeAverages;
    m_nodeAverages = other.m_nodeAverages ? new XQVectorArray(*other.m_nodeAverages) : nullptr;
    m_mapping = other.m_mapping;
    m_minMax = other.m_minMax;
    m_nodeAverageMinMax = other.m_nodeAverageMinMax;
}

XQVectorArray* XQDataPartVectorResult::GetVectors(XQFEMResultMappingType mapping)
{
    if (mapping == m_mapping) {
        return m_vectors;
    }
    // Reached only when the vectors have another mapping, so a request for nodes can be met by the
    // averages alone.
    return mapping == XQFEM_RESMAPPING_NODES ? m_nodeAverages : nullptr;
}

const XQVectorArray* XQDataPartVectorResult::GetVectors(XQFEMResultMappingType mapping) const
{
    if (mapping == m_mapping) {
        return m_vectors;
    }
    return mapping == XQFEM_RESMAPPING_NODES ? m_nodeAverages : nullptr;
}

void XQDataPartVectorResult::SetVectors(XQVectorArray* vectors)
{
    // Without this test the array would be deleted and then kept as a dangling pointer.
    if (vectors == m_vectors) {
        return;
    }
    delete m_vectors;
    m_vectors = vectors;
    RecomputeMinMax();
}

void XQDataPartVectorResult::CopyVectors(const XQVectorArray& vectors)
{
    if (!m_vectors) {
        m_vectors = new XQVectorArray;
    }
    // Passing the object's own array skips the assignment and just rescans, which suits callers
    // that edited it in place.
    if (&vectors != m_vectors) {
        *m_vectors = vectors;
    }
    RecomputeMinMax();
}

void XQDataPartVectorResult::SetNumVectors(int n)
{
    // The old extremes may stem from vectors about to be cut off, so they are dropped first and
    // rebuilt below if earlier vectors exist.
    m_minMax.Reset();
    if (n <= 0) {
        delete m_vectors;
        m_vectors = nullptr;
        return;
    }
    if (!m_vectors) {
        m_vectors = new XQVectorArray;
    }
    const int oldCount = m_vectors->GetNumItems();
    m_vectors->Realloc(n, -1, true);
    XQVector* data = m_vectors->GetData();
    // Runs only when growing: from 3 to 5 it fills indices 3 and 4, while shrinking leaves nothing
    // to fill.
    for (int k = oldCount; k < n; ++k) {
        data[k] = XQ_UNDEFINED_VECTOR;
    }
    // With no earlier vectors every entry is undefined, and the reset extremes are already right.
    if (oldCount >= 1) {
        RecomputeMinMax();
    }
}

XQVector XQDataPartVectorResult::GetVector(int i) const
{
    return m_vectors && i >= 0 && i < m_vectors->GetNumItems() ? (*m_vectors)[i] : XQ_UNDEFINED_VECTOR;
}

void XQDataPartVectorResult::SetVector(int i, const XQVector& vector)
{
    if (!m_vectors || i < 0 || i >= m_vectors->GetNumItems()) {
        return;
    }
    const double length = vector.IsUndefined() ? XQ_UNDEFINED_REAL : vector.Length();
    // The extremes are updated from the new length first; the answer says whether that was enough.
    // A full rescan has to wait until the vector is stored, since it reads the array.
    const bool rescan = XQDataUpdateMinMaxForSet(&m_minMax, i, length);
    (*m_vectors)[i] = vector;
    if (rescan) {
        RecomputeMinMax();
    }
}

void XQDataPartVectorResult::RecomputeMinMax()
{
    if (m_vectors) {
        XQDataScanLengthMinMax(m_vectors->GetData(), m_vectors->GetNumItems(), &m_minMax);
    } else {
        m_minMax.Reset();
    }
}

void XQDataPartVectorResult::RecomputeNodeAverageMinMax()
{
    if (m_nodeAverages) {
        XQDataScanLengthMinMax(m_nodeAverages->GetData(), m_nodeAverages->GetNumItems(), &m_nodeAverageMinMax);
    } else {
        m_nodeAverageMinMax.Reset();
    }
}

void XQDataPartVectorResult::DeleteNodeAverageResults()
{
    delete m_nodeAverages;
    m_nodeAverages = nullptr;
    m_nodeAverageMinMax.Reset();
}

XQVector XQDataPartVectorResult::GetNodeValue(int node, bool* averaged) const
{
    // The flag depends on the mapping alone and is set even when no averages exist and the
    // undefined vector is returned.
    SetVectorFlag(averaged, m_mapping != XQFEM_RESMAPPING_NODES);
    const XQVectorArray* vectors = m_mapping == XQFEM_RESMAPPING_NODES ? m_vectors : m_nodeAverages;
    return vectors && node >= 0 && node < vectors->GetNumItems() ? (*vectors)[node] : XQ_UNDEFINED_VECTOR;
}

XQVector XQDataPartVectorResult::GetElementValue(int e, const XQDataFEMElements* elements, bool* averaged,
                                                 XQInterpolationType type, int* itemIndex) const
{
    SetVectorFlag(averaged, m_mapping != XQFEM_RESMAPPING_ELEMENT);
    const int count = GetNumVectors();
    if (count == 0) {
        return XQ_UNDEFINED_VECTOR;
    }
    // An element result needs no connectivity, so elements may be null here, and type and
    // itemIndex are not used.
    if (m_mapping == XQFEM_RESMAPPING_ELEMENT) {
        return GetVector(e);
    }
    if (!elements || e < 0 || e >= elements->GetNumElements()) {
        return XQ_UNDEFINED_VECTOR;
    }
    const XQDataConnectivity connectivity(*elements);
    int start = 0;
    int numNodes = 0;
    if (!connectivity.GetElement(e, &start, &numNodes)) {
        return XQ_UNDEFINED_VECTOR;
    }
    const int* nodes = connectivity.GetNodes(start);
    const XQVector* vectors = m_vectors->GetData();
    VectorCandidates candidates;
    switch (m_mapping) {
    case XQFEM_RESMAPPING_ELEMENT_NODES:
        // Element-node vectors lie in connectivity order. An element starting at 8 with 4 nodes
        // reads vectors 8 to 11; if only 10 vectors exist, it uses 8 and 9.
        for (int j = 0; j < numNodes && start + j < count; ++j) {
            candidates.Add(vectors[start + j], nodes[j]);
        }
        break;
    case XQFEM_RESMAPPING_NODES:
        for (int j = 0; j < numNodes; ++j) {
            const int node = nodes[j];
            // Node numbers without a vector are skipped, so the remaining nodes still give a
            // value.
            if (node >= 0 && node < count) {
                candidates.Add(vectors[node], node);
            }
        }
        break;
    case XQFEM_RESMAPPING_ELEMENT_FACE: {
        const int faceStart = elements->GetElementSurfaceStart(e);
        if (faceStart < 0) {
            return XQ_UNDEFINED_VECTOR;
        }
        const int numFaces = elements->GetNumElementSurfaces(e);
        for (int f = 0; f < numFaces && faceStart + f < count; ++f) {
            // A face has no node to report, so itemIndex receives -1 for minimum and maximum.
            candidates.Add(vectors[faceStart + f], -1);
        }
        break;
    }
    default:
        return XQ_UNDEFINED_VECTOR;
    }
    return candidates.Result(type, itemIndex);
}

void XQDataPartVectorResult::CreateInterpolatedResult(const XQDataPartVectorResult& a, const XQDataPartVectorResult& b,
                                                      double factor)
{
    XQVectorArray* blended = nullptr;
    if (a.m_vectors) {
        // The own array is reused unless a or b is this object.
        const bool aliased = &a == this || &b == this;
        // A fresh array is needed when an input is this object: resizing the own array would
        // change the input's data and count before the loop has read them.
        blended = aliased || !m_vectors ? new XQVectorArray : m_vectors;
        const int n = a.m_vectors->GetNumItems();
        if (n == 0) {
            blended->SetNumItems(0);
        } else {
            if (blended->GetNumAllocated() != n) {
                blended->Alloc(n, -1, true);
            } else {
                blended->SetNumItems(n);
            }
            XQVector* out = blended->GetData();
            const XQVector* pa = a.m_vectors->GetData();
            const XQVector* pb = b.m_vectors ? b.m_vectors->GetData() : nullptr;
            // Only indices present in both inputs can be blended. With 5 vectors in a and 3 in b,
            // nb is 3 and entries 3 and 4 become undefined.
            const int nb = b.m_vectors ? (b.m_vectors->GetNumItems() < n ? b.m_vectors->GetNumItems() : n) : 0;
            for (int k = 0; k < nb; ++k) {
                // The factor is not clamped. From (0,0,0) to (4,0,0), 0.25 gives (1,0,0) and 1.5
                // extrapolates to (6,0,0).
                out[k] = pa[k].IsUndefined() || pb[k].IsUndefined() ? XQ_UNDEFINED_VECTOR
                                                                    : pa[k] + (pb[k] - pa[k]) * factor;
            }
            for (int k = nb; k < n; ++k) {
                out[k] = XQ_UNDEFINED_VECTOR;
            }
        }
    }
    const XQFEMResultMappingType mapping = a.m_mapping;
    // The old array is freed only now, after the inputs have been read. If a has no vectors,
    // blended is null and this object ends without an array, keeping its mapping.
    if (blended != m_vectors) {
        delete m_vectors;
        m_vectors = blended;
    }
    if (blended) {
        m_mapping = mapping;
    }
    RecomputeMinMax();
}

void XQDataPartVectorResult::CopyResultData(const XQDataPartVectorResult* source, int sourceStart, int destStart,
                                            int count)
{
    if (!source || !source->m_vectors || source == this || sourceStart < 0 || destStart < 0) {
        return;
    }
    const int available = source->m_vectors->GetNumItems() - sourceStart;
    // A negative count means everything from sourceStart on. A start beyond the source makes
    // available negative, so nothing is copied.
    if (count < 0 || count > available) {
        count = available;
    }
    if (!m_vectors) {
        m_vectors = new XQVectorArray;
    }
    if (count > 0) {
        // A gap between the current end and the destination holds undefined vectors.
        const int oldCount = m_vectors->GetNumItems();
        if (destStart > oldCount) {
            m_vectors->Realloc(destStart + count, -1, false);
            for (int k = oldCount; k < destStart; ++k) {
                m_vectors->AddGrow(XQ_UNDEFINED_VECTOR);
            }
        }
        m_vectors->CopyData(source->m_vectors->GetData() + sourceStart, count, destStart);
    }
    RecomputeMinMax();
}

void XQDataPartVectorResult::ConvertUndefinedFloatToUndefinedRealIfNeeded()
{
    if (!m_vectors) {
        return;
    }
    XQVector* data = m_vectors->GetData();
    const int n = m_vectors->GetNumItems();
    bool changed = false;
    for (int k = 0; k < n; ++k) {
        // Vectors that are already the undefined vector are left out, so a second call changes
        // nothing and needs no rescan.
        if (IsFloatUndefined(data[k]) && data[k] != XQ_UNDEFINED_VECTOR) {
            data[k] = XQ_UNDEFINED_VECTOR;
            changed = true;
        }
    }
    if (changed) {
        RecomputeMinMax();
    }
}

bool XQDataPartVectorResult::ComputeNodeAverage(const XQDataFEMPart* part)
{
    if (!m_vectors) {
        return true;
    }
    // Old averages go first, so the early returns below leave none behind.
    DeleteNodeAverageResults();
    const int numNodes = part ? part->GetNumNodes() : 0;
    if (numNodes == 0 || m_mapping == XQFEM_RESMAPPING_NODES) {
        return true;
    }
    const XQDataFEMElements* elements = part->GetElements();
    if (!elements) {
        return true;
    }
    auto* averages = new XQVectorArray;
    averages->Alloc(numNodes, -1, true);
    XQVector* sums = averages->GetData();
    // The sums have to start at zero because contributions are added to them.
    for (int n = 0; n < numNodes; ++n) {
        sums[n] = XQ_ZERO_VEC;
    }
    std::vector<int> counts(static_cast<size_t>(numNodes), 0);
    XQDataAccumulateNodeValues(
        *elements, m_mapping, m_vectors->GetData(), m_vectors->GetNumItems(),
        [](const XQVector& v) { return !v.IsUndefined(); },
        [&](int node, const XQVector& v) {
            // Contributions to nodes outside the part are dropped, which keeps both sums and
            // counts within their arrays.
            if (node >= 0 && node < numNodes) {
                sums[node] += v;
                ++counts[static_cast<size_t>(node)];
            }
        });
    for (int n = 0; n < numNodes; ++n) {
        const int c = counts[static_cast<size_t>(n)];
        // Each node is divided by its own number of defined contributions: (2,0,0), (4,0,0) and an
        // undefined vector give (3,0,0).
        sums[n] = c > 0 ? sums[n] / c : XQ_UNDEFINED_VECTOR;
    }
    m_nodeAverages = averages;
    RecomputeNodeAverageMinMax();
    return true;
}

bool XQDataPartVectorResult::MatchesPart(const XQDataFEMPart* part) const
{
    if (!part) {
        return false;
    }
    const int expected = XQDataExpectedNumValues(*part, m_mapping);
    const int count = GetNumVectors();
    // A negative expected count sets no condition, and a result without vectors fits any part.
    return expected < 0 || count == 0 || expected == count;
}
