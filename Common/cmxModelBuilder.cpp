#include "cmxModelBuilder.h"

#include "OrvCore/CodeLocation.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/Progress.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvVisualization/View.h"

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

    std::vector<int> loaded;
    bool started = false;
    if (buildEachFrame(model, view, stateIds, progress, &loaded, &started)) return true;
    if (!started)
    {
        // A list of more frames than the model can hold is refused (the model logs the count) before any frame
        // is made: the model goes on showing the states it showed.
        model->modelSpec().setStateIds(shownStateIds);
        return false;
    }
    // A state that does not load (a damaged file) is left out: the frames show the states that loaded.
    if (loaded.empty()) return false;
    Error::logError(orv::Str("%1 of the %2 states of the animation could not be loaded and are left out")
                        .arg(static_cast<int>(stateIds.size() - loaded.size()))
                        .arg(static_cast<int>(stateIds.size())),
                    ORV_CODE_LOCATION);
    model->modelSpec().setStateIds(loaded);
    if (loaded.size() == 1) return model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, this);
    std::vector<int> loadedAgain;
    return buildEachFrame(model, view, loaded, progress, &loadedAgain, &started);
}

bool ModelBuilder::buildEachFrame(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                                  orv::ug::Progress* progress, std::vector<int>* loaded, bool* started)
{
    const size_t frameCount = model->startUpdateVisualizationPerFrame(this);
    *started = frameCount > 0;
    bool all = frameCount == stateIds.size();
    int shownPercent = -1;
    for (size_t i = 0; i < frameCount; ++i)
    {
        if (model->updateVisualizationForFrame(i, nullptr))
        {
            if (i < stateIds.size()) loaded->push_back(stateIds[i]);
        }
        else
        {
            all = false;
        }
        // Integer arithmetic: (i + 1) * 100 / count is the integer part of the fraction done. The view is
        // redrawn and the progress told only when that part grows: at most a hundred times, whatever the count.
        const int percent = static_cast<int>((i + 1) * 100 / frameCount);
        if (percent == shownPercent) continue;
        shownPercent = percent;
        if (view) view->requestImmediateRedraw();
        if (progress) progress->update(percent);
    }
    return all;
}

} // namespace cmx
