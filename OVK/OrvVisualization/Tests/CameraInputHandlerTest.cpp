/*
 * Drives camera input handlers with made-up mouse and wheel events and checks how the bound camera
 * answers. Typically a test builds a camera without a view, binds a handler or takes the one the
 * camera made, sends events or sets a rotation point, and reads the outcome through toLookAt(),
 * viewMatrix() and frontPlaneFrustumHeight(). The frustum height measures zoom because it works
 * alike for perspective and orthographic cameras. Mouse events depend on their order, since a
 * handler keeps its active navigation and last cursor position between them. Tests that need a
 * camera make their own, so no state passes between tests.
 */
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/CameraInputHandlerWalk.h"
#include "OrvVisualization/CameraInputHandlerZoom.h"
#include "OrvVisualization/MouseEvent.h"
#include "OrvVisualization/WheelEvent.h"

#include "OrvCore/Mat4d.h"
#include "OrvCore/PtrRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using orv::Mat4d;
using orv::PtrRef;
using orv::Vec3d;
using orv::vis::Camera;
using orv::vis::CameraInputHandler;
using orv::vis::CameraInputHandlerWalk;
using orv::vis::CameraInputHandlerZoom;
using orv::vis::MouseEvent;
using orv::vis::WheelEvent;

namespace {

// A zoom handler whose zoom directions are swapped.
class ReversedZoomHandler : public CameraInputHandlerZoom
{
public:
    // False turns size keeping off, so that this handler differs from the plain zoom handler of
    // the wheel tests in its direction alone.
    ReversedZoomHandler() : CameraInputHandlerZoom(false) {}
    // Swaps the sense of a step: the wheel tests expect +120 to multiply the frustum height by 1.2
    // here, where the plain zoom handler divides it by 1.2.
    bool reverseZoom() const override { return true; }
};

// The base handler's wheel behaviour: every button state pans.
class PanOnlyHandler : public CameraInputHandler
{
public:
    // Gives PAN even for a state without buttons, so when the wheel test finds the view unchanged,
    // that cannot be put down to this table answering NONE.
    NavigationType navigationTypeFromInputState(int, int) const override { return PAN; }
};

// A camera without a view, 100 x 500 pixels, looking down -z at the origin from (0, 0, 10), with
// handler bound to it.
PtrRef<Camera> makeInputTestCamera(CameraInputHandler* handler)
{
    PtrRef<Camera> camera = new Camera(nullptr);
    camera->setViewport(0, 0, 100, 500);
    camera->setFromLookAt(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0));
    // With a null handler the camera keeps the one it made itself, a zoom handler that preserves
    // the view size; tests then fetch it with inputHandler() and must keep the camera alive while
    // they use it.
    if (handler) camera->setInputHandler(handler);
    return camera;
}

// Takes the direction as the unit vector from the eye to the view reference point. That works for
// eyes near the origin only: far out, a point one unit ahead rounds to the eye itself and the
// difference is zero, which is why the far-off test below reads the view matrix instead.
Vec3d viewDirectionOf(const Camera& camera)
{
    Vec3d eye, viewReferencePoint;
    camera.toLookAt(&eye, &viewReferencePoint, nullptr);
    Vec3d direction = viewReferencePoint - eye;
    direction.normalize();
    return direction;
}

} // namespace

TEST(CameraInputHandlerTest, ButtonTableIgnoresModifiers)
{
    PtrRef<CameraInputHandler> zoom = new CameraInputHandlerZoom(true);
    PtrRef<CameraInputHandler> walk = new CameraInputHandlerWalk;
    // Short name that keeps the table below on one line; states 5, 6 and 7, which combine the
    // middle button with others, start no navigation.
    const CameraInputHandler::NavigationType N = CameraInputHandler::NONE;
    // Index: the button state 0 to 7 (left 1, right 2, middle 4).
    const CameraInputHandler::NavigationType expectedZoom[8] = {
        N, CameraInputHandler::PAN, CameraInputHandler::ROTATE, CameraInputHandler::ZOOM, CameraInputHandler::ZOOM, N, N, N};
    for (int buttons = 0; buttons < 8; ++buttons)
    {
        // The walk handler shares the zoom table except that WALK stands wherever ZOOM does: state
        // 3 (left and right) and state 4 (middle) walk, while state 1 still pans and state 2 still
        // rotates.
        const CameraInputHandler::NavigationType expectedWalk =
            expectedZoom[buttons] == CameraInputHandler::ZOOM ? CameraInputHandler::WALK : expectedZoom[buttons];
        // The modifier bits lie above the button bits 0 to 7; none, either one and both together
        // must give the same answer.
        for (const int modifiers : {0, 0x10, 0x20, 0x30})
        {
            SCOPED_TRACE(testing::Message() << "buttons " << buttons << ", modifiers " << modifiers);
            EXPECT_EQ(expectedZoom[buttons], zoom->navigationTypeFromInputState(buttons, modifiers));
            EXPECT_EQ(expectedWalk, walk->navigationTypeFromInputState(buttons, modifiers));
        }
    }
    // The wheel has a navigation type of its own, asked for without a button state.
    EXPECT_EQ(CameraInputHandler::ZOOM, zoom->wheelNavigationType());
    EXPECT_EQ(CameraInputHandler::WALK, walk->wheelNavigationType());
    EXPECT_FALSE(zoom->reverseZoom());
}

TEST(CameraInputHandlerTest, MouseButtonsSwitchEndAndStopNavigation)
{
    PtrRef<Camera> camera = makeInputTestCamera(nullptr);
    CameraInputHandler* handler = camera->inputHandler();
    using orv::vis::LEFT_BUTTON;
    using orv::vis::RIGHT_BUTTON;

    // The first argument is the button that changed, the event's third the buttons held after the
    // change. The handler picks its navigation from the held buttons.
    handler->mousePressEvent(LEFT_BUTTON, MouseEvent(50, 250, LEFT_BUTTON, 0));
    EXPECT_EQ(CameraInputHandler::PAN, handler->activeNavigation());
    // A move returns true when it changed the camera. Ten pixels to the right under PAN shift the
    // eye sideways, so its x leaves 0.
    EXPECT_TRUE(handler->mouseMoveEvent(MouseEvent(60, 250, LEFT_BUTTON, 0)));
    Vec3d eye;
    camera->toLookAt(&eye, nullptr, nullptr);
    EXPECT_NE(0.0, eye.x());

    // Right joins during a move: zoom from the current position, so the switching move itself
    // changes nothing.
    const double heightBefore = camera->frontPlaneFrustumHeight();
    EXPECT_FALSE(handler->mouseMoveEvent(MouseEvent(60, 250, LEFT_BUTTON | RIGHT_BUTTON, 0)));
    EXPECT_EQ(CameraInputHandler::ZOOM, handler->activeNavigation());
    // Compared exactly, because the switching move must not touch the frustum at all, not even by
    // rounding.
    EXPECT_EQ(heightBefore, camera->frontPlaneFrustumHeight());
    // Now measured from (60, 250), where the switch took place: 50 pixels of the 500 pixel
    // viewport height give a zoom.
    EXPECT_TRUE(handler->mouseMoveEvent(MouseEvent(60, 300, LEFT_BUTTON | RIGHT_BUTTON, 0)));
    EXPECT_NE(heightBefore, camera->frontPlaneFrustumHeight());

    // The event carries LEFT_BUTTON because the left button is still down. Letting go of the right
    // one therefore falls back to PAN instead of ending navigation; the next release, with nothing
    // held, ends it.
    handler->mouseReleaseEvent(RIGHT_BUTTON, MouseEvent(60, 300, LEFT_BUTTON, 0));
    EXPECT_EQ(CameraInputHandler::PAN, handler->activeNavigation());
    handler->mouseReleaseEvent(LEFT_BUTTON, MouseEvent(60, 300, 0, 0));
    EXPECT_EQ(CameraInputHandler::NONE, handler->activeNavigation());

    const Mat4d viewAfter = camera->viewMatrix();
    // Without an active navigation a move is reported as unused, and the view matrix stays the
    // same to the last bit.
    EXPECT_FALSE(handler->mouseMoveEvent(MouseEvent(80, 320, 0, 0)));
    EXPECT_EQ(viewAfter, camera->viewMatrix());
}

// One wheel event and the factor it must apply to the front plane frustum height. Below 1 zooms
// in, above 1 zooms out.
struct WheelCase
{
    const char* name;
    bool reversed;
    int delta;
    int modifiers;
    double expectedHeightFactor;
};

// The sign of the delta picks the direction and its size does not count, so +1 and +120 both
// divide the height by 1.2. With control the step is 1.02: an orthographic height of 4 becomes
// about 3.92 instead of 3.33. Shift adds nothing, and a delta of 0 leaves the height alone.
TEST(CameraInputHandlerTest, WheelZoomsOneStepWhateverTheDeltaSize)
{
    const WheelCase cases[] = {
        {"+120", false, 120, 0, 1.0 / 1.2},
        {"+1", false, 1, 0, 1.0 / 1.2},
        {"+120 control", false, 120, orv::vis::CONTROL_MODIFIER, 1.0 / 1.02},
        {"+1 control and shift", false, 1, orv::vis::CONTROL_MODIFIER | orv::vis::SHIFT_MODIFIER, 1.0 / 1.02},
        {"-120", false, -120, 0, 1.2},
        {"-120 control", false, -120, orv::vis::CONTROL_MODIFIER, 1.02},
        {"reversed +120", true, 120, 0, 1.2},
        {"reversed -120", true, -120, 0, 1.0 / 1.2},
        {"0", false, 0, 0, 1.0},
    };
    for (const WheelCase& c : cases)
    {
        for (const bool ortho : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.name << (ortho ? ", ortho" : ", perspective"));
            // The cast gives both branches of the conditional a common pointer type; the two
            // handler classes are otherwise unrelated to each other except through their bases.
            PtrRef<CameraInputHandler> handler = c.reversed ? static_cast<CameraInputHandler*>(new ReversedZoomHandler)
                                                            : new CameraInputHandlerZoom(false);
            PtrRef<Camera> camera = makeInputTestCamera(handler.get());
            if (ortho) camera->setProjectionAsOrtho(4.0, 1.0, 100.0);
            const double heightBefore = camera->frontPlaneFrustumHeight();
            handler->wheelEvent(WheelEvent(c.delta, 30, 40, 0, c.modifiers));
            EXPECT_NEAR(heightBefore * c.expectedHeightFactor, camera->frontPlaneFrustumHeight(), 1e-12);
            // A wheel step is complete in itself: it must not leave a navigation active that later
            // mouse moves would carry on.
            EXPECT_EQ(CameraInputHandler::NONE, handler->activeNavigation());
        }
    }

    // The base handler has no wheel navigation.
    PtrRef<CameraInputHandler> base = new PanOnlyHandler;
    PtrRef<Camera> camera = makeInputTestCamera(base.get());
    const Mat4d viewBefore = camera->viewMatrix();
    base->wheelEvent(WheelEvent(120, 30, 40, 0, 0));
    // Both forms of the call, without and with a point to zoom towards, must do nothing here.
    base->wheelEvent(WheelEvent(120, 30, 40, 0, 0), Vec3d(2, 0, 0));
    EXPECT_EQ(viewBefore, camera->viewMatrix());
    EXPECT_EQ(40.0, camera->fieldOfViewYDegrees());
}

// Turning goes with the actual zoom direction and not with the sign of the delta: a reversed
// handler turns on -120, because that is where it zooms in.
TEST(CameraInputHandlerTest, WheelTowardsAPointTurnsOnlyWhenZoomingTowardsIt)
{
    struct TurnCase
    {
        const char* name;
        bool reversed;
        int delta;
        bool pointDefined;
        bool expectTurn;
    };
    const TurnCase cases[] = {
        {"in", false, 120, true, true},
        {"out", false, -120, true, false},
        {"reversed in", true, 120, true, false},
        {"reversed out", true, -120, true, true},
        {"no point", false, 120, false, false},
    };
    const double undefined = std::numeric_limits<double>::max();
    for (const TurnCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<CameraInputHandler> handler = c.reversed ? static_cast<CameraInputHandler*>(new ReversedZoomHandler)
                                                        : new CameraInputHandlerZoom(false);
        PtrRef<Camera> camera = makeInputTestCamera(handler.get());
        const double heightBefore = camera->frontPlaneFrustumHeight();
        // Three times the largest double is how a caller says that there is no point to zoom
        // towards; the zoom then still happens, but without a turn.
        const Vec3d zoomPoint = c.pointDefined ? Vec3d(2, 0, 0) : Vec3d(undefined, undefined, undefined);

        // The cursor at the viewport centre: its ray runs down the axis, 2 from the point.
        handler->wheelEvent(WheelEvent(c.delta, 50, 250, 0, 0), zoomPoint);
        EXPECT_NE(heightBefore, camera->frontPlaneFrustumHeight());
        Vec3d eye, viewReferencePoint;
        camera->toLookAt(&eye, &viewReferencePoint, nullptr);
        // The zoom works through the frustum, so the eye stays at (0, 0, 10) whether or not the
        // view turns.
        EXPECT_NEAR(0.0, eye.x(), 1e-9);
        EXPECT_NEAR(10.0, eye.z(), 1e-9);
        if (c.expectTurn)
        {
            // The eye stays; the view reference point is |P - E| ahead and 2 to the side of P.
            const Vec3d direction = viewDirectionOf(*camera);
            // With E = (0, 0, 10) and P = (2, 0, 0), |P - E| is sqrt(4 + 100) = sqrt(104), about
            // 10.198. The direction is then (2, 0, -10.198) normalised, whose x is 2 / sqrt(108),
            // about 0.192.
            const double along = std::sqrt(104.0);
            EXPECT_NEAR(2.0 / std::sqrt(along * along + 4.0), direction.x(), 1e-9);
            EXPECT_NEAR(0.0, direction.y(), 1e-9);
        }
        else
        {
            const Vec3d direction = viewDirectionOf(*camera);
            EXPECT_NEAR(0.0, direction.x(), 1e-12);
            EXPECT_NEAR(-1.0, direction.z(), 1e-12);
        }
    }

    // The walk handler walks forward and turns the same way.
    PtrRef<CameraInputHandler> walk = new CameraInputHandlerWalk;
    PtrRef<Camera> camera = makeInputTestCamera(walk.get());
    walk->wheelEvent(WheelEvent(120, 50, 250, 0, 0), Vec3d(2, 0, 0));
    Vec3d eye;
    camera->toLookAt(&eye, nullptr, nullptr);
    // Only the signs are checked: the eye has come nearer than 10, and the view has turned towards
    // the point at positive x. The length of a walk step is left open.
    EXPECT_LT(eye.z(), 10.0);
    EXPECT_GT(viewDirectionOf(*camera).x(), 0.0);
}

// A size-keeping handler moves the eye so that the new point lies as far ahead as the old one did,
// and widens the frustum by the ratio of the distances. Here 15 / 10 = 1.5, so in perspective the
// new point shows at its former size; an orthographic height goes from 4 to 6 by the same ratio.
TEST(CameraInputHandlerTest, SizeKeepingRotationPointMovesTheEyeOnceForTheSamePoint)
{
    for (const bool ortho : {false, true})
    {
        SCOPED_TRACE(ortho ? "ortho" : "perspective");
        PtrRef<Camera> camera = makeInputTestCamera(nullptr);  // the default, size-keeping handler
        if (ortho) camera->setProjectionAsOrtho(4.0, 1.0, 100.0);
        CameraInputHandler* handler = camera->inputHandler();
        const double heightBefore = camera->frontPlaneFrustumHeight();

        // The old point (the origin) is 10 ahead; the new one 15: the eye moves back by 5.
        handler->setRotationPoint(Vec3d(0, 0, -5));
        Vec3d eye;
        camera->toLookAt(&eye, nullptr, nullptr);
        EXPECT_NEAR(5.0, eye.z(), 1e-9);
        EXPECT_NEAR(heightBefore * 1.5, camera->frontPlaneFrustumHeight(), 1e-9);
        EXPECT_EQ(Vec3d(0, 0, -5), handler->rotationPoint());

        const Mat4d viewOnce = camera->viewMatrix();
        const double heightOnce = camera->frontPlaneFrustumHeight();
        // The point already lies 10 ahead, so the ratio is 1 and nothing may move. Were it applied
        // again, setting the same point repeatedly would make the camera creep.
        handler->setRotationPoint(Vec3d(0, 0, -5));
        // A small tolerance rather than equality, since the second call may recompute the matrix
        // with rounding.
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(viewOnce(r, c), camera->viewMatrix()(r, c), 1e-12);
        }
        EXPECT_NEAR(heightOnce, camera->frontPlaneFrustumHeight(), 1e-12);
    }

    // Without the flag only the point changes.
    PtrRef<CameraInputHandler> plain = new CameraInputHandlerZoom(false);
    PtrRef<Camera> camera = makeInputTestCamera(plain.get());
    const Mat4d viewBefore = camera->viewMatrix();
    plain->setRotationPoint(Vec3d(0, 0, -5));
    EXPECT_EQ(viewBefore, camera->viewMatrix());
    EXPECT_EQ(Vec3d(0, 0, -5), plain->rotationPoint());
}

// A size-keeping handler given a rotation point far off (a model moved far away, as a stored camera of a view
// after Play on coordinates up to 4e29 gives): the scaled frustum or the moved eye would leave what a camera
// holds, so a perspective view stays as it was (an orthographic one is moved and scaled), and navigating
// afterwards keeps a camera of finite, usable values. Nearer points still move the eye and keep the scale.
TEST(CameraInputHandlerTest, SizeKeepingRotationPointFarOffKeepsAViewTheCameraHolds)
{
    struct Case
    {
        Vec3d point;
        bool perspectiveKeepsSize; // an orthographic frustum is scaled whatever the distance
    };
    // At (0, 0, -1e6) the distance ratio is 1000010 / 10 = 100001, and a field of view of 40
    // degrees widens to about 179.997, still below 180. At 1e17 the ratio is 1e16, and the widened
    // angle rounds to 180, which no perspective frustum can have.
    const Case cases[] = {
        {Vec3d(0, 0, -1e6), true},
        {Vec3d(1e15, 0.5, 0), false},
        {Vec3d(1e17, 0.5, 0), false},
        {Vec3d(0, 0, -1e17), false},
        {Vec3d(1e30, -1e30, 1e30), false},
        {Vec3d(4e29, 4e29, 4e29), false},
    };
    for (const Case& c : cases)
    {
        for (const bool ortho : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.point.x() << " " << c.point.y() << " " << c.point.z() << (ortho ? " ortho" : " perspective"));
            PtrRef<Camera> camera = makeInputTestCamera(nullptr);
            if (ortho) camera->setProjectionAsOrtho(4.0, 1.0, 100.0);
            CameraInputHandler* handler = camera->inputHandler();
            const Mat4d viewBefore = camera->viewMatrix();
            const double heightBefore = camera->frontPlaneFrustumHeight();

            EXPECT_NO_THROW(handler->setRotationPoint(c.point));
            // The point is stored in every case, even where the view is left alone, so later
            // navigation works about a point that may be very far from the eye.
            EXPECT_EQ(c.point, handler->rotationPoint());
            if (c.perspectiveKeepsSize && !ortho)
            {
                EXPECT_GT(camera->fieldOfViewYDegrees(), 0.0);
                EXPECT_LT(camera->fieldOfViewYDegrees(), 180.0);
            }
            if (!c.perspectiveKeepsSize && !ortho)
            {
                // Exact equality: eye and frustum must be left alone together, since changing one
                // without the other would alter the size seen.
                EXPECT_EQ(viewBefore, camera->viewMatrix());
                EXPECT_EQ(heightBefore, camera->frontPlaneFrustumHeight());
            }
            // Rotating, panning and zooming about the point keep a camera of finite values looking somewhere.
            EXPECT_NO_THROW({
                handler->mousePressEvent(orv::vis::RIGHT_BUTTON, MouseEvent(50, 250, orv::vis::RIGHT_BUTTON, 0));
                handler->mouseMoveEvent(MouseEvent(60, 240, orv::vis::RIGHT_BUTTON, 0));
                handler->mouseReleaseEvent(orv::vis::RIGHT_BUTTON, MouseEvent(60, 240, orv::vis::NO_BUTTON, 0));
                handler->mousePressEvent(orv::vis::LEFT_BUTTON, MouseEvent(50, 250, orv::vis::LEFT_BUTTON, 0));
                handler->mouseMoveEvent(MouseEvent(70, 230, orv::vis::LEFT_BUTTON, 0));
                handler->mouseReleaseEvent(orv::vis::LEFT_BUTTON, MouseEvent(70, 230, orv::vis::NO_BUTTON, 0));
                for (int i = 0; i < 3; ++i) handler->wheelEvent(WheelEvent(-120, 50, 250, 0, 0), c.point);
            });
            Vec3d eye;
            camera->toLookAt(&eye, nullptr, nullptr);
            EXPECT_TRUE(std::isfinite(eye.x()) && std::isfinite(eye.y()) && std::isfinite(eye.z()));
            const Mat4d view = camera->viewMatrix();
            // The first three elements of the third row are the view's backward axis. Unit length
            // shows that the camera still looks somewhere, and a NaN would fail the comparison
            // too.
            EXPECT_NEAR(1.0, Vec3d(view(2, 0), view(2, 1), view(2, 2)).length(), 1e-9);
            EXPECT_TRUE(std::isfinite(camera->frontPlaneFrustumHeight()) && camera->frontPlaneFrustumHeight() > 0.0);
        }
    }
}
