/*
 * Passes construction, copying and assignment on to the one property set it holds, so every rule
 * about keys, values and self-assignment is that set's own.
 */
#include "LibUnstructGrid/Derived/XQResultCalculatorParams.h"

XQResultCalculatorParams::XQResultCalculatorParams() : m_properties(zrf::String("ResultCalculatorParams"))
{
}

XQResultCalculatorParams::XQResultCalculatorParams(const XQResultCalculatorParams& other)
    : m_properties(other.m_properties)
{
}

XQResultCalculatorParams& XQResultCalculatorParams::operator=(const XQResultCalculatorParams& other)
{
    m_properties = other.m_properties;
    return *this;
}

XQResultCalculatorParams::~XQResultCalculatorParams() = default;
