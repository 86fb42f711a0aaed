#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

#include <vector>

namespace orv {
namespace ug {

class PartInfoPrivate;

// Description of one part: id, name, boundary-condition flag, parent id and part data.
class PartInfo
{
public:
    PartInfo();
    PartInfo(int id, const Str& name);
    PartInfo(const PartInfo& other);
    ~PartInfo();
    PartInfo& operator=(const PartInfo& other);

    bool operator==(const PartInfo& rhs) const;
    bool operator!=(const PartInfo& rhs) const;

    int id() const;
    Str name() const;

    void setBoundaryCondition(bool boundaryCondition);
    bool isBoundaryCondition() const;
    void setParentId(int parentId);
    int parentId() const;
    // Keeps the value stored first under a key.
    void setPartData(const Str& key, const Str& value);
    // Empty when the key is absent.
    Str partDataValue(const Str& key) const;
    // Keys in ascending order.
    std::vector<Str> partDataNames() const;

private:
    internal::PimplPointerHolder<PartInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
