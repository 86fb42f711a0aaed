/*
 * Keeps a state's id, name and reference value in a private record of its own, which copying
 * duplicates. The objects have no setters, so a state changes only by assignment.
 */
#include "OrvUnstructGrid/StateInfo.h"

#include "OrvUnstructGrid/StateInfo_p.h"

namespace orv {
namespace ug {

StateInfo::StateInfo() : m_pimpl(new StateInfoPrivate)
{
}

StateInfo::StateInfo(int id, const Str& name, double referenceValue) : m_pimpl(new StateInfoPrivate)
{
    m_pimpl->m_id = id;
    m_pimpl->m_name = name.toStdWString();
    m_pimpl->m_referenceValue = referenceValue;
}

StateInfo::StateInfo(const StateInfo& other) : m_pimpl(new StateInfoPrivate(*other.m_pimpl))
{
}

StateInfo::~StateInfo()
{
}

StateInfo& StateInfo::operator=(const StateInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

bool StateInfo::operator==(const StateInfo& rhs) const
{
    // The reference values are compared exactly, with no tolerance: 0.3 and the double sum 0.1 +
    // 0.2 count as different states.
    return m_pimpl->m_id == rhs.m_pimpl->m_id &&
           m_pimpl->m_name == rhs.m_pimpl->m_name &&
           m_pimpl->m_referenceValue == rhs.m_pimpl->m_referenceValue;
}

bool StateInfo::operator!=(const StateInfo& rhs) const
{
    return !(*this == rhs);
}

int StateInfo::id() const
{
    return m_pimpl->m_id;
}

Str StateInfo::name() const
{
    return Str(m_pimpl->m_name);
}

// 0.0 for a default-constructed state, so the value alone does not tell an unset state from one at
// zero.
double StateInfo::referenceValue() const
{
    return m_pimpl->m_referenceValue;
}

} // namespace ug
} // namespace orv
