/*
 * Joins, splits, averages and samples the triangle and line mesh cut from a part, together with
 * the values mapped onto it. After splitting, the triangle and line indices refer to the split
 * vertices, while node values, averages and sampling positions stay numbered by the original ones.
 * Two arrays bridge that gap: the source index of each split vertex, used for averaging, and the
 * set-aside triangles, used for sampling. Append re-indexes against the original vertices, so
 * results have to be joined before they are split. Locating a point uses whichever vertices are
 * current.
 */
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"
#include "LibGeometry/zrfTriangleVertexSplitter.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"

#include <cmath>
#include <memory>

namespace {

using UIntArray = zrf::Array<unsigned int>;
using Vec3fArray = zrf::Array<zrf::Vec3f>;

// Counts a null array as empty, so callers can test the size without a separate null check.
size_t sizeOf(zrf::ref<UIntArray> const& a) { return a.notNull() ? a->size() : 0; }

// A new array 0 + first, 1 + first, ..., count - 1 + first.
zrf::ref<UIntArray> makeSequence(size_t count, unsigned int first)
{
    zrf::ref<UIntArray> a = new UIntArray;
    a->resize(count);
    for (size_t i = 0; i < count; ++i) {
        (*a)[i] = first + static_cast<unsigned int>(i);
    }
    return a;
}

XQVector toXQ(zrf::Vec3f const& v) { return XQVector(v.x(), v.y(), v.z()); }

// Inverse-distance value of three corners; undefined when a corner value is undefined.
double interpolateScalar(XQVector const corners[3], double const values[3], XQVector const& point)
{
    // The undefined marker is a very large number, so it has to be caught here before it enters
    // the weighted sum.
    for (int k = 0; k < 3; ++k) {
        if (XQIsUndefined(values[k])) {
            return XQ_UNDEFINED_REAL;
        }
    }
    // The corners are already gathered in order, so the index list the interpolation asks for is
    // simply 0, 1, 2.
    static int const indices[3] = {0, 1, 2};
    double s = XQ_UNDEFINED_REAL;
    XQShepard3D(corners, indices, 3, values, nullptr, 1, &point, &s, nullptr);
    return s;
}

// Inverse-distance vector of three corners; undefined when a corner vector is undefined.
XQVector interpolateVector(XQVector const corners[3], XQVector const values[3], XQVector const& point)
{
    for (int k = 0; k < 3; ++k) {
        if (values[k].IsUndefined()) {
            return XQ_UNDEFINED_VECTOR;
        }
    }
    static int const indices[3] = {0, 1, 2};
    XQVector v = XQ_UNDEFINED_VECTOR;
    XQShepard3D(corners, indices, 3, nullptr, values, 1, &point, nullptr, &v);
    return v;
}

} // namespace

XQFeatureExtractionResult::XQFeatureExtractionResult() = default;

XQFeatureExtractionResult::~XQFeatureExtractionResult()
{
    // Deleting null is harmless, so results that were never set need no test. The arrays are held
    // by references that let go of them on their own.
    delete m_mapScalarResult;
    delete m_mapVectorResult;
    delete m_contourLinesScalarResult;
}

void XQFeatureExtractionResult::SetVertexArray(zrf::Array<zrf::Vec3f>* vertices)
{
    m_vertices = vertices;
    // The flag and the split arrays are cleared together: splitNodes returns at once while the
    // flag is set, and CurrentVertexArray would otherwise go on choosing split vertices that
    // belong to the old array.
    m_splittedVertices = nullptr;
    m_splittedVertexSourceIndices = nullptr;
    m_unsplitTriangles = nullptr;
    m_splittedNodes = false;
}

zrf::Array<zrf::Vec3f>* XQFeatureExtractionResult::CurrentVertexArray()
{
    // The flag decides, not the presence of split vertices, so null comes back when the result was
    // split without any vertices.
    return m_splittedNodes ? m_splittedVertices.p() : m_vertices.p();
}

zrf::Array<zrf::Vec3f> const* XQFeatureExtractionResult::CurrentVertexArray() const
{
    return m_splittedNodes ? m_splittedVertices.p() : m_vertices.p();
}

void XQFeatureExtractionResult::SetOverrideSurfaceColor(XQByteColor const& color)
{
    m_overrideSurfaceColor = color;
    m_hasOverrideSurfaceColor = true;
}

void XQFeatureExtractionResult::SetOverrideDrawStyle(XQDrawStyle style)
{
    m_overrideDrawStyle = style;
    m_hasOverrideDrawStyle = true;
}

void XQFeatureExtractionResult::ComputeNodeAverageValues()
{
    ComputeNodeAverage(m_mapScalarResult);
    ComputeNodeAverage(m_contourLinesScalarResult);
}

void XQFeatureExtractionResult::ComputeNodeAverage(XQDataPartScalarResult* result)
{
    if (!result) {
        return;
    }
    const XQFEMResultMappingType mapping = result->GetResultMapping();
    if (mapping == XQFEM_RESMAPPING_NODES || mapping == XQFEM_RESMAPPING_UNKNOWN || result->GetNumResults() == 0) {
        return;
    }
    // A per-face mapping is read like a per-element one, with one value for each triangle.
    const bool perElement = mapping == XQFEM_RESMAPPING_ELEMENT || mapping == XQFEM_RESMAPPING_ELEMENT_FACE;
    const bool perElementNode = mapping == XQFEM_RESMAPPING_ELEMENT_NODES;
    // If execution gets past this with neither flag set, the loop block below is skipped and every
    // average comes out undefined.
    ZRF_ASSERT_MSG(perElement || perElementNode, "Result mapping not supported!");

    // The sums are kept per original vertex even after a split, so the averages have the length of
    // m_vertices and not of the current vertex array.
    const size_t numVertices = m_vertices.notNull() ? m_vertices->size() : 0;
    std::vector<double> sums(numVertices, 0.0);
    std::vector<int> counts(numVertices, 0);

    const double* values = result->GetResults()->GetData();
    const size_t numValues = static_cast<size_t>(result->GetNumResults());
    // After a split, copies of one vertex must add to the same sum. If split vertices 1 and 3 both
    // come from vertex 5, both of their values go to sums[5].
    const unsigned int* sourceIndices = m_splittedNodes && m_splittedVertexSourceIndices.notNull()
                                            ? m_splittedVertexSourceIndices->ptr()
                                            : nullptr;
    const size_t numSourceIndices = sourceIndices ? m_splittedVertexSourceIndices->size() : 0;

    // Adds value index `valueIndex` to vertex `vertex` (a current-array index); undefined values, values
    // past the end and vertices outside the array add nothing.
    auto contribute = [&](unsigned int vertex, size_t valueIndex) {
        if (sourceIndices) {
            if (vertex >= numSourceIndices) {
                return;
            }
            vertex = sourceIndices[vertex];
        }
        if (vertex >= numVertices || valueIndex >= numValues) {
            return;
        }
        const double v = values[valueIndex];
        if (XQIsUndefined(v)) {
            return;
        }
        sums[vertex] += v;
        ++counts[vertex];
    };

    if (perElement || perElementNode) {
        const size_t numTriangles = sizeOf(m_triangles) / 3;
        const unsigned int* tri = numTriangles ? m_triangles->ptr() : nullptr;
        for (size_t t = 0; t < numTriangles; ++t) {
            for (size_t k = 0; k < 3; ++k) {
                // A per-element value is added to all three corners, a per-element-node value only
                // to its own. For triangle 2 and corner 1 the value index is 2 in the first case
                // and 3 * 2 + 1 = 7 in the second.
                contribute(tri[3 * t + k], perElement ? t : 3 * t + k);
            }
        }
        // Line values follow the triangle values: one per line, or two per line (its ends) per element node.
        const size_t numLines = sizeOf(m_lines) / 2;
        const unsigned int* line = numLines ? m_lines->ptr() : nullptr;
        for (size_t l = 0; l < numLines; ++l) {
            for (size_t k = 0; k < 2; ++k) {
                contribute(line[2 * l + k], perElement ? numTriangles + l : 3 * numTriangles + 2 * l + k);
            }
        }
    }

    // Contributions count equally, whatever the size of their triangle: 2 and 4 give 3. The zero
    // count is tested first, which keeps the division valid and marks the vertex undefined.
    auto averages = std::make_unique<XQRealArray>();
    averages->Alloc(static_cast<int>(numVertices), -1, true);
    for (size_t i = 0; i < numVertices; ++i) {
        (*averages)[static_cast<int>(i)] = counts[i] > 0 ? sums[i] / counts[i] : XQ_UNDEFINED_REAL;
    }
    // Releasing the pointer ends this function's ownership, so the array passed on is not deleted
    // on return.
    result->SetNodeAverageResult(averages.release());
}

bool XQFeatureExtractionResult::Append(XQFeatureExtractionResult const& other)
{
    if (other.m_vertices.isNull() || other.m_vertices->size() == 0) {
        return false;
    }
    if (m_vertices.isNull()) {
        m_vertices = new Vec3fArray;
    }
    // The vertex count before the resize is both the place to copy to and the offset for the
    // appended indices. With 10 vertices present, an appended triangle 0, 1, 2 becomes 10, 11, 12.
    const size_t base = m_vertices->size();
    const size_t added = other.m_vertices->size();
    m_vertices->resize(base + added);
    m_vertices->copyData(other.m_vertices->ptr(), added, base);

    auto appendIndices = [](zrf::ref<UIntArray>& to, UIntArray const& from, unsigned int offset) {
        if (to.isNull()) {
            to = new UIntArray;
        }
        const size_t start = to->size();
        to->resize(start + from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            (*to)[start + i] = from[i] + offset;
        }
    };
    const unsigned int offset = static_cast<unsigned int>(base);
    if (sizeOf(other.m_triangles) > 0) {
        appendIndices(m_triangles, *other.m_triangles, offset);
        if (sizeOf(other.m_triangleSourceElements) > 0) {
            // Source elements are indices into the part and not into the vertices, so they are
            // copied with offset 0.
            appendIndices(m_triangleSourceElements, *other.m_triangleSourceElements, 0);
        }
    }
    if (sizeOf(other.m_lines) > 0) {
        appendIndices(m_lines, *other.m_lines, offset);
        if (sizeOf(other.m_lineSourceElements) > 0) {
            appendIndices(m_lineSourceElements, *other.m_lineSourceElements, 0);
        }
    }

    if (other.m_mapScalarResult && other.m_mapScalarResult->GetNumResults() > 0) {
        if (!m_mapScalarResult) {
            m_mapScalarResult = new XQDataPartScalarResult;
            // The mapping is taken over only when the result is first made here. Later values are
            // added without conversion, so both sides must use the same mapping.
            m_mapScalarResult->SetResultMapping(other.m_mapScalarResult->GetResultMapping());
        }
        m_mapScalarResult->GetResults()->AddGrow(*other.m_mapScalarResult->GetResults());
        // The values were added straight to the array, so the range has to be worked out again.
        m_mapScalarResult->RecomputeMinMax();
    }
    if (other.m_mapVectorResult && other.m_mapVectorResult->GetVectors()) {
        if (!m_mapVectorResult) {
            m_mapVectorResult = new XQDataPartVectorResult;
            m_mapVectorResult->SetResultMapping(other.m_mapVectorResult->GetResultMapping());
        }
        // A vector result may exist without an array, and it needs one before anything can be
        // added.
        if (!m_mapVectorResult->GetVectors()) {
            m_mapVectorResult->SetVectors(new XQVectorArray);
        }
        m_mapVectorResult->GetVectors()->AddGrow(*other.m_mapVectorResult->GetVectors());
        m_mapVectorResult->RecomputeMinMax();
    }
    return true;
}

// Chooses between two ways of splitting. An element-based scalar can differ between triangles that
// share a vertex, so each corner needs a vertex of its own; otherwise vertices are only duplicated
// where the surface has a crease. Both ways record the source vertices and replace the indices.
void XQFeatureExtractionResult::splitNodes()
{
    if (m_splittedNodes) {
        return;
    }
    const size_t numTriangleIndices = sizeOf(m_triangles);
    const size_t numLineIndices = sizeOf(m_lines);

    // When all values are equal, shared corners cannot disagree, so the crease split is enough
    // even for an element-based scalar.
    const bool perCorner = m_mapScalarResult && m_mapScalarResult->GetResultMapping() != XQFEM_RESMAPPING_NODES &&
                           m_mapScalarResult->GetResultMapping() != XQFEM_RESMAPPING_UNKNOWN && !m_mapScalarResultAllEqual;
    if (perCorner) {
        // Every triangle corner and line end gets a vertex of its own, so that it carries its own value.
        zrf::ref<UIntArray> sources = new UIntArray;
        // Triangle corners come first and line ends after them, the same order as per-element-node
        // values. Split vertex i therefore goes with value i under that mapping.
        sources->resize(numTriangleIndices + numLineIndices);
        if (numTriangleIndices) {
            sources->copyData(m_triangles->ptr(), numTriangleIndices, 0);
        }
        if (numLineIndices) {
            sources->copyData(m_lines->ptr(), numLineIndices, numTriangleIndices);
        }
        if (m_vertices.notNull()) {
            zrf::ref<Vec3fArray> split = new Vec3fArray;
            split->resize(sources->size());
            const size_t numVertices = m_vertices->size();
            for (size_t i = 0; i < sources->size(); ++i) {
                const unsigned int s = (*sources)[i];
                // An index outside the array gets a vertex at the origin if the assert does not
                // stop it, so the copy never reads past the end.
                ZRF_ASSERT(s < numVertices);
                (*split)[i] = s < numVertices ? (*m_vertices)[s] : zrf::Vec3f(0.0f, 0.0f, 0.0f);
            }
            m_splittedVertices = split;
        }
        m_splittedVertexSourceIndices = sources;
        if (numTriangleIndices) {
            // The old triangles must be set aside before m_triangles is replaced, as
            // UnsplitTriangleCorners needs them later.
            m_unsplitTriangles = m_triangles;
            // The corners now simply count upwards. Two triangles and one line give triangle
            // indices 0 to 5 and line indices 6 and 7.
            m_triangles = makeSequence(numTriangleIndices, 0);
        }
        if (numLineIndices) {
            m_lines = makeSequence(numLineIndices, static_cast<unsigned int>(numTriangleIndices));
        }
        m_splittedNodes = true;
        return;
    }

    // With lines alone there are no creases to find. The flag stays false and the lines go on
    // indexing m_vertices.
    if (m_vertices.isNull() || numTriangleIndices == 0) {
        return;
    }
    zrf::TriangleVertexSplitter splitter(zrf::Math::toRadians(60.0), *m_triangles, *m_vertices);
    zrf::ref<UIntArray> triangles = splitter.triangleIndices();
    zrf::ref<Vec3fArray> split = splitter.vertexArray();
    zrf::ref<UIntArray> sources = splitter.perVertexOriginalIndices();
    if (numLineIndices) {
        // Line ends get vertices of their own after the split triangle vertices.
        const size_t s = split->size();
        const size_t numVertices = m_vertices->size();
        split->resize(s + numLineIndices);
        sources->resize(s + numLineIndices);
        for (size_t i = 0; i < numLineIndices; ++i) {
            const unsigned int v = (*m_lines)[i];
            ZRF_ASSERT(v < numVertices);
            (*split)[s + i] = v < numVertices ? (*m_vertices)[v] : zrf::Vec3f(0.0f, 0.0f, 0.0f);
            (*sources)[s + i] = v;
        }
        // Replaced only after the loop above has read the old line indices as sources.
        m_lines = makeSequence(numLineIndices, static_cast<unsigned int>(s));
    }
    m_splittedVertices = split;
    m_splittedVertexSourceIndices = sources;
    m_unsplitTriangles = m_triangles;
    m_triangles = triangles;
    m_splittedNodes = true;
}

// Tests the triangles one after another, so the cost grows with their number, and where several
// match the lowest index wins. It reads the current vertices because that is what m_triangles
// indexes, before and after a split.
int XQFeatureExtractionResult::polygonFromPoint(XQVector const& point, double tolerance) const
{
    Vec3fArray const* vertices = CurrentVertexArray();
    const size_t numTriangles = sizeOf(m_triangles) / 3;
    if (!vertices || numTriangles == 0) {
        return -1;
    }
    const size_t numVertices = vertices->size();
    const unsigned int* tri = m_triangles->ptr();
    for (size_t t = 0; t < numTriangles; ++t) {
        if (tri[3 * t] >= numVertices || tri[3 * t + 1] >= numVertices || tri[3 * t + 2] >= numVertices) {
            continue;
        }
        const XQVector corners[3] = {toXQ((*vertices)[tri[3 * t]]), toXQ((*vertices)[tri[3 * t + 1]]),
                                     toXQ((*vertices)[tri[3 * t + 2]])};
        // Unit length makes the dot product below a true distance from the triangle's plane.
        XQVector normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
        normal.Normalize();
        // Both tests are needed: the polygon test places the point among the edges, the second
        // limits its distance from the plane. For a triangle in the plane z = 0, a point at z =
        // 0.5 fails a tolerance of 0.1. The comparison is strict, so a tolerance of 0 matches
        // nothing.
        if (XQPointInPolygonFast(normal, corners, 3, point) &&
            std::fabs(normal.Dot(point - corners[0])) < tolerance) {
            return static_cast<int>(t);
        }
    }
    return -1;
}

// Checks neither the index nor the array, so callers must first make sure that triangles exist and
// t is in range. They test t against m_triangles, which relies on a split keeping the number and
// order of the triangles.
void XQFeatureExtractionResult::UnsplitTriangleCorners(int t, unsigned int corners[3]) const
{
    // Once split, the triangles into m_vertices are kept aside; an unsplit result still has them in place.
    UIntArray const* triangles = m_splittedNodes && m_unsplitTriangles.notNull() ? m_unsplitTriangles.p()
                                                                                  : m_triangles.p();
    for (int k = 0; k < 3; ++k) {
        corners[k] = (*triangles)[3 * static_cast<size_t>(t) + k];
    }
}

double XQFeatureExtractionResult::SampleScalarValue(XQVector const& point, int triangle, double tolerance) const
{
    if (m_triangles.isNull() || !m_mapScalarResult || m_mapScalarResult->GetNumResults() == 0) {
        return XQ_UNDEFINED_REAL;
    }
    // An index given by the caller is taken as it is, without testing that the point lies on that
    // triangle, and the tolerance then plays no part.
    if (triangle < 0) {
        triangle = polygonFromPoint(point, tolerance);
    }
    const int numTriangles = static_cast<int>(m_triangles->size() / 3);
    if (triangle < 0 || triangle >= numTriangles || m_vertices.isNull()) {
        return XQ_UNDEFINED_REAL;
    }
    unsigned int c[3];
    // Node values are numbered by m_vertices, so the original corners are needed here even though
    // the triangle may have been located on split vertices.
    UnsplitTriangleCorners(triangle, c);
    const size_t numVertices = m_vertices->size();
    if (c[0] >= numVertices || c[1] >= numVertices || c[2] >= numVertices) {
        return XQ_UNDEFINED_REAL;
    }
    const XQVector corners[3] = {toXQ((*m_vertices)[c[0]]), toXQ((*m_vertices)[c[1]]), toXQ((*m_vertices)[c[2]])};
    XQDataPartScalarResult const& r = *m_mapScalarResult;
    switch (r.GetResultMapping()) {
    case XQFEM_RESMAPPING_NODES: {
        const double values[3] = {r.GetValue(static_cast<int>(c[0])), r.GetValue(static_cast<int>(c[1])),
                                  r.GetValue(static_cast<int>(c[2]))};
        return interpolateScalar(corners, values, point);
    }
    case XQFEM_RESMAPPING_ELEMENT:
        // One value covers the whole triangle, so the position of the point does not matter.
        return r.GetValue(triangle);
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        // Corner k of triangle t carries element-node value 3t + k; its position is the corner's vertex.
        const double values[3] = {r.GetValue(3 * triangle), r.GetValue(3 * triangle + 1), r.GetValue(3 * triangle + 2)};
        return interpolateScalar(corners, values, point);
    }
    default:
        return XQ_UNDEFINED_REAL;
    }
}

// Works like SampleScalarValue, with the same steps and mappings, but the caller cannot choose the
// tolerance used to locate the triangle.
XQVector XQFeatureExtractionResult::SampleVectorValue(XQVector const& point, int triangle) const
{
    if (m_triangles.isNull() || !m_mapVectorResult || m_mapVectorResult->GetNumVectors() == 0) {
        return XQ_UNDEFINED_VECTOR;
    }
    if (triangle < 0) {
        triangle = polygonFromPoint(point, static_cast<double>(1e-10f));
    }
    const int numTriangles = static_cast<int>(m_triangles->size() / 3);
    if (triangle < 0 || triangle >= numTriangles || m_vertices.isNull()) {
        return XQ_UNDEFINED_VECTOR;
    }
    // These corner indices pick both the positions and, for a per-node mapping, the vectors, so
    // they must be the unsplit ones.
    unsigned int c[3];
    UnsplitTriangleCorners(triangle, c);
    const size_t numVertices = m_vertices->size();
    if (c[0] >= numVertices || c[1] >= numVertices || c[2] >= numVertices) {
        return XQ_UNDEFINED_VECTOR;
    }
    const XQVector corners[3] = {toXQ((*m_vertices)[c[0]]), toXQ((*m_vertices)[c[1]]), toXQ((*m_vertices)[c[2]])};
    XQDataPartVectorResult const& r = *m_mapVectorResult;
    switch (r.GetResultMapping()) {
    case XQFEM_RESMAPPING_NODES: {
        const XQVector values[3] = {r.GetVector(static_cast<int>(c[0])), r.GetVector(static_cast<int>(c[1])),
                                    r.GetVector(static_cast<int>(c[2]))};
        return interpolateVector(corners, values, point);
    }
    case XQFEM_RESMAPPING_ELEMENT:
        return r.GetVector(triangle);
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        // Addressed by triangle and not by vertex: triangle 2 reads vectors 6, 7 and 8, so
        // neighbouring triangles can give different results along a shared edge.
        const XQVector values[3] = {r.GetVector(3 * triangle), r.GetVector(3 * triangle + 1),
                                    r.GetVector(3 * triangle + 2)};
        return interpolateVector(corners, values, point);
    }
    default:
        return XQ_UNDEFINED_VECTOR;
    }
}
