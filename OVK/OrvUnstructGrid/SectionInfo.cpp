/*
 * Keeps a section's id, name and category id in a private record of its own, which copying
 * duplicates in full. The category is held only as a number and is not looked up or checked here.
 * Names are stored as std::wstring and converted to Str on reading.
 */
#include "OrvUnstructGrid/SectionInfo.h"

#include "OrvUnstructGrid/SectionInfo_p.h"

namespace orv {
namespace ug {

SectionInfo::SectionInfo() : m_pimpl(new SectionInfoPrivate)
{
}

SectionInfo::SectionInfo(int id, const Str& name, int categoryId) : m_pimpl(new SectionInfoPrivate)
{
    m_pimpl->m_id = id;
    m_pimpl->m_name = name.toStdWString();
    m_pimpl->m_categoryId = categoryId;
}

SectionInfo::SectionInfo(const SectionInfo& other) : m_pimpl(new SectionInfoPrivate(*other.m_pimpl))
{
}

SectionInfo::~SectionInfo()
{
}

SectionInfo& SectionInfo::operator=(const SectionInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

bool SectionInfo::operator==(const SectionInfo& rhs) const
{
    // Two sections that differ only in category are unequal.
    return m_pimpl->m_id == rhs.m_pimpl->m_id &&
           m_pimpl->m_name == rhs.m_pimpl->m_name &&
           m_pimpl->m_categoryId == rhs.m_pimpl->m_categoryId;
}

bool SectionInfo::operator!=(const SectionInfo& rhs) const
{
    return !(*this == rhs);
}

int SectionInfo::id() const
{
    return m_pimpl->m_id;
}

int SectionInfo::categoryId() const
{
    return m_pimpl->m_categoryId;
}

Str SectionInfo::name() const
{
    return Str(m_pimpl->m_name);
}

} // namespace ug
} // namespace orv
