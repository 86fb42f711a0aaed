/*
 * Turns node-indexed triangles into render vertices, giving a node more than one vertex where the
 * surface bends too sharply for a single averaged normal. Each result method runs splitVertices if
 * that has not happened yet; it passes the corners of each usable triangle to processVertex, which
 * reuses a vertex of the node or has addVertex append one. The vertices of a node form a linked
 * list by index, from m_firstVertexOfNode through m_nextVertex, ending at UNDEFINED_UINT.
 */
#include "LibUnstructDisplay/XQOZrfTriangleVertexSplitter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMath.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <cmath>

namespace {

// A triangle without area has a zero cross product; the length test avoids dividing by zero and
// yields a zero normal instead.
inline zrf::Vec3f SplitterUnitOrZero(const zrf::Vec3f& v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : zrf::Vec3f::ZERO;
}

inline zrf::Vec3f SplitterNodePosition(const XQVector& p)
{
    return zrf::Vec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// Triangles the splitter cannot draw (damaged input) are dropped, and that is told at error level.
void SplitterLogDropped(const char* what)
{
    ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.zrf.unstruct"),
                  zrf::String("%1: the triangles that cannot be drawn are left out").arg(zrf::String(what)));
}

} // namespace

// The triangles and nodes are read only when the first result is asked for, so both must live
// until then. Keeping the cosine lets processVertex compare it with a dot product and spares an
// arc cosine per corner.
XQZrfTriangleVertexSplitter::XQZrfTriangleVertexSplitter(double creaseAngle,
                                                         const zrf::Array<unsigned int>& triangleIndices,
                                                         const XQNodes* nodes,
                                                         std::vector<zrf::Vector3<float>>* triangleNormals)
    : m_creaseCosine(std::cos(creaseAngle)),
      m_inputTriangles(triangleIndices),
      m_nodes(nodes),
      m_triangleNormals(triangleNormals)
{
}

XQZrfTriangleVertexSplitter::~XQZrfTriangleVertexSplitter() = default;

zrf::ref<zrf::Array<unsigned int>> XQZrfTriangleVertexSplitter::triangleIndices()
{
    if (!m_isComputed) splitVertices();
    return m_outputTriangles;
}

zrf::ref<zrf::Array<zrf::Vec3f>> XQZrfTriangleVertexSplitter::vertexArray()
{
    if (!m_isComputed) splitVertices();
    return new zrf::Array<zrf::Vec3f>(m_vertices);
}

zrf::ref<zrf::Array<unsigned int>> XQZrfTriangleVertexSplitter::perVertexOriginalIndices()
{
    if (!m_isComputed) splitVertices();

    zrf::ref<zrf::Array<unsigned int>> original = new zrf::Array<unsigned int>;
    if (m_vertices.empty()) return original;
    original->resize(m_vertices.size());
    unsigned int* out = original->ptr();
    for (size_t v = 0; v < m_vertices.size(); ++v) out[v] = zrf::UNDEFINED_UINT;
    const size_t numNodes = m_firstVertexOfNode.size();
    // Every vertex is in exactly one node's list, because processVertex links each one it adds, so
    // this walk reaches them all.
    for (size_t node = 0; node < numNodes; ++node) {
        for (unsigned int v = m_firstVertexOfNode[node]; v != zrf::UNDEFINED_UINT; v = m_nextVertex[v]) {
            out[v] = static_cast<unsigned int>(node);
        }
    }
    return original;
}

zrf::ref<zrf::Array<zrf::Vec3f>> XQZrfTriangleVertexSplitter::vertexNormals()
{
    if (!m_isComputed) splitVertices();

    zrf::ref<zrf::Array<zrf::Vec3f>> normals = new zrf::Array<zrf::Vec3f>;
    if (m_normalSums.empty()) return normals;
    normals->resize(m_normalSums.size());
    zrf::Vec3f* out = normals->ptr();
    for (size_t v = 0; v < m_normalSums.size(); ++v) out[v] = SplitterUnitOrZero(m_normalSums[v]);
    return normals;
}

void XQZrfTriangleVertexSplitter::splitVertices()
{
    ZRF_ASSERT_RETURN(!m_isComputed);
    // Set before the early return below, so that empty input also counts as done.
    m_isComputed = true;

    const size_t numIndices = m_inputTriangles.size();
    if (numIndices == 0 || !m_nodes) {
        if (numIndices > 0) SplitterLogDropped("triangle node index out of range");
        m_outputTriangles = new zrf::Array<unsigned int>;
        return;
    }

    // Copied for its size; the loop overwrites it from the front. Seven indices make two
    // triangles, so at most six entries are written and the resize below cuts off the rest.
    m_outputTriangles = new zrf::Array<unsigned int>(m_inputTriangles);
    const size_t numNodes = static_cast<size_t>(m_nodes->GetNumNodes());
    m_vertices.reserve(numNodes);
    m_normalSums.reserve(numNodes);
    m_nextVertex.reserve(numNodes);
    m_firstVertexOfNode.resize(numNodes);
    unsigned int* first = m_firstVertexOfNode.ptr();
    for (size_t node = 0; node < numNodes; ++node) first[node] = zrf::UNDEFINED_UINT;

    // A triangle naming a node beyond the node list (damaged input) is dropped, so the output holds only
    // triangles that can be drawn.
    const XQVector* nodes = m_nodes->GetNodePtr();
    const unsigned int* in = m_inputTriangles.ptr();
    unsigned int* out = m_outputTriangles->ptr();
    const size_t numTriangles = numIndices / 3;
    size_t numOut = 0;
    for (size_t t = 0; t < numTriangles; ++t) {
        const unsigned int a = in[3 * t];
        const unsigned int b = in[3 * t + 1];
        const unsigned int c = in[3 * t + 2];
        // Skipped before anything is stored: a dropped triangle leaves no vertex and no normal, so
        // the appended normals follow the output triangles, not the input ones.
        if (a >= numNodes || b >= numNodes || c >= numNodes) continue;

        const zrf::Vec3f pa = SplitterNodePosition(nodes[a]);
        // Unit length makes a large triangle weigh no more than a small one in the vertex average.
        const zrf::Vec3f n =
            SplitterUnitOrZero((SplitterNodePosition(nodes[b]) - pa).cross(SplitterNodePosition(nodes[c]) - pa));
        if (m_triangleNormals) m_triangleNormals->push_back(n);
        out[numOut++] = processVertex(a, n);
        out[numOut++] = processVertex(b, n);
        out[numOut++] = processVertex(c, n);
    }
    if (numOut != numIndices) m_outputTriangles->resize(numOut);
    // What was dropped is told, not asserted: a file can name nodes its node block does not list.
    if (numOut != 3 * numTriangles) SplitterLogDropped("triangle node index out of range");
    if (numIndices % 3 != 0) SplitterLogDropped("triangle index count not a multiple of 3");
}

unsigned int XQZrfTriangleVertexSplitter::processVertex(unsigned int node, const zrf::Vec3f& normal)
{
    unsigned int current = m_firstVertexOfNode[node];
    if (current == zrf::UNDEFINED_UINT) {
        const unsigned int k = addVertex(SplitterNodePosition(m_nodes->GetNodePtr()[node]), normal);
        m_firstVertexOfNode.ptr()[node] = k;
        return k;
    }

    // The first vertex of the chain whose averaged normal is within the crease angle takes the corner.
    unsigned int last = current;
    while (current != zrf::UNDEFINED_UINT) {
        const zrf::Vec3f average = SplitterUnitOrZero(m_normalSums[current]);
        // The average shifts as triangles join, so the grouping depends on their order. With a
        // crease angle of 30 degrees (cosine 0.866), normals tilted 0 and 20 degrees about one
        // axis average to 10; one at 35 is 25 away (cosine 0.906) and joins, though it is 35 from
        // the first.
        if (static_cast<double>(average.dot(normal)) > m_creaseCosine) {
            m_normalSums[current] += normal;
            return current;
        }
        last = current;
        current = m_nextVertex[current];
    }

    const unsigned int k = addVertex(m_vertices[m_firstVertexOfNode[node]], normal);
    // The loop found no match, so last is the tail of the list.
    m_nextVertex[last] = k;
    return k;
}

// The three arrays must grow together, as k indexes them all. The position may refer to an element
// of m_vertices, so it must not be read after the push_back, which can move the elements.
unsigned int XQZrfTriangleVertexSplitter::addVertex(const zrf::Vec3f& position, const zrf::Vec3f& normal)
{
    const unsigned int k = static_cast<unsigned int>(m_vertices.size());
    m_vertices.push_back(position);
    m_normalSums.push_back(normal);
    m_nextVertex.push_back(zrf::UNDEFINED_UINT);
    return k;
}
