#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

namespace orv {
namespace ug {

class SetInfoPrivate;

// Description of one element set.
class SetInfo
{
public:
    SetInfo();
    SetInfo(int id, const Str& name, const Str& description);
    SetInfo(const SetInfo& other);
    ~SetInfo();
    SetInfo& operator=(const SetInfo& other);

    bool operator==(const SetInfo& rhs) const;
    bool operator!=(const SetInfo& rhs) const;

    int id() const;
    Str name() const;
    Str description() const;

    void setName(const Str& name);
    void setDescription(const Str& description);
    // True when the id is not -1.
    bool isValid() const;

private:
    internal::PimplPointerHolder<SetInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
