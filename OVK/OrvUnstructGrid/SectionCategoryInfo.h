/*
 * Declares a copyable value type, an id with a name, whose data sits behind a pointer so that
 * users do not depend on the record's layout.
 */
#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

namespace orv {
namespace ug {

class SectionCategoryInfoPrivate;

// Description of one category of result sections.
class SectionCategoryInfo
{
public:
    // Leaves the id at -1 and the name empty.
    SectionCategoryInfo();
    SectionCategoryInfo(int id, const Str& name);
    SectionCategoryInfo(const SectionCategoryInfo& other);
    ~SectionCategoryInfo();
    SectionCategoryInfo& operator=(const SectionCategoryInfo& other);

    bool operator==(const SectionCategoryInfo& rhs) const;
    bool operator!=(const SectionCategoryInfo& rhs) const;

    int id() const;
    Str name() const;

private:
    internal::PimplPointerHolder<SectionCategoryInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
