#pragma once

#include "OrvUnstructGrid/HitItem.h"

#include "OrvCore/RefCountedObject.h"

#include <QtCore/QMetaType>

#include <cstddef>
#include <string>
#include <vector>

namespace cmx {

// A reference to one part of a grid model: the geometry index within a state and the part id within
// that geometry. A plain value, ordered by geometry index, then part id.
class Part
{
public:
    // Undefined geometry index (all bits set), part id -1.
    Part();
    Part(size_t geometryIndex, int partId);

    size_t geometryIndex() const;
    int partId() const;

    bool operator==(const Part& other) const;
    bool operator!=(const Part& other) const;
    bool operator<(const Part& other) const;

    // Sorts the list ascending and removes repeated references, in place.
    static void sortAndRemoveDuplicates(std::vector<Part>& parts);

private:
    size_t m_geometryIndex;
    int m_partId;
};

// What the user has selected in one case: the selected part references and the hit item of the last pick
// that stored one. What a pick selects (the pick object type) is one value for the whole application,
// shared by the selection managers of all cases.
class SelectionManager : public orv::RefCountedObject
{
public:
    enum PickObjectType : int
    {
        PARTS = 0,
        ELEMENTS = 1,
        NODES = 2,
        ELEMENT_NODES = 3,
        EDGES = 4
    };

    // An empty selection: no parts and an empty hit item.
    SelectionManager();
    ~SelectionManager() override;

    // The selected parts, in the order set.
    const std::vector<Part>& partIds() const;
    // Replaces the selected parts with a copy of the list.
    void setPartIds(const std::vector<Part>& parts);

    // A copy of the stored hit item.
    orv::ug::HitItem hitItem() const;
    void setHitItem(const orv::ug::HitItem& hitItem);

    // Empties the selected parts and resets the hit item to an empty one.
    void clear();

    // By the application's pick object type: parts mode counts selected parts, the element, node and
    // element-node modes a part hit (item type 0) with an item id of 0 or more; in every mode a stored
    // cutting-plane, isosurface or isovolume hit counts too (one without an item index is logged as an
    // error and does not).
    bool hasSelection() const;

    // The application-wide pick object type (parts at start).
    static void setPickObjectType(PickObjectType type);
    static PickObjectType pickObjectType();

    // "Parts", "Elements", "Nodes", "Element nodes" or "Edges"; a value outside these logs the error
    // "Unknown pick object type" and gives "Undefined".
    std::wstring pickObjectTypeStr() const;

private:
    std::vector<Part> m_partIds;
    orv::ug::HitItem m_hitItem;
    static PickObjectType m_pickObjectType;
};

} // namespace cmx

Q_DECLARE_METATYPE(cmx::Part)
