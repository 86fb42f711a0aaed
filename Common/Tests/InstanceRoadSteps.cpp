/*
 * Holds the names of the hostile files and takes a case that is already open through play, the
 * choice of each state and the export. The steps expect nothing themselves: after each change
 * control goes to the caller's draw, and the export hands back whether the file was written. An
 * export after the play takes the model as the last chosen state left it.
 */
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

// The groups count 4, 8, 3, 4 and 7 names. HOSTILE_CASE_LAYER_FILE_COUNT is the sum of the first
// four, 19, so a name added to one of those must raise it, and other names belong after them.
const char* const HOSTILE_FILES[] = {
    // Files that must load or fail fast.
    "results-section-of-400MB-for-3-nodes.xqf",
    "numeric-lines-after-scalar-block.xqf",
    "node-entry-deflating-to-2GiB.xqfx",
    "main-document-16MiB-attribute.xqfx",
    // Files that broke the case layer's road.
    "case-naming-a-missing-displacement-result.xqfx",
    "cutting-plane-animation-of-2147483647-frames.xqfx",
    "mode-shape-frames-2e9.xqfx",
    "mirror-passes-2e7.xqfx",
    "geometry-step-negative.xqf",
    "container-node-block-without-nodes.xqfx",
    "two-visibility-results.xqf",
    "state-list-with-a-negative-id.xqf",
    // Variants of the first files.
    "results-mapped-to-a-missing-node-block.xqf",
    "text-node-entry-of-300MB-for-12-nodes.xqfx",
    "text-node-entry-control.xqfx",
    // Files that still broke the case layer's road.
    "failed-first-state-then-play.xqf",
    "failed-first-state-stored-state-list-play.xqfx",
    "failed-first-state-cutting-plane-play.xqfx",
    "geometry-info-part-id-below-zero.xqfx",
    // Files that the program itself could not take.
    "case-name-of-64-lines.xqfx",
    "contour-65536-levels-4-parts.xqfx",
    "contour-10-levels-4-parts.xqfx",
    "unreferenced-8MiB-zero-entry-bzip2.xqfx",
    "unreferenced-8MiB-zero-entry-deflate.xqfx",
    "documents-padded-to-16MB.xqfx",
    "stored-camera-far-model-field-of-view-180.xqfx",
};
const int HOSTILE_FILE_COUNT = static_cast<int>(sizeof(HOSTILE_FILES) / sizeof(HOSTILE_FILES[0]));

void instancePlayAndChooseEachState(cmx::ViewerInstance& instance, cmx::Case* shown, const std::function<void()>& draw)
{
    if (shown->canBeAnimated())
    {
        instance.startAnimation(shown, nullptr);
        // The three frames do not depend on the model: with two frames built, index 2 is already
        // past the last one.
        for (size_t frame = 0; frame < 3; ++frame)
        {
            instance.setAnimationFrame(shown, frame);
            draw();
        }
        instance.stopAnimation(shown, nullptr);
        draw();
    }
    // Without settings the list counts as empty and no state is chosen.
    const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    const size_t states = settings.notNull() ? settings->animationStateIds().size() : 0;
    for (size_t i = 0; i < states; ++i)
    {
        // Takes the position in the list, not the state id: in a list 7, 1, 2 position 0 chooses
        // state 7.
        instance.setState(shown, i, nullptr);
        draw();
    }
}

bool instanceExportAsUpload(cmx::View* view, cmx::Case* shown, const std::string& path)
{
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    orv::exp::PropertyBuilderXQFx builder(properties.get(), images.get());
    // Both collections must be filled before the exporter is given them below.
    builder.addFromModel(*shown->model());
    builder.addFromView(*view->view());
    builder.addDefaultFramesPerSecond(1.0);
    orv::exp::ExportXQFx exporter(orv::exp::ExportXQFx::DISPLAY_MODEL_ONLY, shown->model());
    exporter.addProperties(*properties);
    exporter.addResources(*images);
    orv::PtrRef<orv::Image> snapshot = new orv::Image;
    // A failed snapshot does not fail the export; the file is then written without one.
    if (view->view()->renderToImage(64, 48, snapshot.get())) exporter.setSnapshotImage(snapshot.get());
    return exporter.saveCase(orv::Str(path));
}

} // namespace cmxtest
