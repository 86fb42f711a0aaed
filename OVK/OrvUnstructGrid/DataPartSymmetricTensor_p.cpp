#include "OrvUnstructGrid/DataPartSymmetricTensor_p.h"

#include "OrvUnstructGrid/DataPartSymmetricTensor.h"

#include "LibUnstructGrid/Base/XQRealArray.h"

namespace orv {
namespace ug {

DataPartSymmetricTensorPrivate::DataPartSymmetricTensorPrivate() : m_xqPart(new XQDataPartTensorResult)
{
}

DataPartSymmetricTensorPrivate* DataPartSymmetricTensorPrivate::get(DataPartSymmetricTensor* part)
{
    return part ? part->m_pimpl.get() : nullptr;
}

void DataPartSymmetricTensorPrivate::syncTensorViews(size_t tensorCount)
{
    if (m_views.size() == tensorCount) return;
    // New, unbound views: the old ones go, and the slots of the new count start empty.
    std::vector<std::unique_ptr<SharedMemorySymmetricTensor>>(tensorCount).swap(m_views);
}

SharedMemorySymmetricTensor* DataPartSymmetricTensorPrivate::boundView(size_t index)
{
    std::unique_ptr<SharedMemorySymmetricTensor>& view = m_views[index];
    if (!view) view.reset(new SharedMemorySymmetricTensor(nullptr));
    view->setSharedData(m_xqPart->GetResults()->GetData() + 6 * index);
    return view.get();
}

} // namespace ug
} // namespace orv
