#pragma once

// Start-up and log capture for the case layer's tests.

#include <functional>
#include <string>
#include <vector>

namespace cmxtest {

// Starts the core, grid and visualization components once per process with the default options, as the
// application does: a failed assertion throws.
void startComponents();

// The messages a step logged on "orv.viewer", in order.
std::vector<std::string> viewerMessages(const std::function<void()>& step);

} // namespace cmxtest
