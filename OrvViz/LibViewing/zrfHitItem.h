#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector3.h"

namespace zrf {

class HitDetail;
class Part;

// One hit of a picking ray: distance along the ray, world point, the part and a drawable detail.
class HitItem : public Object
{
public:
    HitItem(double distanceAlongRay, const Vector3<double>& intersectionPoint);
    ~HitItem() override;

    double distanceAlongRay() const { return m_distanceAlongRay; }
    const Vector3<double>& intersectionPoint() const { return m_intersectionPoint; }
    const Part* part() const { return m_part.p(); }
    const HitDetail* detail() const { return m_detail.p(); }
    HitDetail* detail() { return m_detail.p(); }

    void setPart(const Part* part);
    void setDetail(HitDetail* detail);

private:
    double m_distanceAlongRay;
    Vector3<double> m_intersectionPoint;
    cref<Part> m_part;
    ref<HitDetail> m_detail;
};

} // namespace zrf
