/*
 * Selects points, point sets, segments, polygons, elements and boxes by counting the planes that
 * accept them. The Evaluate overloads share CountMatches and differ only in the test applied per
 * plane. Polygons and elements must first pass as a point set and then have an edge accepted by
 * EvaluateLine, and boxes fall back on their faces as polygons. EvaluateSphere stands apart and
 * looks only at signed distances. SetupFromViewSpec fills the set with a view frustum whose inside
 * is the positive side of its planes.
 */
#include "LibUnstructGrid/Derived/XQPartitionerPlanes.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQFloatRect.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include <cmath>

XQPartitioner::~XQPartitioner() = default;

XQPartitionerPlanes::~XQPartitionerPlanes() = default;

int XQPartitionerPlanes::AddPlane(XQPartitionPlane const& plane)
{
    return m_planes.Add(plane);
}

void XQPartitionerPlanes::DeletePlane(int index)
{
    m_planes.RemoveAt(index);
}

bool XQPartitionerPlanes::DeletePlaneByID(int id)
{
    const int index = GetPlaneIndex(id);
    if (index < 0)
        return false;
    m_planes.RemoveAt(index);
    return true;
}

void XQPartitionerPlanes::ClearPlanes()
{
    m_planes.RemoveAll();
}

XQPartitionPlane* XQPartitionerPlanes::GetPlaneByID(int id)
{
    const int index = GetPlaneIndex(id);
    // Points into the array itself, so it should not be kept while planes are added or removed.
    return index < 0 ? nullptr : &m_planes[index];
}

XQPartitionPlane const* XQPartitionerPlanes::GetPlaneID(int id) const
{
    const int index = GetPlaneIndex(id);
    return index < 0 ? nullptr : &m_planes[index];
}

// Linear search in which the first match wins. The frustum planes all have ID -1, so looking up -1
// finds at most one of them.
int XQPartitionerPlanes::GetPlaneIndex(int id) const
{
    for (int i = 0; i < m_planes.GetSize(); ++i)
    {
        if (m_planes[i].GetID() == id)
            return i;
    }
    return -1;
}

XQPartitioner* XQPartitionerPlanes::Clone() const
{
    return new XQPartitionerPlanes(*this);
}

void XQPartitionerPlanes::Transform(XQMatrix4 const& matrix)
{
    for (int i = 0; i < m_planes.GetSize(); ++i)
        m_planes[i].Transform(matrix);
}

void XQPartitionerPlanes::Expand(float distance)
{
    for (int i = 0; i < m_planes.GetSize(); ++i)
    {
        XQVector normal;
        m_planes[i].GetPlane().GetNormal(&normal);
        XQMatrix4 shift;
        // For the plane z = 0 and distance 2 the shift is (0, 0, -2), so points down to z = -2
        // come to the front. A negative distance shrinks the region.
        shift.Translate(normal * -static_cast<double>(distance));
        m_planes[i].Transform(shift);
    }
}

bool XQPartitionerPlanes::SetupFromViewSpec(XQFloatRect const& rect, float near, float far, XQMatrix4 matrix)
{
    if (near == 0.0f)
        return false;
    // A singular view matrix has no eye-to-world transformation; refuse before adding anything.
    if (!matrix.Invert())
        return false;

    const double n = near;
    const double f = far;
    // Near corners are carried along rays from the eye at the origin: with near 1 and far 10,
    // (0.5, 0.5, -1) becomes (5, 5, -10).
    const double scale = f / n;
    auto nearCorner = [n](double x, double y) { return XQVector(x, y, -n); };
    auto farCorner = [f, scale](double x, double y) { return XQVector(x * scale, y * scale, -f); };
    const double x0 = rect.x1;
    const double y0 = rect.y1;
    const double x1 = rect.x2;
    const double y1 = rect.y2;

    // The corner order matters. With an ascending rectangle and 0 < near < far, (second - first) x
    // (third - first) points into the frustum, for the near plane along -z. Swapping two corners
    // would flip that plane, and its FRONT mask would then select the outside.
    XQVector const corners[6][3] = {
        {nearCorner(x0, y0), farCorner(x0, y0), farCorner(x0, y1)},  // x0 side
        {nearCorner(x1, y1), farCorner(x1, y1), farCorner(x1, y0)},  // x1 side
        {nearCorner(x1, y1), nearCorner(x0, y1), farCorner(x0, y1)}, // y1 side
        {nearCorner(x0, y0), nearCorner(x1, y0), farCorner(x1, y0)}, // y0 side
        {nearCorner(x1, y0), nearCorner(x0, y0), nearCorner(x0, y1)}, // near plane
        {farCorner(x1, y1), farCorner(x0, y1), farCorner(x0, y0)},   // far plane
    };
    for (auto const& c : corners)
    {
        XQPlane plane;
        plane.SetFromPoints(c[0], c[1], c[2]);
        XQPartitionPlane partitionPlane;
        partitionPlane.SetPlane(plane);
        partitionPlane.SetPositionMask(XQPartitionPlane::FRONT);
        partitionPlane.SetRequireMatch(true);
        AddPlane(partitionPlane);
    }
    // Acts on the whole set, so planes added earlier are transformed too, and they also count
    // towards the six matches.
    Transform(matrix);
    m_minNumMatches = 6;
    return true;
}

int XQPartitionerPlanes::GetThreshold() const
{
    return m_minNumMatches < 0 ? m_planes.GetSize() : m_minNumMatches;
}

// Order matters because counting stops at the threshold. With a minimum of 1, an accepting plane
// followed by a required plane that misses gives true; in the reverse order the required plane
// rejects first. With a minimum of 0 the first plane decides, and passes unless it is required and
// misses.
template <class Match>
bool XQPartitionerPlanes::CountMatches(Match match) const
{
    const int threshold = GetThreshold();
    int matches = 0;
    for (int i = 0; i < m_planes.GetSize(); ++i)
    {
        XQPartitionPlane const& plane = m_planes[i];
        if (match(plane))
            ++matches;
        else if (plane.GetRequireMatch())
            return false;
        if (matches >= threshold)
            return true;
    }
    return false;
}

bool XQPartitionerPlanes::Evaluate(XQVector const& point) const
{
    return CountMatches([&point](XQPartitionPlane const& plane) { return plane.Evaluate(point); });
}

bool XQPartitionerPlanes::Evaluate(XQVectorArray const& points) const
{
    return CountMatches([&points](XQPartitionPlane const& plane) { return plane.Evaluate(points); });
}

bool XQPartitionerPlanes::Evaluate(XQVectorArray const& points, int const* indices, int count) const
{
    return CountMatches(
        [&points, indices, count](XQPartitionPlane const& plane) { return plane.Evaluate(points, indices, count); });
}

bool XQPartitionerPlanes::EvaluateLine(XQVector const& p, XQVector const& q) const
{
    if (Evaluate(p) && Evaluate(q))
        return true;
    const int threshold = GetThreshold();
    const int numPlanes = m_planes.GetSize();
    const XQVector pq = q - p;
    for (int i = 0; i < numPlanes; ++i)
    {
        XQPlane const& plane = m_planes[i].GetPlane();
        const double denominator = plane.a * pq.x + plane.b * pq.y + plane.c * pq.z;
        // The segment runs parallel to the plane or has zero length, so there is no single
        // crossing to test.
        if (denominator == 0.0)
            continue;
        // Both terms use the unnormalised coefficients, so the normal's length cancels. For z = 0,
        // p.z = -1 and q.z = 3 this gives 1 / 4, which is the crossing at z = 0.
        const double t = -plane.GetDistanceSignOnly(p) / denominator;
        if (!(t >= 0.0 && t <= 1.0))
            continue;
        const XQVector crossing = p + pq * t;
        int matches = 0;
        bool rejected = false;
        for (int j = 0; j < numPlanes && !rejected; ++j)
        {
            // The crossing lies on plane i only up to rounding, and a mask without ON would refuse
            // it even when exact, so that plane counts without a test. Unlike CountMatches, this
            // loop does not stop at the threshold, so a required plane anywhere in the set can
            // still reject.
            if (j == i || m_planes[j].Evaluate(crossing))
                ++matches;
            else if (m_planes[j].GetRequireMatch())
                rejected = true;
        }
        if (!rejected && matches >= threshold)
            return true;
    }
    return false;
}

bool XQPartitionerPlanes::EvaluatePolygon(XQVectorArray const& points, int const* indices, int count) const
{
    // A cheap first filter. With FRONT and ON in the masks, a polygon can straddle every plane and
    // still lie outside near a corner of the region; the edge tests below sort that out.
    if (!Evaluate(points, indices, count) || count < 1)
        return false;
    XQVector const* p = points.GetData();
    for (int i = 0; i < count; ++i)
    {
        // The modulo closes the outline: with 4 corners, edge 3 runs from corner 3 to corner 0. A
        // single corner gives a zero-length segment, which only the point test can accept.
        if (EvaluateLine(p[indices[i]], p[indices[(i + 1) % count]]))
            return true;
    }
    return false;
}

bool XQPartitionerPlanes::EvaluateElement(XQDataFEMElements const* elements, int element,
                                          XQVectorArray const& nodePositions) const
{
    int const* nodes = elements->GetElementNodes(element);
    if (!Evaluate(nodePositions, nodes, elements->GetNumElementNodes(element)))
        return false;
    XQVector const* p = nodePositions.GetData();
    const int numEdges = elements->GetNumElementEdges(element);
    for (int k = 0; k < numEdges; ++k)
    {
        unsigned char first = 0;
        unsigned char second = 0;
        // The edge ends are positions within the element's node list, so they pass through nodes
        // to reach the coordinates. An element that reports no edge is never selected.
        if (elements->GetElementEdge(element, static_cast<unsigned char>(k), &first, &second) &&
            EvaluateLine(p[nodes[first]], p[nodes[second]]))
            return true;
    }
    return false;
}

bool XQPartitionerPlanes::EvaluateSphere(XQVector const& centre, float radius) const
{
    for (int i = 0; i < m_planes.GetSize(); ++i)
    {
        XQPlane const& plane = m_planes[i].GetPlane();
        const double s = plane.GetDistanceSignOnly(centre);
        if (s >= 0.0)
            continue;
        const float lengthSquared = static_cast<float>(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
        const double length = std::sqrt(static_cast<double>(lengthSquared));
        // Dividing by the length turns s into a true distance. For the plane 2z = 0 and a centre
        // at z = -3, s is -6 and the distance 3: radius 2 fails, while radius 3 just touches and
        // passes. A zero normal excludes nothing.
        if (length > 0.0 && radius < std::fabs(s) / length)
            return false;
    }
    return true;
}

bool XQPartitionerPlanes::EvaluateIntersectWith(XQBox const& box) const
{
    XQVector corners[8];
    int faces[24];
    box.GetFaceSet(corners, faces, nullptr);
    XQVectorArray cornerArray;
    cornerArray.SetSharedDataPtr(corners, 8);
    if (Evaluate(cornerArray))
        return true;
    for (int f = 0; f < 6; ++f)
    {
        // Each face takes four consecutive corner indices, so face 2 uses faces[8] to faces[11].
        // With FRONT masks a box cut by a plane fails as a whole, yet is still selected when one
        // face lies entirely inside.
        if (EvaluatePolygon(cornerArray, faces + 4 * f, 4))
            return true;
    }
    return false;
}
