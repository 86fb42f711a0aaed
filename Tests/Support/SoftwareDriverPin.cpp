#include "Tests/Support/SoftwareDriverPin.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_DRIVER_PIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_DRIVER_PIN_SANITIZED 1
#endif
#endif

namespace orv {
namespace test {

#ifdef ORV_DRIVER_PIN_SANITIZED
namespace {

// Whether loads of the software driver are kept until the process exits.
bool pinDriver = false;

// Whether the path names Mesa's software driver.
bool isSoftwareDriver(const char* path)
{
    static const char name[] = "/swrast_dri.so";
    const size_t length = std::strlen(path);
    return length >= sizeof(name) - 1 && std::strcmp(path + length - (sizeof(name) - 1), name) == 0;
}

} // namespace
#endif

void keepSoftwareDriverLoaded()
{
#ifdef ORV_DRIVER_PIN_SANITIZED
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    pinDriver = software && std::strcmp(software, "0") != 0;
#endif
}

} // namespace test
} // namespace orv

#ifdef ORV_DRIVER_PIN_SANITIZED
// Every library the process loads passes here (the test executables export this definition, which comes before
// the sanitizer runtime's and the C library's): the software driver is loaded never to be unloaded, from its first
// load on.
extern "C" void* dlopen(const char* file, int mode)
{
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (orv::test::pinDriver && file && orv::test::isSoftwareDriver(file)) mode |= RTLD_NODELETE;
    return next(file, mode);
}
#endif
