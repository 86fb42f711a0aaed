#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

#include <cstddef>

namespace orv {
namespace ug {

class StateGroupInfoPrivate;

// A named group of state ids.
class StateGroupInfo
{
public:
    StateGroupInfo();
    StateGroupInfo(int id, const Str& name);
    StateGroupInfo(const StateGroupInfo& other);
    ~StateGroupInfo();
    StateGroupInfo& operator=(const StateGroupInfo& other);

    int id() const;
    Str name() const;

    size_t stateCount() const;
    // -1 for an index not below stateCount().
    int stateId(size_t index) const;
    bool hasStateId(int stateId) const;
    // The id must not be in the group yet.
    void addStateId(int stateId);
    // Removes the state ids; id and name stay.
    void clear();

private:
    internal::PimplPointerHolder<StateGroupInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
