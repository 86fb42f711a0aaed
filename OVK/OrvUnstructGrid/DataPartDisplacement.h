#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataPartDisplacementPrivate;

// Displaced node positions (not offsets) of one part, in the data library's node array.
class DataPartDisplacement : public RefCountedObject
{
public:
    DataPartDisplacement();
    ~DataPartDisplacement() override;

    size_t count() const;
    // The undefined vector for an index not below count().
    Vec3d value(size_t index) const;
    const double* rawValuePointer() const;
    double* rawValuePointer();

    // Keeps the first positions; added ones are unset.
    void resize(size_t count);
    // Marks the node array's bounding box stale and raises its change counter; ignored out of range.
    void setValue(size_t index, const Vec3d& position);
    // An empty list changes nothing.
    void setValues(const std::vector<Vec3d>& positions);
    // 0 empties the part; else 3 * count doubles.
    void setValues(const double* xyz, size_t count);
    void setValuesFloat(const float* xyz, size_t count);

private:
    friend class DataPartDisplacementPrivate;
    internal::PimplPointerHolder<DataPartDisplacementPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
