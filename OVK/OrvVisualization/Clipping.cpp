/*
 * Keeps an ordered list of planes and turns it into a distance filter for rays. A bad index is
 * reported as a failed assert and leaves the list unchanged. The filter is a snapshot: later
 * changes to the planes or the mode reach a ray only when setupRayDistancesFilters() runs on it
 * again.
 */
#include "OrvVisualization/Clipping.h"

#include "OrvVisualization/Clipping_p.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Ray.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRayDistanceFilter.h"
#include "LibRender/zrfRayClipping.h"

namespace orv {
namespace vis {

Clipping::Clipping() : m_pimpl(new ClippingPrivate)
{
}

Clipping::~Clipping()
{
}

size_t Clipping::planeCount() const
{
    return m_pimpl->m_planes.size();
}

const Plane& Clipping::plane(size_t index) const
{
    if (index >= m_pimpl->m_planes.size())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "index < planeCount()", nullptr);
        // A reference has to be returned for a bad index too, so one default plane, shared by such
        // calls, outlives them.
        static const Plane sl_invalidClippingPlane;
        return sl_invalidClippingPlane;
    }
    return m_pimpl->m_planes[index];
}

void Clipping::addPlane(const Plane& plane)
{
    m_pimpl->m_planes.push_back(plane);
}

void Clipping::setPlane(size_t index, const Plane& plane)
{
    ZRF_ASSERT_RETURN(index < m_pimpl->m_planes.size());
    m_pimpl->m_planes[index] = plane;
}

void Clipping::removePlane(size_t index)
{
    ZRF_ASSERT_RETURN(index < m_pimpl->m_planes.size());
    m_pimpl->m_planes.erase(m_pimpl->m_planes.begin() + static_cast<std::ptrdiff_t>(index));
}

void Clipping::removeAllPlanes()
{
    m_pimpl->m_planes.clear();
}

bool Clipping::mustBeBehindAllPlanesToClip() const
{
    return m_pimpl->m_mustBeBehindAllPlanesToClip;
}

void Clipping::setMustBeBehindAllPlanesToClip(bool mustBeBehindAll)
{
    m_pimpl->m_mustBeBehindAllPlanesToClip = mustBeBehindAll;
}

void Clipping::setupRayDistancesFilters(Ray* ray) const
{
    ZRF_ASSERT_RETURN(ray);
    zrf::Ray& zrfRay = ray->internal_zrfRay();
    // The old filter goes first: a ray set up earlier with planes accepts every distance again
    // once the list is empty.
    zrfRay.setNoDistanceFilter();
    if (m_pimpl->m_planes.empty()) return;

    std::vector<zrf::Plane> zrfPlanes;
    zrfPlanes.reserve(m_pimpl->m_planes.size());
    for (const Plane& plane : m_pimpl->m_planes) zrfPlanes.push_back(zrf::Plane(plane.A(), plane.B(), plane.C(), plane.D()));

    // The ranges hold squared distances, so a hit 3 units from the origin is looked up as 9.
    const std::vector<zrf::Range<double>> ranges = zrf::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(
        zrfRay.origin(), zrfRay.direction(), zrfPlanes, m_pimpl->m_mustBeBehindAllPlanesToClip);
    zrf::RayDistanceFilter filter;
    filter.setLegalSquaredDistanceRanges(ranges);
    zrfRay.setDistanceFilter(filter);
}

} // namespace vis
} // namespace orv
