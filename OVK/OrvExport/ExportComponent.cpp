#include "OrvExport/ExportComponent.h"

#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/ComponentStartup_p.h"
#include "OrvCore/Str.h"

namespace orv {
namespace exp {

// Set by the first start-up with an instance, never cleared. Read by the exporter's save.
bool sg_ExportComponentInitialized = false;

namespace {
const int EXPORT_VERSION_MAJOR = 3;
const int EXPORT_VERSION_MINOR = 6;
const int EXPORT_VERSION_PATCH = 0;
} // namespace

bool ExportComponent::initialize(Instance* instance)
{
    // The export writes grid models and draws snapshots: both components start before the flag is set.
    return internal::ComponentStartup::initializeComponent(instance, version(), &sg_ExportComponentInitialized, [](Instance* i) {
        const bool grid = ug::UnstructGridComponent::initialize(i);
        const bool visualization = vis::VisualizationComponent::initialize(i);
        return grid && visualization;
    });
}

bool ExportComponent::isInitialized()
{
    return sg_ExportComponentInitialized;
}

int ExportComponent::version()
{
    return EXPORT_VERSION_MAJOR * 65536 + EXPORT_VERSION_MINOR * 256 + EXPORT_VERSION_PATCH;
}

Str ExportComponent::versionString()
{
    return Str::number(EXPORT_VERSION_MAJOR) + "." + Str::number(EXPORT_VERSION_MINOR) + "." + Str::number(EXPORT_VERSION_PATCH);
}

} // namespace exp
} // namespace orv
