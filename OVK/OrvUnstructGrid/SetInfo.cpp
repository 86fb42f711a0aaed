/*
 * Keeps a set's id, name and description in a private record of its own, so a setter called on one
 * copy does not reach the others. The texts are stored as std::wstring and converted at each
 * access. The id can change only through assignment, since there is no setter for it.
 */
#include "OrvUnstructGrid/SetInfo.h"

#include "OrvUnstructGrid/SetInfo_p.h"

namespace orv {
namespace ug {

SetInfo::SetInfo() : m_pimpl(new SetInfoPrivate)
{
}

SetInfo::SetInfo(int id, const Str& name, const Str& description) : m_pimpl(new SetInfoPrivate)
{
    m_pimpl->m_id = id;
    m_pimpl->m_name = name.toStdWString();
    m_pimpl->m_description = description.toStdWString();
}

SetInfo::SetInfo(const SetInfo& other) : m_pimpl(new SetInfoPrivate(*other.m_pimpl))
{
}

SetInfo::~SetInfo()
{
}

SetInfo& SetInfo::operator=(const SetInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

bool SetInfo::operator==(const SetInfo& rhs) const
{
    return m_pimpl->m_id == rhs.m_pimpl->m_id &&
           m_pimpl->m_name == rhs.m_pimpl->m_name &&
           m_pimpl->m_description == rhs.m_pimpl->m_description;
}

bool SetInfo::operator!=(const SetInfo& rhs) const
{
    return !(*this == rhs);
}

int SetInfo::id() const
{
    return m_pimpl->m_id;
}

Str SetInfo::name() const
{
    return Str(m_pimpl->m_name);
}

Str SetInfo::description() const
{
    return Str(m_pimpl->m_description);
}

void SetInfo::setName(const Str& name)
{
    m_pimpl->m_name = name.toStdWString();
}

void SetInfo::setDescription(const Str& description)
{
    m_pimpl->m_description = description.toStdWString();
}

// Looks at the id alone: a default-constructed object stays invalid after setName, while id 0 with
// empty texts is valid.
bool SetInfo::isValid() const
{
    return m_pimpl->m_id != -1;
}

} // namespace ug
} // namespace orv
