/*
 * Declares a copyable value type that ties an id and a name to a list of section ids, with no
 * setters: assignment is how an existing object changes.
 */
#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

#include <vector>

namespace orv {
namespace ug {

class SectionGroupInfoPrivate;

// A named group of section ids, in order.
class SectionGroupInfo
{
public:
    // Leaves the id at -1, with an empty name and no section ids.
    SectionGroupInfo();
    SectionGroupInfo(int id, const Str& name, const std::vector<int>& sectionIds);
    SectionGroupInfo(const SectionGroupInfo& other);
    ~SectionGroupInfo();
    SectionGroupInfo& operator=(const SectionGroupInfo& other);

    bool operator==(const SectionGroupInfo& rhs) const;
    bool operator!=(const SectionGroupInfo& rhs) const;

    int id() const;
    Str name() const;
    std::vector<int> sectionIds() const;

private:
    internal::PimplPointerHolder<SectionGroupInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
