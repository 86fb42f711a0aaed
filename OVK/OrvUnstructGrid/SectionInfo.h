/*
 * Declares a copyable value type for a section, which refers to its category by id and not by
 * pointer.
 */
#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

namespace orv {
namespace ug {

class SectionInfoPrivate;

// Description of one result section and its category.
class SectionInfo
{
public:
    // Both ids start at -1 and the name is empty, so 0 remains usable as an id.
    SectionInfo();
    SectionInfo(int id, const Str& name, int categoryId);
    SectionInfo(const SectionInfo& other);
    ~SectionInfo();
    SectionInfo& operator=(const SectionInfo& other);

    bool operator==(const SectionInfo& rhs) const;
    bool operator!=(const SectionInfo& rhs) const;

    int id() const;
    int categoryId() const;
    Str name() const;

private:
    internal::PimplPointerHolder<SectionInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
