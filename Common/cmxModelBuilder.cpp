#include "cmxModelBuilder.h"

#include "LibCore/zrfMemoryAvailable.h"

#include "OrvCore/CodeLocation.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/Progress.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvVisualization/View.h"


#include <algorithm>
#include <limits>
#include <new>

namespace cmx {

ModelBuilder::ModelBuilder() {}

ModelBuilder::~ModelBuilder() {}

orv::PtrRef<orv::ug::UnstructGridModel> ModelBuilder::buildModel(orv::ug::DataSource* dataSource)
{
    CMX_REQUIRE(dataSource, nullptr);
    const orv::ug::DataSourceDirectory* directory = dataSource->directory();
    CMX_REQUIRE(directory, nullptr);
    if (directory->stateIds().empty() || directory->geometryCountPerState() == 0) return nullptr;

    orv::PtrRef<orv::ug::UnstructGridModel> model = new orv::ug::UnstructGridModel;
    model->setDataSource(dataSource);
    return model;
}

namespace {

// A model shows states of an id of zero or more; a file can list others (a step line of "----"): such an id is
// refused here, with the model spec's own text, instead of failing its assertion.
bool modelBuilderStateIdsUsable(const std::vector<int>& stateIds, Error* error)
{
    for (int stateId : stateIds)
    {
        if (stateId >= 0) continue;
        const orv::Str message("State ID must be zero or greater");
        Error::logError(message + orv::Str(" (state %1)").arg(stateId), ORV_CODE_LOCATION);
        error->setError(message, orv::ug::Error::INCONSISTENT_DATA);
        return false;
    }
    return true;
}

// The address space the process maps now, in bytes (0 when the system does not say).
int64_t modelBuilderMapped()
{
    return static_cast<int64_t>(std::min<uint64_t>(zrf::MemoryAvailable::mapped(), std::numeric_limits<int64_t>::max()));
}

} // namespace

bool ModelBuilder::buildSingleState(orv::ug::UnstructGridModel* model, int stateId, orv::ug::Progress* progress)
{
    CMX_REQUIRE(model, false);
    if (!modelBuilderStateIdsUsable({stateId}, this)) return false;
    model->modelSpec().setStateId(stateId);
    return model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, this);
}

bool ModelBuilder::buildFrames(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                               orv::ug::Progress* progress)
{
    CMX_REQUIRE(model, false);
    if (stateIds.empty() || !modelBuilderStateIdsUsable(stateIds, this)) return false;
    const std::vector<int> shownStateIds = model->modelSpec().stateIds();
    model->modelSpec().setStateIds(stateIds);
    if (stateIds.size() == 1) return model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, this);

    // Each pass builds fewer frames than the one before (a state left out, or the frames from a shortfall on):
    // the loop ends.
    std::vector<int> asked = stateIds;
    for (;;)
    {
        FramesBuilt built;
        if (buildEachFrame(model, view, asked, progress, &built)) return true;
        if (!built.started)
        {
            // A list of more frames than the model can hold is refused (the model logs the count) before any
            // frame is made: the model goes on showing the states it showed.
            model->modelSpec().setStateIds(shownStateIds);
            return false;
        }
        if (built.shortAt < asked.size())
        {
            // A frame that cannot be had ends the build: the frames before it play, built no further. Fewer than
            // two make no animation, and Play is refused: the model shows again the states it showed.
            const bool refused = built.loaded.size() < 2;
            reportShortfall(built, asked.size(), refused);
            if (refused)
            {
                showStatesAgain(model, shownStateIds);
                return false;
            }
        }
        else
        {
            // A state that does not load (a damaged file) is left out: the frames show the states that loaded.
            // With none loaded there is no frame to play: Play is refused, and the model shows again what it
            // showed.
            if (built.loaded.empty())
            {
                const orv::Str message =
                    orv::Str("None of the %1 states of the animation could be loaded: the animation is not played.")
                        .arg(static_cast<int>(asked.size()));
                Error::logError(message, ORV_CODE_LOCATION);
                setError(message, orv::ug::Error::INCONSISTENT_DATA);
                showStatesAgain(model, shownStateIds);
                return false;
            }
            Error::logError(orv::Str("%1 of the %2 states of the animation could not be loaded and are left out")
                                .arg(static_cast<int>(asked.size() - built.loaded.size()))
                                .arg(static_cast<int>(asked.size())),
                            ORV_CODE_LOCATION);
        }
        // The frames are built again from the states kept: the frame set drops the others first, and the ranges
        // over all frames are taken from these.
        asked = built.loaded;
        model->modelSpec().setStateIds(asked);
        if (asked.size() == 1) return model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, this);
    }
}

void ModelBuilder::showStatesAgain(orv::ug::UnstructGridModel* model, const std::vector<int>& shownStateIds)
{
    model->modelSpec().setStateIds(shownStateIds);
    // A model that showed no state (the one it was opened on did not load) keeps showing none: its update would
    // only fail again.
    if (!shownStateIds.empty()) model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
}

void ModelBuilder::reportShortfall(const FramesBuilt& built, size_t frameCount, bool refused)
{
    // Memory may still be short: a message that cannot be made leaves the code alone, and the build stops all
    // the same.
    setErrorCode(orv::ug::Error::OUT_OF_MEMORY);
    try
    {
        orv::Str message = built.available < 0
                               ? orv::Str("Out of memory building frame %1 of the %2 of the animation")
                                     .arg(static_cast<int>(built.shortAt + 1))
                                     .arg(static_cast<int>(frameCount))
                               : orv::Str("Not enough memory for frame %1 of the %2 of the animation (%3 bytes asked "
                                          "for, %4 bytes available)")
                                     .arg(static_cast<int>(built.shortAt + 1))
                                     .arg(static_cast<int>(frameCount))
                                     .arg(static_cast<long>(built.asked))
                                     .arg(static_cast<long>(built.available));
        message += refused ? orv::Str(": the animation is not played.")
                           : orv::Str(": the animation shows the %1 frames built before it.")
                                 .arg(static_cast<int>(built.loaded.size()));
        Error::logError(message, ORV_CODE_LOCATION);
        setError(message, orv::ug::Error::OUT_OF_MEMORY);
    }
    catch (std::bad_alloc const&)
    {
    }
}

bool ModelBuilder::buildEachFrame(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                                  orv::ug::Progress* progress, FramesBuilt* built)
{
    const size_t frameCount = model->startUpdateVisualizationPerFrame(this);
    built->started = frameCount > 0;
    bool all = frameCount == stateIds.size();
    int shownPercent = -1;
    // The most address space one frame took so far (with the pictures the view drew of it).
    int64_t frameBytes = 0;
    for (size_t i = 0; i < frameCount; ++i)
    {
        // The next frame is asked for only where the process can have it, and as much again for Qt and the
        // driver to draw it: they are never the first to find memory short. A frame asks for a page at least.
        if (i > 0)
        {
            const int64_t asked = std::max<int64_t>(2 * frameBytes, 4096);
            const int64_t available = std::max<int64_t>(0, bytesAvailable());
            if (available < asked)
            {
                built->shortAt = i;
                built->asked = asked;
                built->available = available;
                return false;
            }
        }
        const int64_t before = modelBuilderMapped();
        orv::ug::Error frameError;
        const bool ok = model->updateVisualizationForFrame(i, &frameError);
        if (frameError.errorCode() == orv::ug::Error::OUT_OF_MEMORY)
        {
            built->shortAt = i;
            return false;
        }
        if (ok)
        {
            if (i < stateIds.size()) built->loaded.push_back(stateIds[i]);
        }
        else
        {
            all = false;
        }
        // Integer arithmetic: (i + 1) * 100 / count is the integer part of the fraction done. The view is
        // redrawn and the progress told only when that part grows: at most a hundred times, whatever the count.
        const int percent = static_cast<int>((i + 1) * 100 / frameCount);
        if (percent != shownPercent)
        {
            shownPercent = percent;
            if (view) view->requestImmediateRedraw();
            if (progress) progress->update(percent);
        }
        frameBytes = std::max(frameBytes, modelBuilderMapped() - before);
    }
    return all;
}

int64_t ModelBuilder::bytesAvailable() const
{
    return static_cast<int64_t>(std::min<uint64_t>(zrf::MemoryAvailable::figure(), std::numeric_limits<int64_t>::max()));
}

} // namespace cmx
