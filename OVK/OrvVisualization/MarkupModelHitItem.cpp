/*
 * Stores one pick hit as four independent values, which the setters keep exactly as given, without
 * checks or derived data.
 */
#include "OrvVisualization/MarkupModelHitItem.h"

#include "OrvCore/Constants.h"

#include <limits>

namespace orv {
namespace vis {

// With the largest double as its distance, a fresh item can start a search for the nearest hit: an
// ordinary distance such as 12.5 compares smaller.
MarkupModelHitItem::MarkupModelHitItem()
    : m_partIndex(UNDEFINED_SIZE_T), m_partSubIndex(UNDEFINED_SIZE_T), m_distanceAlongRay(std::numeric_limits<double>::max())
{
}

size_t MarkupModelHitItem::partIndex() const
{
    return m_partIndex;
}

void MarkupModelHitItem::setPartIndex(size_t partIndex)
{
    m_partIndex = partIndex;
}

const Vec3d& MarkupModelHitItem::intersectionPoint() const
{
    return m_intersectionPoint;
}

void MarkupModelHitItem::setIntersectionPoint(const Vec3d& point)
{
    m_intersectionPoint = point;
}

size_t MarkupModelHitItem::partSubIndex() const
{
    return m_partSubIndex;
}

void MarkupModelHitItem::setPartSubIndex(size_t partSubIndex)
{
    m_partSubIndex = partSubIndex;
}

double MarkupModelHitItem::distanceAlongRay() const
{
    return m_distanceAlongRay;
}

void MarkupModelHitItem::setDistanceAlongRay(double distance)
{
    m_distanceAlongRay = distance;
}

} // namespace vis
} // namespace orv
