#include "InstanceRoadSteps.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvExport/ExportXQFx.h"
#include "OrvExport/PropertyBuilderXQFx.h"
#include "OrvVisualization/View.h"

namespace cmxtest {

void instancePlayAndChooseEachState(cmx::ViewerInstance& instance, cmx::Case* shown, const std::function<void()>& draw)
{
    if (shown->canBeAnimated())
    {
        instance.startAnimation(shown, nullptr);
        for (size_t frame = 0; frame < 3; ++frame)
        {
            instance.setAnimationFrame(shown, frame);
            draw();
        }
        instance.stopAnimation(shown, nullptr);
        draw();
    }
    const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    const size_t states = settings.notNull() ? settings->animationStateIds().size() : 0;
    for (size_t i = 0; i < states; ++i)
    {
        instance.setState(shown, i, nullptr);
        draw();
    }
}

bool instanceExportAsUpload(cmx::View* view, cmx::Case* shown, const std::string& path)
{
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    orv::exp::PropertyBuilderXQFx builder(properties.get(), images.get());
    builder.addFromModel(*shown->model());
    builder.addFromView(*view->view());
    builder.addDefaultFramesPerSecond(1.0);
    orv::exp::ExportXQFx exporter(orv::exp::ExportXQFx::DISPLAY_MODEL_ONLY, shown->model());
    exporter.addProperties(*properties);
    exporter.addResources(*images);
    orv::PtrRef<orv::Image> snapshot = new orv::Image;
    if (view->view()->renderToImage(64, 48, snapshot.get())) exporter.setSnapshotImage(snapshot.get());
    return exporter.saveCase(orv::Str(path));
}

} // namespace cmxtest
