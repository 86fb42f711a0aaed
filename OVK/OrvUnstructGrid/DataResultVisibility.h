#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataPartVisibility;
class DataResultVisibilityPrivate;

// One visibility result of a state on a geometry: one per-part object (or null) per part index, mirrored
// in the wrapped data-library result.
class DataResultVisibility : public RefCountedObject
{
public:
    DataResultVisibility();
    ~DataResultVisibility() override;

    size_t partCount() const;
    // Null for an empty slot or an index not below partCount().
    DataPartVisibility* part(size_t partIndex);
    const DataPartVisibility* part(size_t partIndex) const;
    // Null marks a part without values.
    void addPart(DataPartVisibility* part);
    void removeAllParts();

private:
    friend class DataResultVisibilityPrivate;
    internal::PimplPointerHolder<DataResultVisibilityPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
