#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataGeometryPrivate;
class DataPart;

// A geometry: its parts in order. Geometries made here take process-wide ids from 800000 on.
class DataGeometry : public RefCountedObject
{
public:
    DataGeometry();
    ~DataGeometry() override;

    int id() const;

    size_t partCount() const;
    // Null for an index not below partCount() (and for an empty slot).
    DataPart* part(size_t index);
    const DataPart* part(size_t index) const;
    // orv::UNDEFINED_SIZE_T when there is no such part.
    size_t partIndex(int partId) const;

    // Appends the part; a part of another geometry, a negative id or an id already held is refused
    // (failed assertion, nothing changes). A null part adds an empty slot. Returns the new index, or
    // -1 when refused.
    int addPart(DataPart* part);
    void removeAllParts();
    // Removes the parts whose node or element block is not set.
    void removeEmptyParts();

private:
    friend class DataGeometryPrivate;
    internal::PimplPointerHolder<DataGeometryPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
