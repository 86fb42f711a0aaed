/*
 * Hands the caller's array to the symmetric tensor base; the array must stay alive while in use.
 */
#include "OrvCore/SharedMemorySymmetricTensor.h"

#include "OrvCore/SymmetricTensor_p.h"

namespace orv {

SharedMemorySymmetricTensor::SharedMemorySymmetricTensor(double* sharedData) : SymmetricTensor(sharedData)
{
}

void SharedMemorySymmetricTensor::setSharedData(double* sharedData)
{
    m_pimpl->setSharedData(sharedData);
}

} // namespace orv
