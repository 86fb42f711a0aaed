#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQDrawStyle.h"

#include <vector>

class XQDataFEMElements;
class XQDataPartScalarResult;
class XQDataPartVectorResult;
class XQNodes;
class XQPickResult;

namespace zrf {
class DrawableGeo;
class DrawableVectors;
class Ray;
class ScalarMapper;
} // namespace zrf

// The mesh of one derived object (cutting plane, cutting surface, isosurface, isovolume surface) on one
// part, with the scalar and vector values mapped onto it. The extraction, the readers and the display
// write the members directly. Not reference-counted: the owner holds it by pointer and deletes it.
//
// Mapped values by their result mapping: per node (1) one value per vertex of m_vertices; per element (2)
// one per triangle in triangle order, then one per line; per element node (3) three per triangle (its
// corners in the order of m_triangles), then two per line. The contour-line scalar has mapping 1 or 3
// (three per triangle; lines carry no contour values). Undefined values are the largest double.
//
// Before splitting, m_triangles and m_lines index m_vertices; after splitNodes() they index
// m_splittedVertices and m_splittedVertexSourceIndices maps every split vertex back to m_vertices.
class XQFeatureExtractionResult
{
public:
    // Everything empty or null, part instance ID all -1, part index -1, identity matrix, flags false.
    XQFeatureExtractionResult();
    // Deletes the three owned results and releases every array.
    ~XQFeatureExtractionResult();
    XQFeatureExtractionResult(XQFeatureExtractionResult const&) = delete;
    XQFeatureExtractionResult& operator=(XQFeatureExtractionResult const&) = delete;

    // ---- Mesh data and computations ----

    // Holds the array (null allowed) as m_vertices and drops the split state (split vertices, source
    // indices, unsplit triangles, flag). The caller sets triangles and lines that index the new array.
    void SetVertexArray(zrf::Array<zrf::Vec3f>* vertices);
    // The split vertices when split, else m_vertices (may be null).
    zrf::Array<zrf::Vec3f>* CurrentVertexArray();
    // The split vertices when split, else m_vertices (may be null).
    zrf::Array<zrf::Vec3f> const* CurrentVertexArray() const;

    // Colour used instead of the mapped colours.
    void SetOverrideSurfaceColor(XQByteColor const& color);
    bool HasOverrideSurfaceColor() const { return m_hasOverrideSurfaceColor; }
    XQByteColor const& GetOverrideSurfaceColor() const { return m_overrideSurfaceColor; }
    // Draw style used instead of the object's.
    void SetOverrideDrawStyle(XQDrawStyle style);
    bool HasOverrideDrawStyle() const { return m_hasOverrideDrawStyle; }
    XQDrawStyle GetOverrideDrawStyle() const { return m_overrideDrawStyle; }
    // Every vertex, triangle and line takes the first mapped scalar value.
    void SetMapScalarResultAllEqual() { m_mapScalarResultAllEqual = true; }

    // Averages the element-based values of the mapped scalar and of the contour scalar onto the vertices
    // (stored as each result's node averages). Undefined values are skipped; a vertex without a defined
    // contribution stays undefined. Per-node and unknown mappings are left alone.
    void ComputeNodeAverageValues();
    // Appends another unsplit result: vertices, triangles and lines (re-indexed), their source elements,
    // and the mapped scalar and vector values. False, nothing changed, when the other has no vertices.
    bool Append(XQFeatureExtractionResult const& other);
    // Splits the vertices for drawing: one vertex per triangle corner and line end when the mapped scalar
    // is element-based, else at creases of 60 degrees. Does nothing when already split.
    void splitNodes();
    // Mapped scalar at a point on the given triangle (located within tolerance when the index is
    // negative); the largest double when it cannot be sampled.
    double SampleScalarValue(XQVector const& point, int triangle, double tolerance) const;
    // Mapped vector at a point on the given triangle (located when negative); the undefined vector when
    // it cannot be sampled.
    XQVector SampleVectorValue(XQVector const& point, int triangle) const;
    // Index of the first triangle that contains the point and whose plane lies closer than tolerance, or -1.
    int polygonFromPoint(XQVector const& point, double tolerance) const;

    // ---- Drawables and picking (built in XQFeatureExtractionResultDrawables.cpp) ----

    // Triangle drawable, textured when there is a mapped scalar and a mapper; null without triangles.
    zrf::ref<zrf::DrawableGeo> CreateTrianglesDrawableGeo(zrf::ScalarMapper* mapper, bool useBufferObjects);
    // Drawable of the result's lines, textured likewise; null without lines.
    zrf::ref<zrf::DrawableGeo> CreateLinesDrawableGeo(zrf::ScalarMapper* mapper, bool useBufferObjects);
    // Polygon edges of the cut; null without triangles and lines.
    zrf::ref<zrf::DrawableGeo> CreateMeshLinesDrawableGeo();
    // Boundary and crease edges; null without triangles and lines.
    zrf::ref<zrf::DrawableGeo> CreateOutlineMeshLinesDrawableGeo();
    // The mesh lines coloured by the mapped scalar.
    zrf::ref<zrf::DrawableGeo> CreateDrawStyleLinesDrawableGeo(zrf::ScalarMapper* mapper);
    // The outline lines coloured by the mapped scalar.
    zrf::ref<zrf::DrawableGeo> CreateDrawStyleOutlineDrawableGeo(zrf::ScalarMapper* mapper);
    // One texture coordinate per vertex of a triangle or line drawable of this result.
    zrf::ref<zrf::Array<zrf::Vec2f>> CreateTextureCoordinates(zrf::ScalarMapper const* mapper, zrf::DrawableGeo* geo);
    // One texture coordinate per vertex of a line-only drawable made from the mesh or outline lines.
    zrf::ref<zrf::Array<zrf::Vec2f>> CreateTextureCoordinatesDrawStyleLineOrOutline(zrf::ScalarMapper const* mapper,
                                                                                    zrf::DrawableGeo* geo);
    // Arrow drawable of the mapped vectors; null without mapped vectors or vertices.
    zrf::ref<zrf::DrawableVectors> CreateDrawableVectors(zrf::ScalarMapper* mapper, double scaleFactor,
                                                         double clampMinimum, double clampMaximum,
                                                         double filterMinimum, double filterMaximum,
                                                         double shaftRelativeRadius, double headRelativeRadius,
                                                         double headRelativeLength);
    // Appends the crinkle cut's triangle vertices, one source element per triangle and one value per
    // vertex to the lists given (each may be null).
    void GetCrinkleCutGeometry(XQDataFEMElements const* elements, XQNodes const* nodes,
                               XQDataPartScalarResult const* scalarResult, std::vector<zrf::Vec3f>* vertices,
                               std::vector<unsigned int>* elementIndices, std::vector<double>* values) const;
    // Triangle drawable of the faces of all elements cut; null without triangles or faces.
    zrf::ref<zrf::DrawableGeo> CreateCrinkleCutTrianglesDrawableGeo(XQDataFEMElements const* elements,
                                                                    XQNodes const* nodes,
                                                                    XQDataPartScalarResult const* scalarResult,
                                                                    zrf::ScalarMapper* mapper, bool useBufferObjects);
    // Line drawable of the face outlines of all elements cut; null without triangles or source elements.
    zrf::ref<zrf::DrawableGeo> CreateCrinkleCutMeshLinesDrawableGeo(XQDataFEMElements const* elements,
                                                                    XQNodes const* nodes);
    // Intersects one of the result's drawables with the ray; adds at most one item; whether it hit.
    bool Pick(zrf::DrawableGeo const* geo, zrf::Ray const& ray, XQPickResult* pickResult, unsigned char itemType,
              int indexOffset) const;
    // Intersects the result's own triangles with the ray; adds at most one item; whether it hit.
    bool PickSourceTriangles(zrf::Ray const& ray, XQPickResult* pickResult, unsigned char itemType,
                             int indexOffset) const;

    // ---- Members (written directly by the extraction, the readers and the display) ----

    // Three vertex indices per triangle into the current vertex array; null without triangles.
    zrf::ref<zrf::Array<unsigned int>> m_triangles;
    // Two vertex indices per line into the current vertex array; null without lines.
    zrf::ref<zrf::Array<unsigned int>> m_lines;
    // Per triangle: the part-local index of the element it was cut from; may be null.
    zrf::ref<zrf::Array<unsigned int>> m_triangleSourceElements;
    // Per line: the element it was cut from; may be null.
    zrf::ref<zrf::Array<unsigned int>> m_lineSourceElements;
    // Per triangle of the crinkle-cut drawable last made: its element; null otherwise.
    zrf::ref<zrf::Array<unsigned int>> m_crinkleCutTriangleSourceElements;
    // Vertex positions as extracted; never changed by splitting.
    zrf::ref<zrf::Array<zrf::Vec3f>> m_vertices;
    // Scalar mapped as colours, with its mapping; owned; null when none.
    XQDataPartScalarResult* m_mapScalarResult = nullptr;
    // Mapped vectors with their mapping; owned; null when none.
    XQDataPartVectorResult* m_mapVectorResult = nullptr;
    // Scalar of the contour lines; owned; null when none.
    XQDataPartScalarResult* m_contourLinesScalarResult = nullptr;
    // Vertices after splitting; null before.
    zrf::ref<zrf::Array<zrf::Vec3f>> m_splittedVertices;
    // Per split vertex: the vertex of m_vertices it was made from; null before splitting.
    zrf::ref<zrf::Array<unsigned int>> m_splittedVertexSourceIndices;
    // The triangles into m_vertices, kept when splitting replaces m_triangles; null before splitting.
    zrf::ref<zrf::Array<unsigned int>> m_unsplitTriangles;
    // Geometry, part, state and FEM model IDs of the part cut.
    XQPartInstanceID m_partInstanceID;
    // Index of the display part the result belongs to (set by the display); -1 by default.
    int m_partIndex = -1;
    // Placement of the result in model space; identity by default.
    zrf::Mat4d m_transformationMatrix;
    // The vertices have been split.
    bool m_splittedNodes = false;
    XQByteColor m_overrideSurfaceColor;
    bool m_hasOverrideSurfaceColor = false;
    XQDrawStyle m_overrideDrawStyle = XQ_DRAWSTYLE_SURFACE;
    bool m_hasOverrideDrawStyle = false;
    // Every vertex, triangle and line takes the first mapped scalar value.
    bool m_mapScalarResultAllEqual = false;

private:
    // Averages one element-based scalar onto the vertices.
    void ComputeNodeAverage(XQDataPartScalarResult* result);
    // The three corners of triangle t as indices into m_vertices.
    void UnsplitTriangleCorners(int t, unsigned int corners[3]) const;
};

// Ordered array of result pointers; the array's holder owns and deletes the results.
class XQFeatureExtractionResultPtrArray : public XQOArray<XQFeatureExtractionResult*, XQFeatureExtractionResult*>
{
};
