#pragma once

#include "LibCore/zrfAssert.h"

#include <vector>

namespace orv {
namespace ug {

// Replaces the caller's vector by one of the arrays a derived object's data collected (cutting plane,
// isosurface, isovolume); a null pointer fails the assertion naming the parameter and changes nothing.
template <typename T>
void copyDerivedDataArray(const std::vector<T>& source, std::vector<T>* target, const char* parameterName)
{
    if (!target)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, parameterName, "Parameter cannot be NULL");
        return;
    }
    *target = source;
}

} // namespace ug
} // namespace orv
