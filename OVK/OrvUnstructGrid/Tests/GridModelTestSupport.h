#pragma once

// Grid models over the first-picture block file (Tests/Support/XQOFirstPictureFixture.h of the display
// library: states 1 and 2, FEM model 0 with the block part 1 and the shell part 2, node scalar 1, element
// scalar 2, vector 1, a displacement that is zero in state 1 and (0.5, 0, 0) in state 2), with frames built
// the way the model's update builds them: the generator configured through internal_xqFrameSet(), then the
// display library's generation, whose hooks bind the model's settings. Shared by the model and settings tests.

#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/Tests/Support/CountingViewer.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/Viewer.h"

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <vector>

namespace gridmodeltest {

// The first-picture file opened as a block-file data source (null when it does not open).
inline orv::PtrRef<orv::ug::DataSourceXQF> openFirstPictureSource(int dataSourceId = 1)
{
    orv::PtrRef<orv::ug::DataSourceXQF> source = new orv::ug::DataSourceXQF(dataSourceId);
    if (!source->open(orv::Str(first_picture::ModelFile(XqfTestFiles::BINARY)), nullptr)) return nullptr;
    return source;
}

// What the tests' generation shows.
struct Generation
{
    std::vector<int> stateIds{1, 2};
    int fringesResultId = first_picture::NODE_SCALAR;
    int vectorResultId = -1;
    int displacementResultId = first_picture::DISPLACEMENT;
    int modeShapeFrames = 0;
};

// Writes the selection into the model's specification and its generator, runs the generation of every
// frame and brings the data source's wrappers up to date with the database. False when a step fails.
inline bool generateFrames(orv::ug::UnstructGridModel& model, const Generation& generation = Generation())
{
    XQFrameSet* frameSet = model.internal_xqFrameSet();
    XQFrameGenerator* generator = frameSet->GetGenerator();
    const XQDatabase* database = frameSet->GetDatabase();
    if (!database || !database->GetMetaData()) return false;

    model.modelSpec().setStateIds(generation.stateIds);
    model.modelSpec().setFringesResultId(generation.fringesResultId);
    model.modelSpec().setVectorResultId(generation.vectorResultId);
    model.modelSpec().setDisplacementResultId(generation.displacementResultId);
    model.modelSpec().modeShapeAnimation().setFrameCount(static_cast<size_t>(generation.modeShapeFrames));

    XQIntArray states;
    for (int id : generation.stateIds) states.AddGrow(id);
    generator->SetStateIDs(states);
    XQIntArray models;
    database->GetMetaData()->GetAllFEMModelIDs(&models);
    generator->SetFEMModelIDs(models);
    generator->SetFringeResultID(XQResultID(generation.fringesResultId, -1));
    generator->SetVectorResultID(XQResultID(generation.vectorResultId, -1));
    generator->m_displacementResultID = generation.displacementResultId;
    generator->SetNumModeShapeFrames(generation.modeShapeFrames);

    if (!generator->PopulateDataModel(nullptr, -1, false, nullptr)) return false;
    if (!generator->SetupDisplayModelStructures(nullptr, -1, false, nullptr)) return false;
    if (!generator->UpdateVizModel(-1, nullptr, false)) return false;
    if (orv::ug::DataSource* source = model.dataSource())
    {
        orv::ug::DataSourcePrivate::get(source)->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    }
    return true;
}

// A viewer with given capabilities that only counts redraw requests; nothing is drawn.
using GridModelTestCountingViewer = orv::vis::test::CountingViewer;

// A view attached to a counting viewer, showing a model.
struct GridModelTestView
{
    explicit GridModelTestView(orv::vis::Model* model) : view(new orv::vis::View)
    {
        view->attachToViewer(&viewer);
        view->addModel(model);
        viewer.redraws = 0;
    }
    ~GridModelTestView() { view->detachFromViewer(); }

    GridModelTestCountingViewer viewer;
    orv::PtrRef<orv::vis::View> view;
};

} // namespace gridmodeltest
