#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"

class XQResultCalculator;

/// Creates calculators of one kind; registered under a calculator ID in an XQResultCalculatorRegistry.
class XQResultCalculatorFactory : public zrf::Object
{
public:
    XQResultCalculatorFactory() = default;
    ~XQResultCalculatorFactory() override = default;

    /// A new calculator.
    virtual zrf::ref<XQResultCalculator> create() const = 0;
};
