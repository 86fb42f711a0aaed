/*
 * Combines the tests of several planes into one inside or outside answer and clips segments
 * against the result. The point, box and triangle tests share evaluateWith, which walks the planes
 * in their stored order and stops as soon as the answer is settled. evaluateLine builds on the
 * point test for the segment's ends and then looks for crossings with the planes, and
 * evaluateTriangle in turn uses evaluateLine on the triangle's edges.
 */
#include "LibGeometry/zrfPartitioner.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

Partitioner::Partitioner() : m_minNumMatches(0) {}

Partitioner::Partitioner(const Partitioner& other)
    : Object(), m_planes(other.m_planes), m_minNumMatches(other.m_minNumMatches)
{
}

Partitioner& Partitioner::operator=(const Partitioner& other)
{
    if (this != &other) {
        m_planes = other.m_planes;
        m_minNumMatches = other.m_minNumMatches;
    }
    return *this;
}

Partitioner::~Partitioner() {}

void Partitioner::addPlane(const PartitionPlane& partitionPlane)
{
    m_planes.push_back(partitionPlane);
}

void Partitioner::removePlane(size_t index)
{
    ZRF_ASSERT(index < m_planes.size());
    if (index < m_planes.size()) m_planes.erase(m_planes.begin() + static_cast<std::ptrdiff_t>(index));
}

void Partitioner::removeAllPlanes()
{
    m_planes.clear();
}

void Partitioner::transform(const Mat4d& matrix)
{
    for (PartitionPlane& p : m_planes) p.transform(matrix);
}

size_t Partitioner::threshold() const
{
    // Read at each evaluation, so with a minimum of 0 the threshold follows planes being added or
    // removed.
    return m_minNumMatches > 0 ? m_minNumMatches : m_planes.size();
}

template <typename Test>
bool Partitioner::evaluateWith(Test test, bool* onPlaneTested) const
{
    if (m_planes.empty()) return false;
    const size_t needed = threshold();
    size_t numMatches = 0;
    for (const PartitionPlane& p : m_planes) {
        // Set before the test, and only for planes actually reached; planes after an early return
        // do not count.
        if (onPlaneTested && (p.positionMask() & PartitionPlane::ON)) *onPlaneTested = true;
        if (!test(p)) {
            if (p.requireMatch()) return false;
            continue;
        }
        // Plane order matters: with a threshold of 1, a match on plane 0 returns true before a
        // required match on plane 1 is looked at. A threshold above the number of planes is never
        // reached.
        if (++numMatches >= needed) return true;
    }
    return false;
}

bool Partitioner::evaluate(const Vec3d& point) const
{
    return evaluateWith([&point](const PartitionPlane& p) { return p.evaluate(point); }, nullptr);
}

bool Partitioner::evaluate(const BoundingBox& box) const
{
    return evaluateWith([&box](const PartitionPlane& p) { return p.evaluate(box); }, nullptr);
}

bool Partitioner::evaluateTriangle(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3) const
{
    bool onPlaneTested = false;
    const bool inside = evaluateWith(
        [&](const PartitionPlane& p) { return p.evaluateTriangle(p1, p2, p3); }, &onPlaneTested);
    if (!inside) return false;
    if (!onPlaneTested) return true;

    // A triangle that only touches planes accepting ON must still have an edge in the region.
    return evaluateLine(p1, p2, nullptr, nullptr) || evaluateLine(p2, p3, nullptr, nullptr) ||
           evaluateLine(p3, p1, nullptr, nullptr);
}

bool Partitioner::evaluateLine(const Vec3d& p1, const Vec3d& p2, Vec3d* clippedStart, Vec3d* clippedEnd) const
{
    if (m_planes.empty()) return false;

    Vec3d clipPoints[2];
    size_t numClipPoints = 0;
    auto finish = [&]() {
        if (clippedStart) *clippedStart = clipPoints[0];
        if (clippedEnd) *clippedEnd = clipPoints[1];
        return true;
    };

    // The ends are tested before the crossings. If only p2 is inside, it becomes the clipped
    // start, and the result runs against the direction from p1 to p2.
    if (evaluate(p1)) clipPoints[numClipPoints++] = p1;
    if (evaluate(p2)) {
        clipPoints[numClipPoints++] = p2;
        if (numClipPoints == 2) return finish();
    }

    const size_t needed = threshold();
    const size_t numPlanes = m_planes.size();
    const Vec3d d = p2 - p1;
    size_t numCrossings = 0;
    for (size_t i = 0; i < numPlanes; ++i) {
        const Plane& plane = m_planes[i].plane();
        const double nd = plane.A()*d.x() + plane.B()*d.y() + plane.C()*d.z();
        // nd is the change in plane value from p1 to p2; zero means the segment is parallel to the
        // plane, and the division below must not run.
        if (nd == 0.0) continue;
        // For the plane z = 0 and a segment from z = -1 to z = 3, the value at p1 is -1 and nd is
        // 4, so t is 0.25.
        const double t = -plane.distanceSquared(p1)/nd;
        // Written as a negation so that a t that is not a number is rejected as well.
        if (!(t >= 0.0 && t <= 1.0)) continue;

        const Vec3d crossing = p1 + d*t;
        // The crossing lies on plane i, which counts as matched whatever its mask holds; rounding
        // could otherwise put the point just off the plane.
        size_t numMatches = 1;
        bool qualifies = true;
        for (size_t j = 0; j < numPlanes; ++j) {
            if (j == i) continue;
            const bool matches = m_planes[j].evaluate(crossing);
            // Unlike evaluateWith, this loop does not stop at the threshold, so a required match
            // on any other plane can still reject the crossing.
            if (!matches && m_planes[j].requireMatch()) {
                qualifies = false;
                break;
            }
            if (matches) ++numMatches;
        }
        if (!qualifies || numMatches < needed) continue;

        ++numCrossings;
        clipPoints[numClipPoints++] = crossing;
        if (numClipPoints == 2) return finish();
    }

    if (numCrossings == 1 && numClipPoints == 1) {
        clipPoints[1] = Vec3d::UNDEFINED;
        return finish();
    }
    return false;
}

} // namespace zrf
