// Part references and their order, the selection of a case by pick object type, the application-wide pick
// object type and the hit item held by copy.

#include "cmxSelectionManager.h"

#include "CommonTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"

#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cmx::Part;
using cmx::SelectionManager;
using orv::ug::HitItem;

namespace {

// Restores the parts mode after each test: the pick object type outlives every case.
class SelectionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { cmxtest::startComponents(); }
    // The mode is static, and the tests below leave it changed: the table test ends in EDGES, the
    // last one in the unknown value 9. Left alone, either would decide what the next test in the
    // process counts as a selection.
    void TearDown() override { SelectionManager::setPickObjectType(SelectionManager::PARTS); }
};

// Fills in type, item id and item index alone; the element index keeps its default, which the copy
// test at the end reads back as undefined.
HitItem selectionTestHit(HitItem::ItemType type, int itemId, size_t itemIndex)
{
    HitItem hit;
    hit.setItemType(type);
    hit.setItemId(itemId);
    hit.setItemIndex(itemIndex);
    return hit;
}

} // namespace

TEST_F(SelectionManagerTest, PartReferencesSortWithoutRepeatsAndTravelInVariants)
{
    // The two (1, 5) entries are not neighbours here, so merging them takes more than comparing
    // adjacent entries of the input. The expected order has the geometry index as first key and
    // the part id as second.
    std::vector<Part> parts{Part(1, 5), Part(0, 7), Part(1, 5), Part(0, 3)};
    Part::sortAndRemoveDuplicates(parts);
    EXPECT_EQ((std::vector<Part>{Part(0, 3), Part(0, 7), Part(1, 5)}), parts);

    // The same part id in two geometries names two parts.
    std::vector<Part> sameIds{Part(1, 4), Part(0, 4)};
    Part::sortAndRemoveDuplicates(sameIds);
    EXPECT_EQ((std::vector<Part>{Part(0, 4), Part(1, 4)}), sameIds);
    EXPECT_NE(Part(0, 4), Part(1, 4));

    std::vector<Part> empty;
    Part::sortAndRemoveDuplicates(empty);
    EXPECT_TRUE(empty.empty());

    const Part undefined;
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, undefined.geometryIndex());
    EXPECT_EQ(-1, undefined.partId());

    // QMetaType::type gives 0 for a name that is not registered by then, so the manager is made
    // before the lookup.
    orv::PtrRef<SelectionManager> manager = new SelectionManager;
    EXPECT_NE(0, QMetaType::type("cmx::Part"));
    const QVariant carried = QVariant::fromValue(Part(2, 9));
    // A variant that holds something else gives a default part here, so getting (2, 9) back shows
    // that the value made the round trip.
    EXPECT_EQ(Part(2, 9), carried.value<Part>());
}

TEST_F(SelectionManagerTest, WhatCountsAsASelectionDependsOnThePickObjectType)
{
    struct SelectionCase
    {
        const char* name;
        SelectionManager::PickObjectType type;
        std::vector<Part> parts;
        HitItem hit;
        bool selected;
    };
    const HitItem none;
    // The rows show which input each mode reads: parts mode takes the part list or a cut hit, the
    // other modes take the hit item and ignore the list. A part hit needs an item id other than -1
    // (0 counts), and in edges mode it does not count at all. A cut hit carries item id -1 and is
    // told by its item index.
    const std::vector<SelectionCase> cases = {
        {"parts mode, nothing", SelectionManager::PARTS, {}, none, false},
        {"parts mode, a part", SelectionManager::PARTS, {Part(0, 1)}, none, true},
        {"parts mode, only a cut-plane hit", SelectionManager::PARTS, {}, selectionTestHit(HitItem::CUTTING_PLANE, -1, 0), true},
        {"parts mode, only a part hit", SelectionManager::PARTS, {}, selectionTestHit(HitItem::PART, 3, 0), false},
        {"elements mode, a part hit", SelectionManager::ELEMENTS, {}, selectionTestHit(HitItem::PART, 3, 0), true},
        {"elements mode, parts only", SelectionManager::ELEMENTS, {Part(0, 1)}, none, false},
        {"nodes mode, part hit of item id -1", SelectionManager::NODES, {}, selectionTestHit(HitItem::PART, -1, 0), false},
        {"element nodes mode, part hit of item id 0", SelectionManager::ELEMENT_NODES, {}, selectionTestHit(HitItem::PART, 0, 0), true},
        {"nodes mode, an isosurface hit", SelectionManager::NODES, {}, selectionTestHit(HitItem::ISOSURFACE, -1, 1), true},
        {"edges mode, a part hit", SelectionManager::EDGES, {Part(0, 1)}, selectionTestHit(HitItem::PART, 3, 0), false},
        {"edges mode, an isovolume hit", SelectionManager::EDGES, {}, selectionTestHit(HitItem::ISOVOLUME, -1, 0), true},
    };
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SelectionManager::setPickObjectType(c.type);
        // A fresh manager per row keeps out the parts and the hit of the row before; the mode
        // alone is carried by the class.
        orv::PtrRef<SelectionManager> manager = new SelectionManager;
        manager->setPartIds(c.parts);
        manager->setHitItem(c.hit);
        EXPECT_EQ(c.selected, manager->hasSelection());
        manager->clear();
        EXPECT_FALSE(manager->hasSelection());
        EXPECT_TRUE(manager->partIds().empty());
        EXPECT_EQ(-1, manager->hitItem().itemId());
    }

    // A cut hit without an object index is no selection; the condition is logged.
    orv::PtrRef<SelectionManager> manager = new SelectionManager;
    manager->setHitItem(selectionTestHit(HitItem::CUTTING_PLANE, -1, orv::UNDEFINED_SIZE_T));
    // Starts as true, so that false afterwards must come from hasSelection(). The mode is still
    // EDGES from the last row, in which a cut hit with index 0 counted.
    bool selected = true;
    EXPECT_EQ(std::vector<std::string>{"m_hitItem.itemIndex() != orv::UNDEFINED_SIZE_T"},
              cmxtest::viewerMessages([&] { selected = manager->hasSelection(); }));
    EXPECT_FALSE(selected);
}

TEST_F(SelectionManagerTest, OnePickObjectTypeForAllCasesAndTheHitItemIsACopy)
{
    orv::PtrRef<SelectionManager> first = new SelectionManager;
    orv::PtrRef<SelectionManager> second = new SelectionManager;
    // Set through one manager and read through the other, which works because the value belongs to
    // the class.
    first->setPickObjectType(SelectionManager::ELEMENT_NODES);
    EXPECT_EQ(SelectionManager::ELEMENT_NODES, second->pickObjectType());
    EXPECT_EQ(std::wstring(L"Element nodes"), second->pickObjectTypeStr());

    const std::vector<std::pair<SelectionManager::PickObjectType, std::wstring>> texts = {
        {SelectionManager::PARTS, L"Parts"},
        {SelectionManager::ELEMENTS, L"Elements"},
        {SelectionManager::NODES, L"Nodes"},
        {SelectionManager::ELEMENT_NODES, L"Element nodes"},
        {SelectionManager::EDGES, L"Edges"},
    };
    for (const auto& entry : texts)
    {
        SelectionManager::setPickObjectType(entry.first);
        EXPECT_EQ(entry.second, first->pickObjectTypeStr());
    }

    // 9 is none of the five modes above: the text falls back to a fixed word and exactly one
    // message is logged.
    SelectionManager::setPickObjectType(static_cast<SelectionManager::PickObjectType>(9));
    std::wstring text;
    EXPECT_EQ(std::vector<std::string>{"Unknown pick object type"},
              cmxtest::viewerMessages([&] { text = first->pickObjectTypeStr(); }));
    EXPECT_EQ(std::wstring(L"Undefined"), text);

    first->setHitItem(selectionTestHit(HitItem::PART, 4, 2));
    HitItem copy = first->hitItem();
    copy.setItemId(8);
    copy.setElementIndex(11);
    EXPECT_EQ(4, first->hitItem().itemId());
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, first->hitItem().elementIndex());
}
