#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

namespace orv {
namespace ug {

class StateInfoPrivate;

// Description of one state: id, name and reference value (time, frequency, ...).
class StateInfo
{
public:
    StateInfo();
    StateInfo(int id, const Str& name, double referenceValue);
    StateInfo(const StateInfo& other);
    ~StateInfo();
    StateInfo& operator=(const StateInfo& other);

    bool operator==(const StateInfo& rhs) const;
    bool operator!=(const StateInfo& rhs) const;

    int id() const;
    Str name() const;
    double referenceValue() const;

private:
    internal::PimplPointerHolder<StateInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
