/*
 * Answers false to both parameter calls, so a calculator without parameters need not override
 * them.
 */
#include "LibUnstructGrid/Derived/XQResultCalculator.h"

XQResultCalculator::XQResultCalculator() = default;

XQResultCalculator::~XQResultCalculator() = default;

bool XQResultCalculator::getParameters(XQResultCalculatorParams*) const
{
    return false;
}

bool XQResultCalculator::setParameters(const XQResultCalculatorParams&)
{
    return false;
}
