#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

#include <vector>

class XQNodes;

/// Splits the nodes of a display part's surface triangles into render vertices for smooth shading with sharp
/// creases: a node gets one vertex per group of its triangles whose normals stay within the crease angle of the
/// group's averaged normal. The split runs once, on the first result asked for.
class XQZrfTriangleVertexSplitter
{
public:
    /// creaseAngle in radians; triangleIndices are node indices, 3 per triangle. The triangles, the nodes and the
    /// optional list of triangle normals (one unit normal appended per triangle) are held, not owned.
    XQZrfTriangleVertexSplitter(double creaseAngle, const zrf::Array<unsigned int>& triangleIndices,
                                const XQNodes* nodes, std::vector<zrf::Vector3<float>>* triangleNormals);
    ~XQZrfTriangleVertexSplitter();
    XQZrfTriangleVertexSplitter(const XQZrfTriangleVertexSplitter&) = delete;
    XQZrfTriangleVertexSplitter& operator=(const XQZrfTriangleVertexSplitter&) = delete;

    /// The triangles renumbered to the output vertices; the same array on every call.
    zrf::ref<zrf::Array<unsigned int>> triangleIndices();
    /// A new array with the output vertex positions.
    zrf::ref<zrf::Array<zrf::Vec3f>> vertexArray();
    /// A new array with, for each output vertex, the node it was made from.
    zrf::ref<zrf::Array<unsigned int>> perVertexOriginalIndices();
    /// A new array with one unit normal per output vertex (zero where the triangle normals cancel out).
    zrf::ref<zrf::Array<zrf::Vec3f>> vertexNormals();

private:
    void splitVertices();
    unsigned int processVertex(unsigned int node, const zrf::Vec3f& normal);
    unsigned int addVertex(const zrf::Vec3f& position, const zrf::Vec3f& normal);

    double m_creaseCosine;
    const zrf::Array<unsigned int>& m_inputTriangles;
    const XQNodes* m_nodes;
    bool m_isComputed = false;
    zrf::ref<zrf::Array<unsigned int>> m_outputTriangles;
    zrf::Array<unsigned int> m_firstVertexOfNode; // Per node; UNDEFINED_UINT until the node is met.
    std::vector<unsigned int> m_nextVertex;       // Per output vertex: next vertex of the same node.
    std::vector<zrf::Vec3f> m_vertices;
    std::vector<zrf::Vec3f> m_normalSums;         // Sum of the unit normals of the triangles using the vertex.
    std::vector<zrf::Vec3f>* m_triangleNormals;
};
