/*
 * Keeps one library instance in a function-local static, which start-up fills and the accessor
 * hands out as a raw pointer; the log helper stands apart and gathers messages while a given step
 * runs.
 */
#include "CommonTestSupport.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfString.h"

namespace cmxtest {

namespace {

orv::PtrRef<orv::Instance>& startedInstance()
{
    static orv::PtrRef<orv::Instance> instance;
    return instance;
}

} // namespace

orv::Instance* componentsInstance()
{
    return startedInstance().get();
}

void startComponents()
{
    // A reference to the static itself, so the assignment below is what makes later calls return
    // early.
    orv::PtrRef<orv::Instance>& instance = startedInstance();
    if (instance.notNull()) return;
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::THROW_EXCEPTION);
    instance = orv::CoreComponent::initialize(options);
    orv::vis::VisualizationComponent::initialize(instance.get());
    orv::ug::UnstructGridComponent::initialize(instance.get());
}

std::vector<std::string> viewerMessages(const std::function<void()>& step)
{
    zrf::LogCaptureScope capture("orv.viewer");
    step();
    std::vector<std::string> texts;
    // The texts are copied out while the capture is still in scope.
    for (const zrf::String& message : capture.messages()) texts.push_back(message.toStdString());
    return texts;
}

} // namespace cmxtest
