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

    // One view per tensor, rebuilt (unbound) on the first access after the tensor count changed.
    void syncTensorViews(size_t tensorCount);
    // View i bound to tensor i's six stored doubles.
    SharedMemorySymmetricTensor* boundView(size_t index);

    std::vector<std::unique_ptr<SharedMemorySymmetricTensor>> m_views;

private:
    zrf::ref<XQDataPartTensorResult> m_xqPart;
};

} // namespace ug
} // namespace orv
