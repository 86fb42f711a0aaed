/*
 * Starts the visualization component and makes OpenGL context groups, remembering both in
 * process-wide flags. The ways to make a group differ in the function table or capabilities they
 * put on a new zrf group, and they all end in wrapContextGroup, which wraps it and records the
 * creation. The internal forms skip the start-up and repeat checks but still set the record, so a
 * public creation after an internal one is reported, while an internal one after a public one is
 * not.
 */
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/OpenGLFunctionsAdapter.h"

#include "OrvCore/ComponentStartup_p.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContextGroup.h"

namespace orv {
namespace vis {

namespace {
// Set by the first start-up with an instance, never cleared.
bool sg_VisualizationComponentInitialized = false;
// Set by the first creation of a context group, by any form; never cleared.
bool sg_VisualizationComponentContextGroupCreated = false;

// Reports a public creation before start-up or after an earlier creation; creation goes on.
void checkPublicContextGroupCreation()
{
    ZRF_ASSERT_MSG(sg_VisualizationComponentInitialized, "VisualizationComponent must be initialized before creating the context group");
    ZRF_ASSERT_MSG(!sg_VisualizationComponentContextGroupCreated, "Only one context group can be created.");
}

PtrRef<OpenGLContextGroup> wrapContextGroup(zrf::OpenGLContextGroup* zrfContextGroup)
{
    PtrRef<OpenGLContextGroup> group = new OpenGLContextGroup(zrfContextGroup);
    sg_VisualizationComponentContextGroupCreated = true;
    return group;
}

const int VISUALIZATION_VERSION_MAJOR = 3;
const int VISUALIZATION_VERSION_MINOR = 6;
const int VISUALIZATION_VERSION_PATCH = 0;
} // namespace

bool VisualizationComponent::initialize(Instance* instance)
{
    // The flag goes in by address because the start-up code sets it; nothing in this namespace
    // writes it.
    return internal::ComponentStartup::initializeComponent(instance, version(), &sg_VisualizationComponentInitialized);
}

bool VisualizationComponent::isInitialized()
{
    return sg_VisualizationComponentInitialized;
}

int VisualizationComponent::version()
{
    // 3.6.0 gives 3 * 65536 + 6 * 256 + 0 = 198144. Minor and patch must stay below 256, or they
    // would spill into the next field and break the ordering of versions.
    return VISUALIZATION_VERSION_MAJOR * 65536 + VISUALIZATION_VERSION_MINOR * 256 + VISUALIZATION_VERSION_PATCH;
}

Str VisualizationComponent::versionString()
{
    return Str::number(VISUALIZATION_VERSION_MAJOR) + "." + Str::number(VISUALIZATION_VERSION_MINOR) + "." +
           Str::number(VISUALIZATION_VERSION_PATCH);
}

PtrRef<OpenGLContextGroup> VisualizationComponent::createOpenGLContextGroup()
{
    return createOpenGLContextGroup(nullptr);
}

PtrRef<OpenGLContextGroup> VisualizationComponent::createOpenGLContextGroup(OpenGLFunctionsBackend* backend)
{
    // Must run before wrapContextGroup sets the creation flag, or the first group would be
    // reported as a second one.
    checkPublicContextGroupCreation();
    zrf::ref<zrf::OpenGLContextGroup> zrfContextGroup = new zrf::OpenGLContextGroup;
    if (backend) zrfContextGroup->setFunctions(new OpenGLFunctionsAdapter(backend));
    return wrapContextGroup(zrfContextGroup.p());
}

PtrRef<OpenGLContextGroup> VisualizationComponent::internal_createOpenGLContextGroupUsingZrfOpenGLFunctions(zrf::OpenGLFunctions* zrfOpenGLFunctions)
{
    ZRF_ASSERT(zrfOpenGLFunctions);
    zrf::ref<zrf::OpenGLContextGroup> zrfContextGroup = new zrf::OpenGLContextGroup;
    // Where a failed assert lets the program continue, a null table arrives here and is skipped;
    // the group is then made as with a null backend.
    if (zrfOpenGLFunctions) zrfContextGroup->setFunctions(zrfOpenGLFunctions);
    return wrapContextGroup(zrfContextGroup.p());
}

PtrRef<OpenGLContextGroup> VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction()
{
    zrf::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(1, 1, true);
    zrf::ref<zrf::OpenGLContextGroup> zrfContextGroup = new zrf::OpenGLContextGroup;
    zrfContextGroup->setOverriddenCapabilities(capabilities);
    return wrapContextGroup(zrfContextGroup.p());
}

} // namespace vis
} // namespace orv
