#pragma once

#include <cstddef>

// Hooks on the memory a test program takes and gives back, for tests that check what a call allocates or
// holds. Under the address sanitizer (./test.sh and CI) they are installed through the sanitizer runtime's
// hooks; in a build without the sanitizers, the program's own malloc family and its own mmap, munmap and
// mremap (defined beside this, forwarding to the C library's and the system's) call them. The memory a library
// maps itself (the huge page buffers of a plain build, which a sanitized build takes from the heap) is counted
// like a heap block. Either way the counts are there in every build: a test never skips its check for want of
// them, and an install that cannot count fails.
// The source file belongs in the test program itself (not in a library), once per program.
namespace zrftest {

// Called with every block allocated (malloc, calloc, realloc, the aligned forms, operator new through them,
// and every anonymous mapping) and its size, on the allocating thread. It must not allocate.
using AllocationHook = void (*)(const volatile void* p, std::size_t bytes);

// Installs the hook for the rest of the process (one hook per program) and checks that it is called: true when
// a heap block and (in a build without the sanitizers) an 8 MiB mapping made just after, both through the
// symbols every library of the program calls, reached it. A hook installed before is kept, and false is
// returned for another.
bool installAllocationHook(AllocationHook hook);

// Called with the change of the bytes the program holds, on the thread that makes it: plus a block's bytes
// when it is allocated or mapped, minus them when it is freed or unmapped, a block counted with the same bytes
// both ways (its size under the sanitizer, the heap's usable size or the mapping's length without it). It must
// not allocate.
using HeldBytesHook = void (*)(std::ptrdiff_t change);

// Installs the hook for the rest of the process (one per program) and checks that it is called on both roads
// both ways, as installAllocationHook does: false when it is not, or for a second hook.
bool installHeldBytesHook(HeldBytesHook hook);

} // namespace zrftest
