/*
 * Keeps a group's id, name and list of section ids in a private record of its own, so copies do
 * not share the list. The list is stored as given, without sorting or removing duplicates. Names
 * are converted between Str and std::wstring on the way in and out.
 */
#include "OrvUnstructGrid/SectionGroupInfo.h"

#include "OrvUnstructGrid/SectionGroupInfo_p.h"

namespace orv {
namespace ug {

SectionGroupInfo::SectionGroupInfo() : m_pimpl(new SectionGroupInfoPrivate)
{
}

SectionGroupInfo::SectionGroupInfo(int id, const Str& name, const std::vector<int>& sectionIds) : m_pimpl(new SectionGroupInfoPrivate)
{
    m_pimpl->m_id = id;
    m_pimpl->m_name = name.toStdWString();
    m_pimpl->m_sectionIds = sectionIds;
}

SectionGroupInfo::SectionGroupInfo(const SectionGroupInfo& other) : m_pimpl(new SectionGroupInfoPrivate(*other.m_pimpl))
{
}

SectionGroupInfo::~SectionGroupInfo()
{
}

SectionGroupInfo& SectionGroupInfo::operator=(const SectionGroupInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

bool SectionGroupInfo::operator==(const SectionGroupInfo& rhs) const
{
    // The id lists are compared element by element, so {1, 2} and {2, 1} make different groups.
    return m_pimpl->m_id == rhs.m_pimpl->m_id &&
           m_pimpl->m_name == rhs.m_pimpl->m_name &&
           m_pimpl->m_sectionIds == rhs.m_pimpl->m_sectionIds;
}

bool SectionGroupInfo::operator!=(const SectionGroupInfo& rhs) const
{
    return !(*this == rhs);
}

int SectionGroupInfo::id() const
{
    return m_pimpl->m_id;
}

Str SectionGroupInfo::name() const
{
    return Str(m_pimpl->m_name);
}

// Returns a copy, so changing the result does not change the group.
std::vector<int> SectionGroupInfo::sectionIds() const
{
    return m_pimpl->m_sectionIds;
}

} // namespace ug
} // namespace orv
