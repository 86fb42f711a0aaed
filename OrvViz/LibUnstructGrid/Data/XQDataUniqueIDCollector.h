#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

#include <cstdint>
#include <unordered_set>

/// Appends IDs to an integer array, each once, in order of first appearance, in constant time per ID
/// (the arrays' own AddUniqueGrow searches linearly). The array is emptied on construction.
class XQDataUniqueIDCollector
{
public:
    /// Empties the output array (which must outlive the collector).
    explicit XQDataUniqueIDCollector(XQIntArray* out) : m_out(out) { m_out->SetNumItems(0); }
    /// Appends the ID unless it was appended before.
    void Add(int id)
    {
        if (m_seen.insert(id).second) {
            m_out->AddGrow(id);
        }
    }

private:
    XQIntArray* m_out;
    std::unordered_set<int> m_seen;
};

/// The same for result IDs with sections.
class XQDataUniqueResultIDCollector
{
public:
    /// Empties the output array (which must outlive the collector).
    explicit XQDataUniqueResultIDCollector(XQResultIDArray* out) : m_out(out) { m_out->SetNumItems(0); }
    /// Appends the pair unless it was appended before.
    void Add(const XQResultID& id)
    {
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(id.GetResultID())) << 32) |
                             static_cast<uint32_t>(id.GetSectionID());
        if (m_seen.insert(key).second) {
            m_out->AddGrow(id);
        }
    }

private:
    XQResultIDArray* m_out;
    std::unordered_set<uint64_t> m_seen;
};
