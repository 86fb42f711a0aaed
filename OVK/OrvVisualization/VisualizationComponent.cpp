#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/ComponentStartup_p.h"
#include "OrvCore/Str.h"

namespace orv {
namespace vis {

namespace {
// Set by the first start-up with an instance, never cleared.
bool sg_VisualizationComponentInitialized = false;

const int VISUALIZATION_VERSION_MAJOR = 3;
const int VISUALIZATION_VERSION_MINOR = 6;
const int VISUALIZATION_VERSION_PATCH = 0;
} // namespace

bool VisualizationComponent::initialize(Instance* instance)
{
    return internal::ComponentStartup::initializeComponent(instance, version(), &sg_VisualizationComponentInitialized);
}

bool VisualizationComponent::isInitialized()
{
    return sg_VisualizationComponentInitialized;
}

int VisualizationComponent::version()
{
    return VISUALIZATION_VERSION_MAJOR * 65536 + VISUALIZATION_VERSION_MINOR * 256 + VISUALIZATION_VERSION_PATCH;
}

Str VisualizationComponent::versionString()
{
    return Str::number(VISUALIZATION_VERSION_MAJOR) + "." + Str::number(VISUALIZATION_VERSION_MINOR) + "." +
           Str::number(VISUALIZATION_VERSION_PATCH);
}

} // namespace vis
} // namespace orv
