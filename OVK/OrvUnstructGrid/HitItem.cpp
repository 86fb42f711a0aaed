/*
 * Keeps the hits of a ray pick as plain values and narrows a list of them to the nearest ones.
 * HitItem is a record of independent fields, and HitItemCollection holds such records in a vector
 * behind a private object that is cloned on copy. Items go in through add and come out as copies
 * through item, or as a new collection through firstItems. firstItems also reorders the collection
 * it is called on, so an index taken before that call may name a different item afterwards.
 */
#include "OrvUnstructGrid/HitItem.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orv {
namespace ug {

// A default item already reads as PART, so the type alone does not tell an unset hit from a part
// hit; look at the ids of -1 or the undefined indices instead. The largest double as distance
// sorts such an item behind those with a known distance.
HitItem::HitItem()
    : m_itemType(PART),
      m_stateId(-1),
      m_frameIndex(UNDEFINED_SIZE_T),
      m_geometryIndex(0),
      m_partId(-1),
      m_itemId(-1),
      m_itemIndex(UNDEFINED_SIZE_T),
      m_elementIndex(UNDEFINED_SIZE_T),
      m_nodeIndex(UNDEFINED_SIZE_T),
      m_elementLocalNodeIndex(UNDEFINED_SIZE_T),
      m_elementLocalSurfaceIndex(UNDEFINED_SIZE_T),
      m_edgeNodeStartIndex(UNDEFINED_SIZE_T),
      m_edgeNodeEndIndex(UNDEFINED_SIZE_T),
      m_intersectionPoint(0, 0, 0),
      m_intersectionPointNormal(0, 0, 0),
      m_triangleIndex(UNDEFINED_SIZE_T),
      m_distanceAlongRay(std::numeric_limits<double>::max())
{
}

// No setter touches another field: changing the item type, for instance, leaves the part id and
// the indices as they were, so reusing an item means setting whatever the new type needs.
HitItem::ItemType HitItem::itemType() const { return m_itemType; }
void HitItem::setItemType(ItemType itemType) { m_itemType = itemType; }
int HitItem::stateId() const { return m_stateId; }
void HitItem::setStateId(int stateId) { m_stateId = stateId; }
size_t HitItem::frameIndex() const { return m_frameIndex; }
void HitItem::setFrameIndex(size_t frameIndex) { m_frameIndex = frameIndex; }
size_t HitItem::geometryIndex() const { return m_geometryIndex; }
void HitItem::setGeometryIndex(size_t geometryIndex) { m_geometryIndex = geometryIndex; }
int HitItem::partId() const { return m_partId; }
void HitItem::setPartId(int partId) { m_partId = partId; }
int HitItem::itemId() const { return m_itemId; }
void HitItem::setItemId(int itemId) { m_itemId = itemId; }
size_t HitItem::itemIndex() const { return m_itemIndex; }
void HitItem::setItemIndex(size_t itemIndex) { m_itemIndex = itemIndex; }
size_t HitItem::elementIndex() const { return m_elementIndex; }
void HitItem::setElementIndex(size_t elementIndex) { m_elementIndex = elementIndex; }
size_t HitItem::nodeIndex() const { return m_nodeIndex; }
void HitItem::setNodeIndex(size_t nodeIndex) { m_nodeIndex = nodeIndex; }
size_t HitItem::elementLocalNodeIndex() const { return m_elementLocalNodeIndex; }
void HitItem::setElementLocalNodeIndex(size_t index) { m_elementLocalNodeIndex = index; }
size_t HitItem::elementLocalSurfaceIndex() const { return m_elementLocalSurfaceIndex; }
void HitItem::setElementLocalSurfaceIndex(size_t index) { m_elementLocalSurfaceIndex = index; }
size_t HitItem::edgeNodeStartIndex() const { return m_edgeNodeStartIndex; }
void HitItem::setEdgeNodeStartIndex(size_t index) { m_edgeNodeStartIndex = index; }
size_t HitItem::edgeNodeEndIndex() const { return m_edgeNodeEndIndex; }
void HitItem::setEdgeNodeEndIndex(size_t index) { m_edgeNodeEndIndex = index; }
Vec3d HitItem::intersectionPoint() const { return m_intersectionPoint; }
void HitItem::setIntersectionPoint(const Vec3d& point) { m_intersectionPoint = point; }
Vec3d HitItem::intersectionPointNormal() const { return m_intersectionPointNormal; }
void HitItem::setIntersectionPointNormal(const Vec3d& normal) { m_intersectionPointNormal = normal; }
size_t HitItem::triangleIndex() const { return m_triangleIndex; }
void HitItem::setTriangleIndex(size_t triangleIndex) { m_triangleIndex = triangleIndex; }
double HitItem::distanceAlongRay() const { return m_distanceAlongRay; }
void HitItem::setDistanceAlongRay(double distance) { m_distanceAlongRay = distance; }

class HitItemCollectionPrivate
{
public:
    // Mutable: firstItems sorts the collection it is asked on.
    mutable std::vector<HitItem> m_items;
};

HitItemCollection::HitItemCollection() : m_pimpl(new HitItemCollectionPrivate)
{
}

HitItemCollection::HitItemCollection(const HitItemCollection& other)
    : m_pimpl(new HitItemCollectionPrivate(*other.m_pimpl))
{
}

HitItemCollection::~HitItemCollection()
{
}

// Copies the items into the private object this collection already has, so the two collections
// stay independent. Assigning a collection to itself leaves its items unchanged.
HitItemCollection& HitItemCollection::operator=(const HitItemCollection& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

size_t HitItemCollection::count() const
{
    return m_pimpl->m_items.size();
}

HitItem HitItemCollection::item(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < m_pimpl->m_items.size(), HitItem());
    return m_pimpl->m_items[index];
}

void HitItemCollection::add(const HitItem& hitItem)
{
    m_pimpl->m_items.push_back(hitItem);
}

HitItemCollection HitItemCollection::firstItems(double tolerance) const
{
    HitItemCollection result;
    std::vector<HitItem>& items = m_pimpl->m_items;
    if (items.empty()) return result;

    // The comparison needs distances that are not NaN, as a sort requires a consistent order.
    std::stable_sort(items.begin(), items.end(), [](const HitItem& a, const HitItem& b) {
        return a.distanceAlongRay() < b.distanceAlongRay();
    });
    const double nearest = items.front().distanceAlongRay();
    result.add(items.front());
    for (size_t i = 1; i < items.size(); ++i)
    {
        // Each distance is compared with the nearest one, not with its predecessor, so close items
        // cannot chain the range outwards. With distances 5.0, 2.0 and 2.05 and a tolerance of
        // 0.1, the sorted list gives 2.0 and 2.05 and stops at 5.0. The negated test also stops on
        // a NaN difference.
        if (!(std::fabs(items[i].distanceAlongRay() - nearest) <= tolerance)) break;
        result.add(items[i]);
    }
    return result;
}

} // namespace ug
} // namespace orv
