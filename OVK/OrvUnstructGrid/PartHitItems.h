#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class HitItem;
class PartHitItemsPrivate;

// One part found by a region or polygon pick, optionally with the indices of the elements found in it.
class PartHitItems
{
public:
    // State id -1, frame and part index orv::UNDEFINED_SIZE_T, geometry index 0, part id -1, no elements.
    PartHitItems();
    PartHitItems(const PartHitItems& other);
    ~PartHitItems();
    PartHitItems& operator=(const PartHitItems& other);

    int stateId() const;
    void setStateId(int stateId);
    size_t frameIndex() const;
    void setFrameIndex(size_t frameIndex);
    size_t geometryIndex() const;
    void setGeometryIndex(size_t geometryIndex);
    int partId() const;
    void setPartId(int partId);
    size_t partIndex() const;
    void setPartIndex(size_t partIndex);

    std::vector<unsigned int>& elementIndices();
    const std::vector<unsigned int>& elementIndices() const;
    void setElementIndices(const std::vector<unsigned int>& elementIndices);
    size_t elementCount() const;
    // A part hit item for the i-th element (i must be below elementCount()): item index the part index,
    // item id and part id the part id, state, frame and geometry copied; every other field at its default.
    HitItem elementHitItem(size_t i) const;

private:
    internal::PimplPointerHolder<PartHitItemsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
