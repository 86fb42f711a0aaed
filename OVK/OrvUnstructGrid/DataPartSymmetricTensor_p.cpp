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
    m_views.clear();
    m_views.reserve(tensorCount);
    for (size_t i = 0; i < tensorCount; ++i) m_views.emplace_back(new SharedMemorySymmetricTensor(nullptr));
}

SharedMemorySymmetricTensor* DataPartSymmetricTensorPrivate::boundView(size_t index)
{
    SharedMemorySymmetricTensor* view = m_views[index].get();
    view->setSharedData(m_xqPart->GetResults()->GetData() + 6 * index);
    return view;
}

} // namespace ug
} // namespace orv
