/*
 * Holds the scalar values of one part in a single owned array whose meaning depends on the
 * mapping, and answers queries by node, element, element node or element face by turning the
 * question into positions in that array. Writes made through the methods bring the extremes up to
 * date with the values. The node averages are a second owned array that ComputeNodeAverage
 * derives; replacing, resizing or setting single values leaves it as it was, so it has to be
 * computed again after such changes. Lookups by node on a result that is not per node read that
 * second array and give undefined until it exists.
 */
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Data/XQDataResultTopology.h"
#include "LibUnstructGrid/Data/XQDataValueScan.h"

#include <memory>
#include <vector>

namespace {

inline bool IsUndefined(double v)
{
    return XQDataIsUndefined(v);
}

inline void SetFlag(bool* flag, bool value)
{
    if (flag) {
        *flag = value;
    }
}

// out := a + (b - a) * t over a's count; undefined where a or b is undefined or b has no item. out must
// not be a or b.
void Blend(const XQRealArray& a, const XQRealArray* b, double t, XQRealArray* out)
{
    const int n = a.GetNumItems();
    if (n == 0) {
        out->SetNumItems(0);
        return;
    }
    // Storage of exactly the right size is kept and only its item count is set. The old contents
    // do not matter, because the two loops below write each of the n items.
    if (out->GetNumAllocated() != n) {
        out->Alloc(n, -1, true);
    } else {
        out->SetNumItems(n);
    }
    double* o = out->GetData();
    const double* pa = a.GetData();
    const double* pb = b ? b->GetData() : nullptr;
    // Only the items both arrays have are blended. With 5 items in a and 3 in b, items 0 to 2 are
    // computed and items 3 and 4 become undefined; a missing b gives nb = 0. For a = 10, b = 20
    // and t = 0.25 the result is 12.5.
    const int nb = b ? (b->GetNumItems() < n ? b->GetNumItems() : n) : 0;
    for (int k = 0; k < nb; ++k) {
        o[k] = IsUndefined(pa[k]) || IsUndefined(pb[k]) ? XQ_UNDEFINED_REAL : pa[k] + (pb[k] - pa[k]) * t;
    }
    for (int k = nb; k < n; ++k) {
        o[k] = XQ_UNDEFINED_REAL;
    }
}

// Running candidate statistics of GetElementValue.
struct Candidates
{
    double sum = 0.0;
    int count = 0;
    double min = 1e308;
    double max = -1e308;
    int minItem = -1;
    int maxItem = -1;

    // The comparisons are strict, so the first of several equal extremes keeps its item. Values 4,
    // 7, 4 at nodes 12, 15, 18 give a sum of 15 over 3, minimum 4 at node 12 and maximum 7 at node
    // 15.
    void Add(double v, int item)
    {
        if (IsUndefined(v)) {
            return;
        }
        sum += v;
        ++count;
        if (v < min) {
            min = v;
            minItem = item;
        }
        if (v > max) {
            max = v;
            maxItem = item;
        }
    }

    // Writes itemIndex only for a minimum or maximum that exists. For an average, or when nothing
    // was defined, the caller's variable keeps its old content, so callers should initialise it.
    double Result(XQInterpolationType type, int* itemIndex) const
    {
        switch (type) {
        case XQ_INTERPOLATE_AVERAGE:
            return count > 0 ? sum / count : XQ_UNDEFINED_REAL;
        case XQ_INTERPOLATE_MINIMUM:
            if (count > 0) {
                if (itemIndex) {
                    *itemIndex = minItem;
                }
                return min;
            }
            return XQ_UNDEFINED_REAL;
        case XQ_INTERPOLATE_MAXIMUM:
            if (count > 0) {
                if (itemIndex) {
                    *itemIndex = maxItem;
                }
                return max;
            }
            return XQ_UNDEFINED_REAL;
        default:
            return XQ_UNDEFINED_REAL;
        }
    }
};

} // namespace

XQDataPartScalarResult::XQDataPartScalarResult() : m_values(new XQRealArray)
{
}

XQDataPartScalarResult::~XQDataPartScalarResult()
{
    delete m_values;
    delete m_nodeAverages;
}

void XQDataPartScalarResult::Copy(const XQDataPartScalarResult& other)
{
    // Copying onto itself has to stop here, since the next step deletes the node averages that
    // would then be read as the source.
    if (&other == this) {
        return;
    }
    delete m_nodeAverages;
    m_nodeAverages = other.m_nodeAverages ? new XQRealArray(*other.m_nodeAverages) : nullptr;
    *m_values = *other.m_values;
    m_mapping = other.m_mapping;
    m_minMax = other.m_minMax;
    m_nodeAverageMinMax = other.m_nodeAverageMinMax;
}

// The array must come from new, because this object deletes it later. Handing back the array
// already held is allowed and just rescans it, which suits callers that filled it in place.
void XQDataPartScalarResult::SetResults(XQRealArray* values)
{
    if (!values) {
        m_values->SetNumItems(0);
    } else if (values != m_values) {
        delete m_values;
        m_values = values;
    }
    RecomputeMinMax();
}

void XQDataPartScalarResult::SetResults(XQRealArray* values, const XQRealMinMax& minMax)
{
    // Without an array the given extremes describe nothing, so the rescanning overload empties the
    // values and derives the extremes from that.
    if (!values) {
        SetResults(values);
        return;
    }
    if (values != m_values) {
        delete m_values;
        m_values = values;
    }
    m_minMax = minMax;
}

void XQDataPartScalarResult::CopyResults(const XQRealArray& values)
{
    if (&values != m_values) {
        *m_values = values;
    }
    RecomputeMinMax();
}

void XQDataPartScalarResult::CopyResults(const XQFloatArray& values)
{
    const int n = values.GetNumItems();
    if (n == 0) {
        m_values->SetNumItems(0);
    } else {
        m_values->Alloc(n, -1, true);
        double* out = m_values->GetData();
        const float* in = values.GetData();
        for (int k = 0; k < n; ++k) {
            // The test has to happen during widening: even the largest float, about 3.4e38, lies
            // far below the 1e308 limit for doubles, so an undefined float copied unchanged would
            // count as a real value and spoil the extremes.
            const double v = in[k];
            out[k] = v > XQ_UNDEFINED_FLOAT_THRESHOLD ? XQ_UNDEFINED_REAL : v;
        }
    }
    RecomputeMinMax();
}

void XQDataPartScalarResult::SetNumResults(int n)
{
    m_minMax.Reset();
    if (n <= 0) {
        m_values->Free();
        return;
    }
    const int oldCount = m_values->GetNumItems();
    m_values->Realloc(n, -1, true);
    double* data = m_values->GetData();
    for (int k = oldCount; k < n; ++k) {
        data[k] = XQ_UNDEFINED_REAL;
    }
    // Values grown from an empty array are all undefined, and the extremes reset above already say
    // so. Otherwise a scan is needed, also after shrinking, because the item that held an extreme
    // may have been cut off.
    if (oldCount >= 1) {
        RecomputeMinMax();
    }
}

void XQDataPartScalarResult::RecomputeMinMax()
{
    XQDataScanMinMax(m_values->GetData(), m_values->GetNumItems(), &m_minMax);
}

double XQDataPartScalarResult::GetValue(int i) const
{
    return i >= 0 && i < m_values->GetNumItems() ? (*m_values)[i] : XQ_UNDEFINED_REAL;
}

void XQDataPartScalarResult::SetValue(int i, double value)
{
    if (i < 0 || i >= m_values->GetNumItems()) {
        return;
    }
    // The extremes are adjusted from the index and the new value alone. When that is not enough
    // the whole array is scanned, which must wait until the value is stored so that the scan sees
    // it.
    const bool rescan = XQDataUpdateMinMaxForSet(&m_minMax, i, value);
    (*m_values)[i] = value;
    if (rescan) {
        RecomputeMinMax();
    }
}

void XQDataPartScalarResult::SetAllValues(double value)
{
    m_values->SetAllItems(value);
    // The average of equal values is that same value, so existing averages can be set directly
    // instead of being derived again from the part.
    if (m_nodeAverages) {
        m_nodeAverages->SetAllItems(value);
    }
    RecomputeMinMax();
    RecomputeNodeAverageMinMax();
}

void XQDataPartScalarResult::RecomputeNodeAverageMinMax()
{
    if (m_nodeAverages) {
        XQDataScanMinMax(m_nodeAverages->GetData(), m_nodeAverages->GetNumItems(), &m_nodeAverageMinMax);
    } else {
        m_nodeAverageMinMax.Reset();
    }
}

double XQDataPartScalarResult::GetNodeAverageValue(int i) const
{
    return m_nodeAverages && i >= 0 && i < m_nodeAverages->GetNumItems() ? (*m_nodeAverages)[i] : XQ_UNDEFINED_REAL;
}

void XQDataPartScalarResult::SetNodeAverageResult(XQRealArray* averages)
{
    if (averages != m_nodeAverages) {
        delete m_nodeAverages;
        m_nodeAverages = averages;
    }
    RecomputeNodeAverageMinMax();
}

void XQDataPartScalarResult::DeleteNodeAverageResults()
{
    delete m_nodeAverages;
    m_nodeAverages = nullptr;
    m_nodeAverageMinMax.Reset();
}

XQRealArray* XQDataPartScalarResult::GetResults(XQFEMResultMappingType mapping)
{
    // The result's own mapping is tested first, so a node result answers a request for nodes with
    // its values and not with the averages.
    if (mapping == m_mapping) {
        return m_values;
    }
    return mapping == XQFEM_RESMAPPING_NODES ? m_nodeAverages : nullptr;
}

const XQRealArray* XQDataPartScalarResult::GetResults(XQFEMResultMappingType mapping) const
{
    if (mapping == m_mapping) {
        return m_values;
    }
    return mapping == XQFEM_RESMAPPING_NODES ? m_nodeAverages : nullptr;
}

XQRealMinMax XQDataPartScalarResult::GetMinMax(XQFEMResultMappingType mapping) const
{
    if (mapping == m_mapping) {
        return m_minMax;
    }
    return mapping == XQFEM_RESMAPPING_NODES ? m_nodeAverageMinMax : XQRealMinMax();
}

double XQDataPartScalarResult::GetNodeValue(int node, bool* averaged) const
{
    // The flag follows from the mapping alone; it is set for a result that is not per node even
    // when no averages exist and the answer is undefined.
    SetFlag(averaged, m_mapping != XQFEM_RESMAPPING_NODES);
    return m_mapping == XQFEM_RESMAPPING_NODES ? GetValue(node) : GetNodeAverageValue(node);
}

double XQDataPartScalarResult::GetElementValue(int e, const XQDataFEMElements* elements, bool* averaged,
                                               XQInterpolationType type, int* itemIndex) const
{
    SetFlag(averaged, m_mapping != XQFEM_RESMAPPING_ELEMENT);
    const int count = m_values->GetNumItems();
    if (count == 0) {
        return XQ_UNDEFINED_REAL;
    }
    // An element result needs neither the element block nor the interpolation type, so elements
    // may be null here and itemIndex is not written.
    if (m_mapping == XQFEM_RESMAPPING_ELEMENT) {
        return GetValue(e);
    }
    if (!elements || e < 0 || e >= elements->GetNumElements()) {
        return XQ_UNDEFINED_REAL;
    }
    const XQDataConnectivity connectivity(*elements);
    int start = 0;
    int numNodes = 0;
    if (!connectivity.GetElement(e, &start, &numNodes)) {
        return XQ_UNDEFINED_REAL;
    }
    const int* nodes = connectivity.GetNodes(start);
    const double* values = m_values->GetData();
    Candidates candidates;
    switch (m_mapping) {
    case XQFEM_RESMAPPING_ELEMENT_NODES:
        // Element-node values are stored in connectivity order, so an element with start 8 and 4
        // nodes owns values 8 to 11. The item recorded is the node number, not the position of the
        // value. The check against count covers arrays shorter than the connectivity.
        for (int j = 0; j < numNodes && start + j < count; ++j) {
            candidates.Add(values[start + j], nodes[j]);
        }
        break;
    case XQFEM_RESMAPPING_NODES:
        for (int j = 0; j < numNodes; ++j) {
            const int node = nodes[j];
            if (node >= 0 && node < count) {
                candidates.Add(values[node], node);
            }
        }
        break;
    case XQFEM_RESMAPPING_ELEMENT_FACE: {
        const int faceStart = elements->GetElementSurfaceStart(e);
        if (faceStart < 0) {
            return XQ_UNDEFINED_REAL;
        }
        const int numFaces = elements->GetNumElementSurfaces(e);
        for (int f = 0; f < numFaces && faceStart + f < count; ++f) {
            // A face value belongs to no single node, so itemIndex receives -1 for a minimum or
            // maximum.
            candidates.Add(values[faceStart + f], -1);
        }
        break;
    }
    default:
        return XQ_UNDEFINED_REAL;
    }
    return candidates.Result(type, itemIndex);
}

double XQDataPartScalarResult::GetElementNodeValue(int e, unsigned char localNode, const XQDataFEMElements* elements,
                                                   bool* averaged) const
{
    if (!elements || e < 0 || e >= elements->GetNumElements()) {
        return XQ_UNDEFINED_REAL;
    }
    const XQDataConnectivity connectivity(*elements);
    int start = 0;
    int numNodes = 0;
    if (!connectivity.GetElement(e, &start, &numNodes) || localNode >= numNodes) {
        return XQ_UNDEFINED_REAL;
    }
    if (m_mapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
        SetFlag(averaged, false);
        return GetValue(start + localNode);
    }
    // Node results give their own value here; element and face results give the node average, so
    // ComputeNodeAverage must have run for them.
    return GetNodeValue(connectivity.GetNodes(start)[localNode], averaged);
}

double XQDataPartScalarResult::GetElementSurfaceValue(int e, unsigned char face, const XQDataFEMElements* elements,
                                                      bool* averaged) const
{
    const int count = m_values->GetNumItems();
    if (count == 0) {
        return XQ_UNDEFINED_REAL;
    }
    if (m_mapping == XQFEM_RESMAPPING_ELEMENT) {
        SetFlag(averaged, false);
        return GetValue(e);
    }
    if (!elements || e < 0 || e >= elements->GetNumElements() || face >= elements->GetNumElementSurfaces(e)) {
        return XQ_UNDEFINED_REAL;
    }
    switch (m_mapping) {
    case XQFEM_RESMAPPING_ELEMENT_FACE: {
        SetFlag(averaged, false);
        const int faceStart = elements->GetElementSurfaceStart(e);
        return faceStart < 0 ? XQ_UNDEFINED_REAL : GetValue(faceStart + face);
    }
    case XQFEM_RESMAPPING_NODES:
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        SetFlag(averaged, true);
        const XQDataConnectivity connectivity(*elements);
        int start = 0;
        int numNodes = 0;
        if (!connectivity.GetElement(e, &start, &numNodes)) {
            return XQ_UNDEFINED_REAL;
        }
        const int* nodes = connectivity.GetNodes(start);
        int numLocal = 0;
        // The face's nodes come as positions within the element, so they must be turned into value
        // indices before reading.
        const unsigned char* local =
            XQDataElementFaceLocalNodes(*elements, e, elements->GetElementType(e), face, &numLocal);
        const double* values = m_values->GetData();
        double sum = 0.0;
        int defined = 0;
        for (int j = 0; j < numLocal; ++j) {
            if (local[j] >= numNodes) {
                continue;
            }
            // With start 8, local node 2 means value 10 for an element-node result, but the value
            // at the node number nodes[2] for a node result. Undefined values are left out of the
            // divisor too: 2, 4, undefined and 6 average to 12 / 3 = 4.
            const int k = m_mapping == XQFEM_RESMAPPING_NODES ? nodes[local[j]] : start + local[j];
            if (k >= 0 && k < count && !IsUndefined(values[k])) {
                sum += values[k];
                ++defined;
            }
        }
        return defined > 0 ? sum / defined : XQ_UNDEFINED_REAL;
    }
    default:
        return XQ_UNDEFINED_REAL;
    }
}

void XQDataPartScalarResult::CreateInterpolatedResult(const XQDataPartScalarResult& a, const XQDataPartScalarResult& b,
                                                      double factor)
{
    // The own arrays are reused unless a or b is this object.
    const bool aliased = &a == this || &b == this;
    XQRealArray* values = aliased ? new XQRealArray : m_values;
    Blend(*a.m_values, b.m_values, factor, values);
    XQRealArray* averages = nullptr;
    if (a.m_nodeAverages) {
        averages = aliased || !m_nodeAverages ? new XQRealArray : m_nodeAverages;
        Blend(*a.m_nodeAverages, b.m_nodeAverages, factor, averages);
    }
    const XQFEMResultMappingType mapping = a.m_mapping;
    // Arrays are exchanged only after both blends are finished, since a or b may be this object
    // and its old arrays are then the input. When a has no node averages, the pointer is null and
    // the old averages are dropped.
    if (values != m_values) {
        delete m_values;
        m_values = values;
    }
    if (averages != m_nodeAverages) {
        delete m_nodeAverages;
        m_nodeAverages = averages;
    }
    m_mapping = mapping;
    RecomputeMinMax();
    RecomputeNodeAverageMinMax();
}

void XQDataPartScalarResult::ConvertUndefinedFloatToUndefinedRealIfNeeded()
{
    double* data = m_values->GetData();
    const int n = m_values->GetNumItems();
    bool changed = false;
    for (int k = 0; k < n; ++k) {
        // Values that already equal the double marker are passed over, so changed stays false and
        // the rescan is saved when nothing was converted. Node averages are not touched.
        if (data[k] > XQ_UNDEFINED_FLOAT_THRESHOLD && data[k] != XQ_UNDEFINED_REAL) {
            data[k] = XQ_UNDEFINED_REAL;
            changed = true;
        }
    }
    if (changed) {
        RecomputeMinMax();
    }
}

bool XQDataPartScalarResult::ComputeNodeAverage(const XQDataFEMPart* part)
{
    // Old averages go first, so the early return below leaves a node result, an empty result or a
    // missing part without any.
    DeleteNodeAverageResults();
    const int numValues = m_values->GetNumItems();
    const int numNodes = part ? part->GetNumNodes() : 0;
    if (numNodes == 0 || numValues == 0 || m_mapping == XQFEM_RESMAPPING_NODES) {
        return true;
    }
    // The unique_ptr frees the array if allocating the counts throws; ownership passes to the
    // member only at the end.
    auto averages = std::make_unique<XQRealArray>();
    averages->Alloc(numNodes, -1, true);
    double* sums = averages->GetData();
    for (int n = 0; n < numNodes; ++n) {
        sums[n] = 0.0;
    }
    std::vector<int> counts(static_cast<size_t>(numNodes), 0);
    const double* values = m_values->GetData();
    auto add = [&](int node, double v) {
        // Contributions to node numbers outside the part are dropped, which keeps both arrays
        // within bounds.
        if (node >= 0 && node < numNodes) {
            sums[node] += v;
            ++counts[static_cast<size_t>(node)];
        }
    };

    const XQDataFEMElements* elements = part->GetElements();
    if (elements) {
        XQDataAccumulateNodeValues(*elements, m_mapping, values, numValues,
                                   [](double v) { return !IsUndefined(v); }, add);
    }

    // The array of sums is turned into the averages in place: a node that received 3 and 5 holds 8
    // with count 2 and ends as 4. The count separates a true sum of zero from a node nothing
    // contributed to.
    for (int n = 0; n < numNodes; ++n) {
        const int c = counts[static_cast<size_t>(n)];
        sums[n] = c > 0 ? sums[n] / c : XQ_UNDEFINED_REAL;
    }
    m_nodeAverages = averages.release();
    RecomputeNodeAverageMinMax();
    return true;
}

bool XQDataPartScalarResult::MatchesPart(const XQDataFEMPart* part) const
{
    if (!part) {
        return false;
    }
    const int expected = XQDataExpectedNumValues(*part, m_mapping);
    const int count = m_values ? m_values->GetNumItems() : 0;
    // A part without values and a layout that cannot be counted are accepted; accessors are range-checked.
    return expected < 0 || count == 0 || expected == count;
}
