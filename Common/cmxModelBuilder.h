#pragma once

#include "cmxError.h"

#include "OrvCore/PtrRef.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <vector>

namespace orv {
namespace ug {
class DataSource;
class Progress;
} // namespace ug
namespace vis {
class View;
}
} // namespace orv

namespace cmx {

// Creates grid models and drives their building: a model over a data source, a model rebuilt for one state,
// and the frames of a state animation built one at a time while the view shows each. The builder is its own
// error holder: the model's full updates report into it. A short-lived local object.
class ModelBuilder : public Error
{
public:
    ModelBuilder();
    ~ModelBuilder() override;

    // A new model over the data source (specification and settings at their defaults, nothing computed);
    // null when the source's directory lists no state or no geometry per state, or the source is null or
    // has no directory (refused).
    orv::PtrRef<orv::ug::UnstructGridModel> buildModel(orv::ug::DataSource* dataSource);

    // Makes the model show exactly the state and runs a full update with the progress (may be null).
    // Returns the update's result; false for a null model (refused).
    bool buildSingleState(orv::ug::UnstructGridModel* model, int stateId, orv::ug::Progress* progress);

    // Makes the model show the states. One state: a full update with the progress. More: the frames are
    // built one by one; whenever the per cent done grows the view (may be null) is asked for an immediate
    // redraw and the progress gets it. A state whose frame fails to build (it does not load) is left out,
    // logged, and the frames are built again from the states that loaded. False for an empty list (nothing
    // changed), a null model (refused), when no state loads, or when the list asks for more frames than the
    // model can hold (refused with an error that names the count; the model keeps the states it showed).
    bool buildFrames(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                     orv::ug::Progress* progress);

private:
    // One pass of the per-frame road over the model's states; the states whose frames built go to loaded.
    // True when every frame built; started: false when the road was refused before any frame (a count of frames
    // the model cannot hold).
    bool buildEachFrame(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                        orv::ug::Progress* progress, std::vector<int>* loaded, bool* started);
};

} // namespace cmx
