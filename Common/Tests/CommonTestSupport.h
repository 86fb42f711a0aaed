#pragma once

// Start-up and log capture for the case layer's tests.

#include <functional>
#include <string>
#include <vector>

namespace orv {
class Instance;
}

namespace cmxtest {

// Starts the core, grid and visualization components once per process, with a failed assertion throwing
// std::logic_error (so that a broken precondition fails the test that broke it).
void startComponents();
// The instance startComponents() made, for components a test starts besides (null before).
orv::Instance* componentsInstance();

// The messages a step logged on "orv.viewer", in order.
std::vector<std::string> viewerMessages(const std::function<void()>& step);

} // namespace cmxtest
