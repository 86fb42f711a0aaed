#include "Tests/Support/SoftwareDriverPin.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_DRIVER_PIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_DRIVER_PIN_SANITIZED 1
#endif
#endif

namespace orv {
namespace test {

namespace {

// The folder of the library's file, as the loader found it; empty when it cannot be loaded.
std::string libraryFolder(const char* library)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return std::string();
    std::string folder;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
    {
        folder = map->l_name;
        const size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
    dlclose(handle);
    return folder;
}

} // namespace

void keepSoftwareDriverLoaded()
{
#ifdef ORV_DRIVER_PIN_SANITIZED
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (!software || std::strcmp(software, "0") == 0) return;
    // The driver folders Mesa searches: those the environment names, else "dri" beside its GLX library.
    std::string folders;
    if (const char* named = std::getenv("LIBGL_DRIVERS_PATH")) folders = named;
    if (folders.empty())
    {
        const std::string glx = libraryFolder("libGLX_mesa.so.0");
        if (glx.empty()) return;
        folders = glx + "/dri";
    }
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string path = folders.substr(start, end - start) + "/swrast_dri.so";
        // Never closed: RTLD_NODELETE keeps it mapped after every other handle of Mesa's is closed.
        if (dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) return;
        start = end + 1;
    }
#endif
}

} // namespace test
} // namespace orv
