#pragma once

#include <cstddef>

// A hook on every heap allocation of a test program, for tests that check what a call allocates. Under the
// address sanitizer (./test.sh and CI) it is installed through the sanitizer runtime's hooks; in a build without
// the sanitizers, the program's own malloc family (defined beside this, forwarding to the C library's) calls it.
// Either way the counts are there in every build: a test never skips its check for want of them.
// The source file belongs in the test program itself (not in a library), once per program.
namespace zrftest {

// Called with every block allocated (malloc, calloc, realloc, the aligned forms, and operator new through
// them) and its size, on the allocating thread. It must not allocate.
using AllocationHook = void (*)(const volatile void* p, std::size_t bytes);

// Installs the hook for the rest of the process (one hook per program) and checks that it is called: true when
// an allocation made just after reached it. A hook installed before is kept, and false is returned for another.
bool installAllocationHook(AllocationHook hook);

} // namespace zrftest
