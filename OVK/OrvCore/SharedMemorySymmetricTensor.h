#pragma once

#include "OrvCore/SymmetricTensor.h"

namespace orv {

// A symmetric tensor working on six doubles owned by the caller (xx, yy, zz, xy, yz, zx), such as
// one item of a result array. Changes made directly in the array are not noticed: use set(), a
// non-const accessor or setSharedData() with another address to have the values recomputed.
class SharedMemorySymmetricTensor : public SymmetricTensor
{
public:
    explicit SharedMemorySymmetricTensor(double* sharedData);
    SharedMemorySymmetricTensor(const SharedMemorySymmetricTensor&) = delete;
    using SymmetricTensor::operator=;

    // Works on another array from now on; a different address marks the cached values stale, the
    // same address keeps them.
    void setSharedData(double* sharedData);
};

} // namespace orv
