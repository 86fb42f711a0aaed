/*
 * Keeps a named list of distinct state ids in the order they were added. Ids are read by position,
 * from 0 to stateCount() - 1, and each addition first searches the list for a duplicate. Copies
 * have their own list.
 */
#include "OrvUnstructGrid/StateGroupInfo.h"

#include "OrvUnstructGrid/StateGroupInfo_p.h"

#include "LibCore/zrfAssert.h"
#include <algorithm>

namespace orv {
namespace ug {

StateGroupInfo::StateGroupInfo() : m_pimpl(new StateGroupInfoPrivate)
{
}

StateGroupInfo::StateGroupInfo(int id, const Str& name) : m_pimpl(new StateGroupInfoPrivate)
{
    m_pimpl->m_id = id;
    m_pimpl->m_name = name.toStdWString();
}

StateGroupInfo::StateGroupInfo(const StateGroupInfo& other) : m_pimpl(new StateGroupInfoPrivate(*other.m_pimpl))
{
}

StateGroupInfo::~StateGroupInfo()
{
}

StateGroupInfo& StateGroupInfo::operator=(const StateGroupInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

int StateGroupInfo::id() const
{
    return m_pimpl->m_id;
}

Str StateGroupInfo::name() const
{
    return Str(m_pimpl->m_name);
}

size_t StateGroupInfo::stateCount() const
{
    return m_pimpl->m_stateIds.size();
}

int StateGroupInfo::stateId(size_t index) const
{
    // With ids {4, 7}, index 1 gives 7 and index 2 gives -1 instead of reading past the end.
    return index < m_pimpl->m_stateIds.size() ? m_pimpl->m_stateIds[index] : -1;
}

bool StateGroupInfo::hasStateId(int stateId) const
{
    // A linear search, as the list is in insertion order and not sorted.
    return std::find(m_pimpl->m_stateIds.begin(), m_pimpl->m_stateIds.end(), stateId) != m_pimpl->m_stateIds.end();
}

void StateGroupInfo::addStateId(int stateId)
{
    // An id already present is not added again, which keeps stateCount() a count of distinct
    // states.
    ZRF_ASSERT_RETURN(!hasStateId(stateId));
    m_pimpl->m_stateIds.push_back(stateId);
}

void StateGroupInfo::clear()
{
    m_pimpl->m_stateIds.clear();
}

} // namespace ug
} // namespace orv
