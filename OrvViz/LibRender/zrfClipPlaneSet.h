#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfVector3.h"

#include <vector>

namespace zrf {

// Clip planes in world coordinates: a point behind one plane (or, with the flag, behind all) is clipped.
class ClipPlaneSet : public Object
{
public:
    ClipPlaneSet();
    ClipPlaneSet(const ClipPlaneSet& other);
    ClipPlaneSet& operator=(ClipPlaneSet other);
    void swap(ClipPlaneSet& other);

    void addPlane(const Plane& plane);
    size_t planeCount() const { return m_planes.size(); }
    const Plane& plane(size_t index) const;
    void clear();

    void setMustBeBehindAllPlanesToClip(bool mustBeBehindAll) { m_mustBeBehindAllPlanesToClip = mustBeBehindAll; }
    bool mustBeBehindAllPlanesToClip() const { return m_mustBeBehindAllPlanesToClip; }

    bool isPointClipped(const Vector3<double>& point) const;

private:
    std::vector<Plane> m_planes;
    bool m_mustBeBehindAllPlanesToClip;
};

} // namespace zrf
