#pragma once

#include "LibCore/zrfPropertySet.h"

/// Parameters of a result calculator, read and set through the results database: keyed values in a
/// property set of the class type "ResultCalculatorParams". Copyable value.
class XQResultCalculatorParams
{
public:
    /// No values.
    XQResultCalculatorParams();
    /// Copies the values.
    XQResultCalculatorParams(const XQResultCalculatorParams& other);
    /// Replaces the values by copies of the other's.
    XQResultCalculatorParams& operator=(const XQResultCalculatorParams& other);
    ~XQResultCalculatorParams();

    /// The values.
    zrf::PropertySet& properties() { return m_properties; }
    /// The values.
    const zrf::PropertySet& properties() const { return m_properties; }
    /// Same keys with equal values.
    bool operator==(const XQResultCalculatorParams& other) const { return m_properties == other.m_properties; }
    bool operator!=(const XQResultCalculatorParams& other) const { return !(*this == other); }

private:
    zrf::PropertySet m_properties;
};
