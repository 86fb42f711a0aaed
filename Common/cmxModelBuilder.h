#pragma once

#include "cmxError.h"

#include "OrvCore/PtrRef.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <cstdint>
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
    // built one by one, nothing else running meanwhile; whenever the per cent done grows the view (may be null)
    // is asked for an immediate redraw and the progress gets it. A state whose frame fails to build (it does not
    // load) is left out, logged, and the frames are built again from the states that loaded. A frame that
    // cannot be had (the process cannot have as much again as the largest frame before it took, twice over, or
    // memory runs short while it is built) ends the build, with an error of code OUT_OF_MEMORY whose message
    // names the frame and is logged: the frames built before it are kept (built again, true), or, with fewer
    // than two, the model shows the states it showed and false is returned. When no state loads, Play is refused
    // with an error of code INCONSISTENT_DATA whose message ("None of the N states of the animation could be
    // loaded: the animation is not played.") is logged, and the model shows the states it showed. False for an
    // empty list (nothing changed), a null model (refused), or when the list asks for more frames than the
    // model can hold (refused with an error that names the count; the model keeps the states it showed).
    bool buildFrames(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                     orv::ug::Progress* progress);

protected:
    // The bytes the process can still have now (zrf::MemoryAvailable::figure()).
    virtual int64_t bytesAvailable() const;

private:
    // What one pass of the per-frame road made.
    struct FramesBuilt
    {
        // False when the road was refused before any frame (a count of frames the model cannot hold).
        bool started = false;
        // The states whose frames built, in order.
        std::vector<int> loaded;
        // The index of the frame that could not be had, where the pass stopped; the largest value when none.
        size_t shortAt = static_cast<size_t>(-1);
        // The bytes that frame asked for and those the process could have, when it was not built for them; both
        // -1 when memory ran short while it was built.
        int64_t asked = -1;
        int64_t available = -1;
    };

    // Makes the model show the states it showed before its frames were asked for, with a full update; a model
    // that showed none is given none and not updated.
    void showStatesAgain(orv::ug::UnstructGridModel* model, const std::vector<int>& shownStateIds);

    // Logs the frame that could not be had, and keeps its message with code OUT_OF_MEMORY; refused: no
    // animation is played, else the frames before it are.
    void reportShortfall(const FramesBuilt& built, size_t frameCount, bool refused);

    // One pass of the per-frame road over the model's states. True when every frame built.
    bool buildEachFrame(orv::ug::UnstructGridModel* model, orv::vis::View* view, const std::vector<int>& stateIds,
                        orv::ug::Progress* progress, FramesBuilt* built);
};

} // namespace cmx
