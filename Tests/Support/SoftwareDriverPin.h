#pragma once

namespace orv {
namespace test {

// Keeps the software OpenGL driver that Mesa loads (LIBGL_ALWAYS_SOFTWARE) in the process until it exits, in
// builds with the leak check. Mesa loads that driver, sets it up and unloads it again while it probes for a
// window's first context (then loads it for good); what the driver allocated for itself during the probe is then
// held by a library no longer mapped, so the leak check at exit finds it without a module to name, and the
// suppression of the driver's own allocations (scripts/lsan.supp) cannot apply. A driver that was never unloaded
// keeps its name. The driver is kept from its first load on (the test executables export their own dlopen, which
// marks that load), so that a process that never draws does not carry the driver's memory into its leak check.
// Does nothing without the leak check or without software OpenGL. Call once, first thing in a test main.
void keepSoftwareDriverLoaded();

} // namespace test
} // namespace orv
