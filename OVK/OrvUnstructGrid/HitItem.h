#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>

namespace orv {
namespace ug {

class HitItemCollectionPrivate;

// What one ray pick hit: a part (with its element, node, element face, mesh edge and render triangle),
// a cutting plane, an isosurface or an isovolume; where along the ray, with which normal, in which state
// and frame. Indices that are not known are orv::UNDEFINED_SIZE_T, except the geometry index, which
// defaults to 0. Setters store the value unchanged.
class HitItem
{
public:
    enum ItemType : int
    {
        PART = 0,
        CUTTING_PLANE = 1,
        ISOSURFACE = 2,
        ISOVOLUME = 3
    };

    HitItem();

    ItemType itemType() const;
    void setItemType(ItemType itemType);
    int stateId() const;
    void setStateId(int stateId);
    size_t frameIndex() const;
    void setFrameIndex(size_t frameIndex);
    size_t geometryIndex() const;
    void setGeometryIndex(size_t geometryIndex);
    int partId() const;
    void setPartId(int partId);
    // For a part: its part id.
    int itemId() const;
    void setItemId(int itemId);
    // For a part: its index in its geometry; otherwise the index in the model's list of cutting planes,
    // isosurfaces or isovolumes.
    size_t itemIndex() const;
    void setItemIndex(size_t itemIndex);
    size_t elementIndex() const;
    void setElementIndex(size_t elementIndex);
    size_t nodeIndex() const;
    void setNodeIndex(size_t nodeIndex);
    // 0 to 254, or 255 when the hit names none.
    size_t elementLocalNodeIndex() const;
    void setElementLocalNodeIndex(size_t index);
    size_t elementLocalSurfaceIndex() const;
    void setElementLocalSurfaceIndex(size_t index);
    // The two nodes of the mesh edge hit.
    size_t edgeNodeStartIndex() const;
    void setEdgeNodeStartIndex(size_t index);
    size_t edgeNodeEndIndex() const;
    void setEdgeNodeEndIndex(size_t index);
    Vec3d intersectionPoint() const;
    void setIntersectionPoint(const Vec3d& point);
    Vec3d intersectionPointNormal() const;
    void setIntersectionPointNormal(const Vec3d& normal);
    size_t triangleIndex() const;
    void setTriangleIndex(size_t triangleIndex);
    // The largest double when unknown.
    double distanceAlongRay() const;
    void setDistanceAlongRay(double distance);

private:
    ItemType m_itemType;
    int m_stateId;
    size_t m_frameIndex;
    size_t m_geometryIndex;
    int m_partId;
    int m_itemId;
    size_t m_itemIndex;
    size_t m_elementIndex;
    size_t m_nodeIndex;
    size_t m_elementLocalNodeIndex;
    size_t m_elementLocalSurfaceIndex;
    size_t m_edgeNodeStartIndex;
    size_t m_edgeNodeEndIndex;
    Vec3d m_intersectionPoint;
    Vec3d m_intersectionPointNormal;
    size_t m_triangleIndex;
    double m_distanceAlongRay;
};

// An ordered list of hit items, in the order they were added.
class HitItemCollection
{
public:
    HitItemCollection();
    HitItemCollection(const HitItemCollection& other);
    virtual ~HitItemCollection();
    HitItemCollection& operator=(const HitItemCollection& other);

    size_t count() const;
    // A copy; the index must be below count() (a failed assertion gives a default item).
    HitItem item(size_t index) const;
    void add(const HitItem& hitItem);
    // Sorts this collection by distance along the ray (equal distances keep their order), then returns
    // the nearest item and the items after it whose distance is within the tolerance of the nearest one.
    HitItemCollection firstItems(double tolerance) const;

private:
    internal::PimplPointerHolder<HitItemCollectionPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
