#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace orv {

class Vec3d;

namespace ug {

class CuttingPlaneDataPrivate;

// What a cutting plane computed in one frame, as filled by CuttingPlane::data() and partData(): triangles,
// lines and vertices of the section, the mapped scalar values and vectors, for every triangle and line its
// source element and the index of the piece (the section of one part) it came from, and the triangles over
// the vertices before they were split for drawing. Repeated fills append; indices stay consistent with
// the arrays as they then stand. The object only grows; it may be reused.
//
// Each accessor replaces the contents of the caller's vector with one array; a null pointer fails an
// assertion and leaves everything unchanged.
class CuttingPlaneData
{
public:
    // Every array empty.
    CuttingPlaneData();
    ~CuttingPlaneData();
    CuttingPlaneData(const CuttingPlaneData&) = delete;
    CuttingPlaneData& operator=(const CuttingPlaneData&) = delete;

    // Three indices into the vertices per triangle.
    void allTriangles(std::vector<unsigned int>* triangles) const;
    // Vertex positions (a piece's split vertices when it was split).
    void allVertices(std::vector<Vec3d>* vertices) const;
    // The pieces' mapped scalar values, piece after piece: one per vertex for a per-node result, else in the
    // mapping of the piece's result (per triangle then per line, or per triangle corner then per line end).
    void allScalarResults(std::vector<double>* scalarResult) const;
    // The pieces' mapped vectors, piece after piece, likewise.
    void allVectorResults(std::vector<Vec3d>* vectorResult) const;
    // Per triangle: the index of the element of its part that produced it.
    void allTrianglesSourceElementIndices(std::vector<size_t>* elementIndices) const;
    // Per triangle: the index of its piece among the plane's pieces in the frame.
    void allTrianglesSourcePartIndices(std::vector<size_t>* partIndices) const;
    // Two indices into the vertices per line segment.
    void allLines(std::vector<unsigned int>* lines) const;
    void allLinesSourceElementIndices(std::vector<size_t>* elementIndices) const;
    void allLinesSourcePartIndices(std::vector<size_t>* partIndices) const;
    // The triangles over the unsplit vertices, and those vertices; both pointers must be given.
    void allOriginalTriangles(std::vector<unsigned int>* triangles, std::vector<Vec3d>* vertices) const;

    CuttingPlaneDataPrivate* internal_private();
    const CuttingPlaneDataPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<CuttingPlaneDataPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
