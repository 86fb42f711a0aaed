#include "OrvUnstructGrid/UnstructGridComponent.h"

#include "OrvPlot2d/Plot2dComponent.h"

#include "OrvCore/ComponentStartup_p.h"
#include "OrvCore/Str.h"

namespace orv {
namespace ug {

namespace {
// Set by the first start-up with an instance, never cleared.
bool sg_UnstructGridComponentInitialized = false;

const unsigned int UNSTRUCT_GRID_VERSION_MAJOR = 3;
const unsigned int UNSTRUCT_GRID_VERSION_MINOR = 6;
const unsigned int UNSTRUCT_GRID_VERSION_PATCH = 0;
} // namespace

bool UnstructGridComponent::initialize(Instance* instance)
{
    return internal_initializeAsVersion(instance, version());
}

bool UnstructGridComponent::internal_initializeAsVersion(Instance* instance, unsigned int componentVersion)
{
    // The shared start-up: null and version checks, then on the first call the failed-assert action, the
    // shared log manager and the 2D plot component, before the flag is set.
    return internal::ComponentStartup::initializeComponent(instance, static_cast<int>(componentVersion),
                                                           &sg_UnstructGridComponentInitialized,
                                                           [](Instance* i) { return plt::Plot2dComponent::initialize(i); });
}

bool UnstructGridComponent::isInitialized()
{
    return sg_UnstructGridComponentInitialized;
}

unsigned int UnstructGridComponent::version()
{
    return (UNSTRUCT_GRID_VERSION_MAJOR << 16) | (UNSTRUCT_GRID_VERSION_MINOR << 8) | UNSTRUCT_GRID_VERSION_PATCH;
}

Str UnstructGridComponent::versionString()
{
    return Str::number(UNSTRUCT_GRID_VERSION_MAJOR) + "." + Str::number(UNSTRUCT_GRID_VERSION_MINOR) + "." +
           Str::number(UNSTRUCT_GRID_VERSION_PATCH);
}

} // namespace ug
} // namespace orv
