/*
 * Reads and writes the vectors of one part, which live in a data-library object held by the
 * private part. Element access goes through count(), which is 0 without a library part, so the
 * index check also guards the pointer used after it. The bulk setters check the count, then the
 * part, then fill a new array completely before handing it over. The magnitude range is read from
 * the library part, not computed here.
 */
#include "OrvUnstructGrid/DataPartVector.h"

#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/ResultCountLimit.h"
#include "OrvUnstructGrid/ResultValueCopy.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <cstring>

namespace orv {
namespace ug {

DataPartVector::DataPartVector() : m_pimpl(new DataPartVectorPrivate)
{
}

DataPartVector::~DataPartVector()
{
}

size_t DataPartVector::count() const
{
    const XQDataPartVectorResult* partVector = m_pimpl->xqPart();
    return partVector ? static_cast<size_t>(partVector->GetNumVectors()) : 0;
}

Vec3d DataPartVector::value(size_t index) const
{
    if (!resultIndexInRange(index, count())) return UNDEFINED_VECTOR;
    const XQVector v = m_pimpl->xqPart()->GetVector(static_cast<int>(index));
    return Vec3d(v.x, v.y, v.z);
}

const double* DataPartVector::rawValuePointer() const
{
    const XQDataPartVectorResult* partVector = m_pimpl->xqPart();
    const XQVectorArray* vectors = partVector ? partVector->GetVectors() : nullptr;
    // The address of the first x stands for the start of 3 * count() doubles, which needs XQVector
    // to hold x, y and z without gaps.
    return vectors && vectors->GetData() ? &vectors->GetData()->x : nullptr;
}

// Writes through this pointer bypass SetVector() and SetVectors(); the displacement derivation
// calls RecomputeMinMax() on the library part after writing this way.
double* DataPartVector::rawValuePointer()
{
    XQDataPartVectorResult* partVector = m_pimpl->xqPart();
    XQVectorArray* vectors = partVector ? partVector->GetVectors() : nullptr;
    return vectors && vectors->GetData() ? &vectors->GetData()->x : nullptr;
}

void DataPartVector::resize(size_t count)
{
    // The library takes an int count, so the check has to come before the cast; a rejected count
    // leaves the part unchanged.
    if (!ORV_UG_COUNT_FITS(count)) return;
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    m_pimpl->xqPart()->SetNumVectors(static_cast<int>(count));
}

void DataPartVector::setValue(size_t index, const Vec3d& value)
{
    if (!resultIndexInRange(index, count())) return;
    m_pimpl->xqPart()->SetVector(static_cast<int>(index), XQVector(value.x(), value.y(), value.z()));
}

void DataPartVector::setValueUndefined(size_t index)
{
    if (!resultIndexInRange(index, count())) return;
    m_pimpl->xqPart()->SetVector(static_cast<int>(index), XQ_UNDEFINED_VECTOR);
}

void DataPartVector::setValues(const std::vector<Vec3d>& values)
{
    const size_t vectorCount = values.size();
    if (!ORV_UG_COUNT_FITS(vectorCount)) return;
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    if (vectorCount == 0)
    {
        m_pimpl->xqPart()->SetNumVectors(0);
        return;
    }
    XQVectorArray* storage = new XQVectorArray;
    storage->AllocForOverwrite(static_cast<int>(vectorCount));
    XQVector* out = storage->GetData();
    for (size_t i = 0; i < vectorCount; ++i) out[i] = XQVector(values[i].x(), values[i].y(), values[i].z());
    m_pimpl->xqPart()->SetVectors(storage);
}

namespace {

// Replaces the vectors of partVector by vectorCount (x, y, z) triples (no values: empty).
template <class Real>
void storeVectorPartValues(XQDataPartVectorResult* partVector, const Real* xyz, size_t vectorCount)
{
    // A null source empties the part even when vectorCount is not 0.
    if (!xyz || vectorCount == 0)
    {
        partVector->SetNumVectors(0);
        return;
    }
    XQVectorArray* storage = new XQVectorArray;
    storage->AllocForOverwrite(static_cast<int>(vectorCount));
    // The count is in reals, not vectors: 2 vectors copy 6 values, starting at the x of the first.
    copyResultValues(xyz, 3 * vectorCount, &storage->GetData()->x);
    partVector->SetVectors(storage);
}

} // namespace

void DataPartVector::setValues(const double* xyz, size_t vectorCount)
{
    if (!ORV_UG_COUNT_FITS(vectorCount)) return;
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    storeVectorPartValues(m_pimpl->xqPart(), xyz, vectorCount);
}

void DataPartVector::setValuesFloat(const float* xyz, size_t vectorCount)
{
    if (!ORV_UG_COUNT_FITS(vectorCount)) return;
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    storeVectorPartValues(m_pimpl->xqPart(), xyz, vectorCount);
}

bool DataPartVector::magnitudeRange(double* min, double* max) const
{
    ZRF_ASSERT_MSG(min && max, "min and max cannot be NULL");
    if (!min || !max || !m_pimpl->xqPart()) return false;
    const XQRealMinMax& range = m_pimpl->xqPart()->GetMinMax();
    // A negative index or a minimum above the maximum means there is no range to report; returning
    // here leaves both outputs untouched.
    if (range.GetMinIndex() < 0 || range.GetMin() > range.GetMax()) return false;
    *min = range.GetMin();
    *max = range.GetMax();
    return true;
}

} // namespace ug
} // namespace orv
