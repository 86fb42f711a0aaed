/*
 * Stores the parameters of a result calculator as one data-model record inside a private part.
 * Copying, assigning and comparing work on that whole record, while internal_params() exposes the
 * record itself for reading and changing in place.
 */
#include "OrvUnstructGrid/ResultCalculatorParams.h"

#include "LibUnstructGrid/Derived/XQResultCalculatorParams.h"

namespace orv {
namespace ug {

class ResultCalculatorParamsPrivate
{
public:
    XQResultCalculatorParams m_params;
};

ResultCalculatorParams::ResultCalculatorParams() : m_pimpl(new ResultCalculatorParamsPrivate)
{
}

// The copy gets its own private part, so a later change through internal_params() of one object
// does not reach the other.
ResultCalculatorParams::ResultCalculatorParams(const ResultCalculatorParams& other)
    : m_pimpl(new ResultCalculatorParamsPrivate(*other.m_pimpl))
{
}

ResultCalculatorParams& ResultCalculatorParams::operator=(const ResultCalculatorParams& other)
{
    // Only the record is assigned and the private part stays, so a pointer obtained earlier from
    // internal_params() still points at this object's record.
    m_pimpl->m_params = other.m_pimpl->m_params;
    return *this;
}

ResultCalculatorParams::~ResultCalculatorParams()
{
}

bool ResultCalculatorParams::operator==(const ResultCalculatorParams& other) const
{
    return m_pimpl->m_params == other.m_pimpl->m_params;
}

bool ResultCalculatorParams::operator!=(const ResultCalculatorParams& other) const
{
    return !(*this == other);
}

XQResultCalculatorParams* ResultCalculatorParams::internal_params()
{
    return &m_pimpl->m_params;
}

const XQResultCalculatorParams* ResultCalculatorParams::internal_params() const
{
    return &m_pimpl->m_params;
}

} // namespace ug
} // namespace orv
