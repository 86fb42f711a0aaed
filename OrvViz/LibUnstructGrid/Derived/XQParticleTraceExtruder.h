#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"

#include <vector>

namespace zrf {
class DrawableGeo;
class ScalarMapper;
} // namespace zrf

// Extrudes one particle trace into a tube (cylinder) or a flat band (ribbon) for drawing, and narrows the
// drawn part of the mesh to a range of trace points so that a trace can grow over time without rebuilding.
//
// Every trace point that gets a ring adds N consecutive vertices (12 for a cylinder, 8 for a ribbon);
// consecutive rings are joined by triangles emitted at the later ring's point. Coincident consecutive
// points get no ring. An extruder extrudes once.
class XQParticleTraceExtruder : public zrf::Object
{
public:
    // Holds a reference to the trace (asserted non-null).
    explicit XQParticleTraceExtruder(XQParticleTraceData* traceData);
    ~XQParticleTraceExtruder() override;
    XQParticleTraceExtruder(XQParticleTraceExtruder const&) = delete;
    XQParticleTraceExtruder& operator=(XQParticleTraceExtruder const&) = delete;

    // A tube of the radius, textured by the trace's mapped scalar when a mapper is given.
    bool MakeCylinderExtrusion(float radius, zrf::ScalarMapper const* mapper);
    // A band of the width (along the carried up vector or the orientation) and thickness.
    bool MakeRibbonExtrusion(float width, float thickness, zrf::ScalarMapper const* mapper);
    // Builds the vertex, normal, index and texture-coordinate arrays. A trace of fewer than two points gives
    // no mesh. False, nothing changed, when the extruder has extruded before.
    bool InternalCreateExtrusion(bool cylinder, float radius, float width, float thickness,
                                 XQParticleTraceData const& trace, zrf::ScalarMapper const* mapper);

    // A drawable sharing the extruder's arrays, with one scoped triangle set over all indices; empty
    // without indices.
    zrf::ref<zrf::DrawableGeo> CreateDrawableGeo();
    // Draws only the triangles emitted at the points startPoint to endPoint (those joining the ring of
    // point startPoint - 1 to that of startPoint, and so on); nothing when none was emitted there.
    void UpdateDrawableGeo(unsigned int startPoint, unsigned int endPoint, zrf::DrawableGeo* geo);

    // One ring of numNodes vertices of a tube around centre, in the plane bisecting the joint of dirIn and
    // dirOut and stretched along the bend so that the tube keeps its thickness. With adjust, up is first
    // projected into the ring's plane; the first vertex lies towards up.
    void ComputeCylinderJointNodes(XQVector const& centre, XQVector up, XQVector dirIn, XQVector dirOut, int numNodes,
                                   zrf::Vec3f* vertices, zrf::Vec3f* normals, bool adjust, float const& radius) const;
    // The eight vertices of one ribbon cross-section, two per face of the band with flat normals.
    void ComputeRibbonJointNodes(XQVector const& centre, XQVector up, XQVector dirIn, XQVector dirOut,
                                 zrf::Vec3f* vertices, zrf::Vec3f* normals, float width, float thickness) const;

    zrf::Array<zrf::Vec3f> const* vertices() const { return m_vertices.p(); }
    zrf::Array<zrf::Vec3f> const* normals() const { return m_normals.p(); }
    zrf::Array<zrf::Vec2f> const* textureCoords() const { return m_textureCoords.p(); }
    zrf::Array<unsigned int> const* triangleIndices() const { return m_triIndices.p(); }
    // Per trace point: first index emitted at it, and the last index emitted up to it (wrapping below 0).
    std::vector<unsigned int> const& tracePointStartConnectIndices() const { return m_tracePointStartConnectIdx; }
    std::vector<unsigned int> const& tracePointEndConnectIndices() const { return m_tracePointEndConnectIdx; }

private:
    zrf::ref<XQParticleTraceData> m_pTraceData;
    zrf::ref<zrf::Array<zrf::Vec3f>> m_vertices;
    zrf::ref<zrf::Array<zrf::Vec3f>> m_normals;
    zrf::ref<zrf::Array<zrf::Vec2f>> m_textureCoords;
    zrf::ref<zrf::Array<unsigned int>> m_triIndices;
    std::vector<unsigned int> m_tracePointStartConnectIdx;
    std::vector<unsigned int> m_tracePointEndConnectIdx;
};
