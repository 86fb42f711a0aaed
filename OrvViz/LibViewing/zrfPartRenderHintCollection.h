#pragma once

#include "LibCore/zrfObject.h"

#include <vector>

namespace zrf {

class Part;

// Projected pixel area and eye distance of a visible part; -1 means not computed.
class PartRenderHint : public Object
{
public:
    PartRenderHint();
    ~PartRenderHint() override;

    void set(float area, float distance)
    {
        m_projectedPixelArea = area;
        m_distance = distance;
    }
    float projectedPixelArea() const { return m_projectedPixelArea; }
    float distance() const { return m_distance; }

private:
    float m_projectedPixelArea;
    float m_distance;
};

// Visible parts of one frame with their optional hints. The storage and the hint objects are kept
// from frame to frame: entries beyond count() stay allocated for reuse. Parts are plain pointers;
// the scene keeps them alive while the collection is used.
class PartRenderHintCollection : public Object
{
public:
    PartRenderHintCollection();
    ~PartRenderHintCollection() override;

    size_t count() const { return m_count; }
    // Count 0, storage and hint objects kept.
    void setCountZero() { m_count = 0; }
    // Empties both lists and releases the hints.
    void removeAll();

    // Neither checks its index against count().
    Part* part(size_t index) { return m_parts[index]; }
    PartRenderHint* renderHint(size_t index) { return m_hints[index].p(); }

    // Adds a part without a hint.
    void add(Part* part);
    // Adds a part with a hint, reusing the entry's hint object when it has one.
    void add(Part* part, float area, float distance);

private:
    size_t m_count;
    std::vector<Part*> m_parts;
    std::vector<ref<PartRenderHint>> m_hints;
};

} // namespace zrf
