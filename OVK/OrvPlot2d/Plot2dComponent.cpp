/*
 * Reports the version of the 2D plot component and hands start-up to the core's shared helper,
 * which receives the packed version and the address of the flag that isInitialized() reads.
 */
#include "OrvPlot2d/Plot2dComponent.h"

#include "OrvCore/ComponentStartup_p.h"
#include "OrvCore/Str.h"

namespace orv {
namespace plt {

namespace {
// Set by the first start-up with an instance, never cleared.
bool sg_Plot2dComponentInitialized = false;

const int PLOT2D_VERSION_MAJOR = 3;
const int PLOT2D_VERSION_MINOR = 6;
const int PLOT2D_VERSION_PATCH = 0;
} // namespace

bool Plot2dComponent::initialize(Instance* instance)
{
    return internal::ComponentStartup::initializeComponent(instance, version(), &sg_Plot2dComponentInitialized);
}

bool Plot2dComponent::isInitialized()
{
    return sg_Plot2dComponentInitialized;
}

int Plot2dComponent::version()
{
    // 3.6.0 packs to 196608 + 1536 + 0 = 198144. Minor and patch must stay below 256, or packed
    // versions no longer compare in order.
    return PLOT2D_VERSION_MAJOR * 65536 + PLOT2D_VERSION_MINOR * 256 + PLOT2D_VERSION_PATCH;
}

Str Plot2dComponent::versionString()
{
    return Str::number(PLOT2D_VERSION_MAJOR) + "." + Str::number(PLOT2D_VERSION_MINOR) + "." + Str::number(PLOT2D_VERSION_PATCH);
}

} // namespace plt
} // namespace orv
