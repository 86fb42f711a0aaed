#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/SymmetricTensor.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataPartSymmetricTensorPrivate;

// Symmetric tensors of a result on one part: six doubles each (xx, yy, zz, xy, yz, zx).
class DataPartSymmetricTensor : public RefCountedObject
{
public:
    DataPartSymmetricTensor();
    ~DataPartSymmetricTensor() override;

    size_t count() const;
    // A view on tensor i's stored doubles (writing through it changes the tensor). The index must be
    // below count(); otherwise the failed assertion is reported and an undefined tensor is returned.
    const SymmetricTensor& value(size_t index) const;
    SymmetricTensor& value(size_t index);
    const double* rawValuePointer() const;
    double* rawValuePointer();

    // Added tensors are undefined in all six components; 0 frees the storage.
    void resize(size_t count);
    // Ignored for an index not below count().
    void setValue(size_t index, const SymmetricTensor& tensor);
    void setValueUndefined(size_t index);
    void setValues(const std::vector<SymmetricTensor>& tensors);
    // Null or 0 empties the part; else 6 * count doubles.
    void setValues(const double* values, size_t count);

private:
    friend class DataPartSymmetricTensorPrivate;
    internal::PimplPointerHolder<DataPartSymmetricTensorPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
