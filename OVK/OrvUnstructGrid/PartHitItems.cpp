/*
 * Holds the result of a pick for one part and turns its element indices into single hit items on
 * request. State, frame, geometry and part are stored once and shared by the whole index list;
 * elementHitItem() joins them with one entry of that list. Copies duplicate the whole record, so
 * changing one object leaves the other as it was.
 */
#include "OrvUnstructGrid/PartHitItems.h"

#include "OrvUnstructGrid/HitItem.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

class PartHitItemsPrivate
{
public:
    int m_stateId = -1;
    // Zero is a valid index, so the frame and part index use a separate marker for not set, as the
    // ids use -1.
    size_t m_frameIndex = UNDEFINED_SIZE_T;
    size_t m_geometryIndex = 0;
    int m_partId = -1;
    size_t m_partIndex = UNDEFINED_SIZE_T;
    std::vector<unsigned int> m_elementIndices;
};

PartHitItems::PartHitItems() : m_pimpl(new PartHitItemsPrivate)
{
}

PartHitItems::PartHitItems(const PartHitItems& other) : m_pimpl(new PartHitItemsPrivate(*other.m_pimpl))
{
}

PartHitItems::~PartHitItems()
{
}

PartHitItems& PartHitItems::operator=(const PartHitItems& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

int PartHitItems::stateId() const { return m_pimpl->m_stateId; }
void PartHitItems::setStateId(int stateId) { m_pimpl->m_stateId = stateId; }
size_t PartHitItems::frameIndex() const { return m_pimpl->m_frameIndex; }
void PartHitItems::setFrameIndex(size_t frameIndex) { m_pimpl->m_frameIndex = frameIndex; }
size_t PartHitItems::geometryIndex() const { return m_pimpl->m_geometryIndex; }
void PartHitItems::setGeometryIndex(size_t geometryIndex) { m_pimpl->m_geometryIndex = geometryIndex; }
int PartHitItems::partId() const { return m_pimpl->m_partId; }
void PartHitItems::setPartId(int partId) { m_pimpl->m_partId = partId; }
size_t PartHitItems::partIndex() const { return m_pimpl->m_partIndex; }
void PartHitItems::setPartIndex(size_t partIndex) { m_pimpl->m_partIndex = partIndex; }
// Hands out the stored vector itself, so a caller can append indices without a copy;
// elementCount() follows at once.
std::vector<unsigned int>& PartHitItems::elementIndices() { return m_pimpl->m_elementIndices; }
const std::vector<unsigned int>& PartHitItems::elementIndices() const { return m_pimpl->m_elementIndices; }
void PartHitItems::setElementIndices(const std::vector<unsigned int>& elementIndices) { m_pimpl->m_elementIndices = elementIndices; }
size_t PartHitItems::elementCount() const { return m_pimpl->m_elementIndices.size(); }

HitItem PartHitItems::elementHitItem(size_t i) const
{
    // An index past the end, or any index on an empty list, gives a default hit item. With indices
    // 4, 9 and 12, i = 1 gives element index 9 and i = 3 fails here.
    ZRF_ASSERT_RETURN_VALUE(i < m_pimpl->m_elementIndices.size(), HitItem());
    HitItem hit;
    hit.setItemType(HitItem::PART);
    hit.setItemIndex(m_pimpl->m_partIndex);
    hit.setItemId(m_pimpl->m_partId);
    hit.setPartId(m_pimpl->m_partId);
    hit.setStateId(m_pimpl->m_stateId);
    hit.setFrameIndex(m_pimpl->m_frameIndex);
    hit.setGeometryIndex(m_pimpl->m_geometryIndex);
    hit.setElementIndex(m_pimpl->m_elementIndices[i]);
    return hit;
}

} // namespace ug
} // namespace orv
