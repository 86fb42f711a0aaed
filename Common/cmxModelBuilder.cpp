#include "cmxModelBuilder.h"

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
    if (directory->stateInfos().empty() || directory->geometryCountPerState() == 0) return nullptr;

    orv::PtrRef<orv::ug::UnstructGridModel> model = new orv::ug::UnstructGridModel;
    model->setDataSource(dataSource);
    return model;
}

bool ModelBuilder::buildSingleState(orv::ug::UnstructGridModel* model, int stateId, orv::ug::Progress* progress)
{
    CMX_REQUIRE(model, false);
    model->modelSpec().setStateId(stateId);
    return model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, this);
}

bool ModelBuilder::buildFrames(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                               orv::ug::Progress* progress)
{
    CMX_REQUIRE(model, false);
    if (stateIds.empty()) return false;
    model->modelSpec().setStateIds(stateIds);
    if (stateIds.size() == 1) return model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, this);

    const size_t frameCount = model->startUpdateVisualizationPerFrame(nullptr);
    for (size_t i = 0; i < frameCount; ++i)
    {
        if (!model->updateVisualizationForFrame(i, nullptr)) return false;
        if (view) view->requestImmediateRedraw();
        // Integer arithmetic: (i + 1) * 100 / count is the integer part of the fraction done.
        if (progress) progress->update(static_cast<int>((i + 1) * 100 / frameCount));
    }
    return true;
}

} // namespace cmx
