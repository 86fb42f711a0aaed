#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {
class Plane;
class Ray;

namespace vis {

class ClippingPrivate;

// A view's clipping planes. A point lies behind a plane when A x + B y + C z + D < 0; it is clipped
// when it lies behind at least one plane or, with mustBeBehindAllPlanesToClip(), behind all of them.
class Clipping : public RefCountedObject
{
public:
    Clipping();
    ~Clipping() override;

    // Indices must be below planeCount().
    size_t planeCount() const;
    const Plane& plane(size_t index) const;
    void addPlane(const Plane& plane);
    void setPlane(size_t index, const Plane& plane);
    // Later planes move up one place.
    void removePlane(size_t index);
    void removeAllPlanes();

    bool mustBeBehindAllPlanesToClip() const;
    void setMustBeBehindAllPlanesToClip(bool mustBeBehindAll);

    // Makes the ray accept only hits at distances that the planes leave unclipped; without planes
    // the ray keeps no filter at all.
    void setupRayDistancesFilters(Ray* ray) const;

private:
    internal::PimplPointerHolder<ClippingPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
