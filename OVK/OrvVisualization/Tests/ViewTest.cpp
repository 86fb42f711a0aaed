/*
 * Checks how a view keeps its model lists in step with the models' own lists of observing views,
 * which viewers and models it accepts, and what goes away together with it. Most cases use a
 * fixture with a fresh view and a scope that lets failed asserts continue, so a case can read the
 * logged texts and then look at the state the call left behind. The private part of the view is
 * opened to clear flags before a call and to read recorded capabilities. Viewers live on the
 * stack, so a case that attaches one detaches it before leaving, unless destroying the attached
 * view is the thing tested.
 */
#include "OrvVisualization/CamDepClippingUpdateHelper.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/CameraInputHandlerWalk.h"
#include "OrvVisualization/CameraInputHandlerZoom.h"
#include "OrvVisualization/PerformanceInfo.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/View_p.h"
#include "OrvVisualization/Viewer.h"

#include "Support/TestQuadModel.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibViewing/zrfRenderSequence.h"

#include <gtest/gtest.h>

#include <string>

// Model lists, capability rules, attaching and the view's lifetime, with viewers that only report
// capabilities (no OpenGL is drawn here; frames are tested in ViewRenderTest.cpp).

extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

using orv::vis::test::TestQuadModel;

namespace {

// A framework context that is never current: enough for a viewer that only reports capabilities.
class ViewTestCapabilitiesContext : public zrf::OpenGLContext
{
public:
    explicit ViewTestCapabilitiesContext(zrf::OpenGLContextGroup* group) : zrf::OpenGLContext(group) {}
    bool makeCurrent() override { return false; }
    bool isCurrent() const override { return false; }
};

// A viewer over a framework group of its own that reports the given capabilities, or (without
// capabilities) a viewer without context.
class ViewTestCapabilitiesViewer : public orv::vis::Viewer
{
public:
    explicit ViewTestCapabilitiesViewer(const zrf::OpenGLCapabilities* capabilities)
    {
        // Both references stay empty here, so internal_zrfOpenGLContext() has no context to give.
        if (!capabilities) return;
        m_group = new zrf::OpenGLContextGroup;
        // The capabilities are set by hand because the context can never be made current, so there
        // is no driver to read them from.
        m_group->setOverriddenCapabilities(*capabilities);
        m_context = new ViewTestCapabilitiesContext(m_group.p());
    }
    ~ViewTestCapabilitiesViewer() override
    {
        // The group is told while both references are still held. The members are released only
        // after this body, m_context before m_group. Without capabilities neither was set, and the
        // call is skipped.
        if (m_context.notNull()) m_group->contextAboutToBeShutdown(m_context.p());
    }

    void internal_requestRedraw() override { ++redraws; }
    void internal_requestImmediateRedraw() override { ++immediateRedraws; }
    bool internal_makeOpenGLContextCurrent() override { return false; }
    zrf::OpenGLContext* internal_zrfOpenGLContext() override { return m_context.p(); }

    // The redraw calls only count, so a case can tell how many requests got as far as the viewer.
    int redraws = 0;
    int immediateRedraws = 0;

private:
    // Set together or not at all; the destructor relies on this when it tests m_context and then
    // uses m_group.
    zrf::ref<zrf::OpenGLContextGroup> m_group;
    zrf::ref<ViewTestCapabilitiesContext> m_context;
};

// Starts from desktop OpenGL 3.3 with framebuffer objects, and adds extraBits on top. Zero adds
// nothing, so the sets made with 0 and with TEXTURE_FLOAT differ in that one capability and
// compare unequal.
zrf::OpenGLCapabilities viewTestCapabilities(unsigned int extraBits)
{
    zrf::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(3, 3, false);
    capabilities.addCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    if (extraBits) capabilities.addCapability(static_cast<zrf::OpenGLCapabilities::Capability>(extraBits));
    return capabilities;
}

// Rebuilds the tail of a logged assert. It begins with a space of its own, so "ASSERT: " in front
// gives two spaces, as in "ASSERT:  (model) 'Model pointer cannot be NULL'".
std::string viewTestAssertText(const char* condition, const char* message)
{
    return std::string(" (") + condition + ") '" + message + "'";
}

// Must match the view's text to the character, blank line included, since one case compares the
// whole message for equality.
const char* const VIEW_TEST_CAPABILITY_MESSAGE =
    "Model cannot be added to the view. Its contents were produced for a view with different capabilities.\n\n"
    "You should add the model to the view before adding contents to the model.";

class ViewTest : public ::testing::Test
{
protected:
    // Usually the only reference, so a case destroys the view by assigning nullptr.
    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    // Declared after view and therefore destroyed before it: when the fixture releases the view,
    // this scope has already ended. A case should not leave an assert to be raised by that late
    // release.
    zrf::Assert::ScopedFailedAction continueAfterAssert{zrf::Assert::CONTINUE};

    // Goes through view on each call, so it must not be used once a case has set view to nullptr.
    orv::vis::ViewPrivate* p() { return view->internal_viewPrivate(); }
};

} // namespace

TEST_F(ViewTest, AddingReportsNullIncompatibleAndDuplicateModelsWithTheirTexts)
{
    orv::PtrRef<TestQuadModel> refusing = new TestQuadModel;
    refusing->setRefuseAllCapabilities(true);
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;

    zrf::LogCaptureScope logs;
    view->addModel(nullptr);
    // Null is the one bad input that is dropped even though asserts continue; nothing is listed
    // for it.
    EXPECT_EQ(0u, view->modelCount());
    view->addModel(refusing.get());
    view->addModel(model.get());
    view->addModel(model.get());

    const std::vector<zrf::String> messages = logs.messages();
    // Four calls give three messages: null, the refusing model and the second add of model. The
    // first add of model is silent.
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("ASSERT: " + viewTestAssertText("model", "Model pointer cannot be NULL"), messages[0].toStdString());
    EXPECT_EQ("ASSERT: " + viewTestAssertText("m_pimpl->canModelBeAddedToView(model)", VIEW_TEST_CAPABILITY_MESSAGE),
              messages[1].toStdString());
    EXPECT_EQ("ASSERT: " + viewTestAssertText("modelIndex(model) == UNDEFINED_SIZE_T", "Model already added to the view."),
              messages[2].toStdString());

    // Execution went on: the refused model is in, and the duplicate is listed twice on both sides.
    ASSERT_EQ(3u, view->modelCount());
    EXPECT_EQ(refusing.get(), view->model(0));
    EXPECT_EQ(model.get(), view->model(1));
    EXPECT_EQ(model.get(), view->model(2));
    EXPECT_EQ(2u, model->internal_observingViewCount());
    // The duplicates sit at 1 and 2, and the lookup gives the lower index.
    EXPECT_EQ(1u, view->modelIndex(model.get()));

    // One removal takes the first entry on both sides.
    view->removeModel(model.get());
    ASSERT_EQ(2u, view->modelCount());
    // The entry at 1 was taken out, so the duplicate from 2 has moved down to 1 and the refusing
    // model keeps 0.
    EXPECT_EQ(model.get(), view->model(1));
    EXPECT_EQ(1u, model->internal_observingViewCount());
    view->removeAllModels();
    // The removals must also reach the models; an entry left on their side would name a view that
    // no longer lists them.
    EXPECT_EQ(0u, model->internal_observingViewCount());
    EXPECT_EQ(0u, refusing->internal_observingViewCount());
}

TEST_F(ViewTest, SecondPassModelIsAModelAndLeavesBothLists)
{
    orv::PtrRef<TestQuadModel> first = new TestQuadModel;
    orv::PtrRef<TestQuadModel> second = new TestQuadModel;
    view->addModel(first.get());
    view->addSecondPassModel(second.get());
    ASSERT_EQ(2u, view->modelCount());
    EXPECT_EQ(second.get(), view->model(1));
    // The second-pass list is kept in addition to the general one: two models are counted, but
    // only one is in this list.
    EXPECT_EQ(1u, p()->m_secondPassModels.size());
    EXPECT_EQ(view.get(), second->internal_observingView(0));

    // The ordinary removal call serves here too; there is no need to say which pass the model
    // belonged to.
    view->removeModel(second.get());
    EXPECT_EQ(1u, view->modelCount());
    EXPECT_TRUE(p()->m_secondPassModels.empty());
    EXPECT_EQ(0u, second->internal_observingViewCount());
}

TEST_F(ViewTest, RemovingAStrangerChangesNoListButRebuilds)
{
    orv::PtrRef<TestQuadModel> member = new TestQuadModel;
    orv::PtrRef<TestQuadModel> stranger = new TestQuadModel;
    view->addModel(member.get());
    // Adding the member may already have asked for a rebuild. The three states are put to their
    // settled values first, so that what is seen below can only come from removeModel().
    p()->m_needsRenderSequenceUpdate = false;
    p()->m_needsTransparencyUpdate = false;
    p()->m_viewClippingState = orv::vis::ViewPrivate::VIEW_CLIPPING_NONE;

    view->removeModel(stranger.get());
    EXPECT_EQ(1u, view->modelCount());
    EXPECT_EQ(1u, member->internal_observingViewCount());
    EXPECT_TRUE(p()->m_needsRenderSequenceUpdate);
    EXPECT_TRUE(p()->m_needsTransparencyUpdate);
    // Unknown, not merely changed: the clipping state has to be worked out again from the models.
    EXPECT_EQ(orv::vis::ViewPrivate::VIEW_CLIPPING_UNKNOWN, p()->m_viewClippingState);
}

TEST_F(ViewTest, BoundingBoxLeavesOut2dPixelModels)
{
    orv::PtrRef<TestQuadModel> pixels = new TestQuadModel;
    pixels->addQuad(100, 100, 200, 200, 0, orv::Color3f(1, 0, 0));
    pixels->setUse2dPixelProjection(true);
    view->addModel(pixels.get());
    // With only a pixel model in the view there is nothing to enclose, which shows as an invalid
    // box and not as one of size zero.
    EXPECT_FALSE(view->boundingBox().isValid());

    orv::PtrRef<TestQuadModel> scene = new TestQuadModel;
    scene->addQuad(-1, -2, 1, 2, 0.5, orv::Color3f(0, 1, 0));
    view->addModel(scene.get());
    // The pixel quad reaches 200 in x and y. Were it counted, the maximum y would be 200 and not
    // the 2 that comes from the scene quad, which spans y from -2 to 2 at z 0.5.
    const orv::BoundingBox box = view->boundingBox();
    ASSERT_TRUE(box.isValid());
    EXPECT_DOUBLE_EQ(-2.0, box.minimum().y());
    EXPECT_DOUBLE_EQ(2.0, box.maximum().y());
    EXPECT_DOUBLE_EQ(0.5, box.maximum().z());
}

TEST_F(ViewTest, CapabilitiesAreFixedByTheFirstViewerAndCheckedAgainstModelsAndOtherViews)
{
    const zrf::OpenGLCapabilities plain = viewTestCapabilities(0);
    const zrf::OpenGLCapabilities floats = viewTestCapabilities(zrf::OpenGLCapabilities::TEXTURE_FLOAT);
    ViewTestCapabilitiesViewer plainViewer(&plain);
    ViewTestCapabilitiesViewer floatViewer(&floats);

    // This first attachment records the capabilities. Detaching clears the viewer but not the
    // record, which later attachments are compared with.
    view->attachToViewer(&floatViewer);
    view->detachFromViewer();
    EXPECT_EQ(nullptr, view->attachedViewer());
    EXPECT_TRUE(p()->m_viewerCapabilitiesRecorded);
    EXPECT_TRUE(p()->m_viewerCapabilities == floats);

    {
        zrf::LogCaptureScope logs;
        view->attachToViewer(&plainViewer);
        // The plain viewer lacks the float bit, so the comparison with the record fails. The view
        // has no models yet, so the model check adds no second message.
        ASSERT_EQ(1u, logs.capture()->count());
        EXPECT_TRUE(logs.capture()->containsMessage(
            "(m_pimpl->canViewBeAttachedToViewer_checkView(viewer)) 'View cannot be attached to the specified viewer. The view "
            "has previously been attached to a viewer with different capabilities.'"));
        // Going on attaches, but the capabilities stay those of the first viewer.
        EXPECT_EQ(&plainViewer, view->attachedViewer());
        EXPECT_TRUE(p()->m_viewerCapabilities == floats);
        view->detachFromViewer();
    }

    // A model that cannot be shown with float textures keeps the view from the float viewer.
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    // Only this one bit is refused, so that the model objects to the float viewer for its
    // capabilities and for nothing else.
    model->setRefuseCapabilityBit(zrf::OpenGLCapabilities::TEXTURE_FLOAT);
    view->addModel(model.get());
    {
        zrf::LogCaptureScope logs;
        view->attachToViewer(&floatViewer);
        // The float viewer equals the recorded capabilities, so the view check passes and the
        // single message comes from the model check.
        ASSERT_EQ(1u, logs.capture()->count());
        EXPECT_TRUE(logs.capture()->containsMessage(
            "(m_pimpl->canViewBeAttachedToViewer_checkModels(viewer)) 'View cannot be attached to the specified viewer. The "
            "view contents (models) are not compatible with the viewer's capabilities.'"));
        // The attached view hands the viewer's capabilities and the framebuffer flag to its models.
        EXPECT_TRUE(model->lastViewCapabilities == floats);
        EXPECT_TRUE(model->lastViewCapabilitiesFlag);
    }

    // A model shown in a view on the float viewer cannot join a view on the plain viewer.
    orv::PtrRef<orv::vis::View> other = new orv::vis::View;
    other->attachToViewer(&plainViewer);
    orv::PtrRef<TestQuadModel> shared = new TestQuadModel;
    // The view is still attached to the float viewer, which ties the shared model to those
    // capabilities through its observing view.
    view->addModel(shared.get());
    {
        zrf::LogCaptureScope logs;
        // The assert only reports, so the call goes on. The direct question below shows that the
        // answer is still no.
        other->addModel(shared.get());
        ASSERT_EQ(1u, logs.capture()->count());
        EXPECT_TRUE(logs.capture()->containsMessage(VIEW_TEST_CAPABILITY_MESSAGE));
        EXPECT_FALSE(other->internal_viewPrivate()->canModelBeAddedToView(shared.get()));
    }
    // Both views must let go of their viewers before the locals are destroyed, because destroying
    // an attached view raises an assert.
    other->detachFromViewer();
    view->detachFromViewer();
    // Without a viewer the other views are not consulted.
    EXPECT_TRUE(other->internal_viewPrivate()->canModelBeAddedToView(shared.get()));
}

TEST_F(ViewTest, ModelsReceiveCapabilitiesFromTheViewOrTheDefaults)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    // Adding alone hands capabilities to the model, before any viewer is known.
    view->addModel(model.get());
    // Without a viewer: desktop OpenGL 1.0 with fixed function, and no framebuffer flag.
    EXPECT_TRUE(model->lastViewCapabilities.supportsFixedFunction());
    EXPECT_FALSE(model->lastViewCapabilitiesFlag);

    orv::PtrRef<TestQuadModel> stranger = new TestQuadModel;
    // The call also works for a model that is not in the view. The stranger was never added, so
    // the count of 1 below is this call alone.
    view->setModelOpenGLCapabilitiesFromView(stranger.get());
    EXPECT_EQ(1, stranger->setViewCapabilitiesCalls);
    EXPECT_TRUE(stranger->lastViewCapabilities == zrf::OpenGLCapabilities());

    zrf::LogCaptureScope logs;
    view->setModelOpenGLCapabilitiesFromView(nullptr);
    // Null is reported, and the case goes on past the call without a model being touched.
    EXPECT_TRUE(logs.capture()->containsMessage("(model) 'Model pointer cannot be NULL'"));
}

TEST_F(ViewTest, PerformanceInfoWithoutContextKeepsTheBufferFields)
{
    ViewTestCapabilitiesViewer viewer(nullptr);
    view->attachToViewer(&viewer);
    orv::vis::PerformanceInfo info;
    // Odd starting values show which fields are written: 77 and 1.5 must survive because there is
    // no context to ask, while 99 must give way to the render sequence's own count.
    info.bufferObjectCount = 77;
    info.bufferObjectMemoryMB = 1.5;
    info.renderingCount = 99;
    view->lastRenderingPerformanceInfo(&info);
    EXPECT_EQ(77u, info.bufferObjectCount);
    EXPECT_DOUBLE_EQ(1.5, info.bufferObjectMemoryMB);
    EXPECT_EQ(p()->m_renderSequence->renderingCount(), info.renderingCount);
    EXPECT_EQ(0.0, info.totalDrawTime);
    view->detachFromViewer();
}

TEST_F(ViewTest, OnlyModelChangedNotificationsRebuildAndRedrawsNeedAViewer)
{
    // Cleared by hand, since a new view may already be waiting for its first rebuild.
    p()->m_needsRenderSequenceUpdate = false;
    // A value other than MODEL_CHANGED, cast because the interface takes the enumeration. It must
    // leave the flag alone.
    view->internal_handleNotificationFromModel(static_cast<orv::vis::Model::NotifyAction>(2));
    EXPECT_FALSE(p()->m_needsRenderSequenceUpdate);
    view->internal_handleNotificationFromModel(orv::vis::Model::MODEL_CHANGED);
    EXPECT_TRUE(p()->m_needsRenderSequenceUpdate);

    // No viewer is attached, so this request has nowhere to go. It is not kept for later either:
    // the viewer attached next counts 1 and not 2.
    view->requestRedraw();
    ViewTestCapabilitiesViewer viewer(nullptr);
    view->attachToViewer(&viewer);
    view->requestRedraw();
    view->requestImmediateRedraw();
    EXPECT_EQ(1, viewer.redraws);
    EXPECT_EQ(1, viewer.immediateRedraws);
    view->detachFromViewer();
}

TEST_F(ViewTest, DestroyingAnAttachedViewIsReportedAndReleasesItsModels)
{
    ViewTestCapabilitiesViewer viewer(nullptr);
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    view->addModel(model.get());
    view->attachToViewer(&viewer);

    zrf::LogCaptureScope logs;
    // Drops the last reference while the viewer is still attached. The destructor reports this
    // and, as asserts continue, still runs to its end. There is nothing left to detach afterwards.
    view = nullptr;
    ASSERT_EQ(1u, logs.capture()->count());
    EXPECT_TRUE(logs.capture()->containsMessage(
        "(m_pimpl->attachedViewer() == NULL) 'A View that still has an attached Viewer cannot be deleted'"));
    EXPECT_EQ(0u, model->internal_observingViewCount());
    // The one reference left is the case's own, so the view gave back the one it held.
    EXPECT_EQ(1, model->refCount());
}

TEST_F(ViewTest, NullViewerIsRefusedWithoutRecordingCapabilities)
{
    zrf::LogCaptureScope logs;
    view->attachToViewer(nullptr);
    EXPECT_TRUE(logs.capture()->containsMessage("(viewer) 'Viewer pointer cannot be NULL'"));
    // The first recorded capabilities bind the view for later attachments, so a refused null must
    // not count as the first viewer.
    EXPECT_FALSE(p()->m_viewerCapabilitiesRecorded);
    EXPECT_EQ(nullptr, view->attachedViewer());
}

TEST_F(ViewTest, ClippingUpdateHelperReachesTheModelsOnlyWhileTheViewLives)
{
    orv::PtrRef<TestQuadModel> first = new TestQuadModel;
    orv::PtrRef<TestQuadModel> second = new TestQuadModel;
    view->addModel(first.get());
    view->addModel(second.get());
    // A reference of its own keeps the helper alive after the view is gone, which the second half
    // of the case needs. It is fetched now because p() cannot be used then.
    zrf::ref<orv::vis::CamDepClippingUpdateHelper> helper = p()->m_camDepClippingUpdateHelper;
    zrf::ref<zrf::Camera> otherCamera = new zrf::Camera;
    // The update is passed on to each model in the view, so both counters go to 1.
    helper->updateFromCamera(*otherCamera);
    EXPECT_EQ(1, first->applyCameraCalls);
    EXPECT_EQ(1, second->applyCameraCalls);

    view = nullptr;
    // The helper points back without keeping the view alive, so the view has to clear this pointer
    // when it goes. Otherwise the next update would follow it into freed memory.
    EXPECT_EQ(nullptr, helper->m_viewPrivate);
    helper->updateFromCamera(*otherCamera);
    // Still 1: with no view behind it, the update does nothing.
    EXPECT_EQ(1, first->applyCameraCalls);
}

namespace {

// Counts its destructions, so that a test can see a handler go without holding it.
class ViewTestCountedHandler : public orv::vis::CameraInputHandlerWalk
{
public:
    // The counter is borrowed and written in the destructor, so it must outlive the handler.
    explicit ViewTestCountedHandler(int* destroyed) : m_destroyed(destroyed) {}
    ~ViewTestCountedHandler() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

} // namespace

TEST(ViewLifetimeTest, DestroyedViewFreesItsCameraHandlerAndFrameworkCamera)
{
    // Outside the inner block, because the handler writes to it while the view is being destroyed.
    int destroyed = 0;
    {
        orv::PtrRef<orv::vis::View> view = new orv::vis::View;
        view->camera()->setInputHandler(new ViewTestCountedHandler(&destroyed));
    }
    // The handler is held only by the camera: it goes with the camera.
    EXPECT_EQ(1, destroyed);
    // Nothing of the view (camera, handler, framework camera, renderings) is left unreachable.
    if (__lsan_do_recoverable_leak_check)
    {
        // The function is declared weak, so its address is null in a build without the leak
        // sanitizer, and the check is then skipped. A result of 0 means no leak was found; the
        // recoverable form lets the process go on either way.
        EXPECT_EQ(0, __lsan_do_recoverable_leak_check());
    }
}

TEST(ViewLifetimeTest, ReplacedHandlerNoLongerReachesTheCamera)
{
    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    // Holding the first handler keeps it alive through the replacement, so that its camera pointer
    // can still be read. A new view already comes with a handler.
    orv::PtrRef<orv::vis::CameraInputHandler> old = view->camera()->inputHandler();
    EXPECT_EQ(view->camera(), old->camera());
    view->camera()->setInputHandler(new orv::vis::CameraInputHandlerWalk);
    // The old handler may live on in other hands, so its link to the camera has to be cut when it
    // is replaced.
    EXPECT_EQ(nullptr, old->camera());
    EXPECT_EQ(view->camera(), view->camera()->inputHandler()->camera());
}
