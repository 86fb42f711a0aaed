/*
 * Holds what is picked, a list of parts and one hit item, and decides whether that counts as a
 * selection. Parts are compared by geometry index and part id together. The parts and the hit item
 * belong to each manager, but the pick type is static and shared by them all. Changing the type
 * leaves the stored picks alone, so the same picks can count under one type and not under another.
 */
#include "cmxSelectionManager.h"

#include "cmxError.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/Constants.h"

#include <algorithm>
#include <tuple>

namespace cmx {

Part::Part() : m_geometryIndex(orv::UNDEFINED_SIZE_T), m_partId(-1) {}

Part::Part(size_t geometryIndex, int partId) : m_geometryIndex(geometryIndex), m_partId(partId) {}

size_t Part::geometryIndex() const
{
    return m_geometryIndex;
}

int Part::partId() const
{
    return m_partId;
}

bool Part::operator==(const Part& other) const
{
    return m_geometryIndex == other.m_geometryIndex && m_partId == other.m_partId;
}

bool Part::operator!=(const Part& other) const
{
    return !(*this == other);
}

bool Part::operator<(const Part& other) const
{
    // The geometry index decides first and the part id only breaks ties: (0, 9) comes before (1,
    // 2).
    return std::tie(m_geometryIndex, m_partId) < std::tie(other.m_geometryIndex, other.m_partId);
}

void Part::sortAndRemoveDuplicates(std::vector<Part>& parts)
{
    std::sort(parts.begin(), parts.end());
    // std::unique drops only equal neighbours, so the sort must come first: (1, 2), (0, 5), (1, 2)
    // ends as (0, 5), (1, 2).
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
}

SelectionManager::PickObjectType SelectionManager::m_pickObjectType = SelectionManager::PARTS;

SelectionManager::SelectionManager()
{
    // Part references travel in QVariants (the part list) under their meta-type name.
    static const int partMetaTypeId = qRegisterMetaType<cmx::Part>("cmx::Part");
    (void)partMetaTypeId;
}

SelectionManager::~SelectionManager() {}

const std::vector<Part>& SelectionManager::partIds() const
{
    return m_partIds;
}

void SelectionManager::setPartIds(const std::vector<Part>& parts)
{
    m_partIds = parts;
}

orv::ug::HitItem SelectionManager::hitItem() const
{
    return m_hitItem;
}

void SelectionManager::setHitItem(const orv::ug::HitItem& hitItem)
{
    m_hitItem = hitItem;
}

// The shared pick type stays as it is.
void SelectionManager::clear()
{
    m_partIds.clear();
    m_hitItem = orv::ug::HitItem();
}

bool SelectionManager::hasSelection() const
{
    if (m_pickObjectType == PARTS && !m_partIds.empty()) return true;
    // A part hit counts only under these three types and with an id of 0 or more. Under EDGES, or
    // with id -1, it falls through to the final false.
    if ((m_pickObjectType == ELEMENTS || m_pickObjectType == NODES || m_pickObjectType == ELEMENT_NODES) &&
        m_hitItem.itemType() == orv::ug::HitItem::PART && m_hitItem.itemId() >= 0)
    {
        return true;
    }
    // Reached under every pick type: a cutting plane hit counts even under PARTS with an empty
    // part list.
    const orv::ug::HitItem::ItemType type = m_hitItem.itemType();
    if (type == orv::ug::HitItem::CUTTING_PLANE || type == orv::ug::HitItem::ISOSURFACE || type == orv::ug::HitItem::ISOVOLUME)
    {
        // Such a hit needs a defined item index; without one it is logged and does not count.
        if (m_hitItem.itemIndex() == orv::UNDEFINED_SIZE_T)
        {
            Error::logError("m_hitItem.itemIndex() != orv::UNDEFINED_SIZE_T", ORV_CODE_LOCATION);
            return false;
        }
        return true;
    }
    return false;
}

void SelectionManager::setPickObjectType(PickObjectType type)
{
    m_pickObjectType = type;
}

SelectionManager::PickObjectType SelectionManager::pickObjectType()
{
    return m_pickObjectType;
}

std::wstring SelectionManager::pickObjectTypeStr() const
{
    switch (m_pickObjectType)
    {
        case PARTS: return L"Parts";
        case ELEMENTS: return L"Elements";
        case NODES: return L"Nodes";
        case ELEMENT_NODES: return L"Element nodes";
        case EDGES: return L"Edges";
    }
    Error::logError("Unknown pick object type", ORV_CODE_LOCATION);
    return L"Undefined";
}

} // namespace cmx
