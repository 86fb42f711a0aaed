/*
 * Stores pick hits as separately allocated copies and merges them by distance. Add appends
 * unconditionally, while Update measures a newcomer against the first item alone, so the first
 * item has to be a nearest one when Update runs, as it is after SortByDistance. The setters write
 * to the items held at that moment; hits added later keep their own values.
 */
#include "LibUnstructGrid/Fem/XQPickResult.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQRealArray.h"

#include <utility>

XQPickResult::~XQPickResult() = default;

XQPickItem* XQPickResult::GetItem(int iItem)
{
    return const_cast<XQPickItem*>(static_cast<XQPickResult const*>(this)->GetItem(iItem));
}

XQPickItem const* XQPickResult::GetItem(int iItem) const
{
    if (iItem < 0 || iItem >= GetNumItems())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "iItem >= 0 && iItem < m_apItems.GetSize()", nullptr);
        return nullptr;
    }
    return m_items[static_cast<size_t>(iItem)].get();
}

void XQPickResult::DeleteAll()
{
    m_items.clear();
    m_items.shrink_to_fit();
}

void XQPickResult::DeleteAllButFirst()
{
    if (m_items.size() > 1)
        m_items.resize(1);
}

void XQPickResult::SetPart(XQIndexID const& part)
{
    for (auto& item : m_items)
        item->SetPart(part);
}

void XQPickResult::SetPartTypeItem(XQIndexID const& partTypeItem)
{
    for (auto& item : m_items)
        item->SetPartTypeItem(partTypeItem);
}

void XQPickResult::SetPartTypeVersion(int version)
{
    for (auto& item : m_items)
        item->SetPartItemVersion(version);
}

void XQPickResult::SetGeometryID(int id)
{
    for (auto& item : m_items)
        item->SetGeometryID(id);
}

void XQPickResult::SetFEMModelID(int id)
{
    for (auto& item : m_items)
        item->SetFEMModelID(id);
}

void XQPickResult::SetFrameIndex(int index)
{
    // The frame is replaced whole, so its ID is read back from the item. SetFrameID does the
    // reverse, and the two can run in either order.
    for (auto& item : m_items)
        item->SetFrame(XQIndexID(index, item->GetFrame().GetID()));
}

void XQPickResult::SetFrameID(int id)
{
    for (auto& item : m_items)
        item->SetFrame(XQIndexID(item->GetFrame().GetIndex(), id));
}

bool XQPickResult::Add(XQPickItem const& item)
{
    // The copy is made before the vector grows, so item may be one already held here.
    m_items.push_back(std::make_unique<XQPickItem>(item));
    return true;
}

bool XQPickResult::Add(XQPickResult const& other)
{
    if (&other == this)
    {
        // Fixing the count first limits the loop to the original items: a list of 3 ends at 6
        // instead of growing without end.
        size_t const count = m_items.size();
        for (size_t i = 0; i < count; ++i)
            Add(XQPickItem(*m_items[i]));
        return true;
    }
    for (auto const& item : other.m_items)
    {
        if (item)
            Add(*item);
    }
    return true;
}

bool XQPickResult::Update(XQPickItem const& item)
{
    if (m_items.empty())
        return Add(item);
    double const d0 = m_items.front()->GetDistance();
    double const d = item.GetDistance();
    if (d0 == d)
        Add(item);
    else if (d0 > d)
    {
        XQPickItem const copy(item); // the item may be one of ours
        DeleteAll();
        Add(copy);
    }
    return true;
}

bool XQPickResult::Update(XQPickResult const& other)
{
    if (other.m_items.empty() || !other.m_items.front() || &other == this)
        return true;
    if (m_items.empty())
        return Add(other);
    double const d0 = m_items.front()->GetDistance();
    double const d = other.m_items.front()->GetDistance();
    // Only the first distances decide, and the whole other list is taken: with ours at 4.0 and
    // theirs at 4.0 and 7.0, the 7.0 hit is appended too.
    if (d0 == d)
        Add(other);
    else if (d0 > d)
    {
        DeleteAll();
        Add(other);
    }
    return true;
}

void XQPickResult::SortByDistance()
{
    int const n = GetNumItems();
    if (n < 2)
        return;
    XQRealArray distances;
    distances.Alloc(n, -1, true);
    for (int i = 0; i < n; ++i)
        distances[i] = m_items[static_cast<size_t>(i)]->GetDistance();
    std::unique_ptr<int[]> order(distances.GetSortedIndex(true));
    if (!order)
        return;
    std::vector<std::unique_ptr<XQPickItem>> sorted(static_cast<size_t>(n));
    // order[i] is the old position of the item that belongs at i: distances 5, 2, 9 give order 1,
    // 0, 2. A second vector keeps items not yet placed from being overwritten.
    for (int i = 0; i < n; ++i)
        sorted[static_cast<size_t>(i)] = std::move(m_items[static_cast<size_t>(order[i])]);
    m_items = std::move(sorted);
}
