/*
 * Advances a particle through an unstructured mesh one element at a time, following the velocity
 * interpolated from nearby nodes. A step picks the element to enter, finds the face where a
 * straight ray leaves it, derives the travel time, samples the mapped scalar there and then hands
 * the particle to the element across that face. The position in the mesh travels from step to step
 * as an element index plus a face index in the status, with face -1 meaning the particle is not
 * tied to a face. The methods are const and keep their working data in local buffers, so a step
 * depends only on its arguments and the two interpolation settings.
 */
#include "LibUnstructGrid/Derived/XQBasicParticle.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticlePartParams.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// Room for the corners of one face (faces have at most 255 corners).
constexpr int XQ_PARTICLE_FACE_CAPACITY = 256;
} // namespace

XQBasicParticle::~XQBasicParticle() = default;

// Adds nothing to the part parameters, so it reports success without reading its arguments.
bool XQBasicParticle::UpdateAdditionalPartParams(XQParticleComputeStatus const&, XQParticlePartParams*) const
{
    return true;
}

// The caller owns the returned object. A derived class has to override this, since the copy made
// here is a plain XQBasicParticle.
XQParticleTraceMethod* XQBasicParticle::Clone() const
{
    return new XQBasicParticle(*this);
}

void XQBasicParticle::Copy(XQParticleTraceMethod const* other)
{
    // The cast yields null for a null pointer or an unrelated method, and the settings then stay
    // as they are.
    if (auto const* basic = dynamic_cast<XQBasicParticle const*>(other))
    {
        m_interpolationMode = basic->m_interpolationMode;
        m_useFaceNodes = basic->m_useFaceNodes;
    }
}

bool XQBasicParticle::Compare(XQParticleTraceMethod const* other) const
{
    if (!XQParticleTraceMethod::Compare(other))
        return false;
    auto const* basic = dynamic_cast<XQBasicParticle const*>(other);
    return basic && basic->m_interpolationMode == m_interpolationMode && basic->m_useFaceNodes == m_useFaceNodes;
}

XQVector XQBasicParticle::ComputeOrientation(XQParticlePartParams const&, XQParticleComputeStatus const&) const
{
    return XQVector(DBL_MAX, DBL_MAX, DBL_MAX);
}

// Samples at the status position, using the same node selection as ComputePoint, so a particle on
// a face is weighted from that face's corners when face nodes are on.
double XQBasicParticle::ComputeMapScalar(XQParticlePartParams const& params, XQParticleComputeStatus const& status) const
{
    int nodes[MAX_NODES];
    int count = 0;
    // Without node values (a mapped result the part does not hold) the value is undefined, as at every later
    // point of the trace, never the interpolation's starting zero.
    if (!params.IsValid() || !params.m_nodeMapScalars || !GetElementOrSurfaceVerts(params, status, nodes, &count) ||
        count < 1)
        return DBL_MAX;
    double value = 0.0;
    Interpolate(params, nodes, count, status.m_position, params.m_nodeMapScalars, &value, nullptr, nullptr);
    return value;
}

XQVector XQBasicParticle::ComputeMapVector(XQParticlePartParams const& params, XQParticleComputeStatus const& status) const
{
    int nodes[MAX_NODES];
    int count = 0;
    // A missing element gives success with a count of 0, so both the return value and the count
    // have to be tested.
    if (!params.IsValid() || !GetElementOrSurfaceVerts(params, status, nodes, &count) || count < 1)
        return XQVector(DBL_MAX, DBL_MAX, DBL_MAX);
    XQVector value;
    Interpolate(params, nodes, count, status.m_position, nullptr, nullptr, params.m_nodeMapVectors, &value);
    return value;
}

// Takes one step: velocity at the current position, ray to the exit face, time, mapped value, then
// the change of element. The result tells whether the step could be evaluated, while next's status
// tells what became of the particle. A stopped particle, or one without an exit face, can
// therefore still return true.
bool XQBasicParticle::ComputePoint(XQParticlePartParams const& params, bool backward,
                                   XQParticleComputeStatus const& current, XQParticleComputeStatus* next,
                                   XQVector* velocity) const
{
    *next = current;
    // The face is cleared so that a step finding no exit does not carry the old face along; the
    // node lookup for next then uses the whole element.
    next->m_faceIndex = -1;
    if (!params.IsValid())
        return false;

    int nodes[MAX_NODES];
    int count = 0;
    if (!GetElementOrSurfaceVerts(params, current, nodes, &count) || count < 1)
        return false;
    XQVector v;
    Interpolate(params, nodes, count, current.m_position, nullptr, nullptr, params.m_nodeVelocities, &v);
    double speed = v.Length();
    // Undefined node velocities (or an overflowing length) stop the particle like a zero velocity, so that
    // no undefined position enters the trace.
    if (!std::isfinite(speed) || v.IsUndefined())
    {
        v = XQVector();
        speed = 0.0;
    }
    if (velocity)
        *velocity = v;
    // Leaving here keeps a zero velocity away from the division by speed. The particle stays at
    // its current position and time.
    if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0)
    {
        next->m_status = XQPARTICLE_STOPPED;
        return true;
    }

    XQVector direction = v / speed;
    // Only the ray is reversed; the velocity handed to the caller keeps its interpolated sign.
    if (backward)
        direction = -direction;
    ComputeNewPosition(params, direction, current, next);
    // The velocity is taken as constant over the step. A distance of 3 at speed 2 gives 1.5, so a
    // current time of 10 becomes 11.5 forward or 8.5 backward.
    const double elapsed = (next->m_position - current.m_position).Length() / speed;
    next->m_time = backward ? current.m_time - elapsed : current.m_time + elapsed;

    if (!GetElementOrSurfaceVerts(params, *next, nodes, &count) || count < 1)
        return false;
    // This must run before FindNeighbourElement, because a particle leaving the part gets element
    // -1 there and would have no nodes left to interpolate from.
    if (next->m_mapScalarID.GetResultID() >= 0)
    {
        // A part that does not hold the mapped result gives undefined values, not the last part's value.
        if (params.m_nodeMapScalars)
            Interpolate(params, nodes, count, next->m_position, params.m_nodeMapScalars, &next->m_mapScalarValue,
                        nullptr, nullptr);
        else
            next->m_mapScalarValue = DBL_MAX;
    }
    if (next->m_status != XQPARTICLE_IN_PART || next->m_faceIndex == -1)
        return true;
    FindNeighbourElement(params, next);
    return true;
}

bool XQBasicParticle::StartElement(XQParticlePartParams const& params, XQVector const& direction,
                                   XQParticleComputeStatus const& current, int* element, int* face) const
{
    *element = current.m_elementIndex;
    *face = current.m_faceIndex;
    // A particle without a face keeps its element index unchecked; ComputeElementIntersection
    // rejects an index outside the mesh.
    if (*face >= 0)
    {
        UpdateBouncingParticle(params, current, direction, element, face);
        if (*element < 0 || *face < 0)
            return false;
    }
    return true;
}

void XQBasicParticle::ComputeNewPosition(XQParticlePartParams const& params, XQVector const& direction,
                                         XQParticleComputeStatus const& current, XQParticleComputeStatus* next) const
{
    // Set up front so that both ways of failing, no element to start in and no exit face, leave
    // this status behind. ExitElement overwrites it only on success.
    next->m_status = XQPARTICLE_NO_POSITION;
    int element = -1;
    int face = -1;
    if (!StartElement(params, direction, current, &element, &face))
        return;
    ExitElement(params, direction, current.m_position, element, face, next);
}

void XQBasicParticle::ExitElement(XQParticlePartParams const& params, XQVector const& direction, XQVector position,
                                  int element, int face, XQParticleComputeStatus* next) const
{
    // The face goes in as the one to skip and comes back as the exit face. The position is a
    // by-value copy, so it can be overwritten by the exit point without touching the caller's
    // status.
    ComputeElementIntersection(params, element, direction, &position, &face);
    if (face < 0)
        return;
    next->m_position = position;
    next->m_elementIndex = element;
    next->m_faceIndex = face;
    next->m_status = XQPARTICLE_IN_PART;
}

// Returns false only for an element too large for the buffer. An index outside the mesh or an
// absent mesh counts as an empty list, with true and count 0.
bool XQBasicParticle::GetElementVerts(XQParticlePartParams const& params, int element, int* nodes, int* count) const
{
    *count = 0;
    XQDataFEMElements const* elements = params.m_elements;
    if (!elements || element < 0 || element >= elements->GetNumElements())
        return true;
    const int n = elements->GetNumElementNodes(element);
    if (n > MAX_NODES)
        return false;
    if (n > 0)
        std::memcpy(nodes, elements->GetElementNodes(element), sizeof(int) * static_cast<size_t>(n));
    *count = n;
    return true;
}

// The nodes buffer must have room for XQ_PARTICLE_FACE_CAPACITY indices, which the MAX_NODES
// buffers of the stepping code also satisfy.
void XQBasicParticle::GetSurfaceVerts(XQParticlePartParams const& params, int element, int face, int* nodes,
                                      int* count) const
{
    *count = 0;
    XQDataFEMElements const* elements = params.m_elements;
    // The range test on face has to come before the narrowing to unsigned char below, where a
    // value such as 256 would wrap to 0 and select a wrong face.
    if (!elements || element < 0 || element >= elements->GetNumElements() || face < 0 || face >= XQFEM_NO_FACE ||
        elements->GetNumElementNodes(element) < 1)
        return;
    if (!elements->GetElementSurface(element, static_cast<unsigned char>(face), nodes, XQ_PARTICLE_FACE_CAPACITY,
                                     count, true))
        *count = 0;
}

bool XQBasicParticle::GetElementOrSurfaceVerts(XQParticlePartParams const& params, XQParticleComputeStatus const& status,
                                               int* nodes, int* count) const
{
    // There is no fallback to the element's nodes if the face yields no corners; the caller sees a
    // count of 0.
    if (status.m_faceIndex >= 0 && m_useFaceNodes)
    {
        GetSurfaceVerts(params, status.m_elementIndex, status.m_faceIndex, nodes, count);
        return true;
    }
    return GetElementVerts(params, status.m_elementIndex, nodes, count);
}

// Element and face are replaced together, because a face index only has meaning within its own
// element. The position is untouched. The mesh pointer must be set, which ComputePoint ensures by
// first reading a non-empty node list from it.
void XQBasicParticle::FindNeighbourElement(XQParticlePartParams const& params, XQParticleComputeStatus* status) const
{
    status->m_status = XQPARTICLE_NO_POSITION;
    int neighbour = -1;
    int neighbourFace = -1;
    if (!params.m_elements->GetNeighbour(status->m_elementIndex, status->m_faceIndex, &neighbour, &neighbourFace) ||
        neighbour < 0)
    {
        neighbour = -1;
        neighbourFace = -1;
    }
    status->m_elementIndex = neighbour;
    status->m_faceIndex = neighbourFace;
    status->m_status = neighbour < 0 ? XQPARTICLE_LEFT_PART : XQPARTICLE_IN_PART;
}

// Works in two passes: first a strict search for a face hit ahead of the particle, then a tolerant
// one for rays through an edge and particles lying on a face's plane.
void XQBasicParticle::ComputeElementIntersection(XQParticlePartParams const& params, int element,
                                                 XQVector const& direction, XQVector* position, int* face) const
{
    const int incoming = *face;
    *face = -1;
    XQDataFEMElements const* elements = params.m_elements;
    if (!elements || element < 0 || element >= elements->GetNumElements())
        return;
    const int numFaces = elements->GetNumElementSurfaces(element);
    // Two faces or fewer cannot enclose a volume, so there is no exit to look for.
    if (numFaces <= 2)
        return;
    XQVector const* positions = params.m_nodePositions;
    XQVector const origin = *position;
    int corners[XQ_PARTICLE_FACE_CAPACITY];
    int count = 0;

    for (int i = 0; i < numFaces; ++i)
    {
        // The particle lies on the incoming face, so testing it could send the particle straight
        // back out. With an incoming value of -1 no face is skipped.
        if (i == incoming)
            continue;
        GetSurfaceVerts(params, element, i, corners, &count);
        if (count <= 2)
            continue;
        XQVector hit;
        double t = 0.0;
        // The first face hit in index order wins, without comparing distances. Requiring a
        // positive t drops faces behind the particle.
        if (XQRayIndexedPolygonIntersect(positions, corners, count, origin, direction, &hit, &t) && t > 0.0)
        {
            *face = i;
            *position = hit;
            return;
        }
    }

    // Nothing hit inside a face: the ray leaves through a face's edge, or the particle sits on a face's
    // plane and leaves through the face that faces the direction most.
    double bestScore = -DBL_MAX;
    int bestFace = -1;
    for (int i = 0; i < numFaces; ++i)
    {
        if (i == incoming)
            continue;
        GetSurfaceVerts(params, element, i, corners, &count);
        if (count <= 2)
            continue;
        XQVector normal;
        XQComputePolygonNormal(corners, count, positions, &normal);
        XQVector hit;
        double t = 0.0;
        // No usable intersection with this face's plane, so neither the edge test nor the score
        // applies.
        if (!XQPlaneRayIntersect(normal, positions[corners[0]], origin, direction, &hit, &t))
            continue;
        if (t > 0.0)
        {
            for (int j = 0; j < count; ++j)
            {
                // The modulo closes the polygon: with 4 corners, j = 3 pairs corner 3 with corner
                // 0.
                if (XQPointOnLineSegment(positions[corners[j]], positions[corners[(j + 1) % count]], hit))
                {
                    *face = i;
                    *position = hit;
                    return;
                }
            }
        }
        // The particle is already on this face's plane. Such a face is only remembered, because a
        // later face may still be hit on an edge, which returns at once.
        if (XQFeqZero(t))
        {
            const double score = normal.Dot(direction);
            // Starting from the lowest double lets even a face with a negative score be chosen. Of
            // scores 0.8 and -0.3 the face with 0.8 wins. The position is not changed in this
            // case, so the step has zero length and only moves the particle to the next element.
            if (score > bestScore)
            {
                bestScore = score;
                bestFace = i;
            }
        }
    }
    *face = bestFace;
}

// Decides by where the particle sits on its face: at a corner, on an edge or inside. Corner and
// edge positions can be shared by many elements, so they need a search, while an inside position
// has only the two elements on either side. The outputs start at -1 and stay so on each early
// failure.
void XQBasicParticle::UpdateBouncingParticle(XQParticlePartParams const& params, XQParticleComputeStatus const& status,
                                             XQVector const& direction, int* element, int* face) const
{
    *element = -1;
    *face = -1;
    int corners[XQ_PARTICLE_FACE_CAPACITY];
    int count = 0;
    GetSurfaceVerts(params, status.m_elementIndex, status.m_faceIndex, corners, &count);
    if (count <= 2)
        return;
    XQDataFEMElements const* elements = params.m_elements;
    XQVector const* positions = params.m_nodePositions;
    XQVector const& position = status.m_position;

    int vertex = -1;
    int edgeStart = -1;
    int edgeEnd = -1;
    // Corners are tested before edges because a corner also lies on the edges that meet there. A
    // match ends this loop and keeps the edge loop from running.
    for (int j = 0; j < count && vertex < 0; ++j)
    {
        if (XQVectorsEqual(positions[corners[j]], position))
            vertex = corners[j];
    }
    for (int j = 0; j < count && vertex < 0 && edgeStart < 0; ++j)
    {
        const int a = corners[j];
        const int b = corners[(j + 1) % count];
        if (XQPointOnLineSegment(positions[a], positions[b], position))
        {
            edgeStart = a;
            edgeEnd = b;
        }
    }
    if (vertex < 0 && edgeStart < 0)
    {
        // Inside the face: out through it into the neighbour, or back into the own element.
        XQVector normal;
        XQComputePolygonNormal(corners, count, positions, &normal);
        // The normal is taken as pointing out of the element, so a positive product means the
        // particle is moving out.
        if (normal.Dot(direction) > 0.0)
        {
            // GetNeighbour fills in the neighbour's own index for the shared face, which the exit
            // search then skips as the incoming one.
            if (!elements->GetNeighbour(status.m_elementIndex, status.m_faceIndex, element, face) || *element < 0)
            {
                *element = -1;
                *face = -1;
            }
        }
        else
        {
            *element = status.m_elementIndex;
            *face = status.m_faceIndex;
        }
        return;
    }

    // From here on the corner or edge is held as node indices, so the corners buffer can be reused
    // for other elements' faces.
    XQIntArray candidates;
    if (vertex >= 0)
        elements->GetElementsFromNode(vertex, &candidates);
    else
        elements->GetElementsFromEdge(edgeStart, edgeEnd, &candidates);
    int chosen = -1;
    double bestScore = 0.0;
    for (int c = 0; c < candidates.GetNumItems(); ++c)
    {
        XQVector centre;
        GetElementBox(params, candidates[c], &centre, nullptr);
        // Signed distance from the particle to the box centre along the direction. With direction
        // (1,0,0), a centre offset of (2,0,0) scores 2 and one of (-1,0,0) scores -1.
        const double score = (centre - position).Dot(direction);
        // The first candidate is taken whatever its score, so one is chosen even if all centres
        // lie behind. On a tie the earlier one stays.
        if (chosen < 0 || score > bestScore)
        {
            chosen = candidates[c];
            bestScore = score;
        }
    }
    if (chosen < 0)
        return;

    // Picks the face of the chosen element that will count as the incoming one. It must contain
    // the corner or edge the particle lies on.
    int picked = -1;
    const int numFaces = elements->GetNumElementSurfaces(chosen);
    for (int k = 0; k < numFaces; ++k)
    {
        GetSurfaceVerts(params, chosen, k, corners, &count);
        if (count < 1)
            continue;
        if (vertex >= 0)
        {
            bool contains = false;
            for (int j = 0; j < count && !contains; ++j)
                contains = corners[j] == vertex;
            // The first face containing the vertex is kept until one that starts with it replaces
            // it. For vertex 7, a face (3,7,9) is taken first and a later (7,8,9) takes over.
            if (contains && (picked < 0 || corners[0] == vertex))
                picked = k;
            continue;
        }
        bool consecutive = false;
        for (int j = 0; j < count && !consecutive; ++j)
        {
            const int a = corners[j];
            const int b = corners[(j + 1) % count];
            // Both directions are compared, since the face may list the edge's nodes in the
            // opposite order.
            consecutive = (a == edgeStart && b == edgeEnd) || (a == edgeEnd && b == edgeStart);
        }
        const bool leading = count >= 2 && ((corners[0] == edgeStart && corners[1] == edgeEnd) ||
                                            (corners[0] == edgeEnd && corners[1] == edgeStart));
        // As with a vertex, any face with the edge will do at first, but one whose first two
        // corners form the edge takes precedence.
        if (consecutive && (picked < 0 || leading))
            picked = k;
    }
    if (picked >= 0)
    {
        *element = chosen;
        *face = picked;
    }
}

// The element index must be valid, as it is not checked here. Either output may be null when the
// caller does not need it.
void XQBasicParticle::GetElementBox(XQParticlePartParams const& params, int element, XQVector* centre, double* extent)
{
    XQDataFEMElements const* elements = params.m_elements;
    int const* nodes = elements->GetElementNodes(element);
    const int count = elements->GetNumElementNodes(element);
    // The box starts inverted so that the first node sets both limits. Nodes at x = 1 and x = 5
    // give a centre x of 3 and an x extent of 4.
    XQVector low(DBL_MAX, DBL_MAX, DBL_MAX);
    XQVector high(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (int i = 0; i < count; ++i)
    {
        XQVector const& p = params.m_nodePositions[nodes[i]];
        for (int k = 0; k < 3; ++k)
        {
            low[k] = std::fmin(low[k], p[k]);
            high[k] = std::fmax(high[k], p[k]);
        }
    }
    // Without nodes the limits would still be inverted, so the box collapses to a zero vector
    // instead.
    if (count < 1)
        low = high = XQVector();
    if (centre)
        *centre = (low + high) * 0.5;
    if (extent)
        *extent = std::fmax(high.x - low.x, std::fmax(high.y - low.y, high.z - low.z));
}

// Velocities and mapped values all pass through here, so they share the same interpolation mode. A
// source without a matching output is passed on as null.
void XQBasicParticle::Interpolate(XQParticlePartParams const& params, int const* nodes, int count,
                                  XQVector const& position, double const* scalars, double* scalar,
                                  XQVector const* vectors, XQVector* vector) const
{
    XQShepard3D(params.m_nodePositions, nodes, count, scalar ? scalars : nullptr, vector ? vectors : nullptr,
                m_interpolationMode, &position, scalar, vector);
}
