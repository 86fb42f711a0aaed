/*
 * Keeps the scalar values of one part in a library result, which also holds their value range and
 * any node averages. Both pointer setters pass through one template that replaces the storage and
 * then recomputes the range; the vector setter forwards to the double version. Writes through the
 * raw pointer bypass this, so updateMinMax() has to follow them before valueRange() is asked. Node
 * averages are only read here and have a count of their own.
 */
#include "OrvUnstructGrid/DataPartScalar.h"

#include "OrvUnstructGrid/DataPartScalar_p.h"
#include "OrvUnstructGrid/ResultCountLimit.h"
#include "OrvUnstructGrid/ResultValueCopy.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <cstring>

namespace orv {
namespace ug {

DataPartScalar::DataPartScalar() : m_pimpl(new DataPartScalarPrivate)
{
}

DataPartScalar::~DataPartScalar()
{
}

size_t DataPartScalar::count() const
{
    const XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    // A missing part and a part without a value array both count as 0, which lets value() and
    // setValue() rely on the range check alone.
    return partScalar && partScalar->GetResults() ? static_cast<size_t>(partScalar->GetNumResults()) : 0;
}

double DataPartScalar::value(size_t index) const
{
    if (!resultIndexInRange(index, count())) return XQ_UNDEFINED_REAL;
    return m_pimpl->xqPart()->GetValue(static_cast<int>(index));
}

const double* DataPartScalar::rawValuePointer() const
{
    const XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    return partScalar && partScalar->GetResults() ? partScalar->GetResults()->GetData() : nullptr;
}

double* DataPartScalar::rawValuePointer()
{
    XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    return partScalar && partScalar->GetResults() ? partScalar->GetResults()->GetData() : nullptr;
}

void DataPartScalar::resize(size_t count)
{
    if (!ORV_UG_COUNT_FITS(count)) return;
    XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    ZRF_ASSERT_RETURN(partScalar);
    partScalar->SetNumResults(static_cast<int>(count));
}

void DataPartScalar::setValue(size_t index, double value)
{
    if (!resultIndexInRange(index, count())) return;
    m_pimpl->xqPart()->SetValue(static_cast<int>(index), value);
}

void DataPartScalar::setValues(const std::vector<double>& values)
{
    XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    ZRF_ASSERT_RETURN(partScalar);
    // data() of an empty vector may be null; the overload treats null and a count of 0 alike and
    // empties the part.
    setValues(values.data(), values.size());
}

namespace {

// Replaces the values of partScalar (no values: empty) and recomputes the range.
template <class Real>
void storeScalarPartValues(XQDataPartScalarResult* partScalar, const Real* values, size_t valueCount)
{
    if (!values || valueCount == 0)
    {
        // Returns before any copying, so a null pointer with a count above 0 also discards the old
        // values.
        partScalar->SetNumResults(0);
        return;
    }
    XQRealArray* storage = partScalar->GetResults();
    // The old values are dropped and copyResultValues fills the new storage. The cast to int holds
    // because both callers check the count first.
    storage->AllocForOverwrite(static_cast<int>(valueCount));
    copyResultValues(values, valueCount, storage->GetData());
    // The range is stored apart from the values, so it would still describe the old ones without
    // this call.
    partScalar->RecomputeMinMax();
}

} // namespace

void DataPartScalar::setValues(const double* values, size_t valueCount)
{
    if (!ORV_UG_COUNT_FITS(valueCount)) return;
    XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    ZRF_ASSERT_RETURN(partScalar);
    storeScalarPartValues(partScalar, values, valueCount);
}

void DataPartScalar::setValuesFloat(const float* values, size_t valueCount)
{
    if (!ORV_UG_COUNT_FITS(valueCount)) return;
    XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    ZRF_ASSERT_RETURN(partScalar);
    storeScalarPartValues(partScalar, values, valueCount);
}

bool DataPartScalar::valueRange(double* min, double* max) const
{
    ZRF_ASSERT_MSG(min && max, "min and max cannot be NULL");
    // Tested again after the assertion so that a null output or a missing part yields false before
    // anything is dereferenced.
    if (!min || !max || !m_pimpl->xqPart()) return false;
    const XQRealMinMax& range = m_pimpl->xqPart()->GetMinMax();
    // A negative index of the minimum or a minimum above the maximum, such as 1 and -1, means that
    // no range was found. The outputs are written only after this test.
    if (range.GetMinIndex() < 0 || range.GetMin() > range.GetMax()) return false;
    *min = range.GetMin();
    *max = range.GetMax();
    return true;
}

void DataPartScalar::updateMinMax()
{
    ZRF_ASSERT_RETURN(m_pimpl->xqPart());
    m_pimpl->xqPart()->RecomputeMinMax();
}

double DataPartScalar::nodeAverageValue(size_t nodeIndex) const
{
    const XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    // The index is checked against the number of node averages, not count(), because the two can
    // differ.
    if (!partScalar || !resultIndexInRange(nodeIndex, static_cast<size_t>(partScalar->GetNumNodeAverageResults())))
        return XQ_UNDEFINED_REAL;
    return partScalar->GetNodeAverageValue(static_cast<int>(nodeIndex));
}

bool DataPartScalar::hasNodeAverageValues() const
{
    const XQDataPartScalarResult* partScalar = m_pimpl->xqPart();
    return partScalar && partScalar->GetNumNodeAverageResults() > 0;
}

} // namespace ug
} // namespace orv
