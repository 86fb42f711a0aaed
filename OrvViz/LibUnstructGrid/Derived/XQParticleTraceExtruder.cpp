/*
 * Turns a trace into an indexed triangle mesh by placing a ring of vertices at each point that has
 * a direction and joining it to the ring before. The two Make methods share one building loop,
 * which calls a joint method per ring for the tube or the band. While building, the loop records
 * for each trace point where its indices begin and end. UpdateDrawableGeo uses these records to
 * move the drawn window of an existing drawable without touching the mesh. The extrusion must
 * therefore come first, then CreateDrawableGeo, then the updates.
 */
#include "LibUnstructGrid/Derived/XQParticleTraceExtruder.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUIntScoped.h"
#include "LibRender/zrfPrimitiveSetIndexedUShortScoped.h"
#include "LibRender/zrfScalarMapper.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQPlane.h"

#include <cmath>

namespace {

// Vertices per ring: one per corner around the tube, but two for each of the four band faces,
// because neighbouring faces need different normals at a shared corner.
const int TRACE_CYLINDER_NODES = 12;
const int TRACE_RIBBON_NODES = 8;

zrf::Vec3f traceToVec3f(XQVector const& v)
{
    return zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

XQParticleTraceExtruder::XQParticleTraceExtruder(XQParticleTraceData* traceData) : m_pTraceData(traceData)
{
    ZRF_ASSERT(traceData);
}

XQParticleTraceExtruder::~XQParticleTraceExtruder() = default;

bool XQParticleTraceExtruder::MakeCylinderExtrusion(float radius, zrf::ScalarMapper const* mapper)
{
    ZRF_ASSERT_RETURN_VALUE(m_pTraceData.notNull(), false);
    return InternalCreateExtrusion(true, radius, 0.0f, 0.0f, *m_pTraceData, mapper);
}

bool XQParticleTraceExtruder::MakeRibbonExtrusion(float width, float thickness, zrf::ScalarMapper const* mapper)
{
    ZRF_ASSERT_RETURN_VALUE(m_pTraceData.notNull(), false);
    return InternalCreateExtrusion(false, 0.0f, width, thickness, *m_pTraceData, mapper);
}

bool XQParticleTraceExtruder::InternalCreateExtrusion(bool cylinder, float radius, float width, float thickness,
                                                      XQParticleTraceData const& trace, zrf::ScalarMapper const* mapper)
{
    // Drawables may share the arrays of an earlier extrusion: never replace them.
    ZRF_ASSERT_RETURN_VALUE(
        m_vertices.isNull() && m_normals.isNull() && m_textureCoords.isNull() && m_triIndices.isNull(), false);
    const int numPoints = trace.GetNumPoints();
    if (numPoints < 2) {
        return true;
    }
    const size_t n = static_cast<size_t>(numPoints);
    const unsigned int N = cylinder ? TRACE_CYLINDER_NODES : TRACE_RIBBON_NODES;
    // Each side between two rings is two triangles, so six indices: 72 for the tube and 24 for the
    // band.
    const size_t indicesPerSegment = cylinder ? 6 * TRACE_CYLINDER_NODES : 24;

    // Sized once for a ring at every point; shrunk at the end when points gave no ring.
    m_vertices = new zrf::Array<zrf::Vec3f>;
    m_vertices->resize(N * n);
    m_normals = new zrf::Array<zrf::Vec3f>;
    m_normals->resize(N * n);
    m_triIndices = new zrf::Array<unsigned int>;
    m_triIndices->resize(indicesPerSegment * (n - 1));
    const bool textured = mapper && trace.HasMapScalars();
    if (textured) {
        m_textureCoords = new zrf::Array<zrf::Vec2f>;
        m_textureCoords->resize(N * n);
    }
    m_tracePointStartConnectIdx.assign(n, 0);
    m_tracePointEndConnectIdx.assign(n, 0);

    zrf::Vec3f* vertices = m_vertices->ptr();
    zrf::Vec3f* normals = m_normals->ptr();
    unsigned int* indices = m_triIndices->ptr();
    XQVectorArray const* orientations = trace.HasOrientations() ? trace.GetOrientationArray() : nullptr;

    // The up vector is carried from ring to ring and only corrected at each joint, which keeps
    // matching vertices of neighbouring rings aligned and the mesh from twisting.
    XQVector up(1.0, 0.0, 0.0);
    XQVector previous;
    unsigned int v = 0; // first vertex of the next ring
    unsigned int w = 0; // first vertex of the previous ring
    unsigned int rings = 0;
    unsigned int count = 0; // indices emitted
    for (int i = 0; i < numPoints; ++i) {
        XQVector const& point = trace.GetPosition(i);
        XQVector direction;
        if (i == 0) {
            direction = trace.GetPosition(1) - point;
            previous = direction;
        } else if (i < numPoints - 1) {
            direction = trace.GetPosition(i + 1) - point;
        } else {
            // The last point has no outgoing segment, so its ring stands square to the incoming
            // one.
            direction = previous;
        }
        m_tracePointStartConnectIdx[static_cast<size_t>(i)] = count;
        // A point that coincides with the next one gets no ring. The previous direction is kept,
        // so the next ring bends from the last real segment, and the recorded range of this point
        // is empty.
        if (direction.IsZero()) {
            m_tracePointEndConnectIdx[static_cast<size_t>(i)] = count - 1;
            continue;
        }

        // A given orientation replaces the carried vector, and later points without one continue
        // from it.
        if (orientations && !(*orientations)[i].IsUndefined()) {
            up = (*orientations)[i];
        } else {
            // Unit directions, so that segments of different lengths still give the bisector.
            XQVector axis = previous.GetNormalized() + direction.GetNormalized();
            if (axis.Normalize()) {
                XQVector projected = up;
                // An up vector lying along the axis has no usable projection, so another
                // perpendicular direction takes its place.
                if (!projected.ProjectVectorOntoPlane(axis) || projected.IsZero()) {
                    projected = axis.GetPerpendicularVector();
                }
                up = projected;
            }
        }
        up.Normalize();

        if (cylinder) {
            ComputeCylinderJointNodes(point, up, previous, direction, TRACE_CYLINDER_NODES, vertices + v, normals + v,
                                      true, radius);
        } else {
            ComputeRibbonJointNodes(point, up, previous, direction, vertices + v, normals + v, width, thickness);
        }
        if (textured) {
            // The whole ring shares one coordinate, so the mapped value varies along the trace but
            // not around it.
            const zrf::Vec2f tc = mapper->mapToTextureCoord(trace.GetMapScalarValue(i));
            for (unsigned int k = 0; k < N; ++k) {
                (*m_textureCoords)[v + k] = tc;
            }
        }

        // Both offsets start at 0, so the first ring has nothing to join; from the second ring on,
        // w lies one ring behind v.
        if (w < v) {
            unsigned int* out = indices + count;
            if (cylinder) {
                // The loop joins nodes k - 1 and k of both rings; the six indices after it close
                // the tube from node N - 1 back to node 0.
                for (unsigned int k = 1; k < N; ++k) {
                    *out++ = v + k - 1;
                    *out++ = w + k - 1;
                    *out++ = w + k;
                    *out++ = v + k - 1;
                    *out++ = w + k;
                    *out++ = v + k;
                }
                *out++ = v + N - 1;
                *out++ = w + N - 1;
                *out++ = w;
                *out++ = v + N - 1;
                *out++ = w;
                *out++ = v;
            } else {
                // Each face owns the vertex pair 2q and 2q + 1, so no closing step is needed.
                for (unsigned int q = 0; q < 4; ++q) {
                    *out++ = v + 2 * q;
                    *out++ = w + 2 * q;
                    *out++ = w + 2 * q + 1;
                    *out++ = v + 2 * q;
                    *out++ = w + 2 * q + 1;
                    *out++ = v + 2 * q + 1;
                }
            }
            count += static_cast<unsigned int>(indicesPerSegment);
        }

        previous = direction;
        ++rings;
        w = v;
        v += N;
        m_tracePointEndConnectIdx[static_cast<size_t>(i)] = count - 1;
    }

    // For a tube of five points of which one gave no ring, 48 of 60 vertices and 216 of 288
    // indices remain.
    const size_t numVertices = static_cast<size_t>(N) * rings;
    if (numVertices != m_vertices->size()) {
        m_vertices->resize(numVertices);
        m_normals->resize(numVertices);
        if (textured) {
            m_textureCoords->resize(numVertices);
        }
    }
    if (count != m_triIndices->size()) {
        m_triIndices->resize(count);
    }
    return true;
}

zrf::ref<zrf::DrawableGeo> XQParticleTraceExtruder::CreateDrawableGeo()
{
    ZRF_ASSERT(m_vertices.notNull());
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    if (m_triIndices.notNull() && m_triIndices->size() > 0) {
        zrf::ref<zrf::PrimitiveSetIndexedUIntScoped> set = new zrf::PrimitiveSetIndexedUIntScoped(zrf::PT_TRIANGLES);
        // The scope starts as the full index array; UpdateDrawableGeo later moves only this
        // window.
        set->setIndices(m_triIndices.p(), 0, m_triIndices->size());
        geo->addPrimitiveSet(set.p());
        geo->setVertexArray(m_vertices.p());
        geo->setNormalArray(m_normals.p());
        if (m_textureCoords.notNull()) {
            geo->setTextureCoordArray(m_textureCoords.p());
        }
    }
    return geo;
}

void XQParticleTraceExtruder::UpdateDrawableGeo(unsigned int startPoint, unsigned int endPoint, zrf::DrawableGeo* geo)
{
    ZRF_ASSERT_RETURN(geo);
    if (m_triIndices.isNull() || m_triIndices->size() == 0) {
        return;
    }
    ZRF_ASSERT_RETURN(startPoint <= endPoint);
    ZRF_ASSERT_RETURN(endPoint < m_tracePointStartConnectIdx.size());
    // The recorded index positions are meaningful only for a drawable that uses this extruder's
    // own arrays.
    ZRF_ASSERT_RETURN(geo->vertexArray() == m_vertices.p() && geo->normalArray() == m_normals.p() &&
                      geo->textureCoordArray() == m_textureCoords.p());
    ZRF_ASSERT_RETURN(geo->primitiveSetCount() == 1);

    // A tube of four distinct points has starts 0, 0, 72, 144 and ends -1 (wrapped), 71, 143, 215.
    // Points 1 to 2 thus give first 0 and count 144, while point 0 alone gives count 0.
    unsigned int first = m_tracePointStartConnectIdx[startPoint];
    const unsigned int last = m_tracePointEndConnectIdx[endPoint];
    // Nothing emitted in the range wraps the count to 0 (or, past the last ring, puts first at the end).
    unsigned int count = last - first + 1u;
    if (count == 0 || first >= m_triIndices->size() || first + static_cast<size_t>(count) > m_triIndices->size()) {
        first = 0;
        count = 0;
    }

    zrf::PrimitiveSet* set = geo->primitiveSet(0);
    // CreateDrawableGeo makes the 32-bit set; a set with 16-bit indices is narrowed in the same
    // way.
    if (auto* scoped32 = dynamic_cast<zrf::PrimitiveSetIndexedUIntScoped*>(set)) {
        scoped32->setScope(first, count);
    } else if (auto* scoped16 = dynamic_cast<zrf::PrimitiveSetIndexedUShortScoped*>(set)) {
        scoped16->setScope(first, count);
    } else {
        ZRF_FAIL_MSG("Invalid drawable config");
    }
}

// Places the ring on the ellipse in which the bisecting plane cuts the tube. The plane is spanned
// by the bend axis, where the radius is unchanged, and the in-plane axis, where it is stretched.
void XQParticleTraceExtruder::ComputeCylinderJointNodes(XQVector const& centre, XQVector up, XQVector dirIn,
                                                        XQVector dirOut, int numNodes, zrf::Vec3f* vertices,
                                                        zrf::Vec3f* normals, bool adjust, float const& radius) const
{
    if (numNodes <= 0) {
        return;
    }
    // The bisector of the joint: of unit directions, whatever the segment lengths.
    dirIn.Normalize();
    dirOut.Normalize();
    XQVector bisector = dirIn + dirOut;
    // Opposite directions cancel where the trace turns straight back, so a fixed axis keeps the
    // ring defined.
    if (!bisector.Normalize()) {
        bisector.Set(0.0, 0.0, 1.0);
    }
    if (adjust) {
        // An up vector parallel to the bisector would project to nothing; the x axis replaces it,
        // or the y axis when the bisector itself runs along x.
        if (XQVectorsParallell(up, bisector)) {
            up = XQVectorsParallell(bisector, XQVector(1.0, 0.0, 0.0)) ? XQVector(0.0, 1.0, 0.0)
                                                                       : XQVector(1.0, 0.0, 0.0);
        }
        XQPlane plane;
        plane.SetFromPointAndNormal(centre, bisector);
        XQVector projected;
        if (plane.ProjectVector(up, &projected)) {
            up = projected;
        }
    }

    XQVector bend = dirIn.Cross(dirOut);
    // A straight joint has no bend axis. Its ring is a circle, so up can serve as the axis.
    if (bend.IsZero(true)) {
        bend = up;
    }
    bend.Normalize();
    const XQVector inPlane = bend.Cross(bisector);

    const double angle = XQVectorGetAngle(dirIn, dirOut, false);
    // A bend of 60 degrees gives cos 30 = 0.866, so radius 1 becomes 1.155 along the bend. Sharper
    // bends keep this limit; at 120 degrees the ring would otherwise reach 2 and form a spike.
    const double stretch = angle > 1.0471975803375244 ? 0.8660254 : std::cos(0.5 * angle);
    const double r = radius;
    const double rAlong = r / stretch;

    double start = XQVectorGetAngle(up, inPlane, false);
    const XQVector firstOffset = bend * (r * std::sin(start)) + inPlane * (rAlong * std::cos(start));
    // The angle between two vectors does not tell the side, so the first node is tried out and the
    // angle negated when that node points away from up.
    if (XQVectorGetAngle(firstOffset, up, false) > 0.1) {
        start = -start;
    }
    // The angles start + j * step, turned by the step's rotation from one node to the next.
    const double step = 6.2831854820251465 / numNodes;
    const double cosStep = std::cos(step);
    const double sinStep = std::sin(step);
    double c = std::cos(start);
    double s = std::sin(start);
    for (int j = 0; j < numNodes; ++j) {
        if (j > 0) {
            // The angle sum formulas advance the node, so sine and cosine of the step are computed
            // once per ring.
            const double turned = c * cosStep - s * sinStep;
            s = s * cosStep + c * sinStep;
            c = turned;
        }
        vertices[j] = traceToVec3f(centre + inPlane * (rAlong * c) + bend * (r * s));
        // The radii are swapped against the position because the normal of an ellipse is not its
        // radius direction; with equal radii the two agree.
        XQVector normal = bend * (rAlong * s) + inPlane * (r * c);
        normal.Normalize();
        normals[j] = traceToVec3f(normal);
    }
}

// Spans the band's cross-section by up and the side vector perpendicular to both up and the
// bisector. Up is used at the length given, so callers pass a unit vector, as the building loop
// does. Width 2 and thickness 0.5 put the corners one unit along up and a quarter unit along side
// from the centre.
void XQParticleTraceExtruder::ComputeRibbonJointNodes(XQVector const& centre, XQVector up, XQVector dirIn,
                                                      XQVector dirOut, zrf::Vec3f* vertices, zrf::Vec3f* normals,
                                                      float width, float thickness) const
{
    dirIn.Normalize();
    dirOut.Normalize();
    XQVector bisector = dirIn + dirOut;
    bisector.Normalize();
    XQVector side = bisector.Cross(up);
    side.Normalize();
    const XQVector h = up * (0.5 * width);
    const XQVector e = side * (0.5 * thickness);
    const XQVector positions[8] = {centre + h + e, centre - h + e, centre - h + e, centre - h - e,
                                   centre - h - e, centre + h - e, centre + h - e, centre + h + e};
    // Each corner position occurs twice, once with the normal of either face meeting there, which
    // keeps the edges sharp. The pairs follow the face order that the index loop expects.
    const XQVector faceNormals[8] = {side, side, -up, -up, -side, -side, up, up};
    for (int k = 0; k < 8; ++k) {
        vertices[k] = traceToVec3f(positions[k]);
        normals[k] = traceToVec3f(faceNormals[k]);
    }
}
