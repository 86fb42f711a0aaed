#pragma once

#include "cmxCaseManager.h"
#include "cmxViewManager.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {
namespace ug {
class Progress;
class UnstructGridModel;
} // namespace ug
} // namespace orv

namespace cmx {

class Case;
class View;

// What the application drives: the case manager and the view manager, opening and adding files with their
// first case shown, selecting and superimposing cases in views, and the animation of a case (states, mode
// shape, cutting plane or particle-trace time) with its frames, single states and the way back to the
// default state.
class ViewerInstance : public orv::RefCountedObject
{
public:
    ViewerInstance();
    ~ViewerInstance() override;

    CaseManager* caseManager();
    ViewManager* viewManager();

    // The file becomes the only open file and its first case shows in view 1 (the active view); null on
    // failure, with the error's description in errorText when the file does not open. A file that opens
    // but gives no case to show is closed again, so that no file is left open after a failure; errorText then
    // says why when the case was refused (CaseManager::refusal()), else it is left empty.
    Case* open(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId,
               orv::ug::Progress* progress);
    // The file's first case shows in the first empty view (useActiveView false) or in the active view. On
    // failure the open files and their cases are as they were before; errorText as for open().
    // Either refuses a file that needs more memory than there is, at any point of its open: errorText is then
    // "Not enough memory to open '<path>'" (logged as an error), or the open's error when the data source
    // refused it so (its log says why); nothing is thrown.
    Case* add(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId, bool useActiveView,
              orv::ug::Progress* progress);
    // The first error logged while the last open or add ran (a damaged file's reader tells of it only there);
    // empty when none was. Seen only where an ErrorLogDestination is the log's destination.
    const orv::Str& lastLoggedError() const;
    Case* selectCase(uint64_t fileId, size_t caseIndex, View* view, orv::ug::Progress* progress);
    void superImposeCase(uint64_t fileId, size_t caseIndex, View* view, bool add, orv::ug::Progress* progress);

    void setActiveView(View* view);
    View* activeView();
    Case* activeCase();

    // Builds what the case's animation shows. A frame of a state animation that cannot be had ends the build
    // (ModelBuilder::buildFrames): the frames before it play, or Play is refused (false). Play is refused too,
    // with its reason logged, when the animation gets no frame: no state of a state animation loads, or the
    // case shows no frame to build mode shapes or move a cutting plane in (its state did not load), or the
    // animated cutting plane is not one of the model's. animationRefusal() says why in either case. False,
    // logged and nothing done, while frames are being built (a second Play); false and nothing said for a case
    // that cannot be animated.
    bool startAnimation(Case* caseObj, orv::ug::Progress* progress);
    void pauseAnimation(Case* caseObj);
    // Back to the default state. Nothing done (logged) while frames are being built.
    void stopAnimation(Case* caseObj, orv::ug::Progress* progress);
    Case* animationCase();
    bool setAnimationFrame(Case* caseObj, size_t frameIndex);
    // The state at the index of the animation's states. False (logged, nothing done) while frames are built.
    bool setState(Case* caseObj, size_t index, orv::ug::Progress* progress);
    // True while startAnimation(), stopAnimation() or setState() builds frames.
    bool buildingFrames() const;
    // Why the last startAnimation() built fewer frames than the animation lists for want of memory, or was
    // refused; empty when it built them all, or refused a case that cannot be animated.
    const orv::Str& animationRefusal() const;

private:
    // open() and add() without the watch on the log; they throw std::bad_alloc when memory runs out, the case
    // layer left as a refused open leaves it.
    Case* openFile(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId,
                   orv::ug::Progress* progress);
    Case* addFile(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId, bool useActiveView,
                  orv::ug::Progress* progress);
    void takeParticleTraceTimeRange(Case* caseObj);
    // Whether an opened file holds a case to show; logs the error when it holds none.
    bool holdsFirstCase(uint64_t fileId) const;
    // Runs work(), an open or add of the file at path; when memory runs out there, the refusal is logged and
    // given as the error text, and null is returned. Nothing is thrown.
    template <class Work>
    Case* openWithinMemory(const orv::Str& path, orv::Str* errorText, Work work);
    // The refusal of an open that ran out of memory (its text made before it, or null), logged and given as the
    // error text; nothing is thrown.
    void refuseForMemory(const orv::Str* refusal, const orv::Str& path, orv::Str* errorText);
    // Shows the case again in the view that a failed add took (nothing when it still shows it; empty for none).
    void restoreView(View* view, Case* shown);
    // True, with the refusal of what logged, while frames are being built.
    bool refuseWhileBuilding(const char* what);
    // Builds the frames of the states on the view (ModelBuilder::buildFrames). A build that stopped short
    // leaves its message as the animation's refusal; a refused one too, or this class's own when the builder
    // has none (logged). Returns the builder's result.
    bool buildStateFrames(orv::ug::UnstructGridModel* model, View* view, const std::vector<int>& stateIds,
                          orv::ug::Progress* progress);
    // Play refused: the message is logged and becomes the animation's refusal. Returns false.
    bool refuseAnimation(const char* message);

    orv::PtrRef<CaseManager> m_caseManager;
    orv::PtrRef<ViewManager> m_viewManager;
    orv::PtrRef<Case> m_animationCase;
    orv::Str m_lastLoggedError;
    orv::Str m_animationRefusal;
    bool m_buildingFrames = false;
};

} // namespace cmx
