#include "OrvCore/AssertHelper.h"

#include "LibCore/zrfAssert.h"

namespace orv {

bool AssertHelper::handleFailedAssert(const char* fileName, int lineNumber, const char* conditionText, const char* message)
{
    // The framework's handler returns only under the continue action, with nothing to report.
    zrf::Assert::handleFailedAssert(fileName, lineNumber, conditionText, message);
    return false;
}

} // namespace orv
