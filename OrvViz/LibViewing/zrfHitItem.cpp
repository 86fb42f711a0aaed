/*
 * Stores a hit's distance and point at construction; the part and detail start out null and are
 * attached later as shared references.
 */
#include "LibViewing/zrfHitItem.h"

#include "LibRender/zrfHitDetail.h"
#include "LibViewing/zrfPart.h"

namespace zrf {

HitItem::HitItem(double distanceAlongRay, const Vector3<double>& intersectionPoint)
    : m_distanceAlongRay(distanceAlongRay), m_intersectionPoint(intersectionPoint)
{
}

HitItem::~HitItem() = default;

void HitItem::setPart(const Part* part)
{
    m_part = part;
}

void HitItem::setDetail(HitDetail* detail)
{
    m_detail = detail;
}

} // namespace zrf
