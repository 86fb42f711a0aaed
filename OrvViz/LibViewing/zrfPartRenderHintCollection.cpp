/*
 * Collects parts with optional hints in two parallel vectors of equal length; the first m_count
 * slots are live, and add overwrites a spare slot before it grows the vectors.
 */
#include "LibViewing/zrfPartRenderHintCollection.h"

namespace zrf {

PartRenderHint::PartRenderHint() : m_projectedPixelArea(-1.0f), m_distance(-1.0f)
{
}

PartRenderHint::~PartRenderHint() = default;

PartRenderHintCollection::PartRenderHintCollection() : m_count(0)
{
}

PartRenderHintCollection::~PartRenderHintCollection() = default;

void PartRenderHintCollection::removeAll()
{
    m_parts.clear();
    m_hints.clear();
    m_count = 0;
}

void PartRenderHintCollection::add(Part* part)
{
    if (m_count < m_parts.size())
    {
        m_parts[m_count] = part;
        // Clears what an earlier frame left in the slot, so that renderHint() cannot return old
        // numbers for this part.
        m_hints[m_count] = nullptr;
    }
    else
    {
        m_parts.push_back(part);
        m_hints.emplace_back();
    }
    ++m_count;
}

void PartRenderHintCollection::add(Part* part, float area, float distance)
{
    if (m_count < m_parts.size())
    {
        m_parts[m_count] = part;
        if (m_hints[m_count].isNull()) m_hints[m_count] = new PartRenderHint;
    }
    else
    {
        m_parts.push_back(part);
        m_hints.push_back(new PartRenderHint);
    }
    m_hints[m_count]->set(area, distance);
    ++m_count;
}

} // namespace zrf
