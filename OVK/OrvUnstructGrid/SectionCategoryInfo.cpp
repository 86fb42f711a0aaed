/*
 * Keeps a category's id and name in a private record created for each object, so assigning to one
 * copy leaves the others alone. Names enter and leave as Str but are stored as std::wstring, with
 * a conversion each way. Equality compares the stored values.
 */
#include "OrvUnstructGrid/SectionCategoryInfo.h"

#include "OrvUnstructGrid/SectionCategoryInfo_p.h"

namespace orv {
namespace ug {

SectionCategoryInfo::SectionCategoryInfo() : m_pimpl(new SectionCategoryInfoPrivate)
{
}

SectionCategoryInfo::SectionCategoryInfo(int id, const Str& name) : m_pimpl(new SectionCategoryInfoPrivate)
{
    m_pimpl->m_id = id;
    m_pimpl->m_name = name.toStdWString();
}

SectionCategoryInfo::SectionCategoryInfo(const SectionCategoryInfo& other) : m_pimpl(new SectionCategoryInfoPrivate(*other.m_pimpl))
{
}

SectionCategoryInfo::~SectionCategoryInfo()
{
}

SectionCategoryInfo& SectionCategoryInfo::operator=(const SectionCategoryInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    // The existing record was overwritten in place, so no new one is allocated here.
    return *this;
}

bool SectionCategoryInfo::operator==(const SectionCategoryInfo& rhs) const
{
    return m_pimpl->m_id == rhs.m_pimpl->m_id &&
           m_pimpl->m_name == rhs.m_pimpl->m_name;
}

bool SectionCategoryInfo::operator!=(const SectionCategoryInfo& rhs) const
{
    return !(*this == rhs);
}

int SectionCategoryInfo::id() const
{
    return m_pimpl->m_id;
}

Str SectionCategoryInfo::name() const
{
    return Str(m_pimpl->m_name);
}

} // namespace ug
} // namespace orv
