// Drawables, texture coordinates, arrows, crinkle cut and picking of feature-extraction results.

#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfRay.h"
#include "LibGeometry/zrfArrowGenerator.h"
#include "LibGeometry/zrfGeometryBuilderTriangles.h"
#include "LibGeometry/zrfMeshEdgeExtractor.h"
#include "LibGeometry/zrfOutlineEdgeExtractor.h"
#include "LibGeometry/zrfTriangleMeshEdgeExtractor.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfScalarMapper.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"

#include <algorithm>
#include <cfloat>

namespace fexDrawables {

using UIntArray = zrf::Array<unsigned int>;
using Vec3fArray = zrf::Array<zrf::Vec3f>;
using Vec2fArray = zrf::Array<zrf::Vec2f>;

// Room for the triangle indices or the node list of one element face.
const int MAX_FACE_INDICES = 255;
const char* const UNSUPPORTED_MAPPING = "Cut/iso: Unsupported result mapping";

// A null array counts as empty, so callers can compare sizes and bounds without a null check of
// their own.
size_t sizeOf(UIntArray const* a) { return a ? a->size() : 0; }

// Narrowed to single precision and widened back; undefined values pass unchanged.
double narrowed(double v) { return v > FLT_MAX || v < -FLT_MAX ? v : static_cast<double>(static_cast<float>(v)); }

// The values of a scalar result, or null when it has none.
double const* valuesOf(XQDataPartScalarResult const* r, size_t* count)
{
    *count = r && r->GetResults() ? static_cast<size_t>(r->GetNumResults()) : 0;
    // An existing but empty result also gives null here, so a caller must look at the count before
    // it reads an element.
    return *count ? r->GetResults()->GetData() : nullptr;
}

// An index past the end gives the undefined value instead of a read out of bounds. With count 0
// the pointer is not touched, so null values are allowed.
double valueAt(double const* values, size_t count, size_t i) { return i < count ? values[i] : XQ_UNDEFINED_REAL; }

// The values of a mapped scalar result and their mapping, whether the first value stands for all (only with
// values), and the texture coordinate of an undefined value.
struct MappedScalars
{
    double const* values;
    size_t count;
    XQFEMResultMappingType mapping;
    // Set only when there is at least one value, so code that sees it true may read values[0]
    // without another check.
    bool allEqual;
    zrf::Vec2f undefined;
};

// A null result is accepted and gives count 0 and the unknown mapping. Callers rely on this: a
// branch taken for a known mapping implies that the result exists.
MappedScalars mappedScalars(XQDataPartScalarResult const* result, bool allEqual, zrf::ScalarMapper const& mapper)
{
    size_t count = 0;
    double const* values = valuesOf(result, &count);
    // The flag stored in the result is combined with the count here, so an "all equal" flag on an
    // empty result has no effect. The coordinate of the undefined value is mapped once for the
    // whole drawable.
    return {values, count, result ? result->GetResultMapping() : XQFEM_RESMAPPING_UNKNOWN, allEqual && count > 0,
            mapper.mapToTextureCoord(XQ_UNDEFINED_REAL)};
}

// A drawable with one 32-bit indexed set of the type over the vertices.
zrf::ref<zrf::DrawableGeo> indexedGeo(zrf::PrimitiveType type, UIntArray const* indices, Vec3fArray const* vertices)
{
    // The indices are handed over as 32-bit. Callers that want the compact form call
    // convertFromUIntToUShort on the drawable afterwards.
    zrf::ref<zrf::PrimitiveSetIndexedUInt> set = new zrf::PrimitiveSetIndexedUInt(type);
    set->setIndices(indices);
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    // Picking and the line texture coordinates tell drawables apart by comparing this array's
    // address with the result's own arrays. Handing in a copy of m_vertices would make them take
    // the wrong branch.
    geo->setVertexArray(vertices);
    geo->addPrimitiveSet(set.p());
    return geo;
}

// 0, 1, ..., count - 1.
zrf::ref<UIntArray> sequence(size_t count)
{
    // Used where every corner has its own vertex, so the index list is just the running number.
    zrf::ref<UIntArray> a = new UIntArray;
    a->resize(count);
    for (size_t i = 0; i < count; ++i) {
        (*a)[i] = static_cast<unsigned int>(i);
    }
    return a;
}

XQVector toXQ(zrf::Vec3d const& v) { return XQVector(v.x(), v.y(), v.z()); }

// The elements cut, ascending and distinct, that lie within the element block.
std::vector<int> elementsCut(UIntArray const* sourceElements, int numElements)
{
    std::vector<int> cut;
    if (!sourceElements || numElements <= 0) {
        return cut;
    }
    // Marks each element in a table first and collects in a second loop, which removes duplicates
    // and sorts in linear time. Source elements {5, 2, 5} in a block of 6 elements give {2, 5}.
    std::vector<unsigned char> marked(static_cast<size_t>(numElements), 0);
    for (size_t i = 0; i < sourceElements->size(); ++i) {
        const unsigned int e = (*sourceElements)[i];
        // The comparison is unsigned, so a -1 that was stored as an unsigned int becomes a huge
        // number and is skipped like any other index past the block.
        if (e < static_cast<unsigned int>(numElements)) {
            marked[e] = 1;
        }
    }
    for (int e = 0; e < numElements; ++e) {
        if (marked[static_cast<size_t>(e)]) {
            cut.push_back(e);
        }
    }
    return cut;
}

// Number of triangle corners of all faces of the elements.
size_t crinkleCornerCount(XQDataFEMElements const& elements, std::vector<int> const& cut)
{
    // This is the sizing pass for forEachCrinkleCorner. It must walk the same elements and faces
    // with the same limits, as callers size their arrays by its total.
    int dummy = 0;
    size_t total = 0;
    for (int e : cut) {
        // The face number is passed on as an unsigned char. The limit of 255 faces keeps it within
        // 0 to 254, so it cannot wrap.
        const int numFaces = std::min(elements.GetNumElementSurfaces(e), MAX_FACE_INDICES);
        for (int s = 0; s < numFaces; ++s) {
            int count = 0;
            // The capacity is 0 and the buffer a dummy, as just the reported count is of interest.
            // The return value is ignored for the same reason.
            elements.GetElementSurfaceTriangles(e, static_cast<unsigned char>(s), &dummy, 0, &count);
            // A negative count adds nothing, and a count above the buffer size used by the filling
            // pass is cut to that size. A quad face split into two triangles adds 6.
            total += static_cast<size_t>(std::min(std::max(count, 0), MAX_FACE_INDICES));
        }
    }
    return total;
}

// Visits every triangle corner of every face of the elements cut: visit(element, node) with the node index,
// and faceDone(element, triangleCount) after each face.
template <typename Corner, typename Face>
void forEachCrinkleCorner(XQDataFEMElements const& elements, std::vector<int> const& cut, Corner&& visit,
                          Face&& faceDone)
{
    // One buffer on the stack serves all faces. It is overwritten by the next face, so the
    // visitors get the node index by value.
    int indices[MAX_FACE_INDICES];
    for (int e : cut) {
        const int numFaces = std::min(elements.GetNumElementSurfaces(e), MAX_FACE_INDICES);
        for (int s = 0; s < numFaces; ++s) {
            int count = 0;
            // A face whose triangles cannot be fetched is skipped without calling either visitor.
            // The corners visited can therefore be fewer than crinkleCornerCount announced.
            if (!elements.GetElementSurfaceTriangles(e, static_cast<unsigned char>(s), indices, MAX_FACE_INDICES,
                                                     &count)) {
                continue;
            }
            for (int k = 0; k < count; ++k) {
                visit(e, indices[k]);
            }
            // Called after the corners of the face, so a visitor that writes one entry per
            // triangle stays in step with the one that writes one entry per corner.
            faceDone(e, count / 3);
        }
    }
}

// Values of the crinkle cut's corners by the result's mapping.
class CrinkleValues
{
public:
    // The mapping comes from the scalar result mapped on the cut, while single values are read
    // from the scalar result passed in, which is addressed by element and node of the full model.
    // Both are needed for anything but a constant.
    CrinkleValues(XQFeatureExtractionResult const& r, XQDataFEMElements const& elements,
                  XQDataPartScalarResult const* scalarResult)
        : m_elements(elements), m_scalarResult(scalarResult)
    {
        size_t count = 0;
        double const* values = valuesOf(r.m_mapScalarResult, &count);
        m_mapping = r.m_mapScalarResult ? r.m_mapScalarResult->GetResultMapping() : XQFEM_RESMAPPING_UNKNOWN;
        if (count == 0 || !scalarResult) {
            // Without mapped values or without a result to read from, the constant keeps its
            // initial undefined value and every corner gets it.
            m_constant = true;
        } else if (r.m_mapScalarResultAllEqual) {
            // All values are the same, so the first one stands for every corner and no lookup by
            // element or node is done.
            m_constant = true;
            m_constantValue = values[0];
        }
    }

    // Takes an element and one of its node indices as forEachCrinkleCorner reports them. The
    // constant case comes first, because m_scalarResult can be null there.
    double value(int e, int node) const
    {
        if (m_constant) {
            return m_constantValue;
        }
        switch (m_mapping) {
        case XQFEM_RESMAPPING_ELEMENT:
            // One value per element, so all corners of the element share it and the node is not
            // used.
            return m_scalarResult->GetValue(e);
        case XQFEM_RESMAPPING_NODES:
            // A section mapped to the nodes of a result of another mapping shows its node averages.
            return m_scalarResult->GetNodeValue(node, nullptr);
        case XQFEM_RESMAPPING_ELEMENT_NODES:
            // The same node can have a different value in each element around it, so the element
            // and node together are turned into the position in the result.
            return m_scalarResult->GetValue(m_elements.GetElementNodeFromElementAndNodeIndex(e, node));
        default:
            ZRF_FAIL_MSG(UNSUPPORTED_MAPPING);
            return XQ_UNDEFINED_REAL;
        }
    }

private:
    // Held by reference, and the scalar result by plain pointer. Both must outlive this object,
    // which its users ensure by keeping it local to one call.
    XQDataFEMElements const& m_elements;
    XQDataPartScalarResult const* m_scalarResult;
    XQFEMResultMappingType m_mapping = XQFEM_RESMAPPING_UNKNOWN;
    bool m_constant = false;
    double m_constantValue = XQ_UNDEFINED_REAL;
};

zrf::Vec3f nodePosition(XQNodes const& nodes, int node)
{
    // An invalid node is placed at the origin instead of being dropped. Dropping it would shift
    // all later corners against the values, texture coordinates and triangle elements.
    if (!nodes.IsValidNodeIdx(node)) {
        return zrf::Vec3f(0.0f, 0.0f, 0.0f);
    }
    XQVector const& p = nodes.GetNodePtr()[node];
    return zrf::Vec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// The ray in the result's own space: unchanged for the identity, else moved by the inverse matrix.
// False when the matrix has no inverse.
bool localRay(zrf::Mat4d const& matrix, zrf::Ray const& ray, zrf::Ray* local, bool* transformed)
{
    *transformed = !matrix.isIdentity();
    *local = ray;
    // The identity is the common exit: the ray stays as copied, and the hit needs no transform
    // back later.
    if (!*transformed) {
        return true;
    }
    // A matrix that flattens an axis, such as a scale of 0, has no inverse. The callers then
    // report no hit.
    bool ok = false;
    const zrf::Mat4d inverse = matrix.getInverted(&ok);
    if (!ok) {
        return false;
    }
    local->transform(inverse);
    return true;
}

// Lines over the unsplit vertices of the edges that edgeLines(triangles, count) picks from the triangles, the
// unsplit ones where given; without triangles, the lines over the current vertices. Null when nothing remains.
template <typename EdgeLines>
zrf::ref<zrf::DrawableGeo> edgeLinesGeo(UIntArray const* triangles, UIntArray const* unsplitTriangles,
                                        Vec3fArray const* vertices, UIntArray const* lines,
                                        Vec3fArray const* currentVertices, EdgeLines edgeLines)
{
    // The count is taken from the current triangles and passed on with the unsplit ones, so both
    // lists must describe the same triangles in the same order.
    const size_t numTriangles = sizeOf(triangles) / 3;
    if (numTriangles > 0) {
        // Triangles without vertices give no drawable. The edge pickers also depend on this test,
        // as the outline one dereferences the vertex array.
        if (!vertices) {
            return nullptr;
        }
        // After a split, the current triangles index the split vertices and no longer fit the
        // array drawn here. The unsplit triangles still do, and their shared nodes let an edge
        // between two triangles be recognized as one edge.
        zrf::ref<UIntArray> edges = edgeLines(unsplitTriangles ? *unsplitTriangles : *triangles, numTriangles);
        return sizeOf(edges.p()) ? indexedGeo(zrf::PT_LINES, edges.p(), vertices) : nullptr;
    }
    // A result made of lines alone is drawn as it is. Its indices follow the split state, so they
    // go with the current vertex array and not with the unsplit one.
    if (sizeOf(lines) >= 2 && currentVertices) {
        return indexedGeo(zrf::PT_LINES, lines, currentVertices);
    }
    return nullptr;
}

} // namespace fexDrawables

namespace fexd = fexDrawables;

// Builds the filled surface of the cut or iso surface on the split vertices. Texture coordinates
// are added when both a mapped scalar result and a mapper exist; otherwise the drawable comes
// without them.
zrf::ref<zrf::DrawableGeo> XQFeatureExtractionResult::CreateTrianglesDrawableGeo(zrf::ScalarMapper* mapper,
                                                                                 bool useBufferObjects)
{
    // Cleared before the early return too. The table belongs to a crinkle cut drawable made
    // earlier, and Pick must not map faces through it once the plain triangles are in use.
    m_crinkleCutTriangleSourceElements = nullptr;
    if (fexd::sizeOf(m_triangles.p()) < 3 || m_vertices.isNull()) {
        return nullptr;
    }
    // Must run before m_triangles is handed to the drawable, as the indices are paired with the
    // split vertex array below.
    splitNodes();
    XQ_ASSERT_TEXT_RETURN_VALUE(m_splittedNodes && m_splittedVertices.notNull(), "m_splittedNodes", nullptr);

    zrf::ref<zrf::DrawableGeo> geo = fexd::indexedGeo(zrf::PT_TRIANGLES, m_triangles.p(), m_splittedVertices.p());
    // Needs the vertices and the primitive set, so it follows indexedGeo.
    geo->computeNormals();
    geo->convertFromUIntToUShort();
    geo->setRenderMode(useBufferObjects ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY);
    // Done last, since CreateTextureCoordinates reads vertex count, triangle count and indices
    // from the finished drawable.
    if (m_mapScalarResult && mapper) {
        geo->setTextureCoordArray(CreateTextureCoordinates(mapper, geo.p()).p());
    }
    return geo;
}

// The counterpart for m_lines. Unlike the triangles it accepts whichever vertex array is current
// after splitNodes, and it returns null when there is none.
zrf::ref<zrf::DrawableGeo> XQFeatureExtractionResult::CreateLinesDrawableGeo(zrf::ScalarMapper* mapper,
                                                                             bool useBufferObjects)
{
    if (fexd::sizeOf(m_lines.p()) < 2) {
        return nullptr;
    }
    // May change which array is current, so the vertex array is fetched after this call and not
    // before it.
    splitNodes();
    fexd::Vec3fArray* vertices = CurrentVertexArray();
    if (!vertices) {
        return nullptr;
    }
    zrf::ref<zrf::DrawableGeo> geo = fexd::indexedGeo(zrf::PT_LINES, m_lines.p(), vertices);
    geo->convertFromUIntToUShort();
    geo->setRenderMode(useBufferObjects ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY);
    if (m_mapScalarResult && mapper) {
        geo->setTextureCoordArray(CreateTextureCoordinates(mapper, geo.p()).p());
    }
    return geo;
}

// Does not split the nodes itself and works in either state. The unsplit triangles are passed on
// when a split has taken place; otherwise m_triangles still indexes m_vertices and is used
// directly.
zrf::ref<zrf::DrawableGeo> XQFeatureExtractionResult::CreateMeshLinesDrawableGeo()
{
    fexd::UIntArray const* sourceElements = m_triangleSourceElements.p();
    return fexd::edgeLinesGeo(m_triangles.p(), m_splittedNodes ? m_unsplitTriangles.p() : nullptr, m_vertices.p(),
                              m_lines.p(), CurrentVertexArray(),
                              [sourceElements](fexd::UIntArray const& triangles, size_t numTriangles) {
                                  // Needs one source element for each triangle. With a shorter
                                  // list the elements cannot be told apart, and the plain
                                  // extractor below takes the edges from the triangles alone.
                                  if (fexd::sizeOf(sourceElements) >= numTriangles) {
                                      // Edges between triangles of one element are the fan diagonals of its cut
                                      // polygon.
                                      zrf::TriangleMeshEdgeExtractor extractor;
                                      // An element cut as a quad arrives as two triangles with the
                                      // same source element. Their common diagonal is recognized
                                      // by that and left out, so four edges remain.
                                      extractor.setTriangles(triangles, *sourceElements);
                                      return extractor.lineIndices();
                                  }
                                  zrf::MeshEdgeExtractor extractor;
                                  extractor.addPrimitives(3, triangles);
                                  return extractor.lineIndices();
                              });
}

// Follows the same route as the mesh lines but picks edges by the angle between triangles, with a
// limit of 60 degrees given in radians.
zrf::ref<zrf::DrawableGeo> XQFeatureExtractionResult::CreateOutlineMeshLinesDrawableGeo()
{
    fexd::Vec3fArray const* vertices = m_vertices.p();
    return fexd::edgeLinesGeo(m_triangles.p(), m_splittedNodes ? m_unsplitTriangles.p() : nullptr, vertices,
                              m_lines.p(), CurrentVertexArray(), [vertices](fexd::UIntArray const& triangles, size_t) {
                                  // The dereference holds because edgeLinesGeo calls this function
                                  // only after it has found the vertex array to be not null.
                                  zrf::OutlineEdgeExtractor extractor(zrf::Math::toRadians(60.0), *vertices);
                                  extractor.addPrimitives(3, triangles);
                                  return extractor.lineIndices();
                              });
}

// The lines lie on unsplit vertices shared by several elements. That is why the coordinates come
// from the line variant, which uses node averages, and not from CreateTextureCoordinates.
zrf::ref<zrf::DrawableGeo> XQFeatureExtractionResult::CreateDrawStyleLinesDrawableGeo(zrf::ScalarMapper* mapper)
{
    zrf::ref<zrf::DrawableGeo> geo = CreateMeshLinesDrawableGeo();
    if (geo.notNull() && m_mapScalarResult && mapper) {
        geo->setTextureCoordArray(CreateTextureCoordinatesDrawStyleLineOrOutline(mapper, geo.p()).p());
    }
    return geo;
}

zrf::ref<zrf::DrawableGeo> XQFeatureExtractionResult::CreateDrawStyleOutlineDrawableGeo(zrf::ScalarMapper* mapper)
{
    zrf::ref<zrf::DrawableGeo> geo = CreateOutlineMeshLinesDrawableGeo();
    if (geo.notNull() && m_mapScalarResult && mapper) {
        geo->setTextureCoordArray(CreateTextureCoordinatesDrawStyleLineOrOutline(mapper, geo.p()).p());
    }
    return geo;
}

// Gives one coordinate per vertex of the drawable. It expects a drawable on the split vertices
// when the values belong to elements or element nodes, since a shared vertex can hold just one
// coordinate.
zrf::ref<zrf::Array<zrf::Vec2f>> XQFeatureExtractionResult::CreateTextureCoordinates(zrf::ScalarMapper const* mapper,
                                                                                     zrf::DrawableGeo* geo)
{
    zrf::ref<fexd::Vec2fArray> coords = new fexd::Vec2fArray;
    // The caller gets an empty array and not null, so it can be passed on without a check.
    if (!mapper || !geo) {
        return coords;
    }
    const size_t n = static_cast<size_t>(geo->vertexCount());
    coords->resize(n);
    if (n == 0) {
        return coords;
    }
    zrf::Vec2f* out = coords->ptr();
    const auto [values, count, mapping, allEqual, undefined] =
        fexd::mappedScalars(m_mapScalarResult, m_mapScalarResultAllEqual, *mapper);

    // Works through the faces because the values are counted per face. Each face writes its own
    // corners; where two faces share a vertex, the later face would win.
    if (mapping == XQFEM_RESMAPPING_ELEMENT) {
        // One value per triangle (or per line of a line drawable), given to all its corners.
        std::fill(out, out + n, undefined);
        // No primitive set means no faces to assign, so all vertices keep the undefined
        // coordinate.
        if (geo->primitiveSetCount() == 0) {
            return coords;
        }
        zrf::PrimitiveSet const* set = geo->primitiveSet(0);
        const bool triangles = geo->triangleCount() > 0;
        const size_t corners = triangles ? 3 : 2;
        const size_t firstValue = triangles ? 0 : fexd::sizeOf(m_triangles.p()) / 3;
        const size_t numFaces = set->indexCount() / corners;
        for (size_t f = 0; f < numFaces; ++f) {
            // A face beyond the end of the values gets the undefined coordinate through valueAt.
            const double v = allEqual ? values[0] : fexd::valueAt(values, count, firstValue + f);
            const zrf::Vec2f tc = mapper->mapToTextureCoord(v);
            for (size_t k = 0; k < corners; ++k) {
                const unsigned int vertex = set->index(corners * f + k);
                // Guards the write into the coordinate array against an index outside the
                // drawable's vertices.
                if (vertex < n) {
                    out[vertex] = tc;
                }
            }
        }
        return coords;
    }

    // Handles the cases without a lookup per vertex. Having passed this point, the branches below
    // have at least one value.
    if (count == 0 || allEqual) {
        std::fill(out, out + n, count == 0 ? undefined : mapper->mapToTextureCoord(values[0]));
        return coords;
    }
    // Values exist per unsplit node, so a split vertex must be traced back first. If split vertex
    // 7 came from node 2, it takes values[2]. The table is used only if it has one entry per
    // vertex; otherwise the vertex index is taken as the node index.
    if (mapping == XQFEM_RESMAPPING_NODES) {
        fexd::UIntArray const* sources =
            m_splittedNodes && m_splittedVertexSourceIndices.notNull() && m_splittedVertexSourceIndices->size() == n
                ? m_splittedVertexSourceIndices.p()
                : nullptr;
        for (size_t i = 0; i < n; ++i) {
            out[i] =
                mapper->mapToTextureCoord(fexd::narrowed(fexd::valueAt(values, count, sources ? (*sources)[i] : i)));
        }
    } else if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
        // Values and vertices are in the same order here, one value per corner, so no table is
        // needed.
        for (size_t i = 0; i < n; ++i) {
            out[i] = mapper->mapToTextureCoord(fexd::narrowed(fexd::valueAt(values, count, i)));
        }
    } else {
        ZRF_FAIL_MSG(fexd::UNSUPPORTED_MAPPING);
        std::fill(out, out + n, undefined);
    }
    return coords;
}

// Colors line drawables, whose vertices may be shared by several elements. Values per element or
// element node are therefore replaced by node averages, while node values are used directly.
zrf::ref<zrf::Array<zrf::Vec2f>>
XQFeatureExtractionResult::CreateTextureCoordinatesDrawStyleLineOrOutline(zrf::ScalarMapper const* mapper,
                                                                          zrf::DrawableGeo* geo)
{
    zrf::ref<fexd::Vec2fArray> coords = new fexd::Vec2fArray;
    if (!mapper || !geo) {
        return coords;
    }
    XQ_ASSERT_TEXT(geo->triangleCount() == 0, "drawableGeo->triangleCount() == 0");
    const size_t n = static_cast<size_t>(geo->vertexCount());
    coords->resize(n);
    if (n == 0) {
        return coords;
    }
    zrf::Vec2f* out = coords->ptr();
    const auto [values, count, mapping, allEqual, undefined] =
        fexd::mappedScalars(m_mapScalarResult, m_mapScalarResultAllEqual, *mapper);
    // Filled in advance because the averages branch writes just the vertices that some line refers
    // to. The others keep the undefined coordinate.
    std::fill(out, out + n, undefined);

    // Drawables on the split vertices (lines of a split result) map back to m_vertices.
    fexd::UIntArray const* sources =
        m_splittedNodes && m_splittedVertices.notNull() && geo->vertexArray() == m_splittedVertices.p()
            ? m_splittedVertexSourceIndices.p()
            : nullptr;
    // Turns a vertex of the drawable into an index of m_vertices. Without a table, or past its
    // end, the index passes unchanged, which is right for drawables on the unsplit vertices.
    auto source = [sources](size_t v) -> size_t { return sources && v < sources->size() ? (*sources)[v] : v; };

    if (mapping == XQFEM_RESMAPPING_ELEMENT || mapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
        // The pointer is not null here, as a missing result gives the unknown mapping and does not
        // enter this branch.
        XQRealArray const* averages = m_mapScalarResult->GetNodeAverageResults();
        // Without averages, the array already filled with the undefined coordinate is returned, so
        // it still has one entry per vertex.
        XQ_ASSERT_TEXT_RETURN_VALUE(averages, "nodeAvgResultArray", coords);
        const size_t numAverages = static_cast<size_t>(averages->GetNumItems());
        double const* avg = numAverages ? averages->GetData() : nullptr;
        for (size_t s = 0; s < geo->primitiveSetCount(); ++s) {
            zrf::PrimitiveSet const* set = geo->primitiveSet(s);
            const size_t numIndices = set->indexCount();
            for (size_t k = 0; k < numIndices; ++k) {
                const unsigned int vertex = set->index(k);
                if (vertex < n) {
                    // If all values are equal, their average is the same value, so the first one
                    // is used and the average array is not read.
                    out[vertex] = mapper->mapToTextureCoord(allEqual ? values[0]
                                                                     : fexd::valueAt(avg, numAverages, source(vertex)));
                }
            }
        }
        return coords;
    }
    if (count == 0) {
        return coords;
    }
    if (allEqual) {
        std::fill(out, out + n, mapper->mapToTextureCoord(values[0]));
        return coords;
    }
    // Reached with node values. The source index leads a split vertex back to the node that holds
    // its value.
    for (size_t i = 0; i < n; ++i) {
        out[i] = mapper->mapToTextureCoord(fexd::narrowed(fexd::valueAt(values, count, source(i))));
    }
    return coords;
}

// Builds one arrow per vector of the mapped vector result. Lengths are filtered, clamped and
// scaled, colors come from the scalar result, and start points depend on the vector mapping. The
// three arrays are matched by index, so entries are blanked and not removed along the way.
zrf::ref<zrf::DrawableVectors> XQFeatureExtractionResult::CreateDrawableVectors(
    zrf::ScalarMapper* mapper, double scaleFactor, double clampMinimum, double clampMaximum, double filterMinimum,
    double filterMaximum, double shaftRelativeRadius, double headRelativeRadius, double headRelativeLength)
{
    if (!m_mapVectorResult || !m_mapVectorResult->GetVectors() || m_vertices.isNull()) {
        return nullptr;
    }
    zrf::ref<zrf::DrawableVectors> drawable = new zrf::DrawableVectors("u_transformationMatrix", "u_color");

    const size_t numVectors = static_cast<size_t>(m_mapVectorResult->GetNumVectors());
    XQVector const* source = numVectors ? m_mapVectorResult->GetVectors()->GetData() : nullptr;
    // A maximum below the minimum switches the limit off: 1 and 0 mean no filter. The same holds
    // for the clamp.
    const bool filter = filterMaximum >= filterMinimum;
    const bool clamp = clampMaximum >= clampMinimum;
    zrf::ref<fexd::Vec3fArray> vectors = new fexd::Vec3fArray;
    vectors->resize(numVectors);
    for (size_t i = 0; i < numVectors; ++i) {
        XQVector v = source[i];
        // An undefined vector becomes zero but keeps its place, so the vectors after it still
        // match their start points and colors.
        if (v.IsUndefined()) {
            v = XQVector();
        }
        // Taken before scaling, so the filter and clamp limits are in the units of the result and
        // not in drawn length.
        const double length = v.Length();
        // The filter comes before the clamp and looks at the real length. With a filter of 1 to
        // 10, a clamp of 2 to 5 and a scale of 0.1, length 8 is clamped to 5 and drawn as 0.5,
        // while length 12 becomes zero.
        if (filter && (length < filterMinimum || length > filterMaximum)) {
            v = XQVector();
        } else if (clamp) {
            if (length < clampMinimum) {
                v.SetLength(clampMinimum);
            } else if (length > clampMaximum) {
                v.SetLength(clampMaximum);
            }
        }
        v *= scaleFactor;
        (*vectors)[i] = zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
    }

    zrf::ref<zrf::Array<zrf::Color3f>> colors;
    // Without a mapper or scalar result, colors stays null and is passed on like that.
    if (mapper && m_mapScalarResult) {
        size_t count = 0;
        double const* values = fexd::valuesOf(m_mapScalarResult, &count);
        const bool allEqual = m_mapScalarResultAllEqual && count > 0;
        colors = new zrf::Array<zrf::Color3f>;
        colors->resize(numVectors);
        for (size_t i = 0; i < numVectors; ++i) {
            (*colors)[i] = zrf::Color3f(mapper->mapToColor(allEqual ? values[0] : fexd::valueAt(values, count, i)));
        }
    }

    // Start points by the vector mapping.
    zrf::ref<fexd::Vec3fArray> starts;
    fexd::Vec3fArray const* current = CurrentVertexArray();
    const size_t numCurrent = current ? current->size() : 0;
    // A corner index past the current vertices counts as the origin, which keeps the number of
    // start points equal to the number of elements or corners.
    auto corner = [current, numCurrent](unsigned int i) {
        return i < numCurrent ? (*current)[i] : zrf::Vec3f(0.0f, 0.0f, 0.0f);
    };
    const size_t numTriangleIndices = fexd::sizeOf(m_triangles.p());
    const size_t numLineIndices = fexd::sizeOf(m_lines.p());
    switch (m_mapVectorResult->GetResultMapping()) {
    case XQFEM_RESMAPPING_NODES:
        // This is the result's own array and not a copy, so it must not be changed from here on.
        starts = m_vertices;
        break;
    case XQFEM_RESMAPPING_ELEMENT: {
        const size_t numTriangles = numTriangleIndices / 3;
        const size_t numLines = numLineIndices / 2;
        starts = new fexd::Vec3fArray;
        starts->resize(numTriangles + numLines);
        for (size_t t = 0; t < numTriangles; ++t) {
            const unsigned int* c = m_triangles->ptr() + 3 * t;
            (*starts)[t] = (corner(c[0]) + corner(c[1]) + corner(c[2])) / 3.0f;
        }
        for (size_t l = 0; l < numLines; ++l) {
            const unsigned int* c = m_lines->ptr() + 2 * l;
            (*starts)[numTriangles + l] = (corner(c[0]) + corner(c[1])) * 0.5f;
        }
        break;
    }
    // One arrow at each corner in index order, so a vertex used by three triangles gets three.
    // Lines are used when there are no triangles.
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        fexd::UIntArray const* indices = numTriangleIndices ? m_triangles.p() : m_lines.p();
        starts = new fexd::Vec3fArray;
        starts->resize(fexd::sizeOf(indices));
        for (size_t i = 0; i < fexd::sizeOf(indices); ++i) {
            (*starts)[i] = corner((*indices)[i]);
        }
        break;
    }
    // starts remains null, so the number of arrows below is 0 and the drawable is returned with a
    // glyph but without vectors.
    default:
        ZRF_FAIL_MSG("Unsupported result mapping");
        break;
    }

    // The drawable wants one start point per vector: draw the arrows both arrays cover.
    const size_t numArrows = std::min(numVectors, starts.notNull() ? starts->size() : size_t(0));
    if (numArrows > 0) {
        // A shorter copy is made instead of a resize, because for node mapping starts is
        // m_vertices and shrinking it would cut the vertices of the result itself.
        if (starts->size() != numArrows) {
            zrf::ref<fexd::Vec3fArray> first = new fexd::Vec3fArray;
            first->resize(numArrows);
            first->copyData(starts->ptr(), numArrows, 0);
            starts = first;
        }
        // Vectors and colors were created in this method, so they can be cut in place. Both had
        // numVectors entries and must stay equally long.
        if (vectors->size() != numArrows) {
            vectors->resize(numArrows);
            if (colors.notNull()) {
                colors->resize(numArrows);
            }
        }
        drawable->setVectors(starts.p(), vectors.p());
        drawable->setColors(colors.p());
    }

    // Generates the arrow shape shared by all vectors. It does not depend on them, and the
    // drawable places it once for each.
    zrf::ArrowGenerator generator;
    generator.setNumSlices(20);
    generator.setHeadRelativeLength(static_cast<float>(headRelativeLength));
    generator.setHeadRelativeRadius(static_cast<float>(headRelativeRadius));
    generator.setShaftRelativeRadius(static_cast<float>(shaftRelativeRadius));
    zrf::GeometryBuilderTriangles builder;
    generator.generate(&builder);
    drawable->setGlyph(builder.trianglesUShort().p(), builder.vertices().p());
    return drawable;
}

// Appends the faces of all elements cut to the lists given. Any output list may be null. Vertices
// and values get three entries per triangle and elementIndices gets one, so the caller reads them
// as triangles without an index list.
void XQFeatureExtractionResult::GetCrinkleCutGeometry(XQDataFEMElements const* elements, XQNodes const* nodes,
                                                      XQDataPartScalarResult const* scalarResult,
                                                      std::vector<zrf::Vec3f>* vertices,
                                                      std::vector<unsigned int>* elementIndices,
                                                      std::vector<double>* values) const
{
    if (!elements || !nodes || fexd::sizeOf(m_triangleSourceElements.p()) == 0) {
        return;
    }
    const std::vector<int> cut = fexd::elementsCut(m_triangleSourceElements.p(), elements->GetNumElements());
    const size_t corners = fexd::crinkleCornerCount(*elements, cut);
    if (corners == 0) {
        return;
    }
    // Values are left out when no scalar result is mapped, even if the caller passed a list. That
    // list then stays unchanged.
    const bool withValues = values && m_mapScalarResult;
    fexd::CrinkleValues crinkleValues(*this, *elements, scalarResult);
    if (vertices) {
        // The size already present is added, as the lists may hold geometry from earlier calls.
        vertices->reserve(vertices->size() + corners);
    }
    if (withValues) {
        values->reserve(values->size() + corners);
    }
    if (elementIndices) {
        elementIndices->reserve(elementIndices->size() + corners / 3);
    }
    fexd::forEachCrinkleCorner(
        *elements, cut,
        [&](int e, int node) {
            if (vertices) {
                vertices->push_back(fexd::nodePosition(*nodes, node));
            }
            if (withValues) {
                values->push_back(crinkleValues.value(e, node));
            }
        },
        [&](int e, int numTriangles) {
            if (elementIndices) {
                // Repeats the element once per triangle of the face, so entry t belongs to the
                // vertices 3t to 3t + 2 when the lists started empty.
                elementIndices->insert(elementIndices->end(), static_cast<size_t>(numTriangles),
                                       static_cast<unsigned int>(e));
            }
        });
}

// Draws whole elements that the cut passes through instead of the cut polygons. Besides returning
// the drawable, it stores the element of each triangle in the result, which Pick needs to name the
// element that was hit.
zrf::ref<zrf::DrawableGeo>
XQFeatureExtractionResult::CreateCrinkleCutTrianglesDrawableGeo(XQDataFEMElements const* elements, XQNodes const* nodes,
                                                                XQDataPartScalarResult const* scalarResult,
                                                                zrf::ScalarMapper* mapper, bool useBufferObjects)
{
    if (m_triangles.isNull() || !elements || !nodes) {
        return nullptr;
    }
    splitNodes();
    if (fexd::sizeOf(m_triangleSourceElements.p()) == 0) {
        return nullptr;
    }
    const std::vector<int> cut = fexd::elementsCut(m_triangleSourceElements.p(), elements->GetNumElements());
    const size_t numCorners = fexd::crinkleCornerCount(*elements, cut);
    // Fewer than three corners make no triangle, and the stored element table is left as it was.
    if (numCorners < 3) {
        return nullptr;
    }

    // Every array is sized once and filled in one pass.
    const bool textured = m_mapScalarResult && mapper;
    fexd::CrinkleValues crinkleValues(*this, *elements, scalarResult);
    // Every corner gets its own vertex, even where faces meet. Neighboring elements can then have
    // different colors at a common node, and each triangle has its own normal.
    zrf::ref<fexd::Vec3fArray> vertices = new fexd::Vec3fArray;
    vertices->resize(numCorners);
    zrf::ref<fexd::Vec2fArray> coords;
    if (textured) {
        coords = new fexd::Vec2fArray;
        coords->resize(numCorners);
    }
    zrf::ref<fexd::UIntArray> triangleElements = new fexd::UIntArray;
    triangleElements->resize(numCorners / 3);
    size_t v = 0;
    size_t t = 0;
    fexd::forEachCrinkleCorner(
        *elements, cut,
        [&](int e, int node) {
            // The arrays were sized by a separate counting pass, so the write is bounded in case
            // the two passes report different counts.
            if (v < numCorners) {
                (*vertices)[v] = fexd::nodePosition(*nodes, node);
                if (textured) {
                    (*coords)[v] = mapper->mapToTextureCoord(crinkleValues.value(e, node));
                }
            }
            ++v;
        },
        [&](int e, int numTriangles) {
            // Runs once per face and writes its element for each triangle, bounded by the table
            // size.
            for (int k = 0; k < numTriangles && t < triangleElements->size(); ++k) {
                (*triangleElements)[t++] = static_cast<unsigned int>(e);
            }
        });
    // Pick uses this table for triangle drawables whose vertices are neither the current nor the
    // unsplit array of the result. It describes the crinkle cut built last.
    m_crinkleCutTriangleSourceElements = triangleElements;

    // The index count is rounded down to whole triangles: 10 corners would give 9 indices.
    zrf::ref<zrf::DrawableGeo> geo =
        fexd::indexedGeo(zrf::PT_TRIANGLES, fexd::sequence(numCorners - numCorners % 3).p(), vertices.p());
    geo->computeNormals();
    geo->convertFromUIntToUShort();
    geo->setRenderMode(useBufferObjects ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY);
    if (coords.notNull()) {
        geo->setTextureCoordArray(coords.p());
    }
    return geo;
}

// Draws the borders of the element faces, not of their triangles, so a quad shows no diagonal. An
// edge shared by two faces is put in twice.
zrf::ref<zrf::DrawableGeo>
XQFeatureExtractionResult::CreateCrinkleCutMeshLinesDrawableGeo(XQDataFEMElements const* elements, XQNodes const* nodes)
{
    if (m_triangles.isNull() || fexd::sizeOf(m_triangleSourceElements.p()) == 0 || !elements || !nodes) {
        return nullptr;
    }
    const std::vector<int> cut = fexd::elementsCut(m_triangleSourceElements.p(), elements->GetNumElements());
    int faceNodes[fexd::MAX_FACE_INDICES];
    // Each face of c nodes gives c segments of two end points.
    size_t numPoints = 0;
    for (int e : cut) {
        const int numFaces = std::min(elements->GetNumElementSurfaces(e), fexd::MAX_FACE_INDICES);
        for (int s = 0; s < numFaces; ++s) {
            int count = 0;
            // The sizing call: capacity 0, so just the count is read. The loops below must use the
            // same faces and limits.
            elements->GetElementSurface(e, static_cast<unsigned char>(s), faceNodes, 0, &count, false);
            numPoints += 2 * static_cast<size_t>(std::min(std::max(count, 0), fexd::MAX_FACE_INDICES));
        }
    }
    if (numPoints == 0) {
        return nullptr;
    }
    zrf::ref<fexd::Vec3fArray> points = new fexd::Vec3fArray;
    points->resize(numPoints);
    size_t p = 0;
    for (int e : cut) {
        const int numFaces = std::min(elements->GetNumElementSurfaces(e), fexd::MAX_FACE_INDICES);
        for (int s = 0; s < numFaces; ++s) {
            int count = 0;
            // A face that cannot be fetched adds no points, which leaves p below numPoints at the
            // end.
            if (!elements->GetElementSurface(e, static_cast<unsigned char>(s), faceNodes, fexd::MAX_FACE_INDICES,
                                             &count, false)) {
                continue;
            }
            // The bound leaves room for a pair, so a segment is never written by half. The modulo
            // closes the loop: 4 nodes give 0-1, 1-2, 2-3 and 3-0, which is 8 points.
            for (int k = 0; k < count && p + 1 < numPoints; ++k) {
                (*points)[p++] = fexd::nodePosition(*nodes, faceNodes[k]);
                (*points)[p++] = fexd::nodePosition(*nodes, faceNodes[(k + 1) % count]);
            }
        }
    }
    if (p == 0) {
        return nullptr;
    }
    // Cuts off the room of skipped faces, which would otherwise remain as unused points.
    if (p != numPoints) {
        points->resize(p);
    }
    return fexd::indexedGeo(zrf::PT_LINES, fexd::sequence(p).p(), points.p());
}

namespace fexDrawables {

// The element at the face in the face's source elements, or -1.
int sourceElementOf(UIntArray const* sourceElements, unsigned int face)
{
    // The -1 is understood by pickItem as "no element", so a missing or short table does not stop
    // the pick.
    return sourceElements && face < sourceElements->size() ? static_cast<int>((*sourceElements)[face]) : -1;
}

// The element of a mesh or outline edge of the triangles: the source element of the first (unsplit) triangle
// that has both ends of the edge, or -1.
int meshEdgeElement(zrf::DrawableGeo const& geo, unsigned int face, UIntArray const* triangles,
                    UIntArray const* sourceElements)
{
    // The edge drawable and the triangle list must index the same vertices, as the search below
    // compares node indices and not positions.
    if (!triangles || !sourceElements || face >= geo.faceCount()) {
        return -1;
    }
    zrf::Array<unsigned int> ends;
    geo.getFaceIndices(face, &ends);
    if (ends.size() != 2) {
        return -1;
    }
    // Limited to triangles that have a source element, so the lookup after a match stays in range.
    const size_t numTriangles = std::min(triangles->size() / 3, sourceElements->size());
    const unsigned int* tri = triangles->ptr();
    // A plain search through all triangles in which the direction of the edge does not matter. For
    // the triangles 0-1-2 and 2-1-3, the edge 2-1 is found in the first, so the element of
    // triangle 0 is returned.
    for (size_t t = 0; t < numTriangles; ++t) {
        const unsigned int* c = tri + 3 * t;
        const bool hasFirst = c[0] == ends[0] || c[1] == ends[0] || c[2] == ends[0];
        const bool hasSecond = c[0] == ends[1] || c[1] == ends[1] || c[2] == ends[1];
        if (hasFirst && hasSecond) {
            return static_cast<int>((*sourceElements)[t]);
        }
    }
    return -1;
}

// The item of one hit on a result; element -1 leaves the item's element unset.
XQPickItem pickItem(XQFeatureExtractionResult const& r, zrf::Vec3d const& origin, zrf::Vec3d point, zrf::Vec3d normal,
                    bool transformed, unsigned int face, int indexOffset, int element)
{
    XQPickItem item;
    // Origin and point are both still in the result's own space here, so the distance is taken
    // before the point is transformed below. It is rounded to single precision.
    item.SetDistance(static_cast<double>(static_cast<float>((point - origin).length())));
    item.SetPart(XQIndexID(r.m_partIndex, r.m_partInstanceID.GetPartID()));
    item.SetGeometryID(r.m_partInstanceID.GetGeometryID());
    item.SetFEMModelID(r.m_partInstanceID.GetFEMModelID());
    // The offset shifts the face index, so a caller can keep the faces of several drawables apart
    // in one numbering.
    item.SetPolygonIndex(indexOffset + static_cast<int>(face));
    // Moves the hit back out of the result's own space. The normal is transformed as a vector, so
    // the translation of the matrix does not affect it.
    if (transformed) {
        point.transformPoint(r.m_transformationMatrix);
        normal.transformVector(r.m_transformationMatrix);
    }
    item.SetIntersectionPoint(toXQ(point));
    item.SetIntersectionNormal(toXQ(normal));
    if (element >= 0) {
        item.SetElement(XQIndexID(element, -1));
    }
    return item;
}

} // namespace fexDrawables

// Intersects the ray with a drawable made by this result and adds at most one item. The kind of
// drawable is worked out from its triangle count and vertex array, since that decides which table
// leads from the face to an element.
bool XQFeatureExtractionResult::Pick(zrf::DrawableGeo const* geo, zrf::Ray const& ray, XQPickResult* pickResult,
                                     unsigned char itemType, int indexOffset) const
{
    (void)itemType; // the polygon index is what the caller's item type reads
    XQ_ASSERT_TEXT_RETURN_VALUE(geo && pickResult, "geo && pPickResult", false);
    zrf::Ray local;
    bool transformed = false;
    // From here on, ray, drawable and hit are in the result's own space. pickItem transforms the
    // hit back.
    if (!fexd::localRay(m_transformationMatrix, ray, &local, &transformed)) {
        return false;
    }
    zrf::Vec3d point;
    zrf::Vec3d normal;
    unsigned int face = 0;
    if (!geo->rayIntersect(local, &point, &normal, &face)) {
        return false;
    }
    // Face indices count the faces of the drawable picked: map them through that drawable's elements.
    int element = -1;
    if (geo->triangleCount() > 0) {
        // The cut's own triangles lie on one of the result's vertex arrays. A triangle drawable on
        // another array is taken as the crinkle cut, whose faces have their own element table.
        const bool ownTriangles = geo->vertexArray() == CurrentVertexArray() || geo->vertexArray() == m_vertices.p();
        element = fexd::sourceElementOf(
            ownTriangles ? m_triangleSourceElements.p() : m_crinkleCutTriangleSourceElements.p(), face);
    } else if (fexd::sizeOf(m_triangles.p()) >= 3 && geo->vertexArray() == m_vertices.p()) {
        // Mesh and outline edges of the triangles lie on the unsplit vertices; the line drawable of a result
        // with triangles lies on the split ones.
        element = fexd::meshEdgeElement(*geo, face, m_splittedNodes ? m_unsplitTriangles.p() : m_triangles.p(),
                                        m_triangleSourceElements.p());
    } else if (geo->vertexArray() == CurrentVertexArray()) {
        // The drawable shows m_lines itself, so the face number is the line number and indexes the
        // line elements directly.
        element = fexd::sourceElementOf(m_lineSourceElements.p(), face);
    }
    // The hit is added even when no element was found; the item then has a position and polygon
    // index but no element.
    pickResult->Add(fexd::pickItem(*this, local.origin(), point, normal, transformed, face, indexOffset, element));
    return true;
}

// Picks on the triangle arrays directly and needs no drawable. All triangles are tested, and the
// nearest hit is added as one item.
bool XQFeatureExtractionResult::PickSourceTriangles(zrf::Ray const& ray, XQPickResult* pickResult,
                                                    unsigned char itemType, int indexOffset) const
{
    (void)itemType;
    // m_triangles follows the split state, so its indices are valid for the current array.
    fexd::Vec3fArray const* vertices = CurrentVertexArray();
    if (fexd::sizeOf(m_triangles.p()) < 3 || !vertices || !pickResult) {
        return false;
    }
    zrf::Ray local;
    bool transformed = false;
    if (!fexd::localRay(m_transformationMatrix, ray, &local, &transformed)) {
        return false;
    }
    const size_t numVertices = vertices->size();
    const size_t numTriangles = m_triangles->size() / 3;
    const unsigned int* tri = m_triangles->ptr();
    double nearest = 1e300;
    bool hit = false;
    unsigned int hitFace = 0;
    zrf::Vec3d hitPoint;
    zrf::Vec3d hitNormal;
    for (size_t t = 0; t < numTriangles; ++t) {
        const unsigned int* c = tri + 3 * t;
        // A triangle with an index outside the vertices is skipped, but t still counts it, so the
        // face numbers keep matching the source elements.
        if (c[0] >= numVertices || c[1] >= numVertices || c[2] >= numVertices) {
            continue;
        }
        const zrf::Vec3d p1((*vertices)[c[0]]);
        const zrf::Vec3d p2((*vertices)[c[1]]);
        const zrf::Vec3d p3((*vertices)[c[2]]);
        zrf::Vec3d point;
        zrf::Vec3d normal;
        if (!local.triangleIntersect_sphereRejectTest(p1, p2, p3, &point, &normal)) {
            continue;
        }
        // Squared lengths have the same order as lengths, so the root is not needed to find the
        // nearest hit.
        const double d2 = (point - local.origin()).lengthSquared();
        // The comparison is strict, so of two triangles hit at the same distance the one with the
        // lower index is kept.
        if (d2 < nearest) {
            nearest = d2;
            hit = true;
            hitFace = static_cast<unsigned int>(t);
            hitPoint = point;
            hitNormal = normal;
        }
    }
    if (!hit) {
        return false;
    }
    // hitFace is the position in m_triangles, which is also the position in the source elements,
    // whether or not the nodes have been split.
    pickResult->Add(fexd::pickItem(*this, local.origin(), hitPoint, hitNormal, transformed, hitFace, indexOffset,
                                   fexd::sourceElementOf(m_triangleSourceElements.p(), hitFace)));
    return true;
}
