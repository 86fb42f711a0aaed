#pragma once

namespace orv {

// Reporting of failed assertions for code outside the framework and the component libraries.
class AssertHelper
{
public:
    // Logs the failure and takes the action installed by orv::CoreComponent::initialize(): returns
    // false (CONTINUE), throws std::logic_error, or aborts. Either text may be null.
    static bool handleFailedAssert(const char* fileName, int lineNumber, const char* conditionText, const char* message);

private:
    AssertHelper() = delete;
};

} // namespace orv
