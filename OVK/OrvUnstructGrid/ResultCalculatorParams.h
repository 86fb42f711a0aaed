#pragma once

#include "OrvCore/PimplPointerHolder.h"

class XQResultCalculatorParams;

namespace orv {
namespace ug {

class ResultCalculatorParamsPrivate;

// The parameters of a result calculator, as the database reads and sets them; a plain value.
class ResultCalculatorParams
{
public:
    // No values.
    ResultCalculatorParams();
    ResultCalculatorParams(const ResultCalculatorParams& other);
    ResultCalculatorParams& operator=(const ResultCalculatorParams& other);
    ~ResultCalculatorParams();

    bool operator==(const ResultCalculatorParams& other) const;
    bool operator!=(const ResultCalculatorParams& other) const;

    // The data-model record.
    XQResultCalculatorParams* internal_params();
    const XQResultCalculatorParams* internal_params() const;

private:
    internal::PimplPointerHolder<ResultCalculatorParamsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
