/*
 * Stores symmetric tensors as one flat array of doubles, six per tensor, in a library result.
 * Setters and raw pointers work on that array directly, with tensor i starting at double 6 * i.
 * value() instead returns a view object that the private part keeps per tensor and binds to those
 * six doubles, so reads and writes through it reach the array.
 */
#include "OrvUnstructGrid/DataPartSymmetricTensor.h"

#include "OrvUnstructGrid/DataPartSymmetricTensor_p.h"
#include "OrvUnstructGrid/ResultCountLimit.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealArray.h"

#include <algorithm>
#include <cstring>

namespace orv {
namespace ug {

namespace {

// Answer of value() for an index out of range.
SymmetricTensor& undefinedTensorSlot()
{
    static SymmetricTensor tensor;
    // Filled again on each call, because callers get a writable reference to this one shared
    // object and may have changed it.
    tensor.set(XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL,
               XQ_UNDEFINED_REAL);
    return tensor;
}

} // namespace

DataPartSymmetricTensor::DataPartSymmetricTensor() : m_pimpl(new DataPartSymmetricTensorPrivate)
{
}

DataPartSymmetricTensor::~DataPartSymmetricTensor()
{
}

size_t DataPartSymmetricTensor::count() const
{
    const XQDataPartTensorResult* xqPart = m_pimpl->xqPart();
    return xqPart && xqPart->GetResults() ? static_cast<size_t>(xqPart->GetNumTensors()) : 0;
}

const SymmetricTensor& DataPartSymmetricTensor::value(size_t index) const
{
    // Shares the lookup below, which may create views but leaves the stored tensors unchanged.
    return const_cast<DataPartSymmetricTensor*>(this)->value(index);
}

SymmetricTensor& DataPartSymmetricTensor::value(size_t index)
{
    if (!m_pimpl->xqPart())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_xqPart.notNull()", nullptr);
        return undefinedTensorSlot();
    }
    const size_t tensorCount = count();
    if (!resultIndexInRange(index, tensorCount))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "i < static_cast<size_t>(m_xqPart->GetNumTensors())",
                                        nullptr);
        return undefinedTensorSlot();
    }
    // Must run before boundView(), which indexes the view slots without a check. When the count
    // has changed this destroys the old views, so references from earlier value() calls end here.
    m_pimpl->syncTensorViews(tensorCount);
    // The view is bound anew on each call, so it follows the array if a setter has moved it since
    // the last access.
    return *m_pimpl->boundView(index);
}

const double* DataPartSymmetricTensor::rawValuePointer() const
{
    const XQDataPartTensorResult* xqPart = m_pimpl->xqPart();
    return xqPart && xqPart->GetResults() ? xqPart->GetResults()->GetData() : nullptr;
}

double* DataPartSymmetricTensor::rawValuePointer()
{
    XQDataPartTensorResult* xqPart = m_pimpl->xqPart();
    return xqPart && xqPart->GetResults() ? xqPart->GetResults()->GetData() : nullptr;
}

void DataPartSymmetricTensor::resize(size_t count)
{
    // The library counts doubles in int, so six times the count must fit as well. The largest
    // count is 2147483647 / 6 = 357913941, which gives 2147483646 doubles.
    if (!ORV_UG_COUNT_FITS(count) || count > static_cast<size_t>(std::numeric_limits<int>::max()) / 6) return;
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    m_pimpl->xqPart()->SetNumResults(static_cast<int>(count));
}

void DataPartSymmetricTensor::setValue(size_t index, const SymmetricTensor& tensor)
{
    if (!resultIndexInRange(index, count())) return;
    // For index 2 this writes doubles 12 to 17. The range check above also rules out a missing
    // array, for which count() is 0.
    std::memcpy(rawValuePointer() + 6 * index, tensor.rawPointer(), 6 * sizeof(double));
}

void DataPartSymmetricTensor::setValueUndefined(size_t index)
{
    if (!resultIndexInRange(index, count())) return;
    std::fill(rawValuePointer() + 6 * index, rawValuePointer() + 6 * index + 6, XQ_UNDEFINED_REAL);
}

void DataPartSymmetricTensor::setValues(const std::vector<SymmetricTensor>& tensors)
{
    const size_t count = tensors.size();
    // An empty list empties the part, as a null pointer or a count of 0 does in the other
    // overload.
    if (count == 0)
    {
        resize(0);
        return;
    }
    if (!ORV_UG_COUNT_FITS(count)) return;
    if (count > static_cast<size_t>(std::numeric_limits<int>::max()) / 6)
    {
        ZRF_ASSERT(count <= static_cast<size_t>(std::numeric_limits<int>::max()) / 6);
        return;
    }
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    // One allocation for the whole array, then one pass copying each tensor's six components.
    XQRealArray* storage = m_pimpl->xqPart()->GetResults();
    // The size is in doubles, not tensors: 10 tensors need 60.
    storage->AllocForOverwrite(static_cast<int>(6 * count));
    double* out = storage->GetData();
    for (const SymmetricTensor& tensor : tensors)
    {
        std::memcpy(out, tensor.rawPointer(), 6 * sizeof(double));
        out += 6;
    }
}

void DataPartSymmetricTensor::setValues(const double* values, size_t count)
{
    if (!ORV_UG_COUNT_FITS(count)) return;
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    // Handled before the size check and the copy, so memcpy never sees a null source.
    if (!values || count == 0)
    {
        resize(0);
        return;
    }
    if (count > static_cast<size_t>(std::numeric_limits<int>::max()) / 6)
    {
        ZRF_ASSERT(count <= static_cast<size_t>(std::numeric_limits<int>::max()) / 6);
        return;
    }
    XQRealArray* storage = m_pimpl->xqPart()->GetResults();
    storage->AllocForOverwrite(static_cast<int>(6 * count));
    std::memcpy(storage->GetData(), values, 6 * count * sizeof(double));
}

} // namespace ug
} // namespace orv
