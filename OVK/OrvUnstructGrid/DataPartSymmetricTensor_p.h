#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataPartTensorResult.h"

#include "OrvCore/SharedMemorySymmetricTensor.h"

#include <memory>
#include <vector>

namespace orv {
namespace ug {

class DataPartSymmetricTensor;

// Private part of DataPartSymmetricTensor: the data library's per-part object.
class DataPartSymmetricTensorPrivate
{
public:
    DataPartSymmetricTensorPrivate();

    XQDataPartTensorResult* xqPart() { return m_xqPart.p(); }
    const XQDataPartTensorResult* xqPart() const { return m_xqPart.p(); }
    void setXQPart(XQDataPartTensorResult* xqPart) { m_xqPart = xqPart; }

    static DataPartSymmetricTensorPrivate* get(DataPartSymmetricTensor* part);

    // One view slot per tensor: on the first access after the tensor count changed the slots are made
    // anew (one allocation, all empty), and each view is made when its tensor is first asked for.
    void syncTensorViews(size_t tensorCount);
    // View i, made when missing, bound to tensor i's six stored doubles.
    SharedMemorySymmetricTensor* boundView(size_t index);

    std::vector<std::unique_ptr<SharedMemorySymmetricTensor>> m_views;

private:
    zrf::ref<XQDataPartTensorResult> m_xqPart;
};

} // namespace ug
} // namespace orv
