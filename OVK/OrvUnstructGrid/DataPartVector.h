#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataPartVectorPrivate;

// Vectors of a result on one part; a vector with a component at the largest double is undefined.
class DataPartVector : public RefCountedObject
{
public:
    DataPartVector();
    ~DataPartVector() override;

    size_t count() const;
    // The undefined vector for an index not below count().
    Vec3d value(size_t index) const;
    // 3 * count() doubles, null when there is no storage.
    const double* rawValuePointer() const;
    double* rawValuePointer();

    // Added vectors are undefined; 0 frees the storage.
    void resize(size_t count);
    // Ignored for an index not below count().
    void setValue(size_t index, const Vec3d& value);
    void setValueUndefined(size_t index);
    void setValues(const std::vector<Vec3d>& values);
    // Null or 0 empties the part; else 3 * count doubles.
    void setValues(const double* xyz, size_t count);
    // Floats above 2.9899999662667713e38 (FLT_MAX included) become undefined.
    void setValuesFloat(const float* xyz, size_t count);

    // Smallest and largest length of the defined vectors; false (outputs left alone) when none is.
    bool magnitudeRange(double* min, double* max) const;

private:
    friend class DataPartVectorPrivate;
    internal::PimplPointerHolder<DataPartVectorPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
