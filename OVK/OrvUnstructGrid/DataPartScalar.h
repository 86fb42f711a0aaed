#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataPartScalarPrivate;

// Scalar values of a result on one part, stored in the data library's per-part result. The largest
// double marks an undefined value.
class DataPartScalar : public RefCountedObject
{
public:
    DataPartScalar();
    ~DataPartScalar() override;

    size_t count() const;
    // The undefined value for an index not below count().
    double value(size_t index) const;
    // The stored doubles (null when there are none).
    const double* rawValuePointer() const;
    double* rawValuePointer();

    // Added values are undefined; 0 frees the storage.
    void resize(size_t count);
    // Ignored for an index not below count().
    void setValue(size_t index, double value);
    void setValues(const std::vector<double>& values);
    // Null or 0 empties the part.
    void setValues(const double* values, size_t count);
    // Floats above 2.9899999662667713e38 (FLT_MAX included) become undefined.
    void setValuesFloat(const float* values, size_t count);

    // False when no value is defined; the outputs are then left alone.
    bool valueRange(double* min, double* max) const;
    // Recomputes the range after writes through rawValuePointer().
    void updateMinMax();

    // The undefined value without node averages or for an index not below their count.
    double nodeAverageValue(size_t nodeIndex) const;
    bool hasNodeAverageValues() const;

private:
    friend class DataPartScalarPrivate;
    internal::PimplPointerHolder<DataPartScalarPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
