// The view-side property handlers: the camera's look-at and projection rules (the box diagonal as the default
// ortho height, heights and fields of view that cannot be used), view clipping planes, one-colour and
// gradient backgrounds, and the viewer defaults with their fallbacks. Values a file may hold that the
// targets would refuse by assertion are tested under the throwing assertion action.

#include "OrvUnstructGrid/BackgroundPropertyHandler.h"
#include "OrvUnstructGrid/CameraPropertyHandler.h"
#include "OrvUnstructGrid/ViewClippingPlanePropertyHandler.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "UgObjectTestSupport.h"
#include "ViewerPropertyHandlerReads.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "OrvVisualization/Tests/Support/TestQuadModel.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using orv::BoundingBox;
using orv::Color3f;
using orv::PropertySet;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using orv::Vec3d;
using orv::vis::Camera;
using namespace orv::ug;

namespace {

// NaN compares false with every number, so a check that only asks whether a value is too small or
// too large lets it through. The cases feed it in to show that the handlers turn it away.
const double VIEW_HANDLER_TEST_NAN = std::numeric_limits<double>::quiet_NaN();
const double VIEW_HANDLER_TEST_INF = std::numeric_limits<double>::infinity();
// The warning for a default height taken from a bounding box that cannot be used. A bad height
// stored in the set gives VIEW_HANDLER_HEIGHT_INVALID instead, which names its key.
const char* const VIEW_HANDLER_ORTHO_WARNING =
    "Cannot set orthographic projection, front plane frustum height is invalid.";
const char* const VIEW_HANDLER_FOV_INVALID = "Invalid value for field_of_view_y_degrees.";
const char* const VIEW_HANDLER_HEIGHT_INVALID = "Invalid value for ortho_height.";


// The tolerance holds for each component on its own, not for the distance between the two points.
// A NaN in either vector fails, as its difference is within no tolerance.
void viewHandlerExpectVector(const Vec3d& expected, const Vec3d& actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

// Exact on purpose: a colour passes through a set as the same three floats, so 0.1f must come back
// as 0.1f and not as a near value.
void viewHandlerExpectColor(const Color3f& expected, const Color3f& actual)
{
    EXPECT_EQ(expected.r(), actual.r());
    EXPECT_EQ(expected.g(), actual.g());
    EXPECT_EQ(expected.b(), actual.b());
}

// A view whose camera looks from (0, 0, 10) at the origin with a perspective of 30 degrees.
PtrRef<orv::vis::View> viewHandlerTestView()
{
    PtrRef<orv::vis::View> view = new orv::vis::View;
    Camera* camera = view->camera();
    // Eye (0, 0, 10) and up (0, 1, 0) are what later tests expect to find when a look-at was not
    // applied. Changing them here means changing those expectations too.
    camera->setFromLookAt(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0));
    // The 30 degrees mark an untouched perspective in the rule cases below. The near and far
    // planes are handed back as they were, so only the projection is set.
    camera->setProjectionAsPerspective(30.0, camera->nearPlane(), camera->farPlane());
    return view;
}

} // namespace

TEST(ViewPropertyHandlerTest, HandlersTakeTheirOwnClassTypes)
{
    const std::vector<std::pair<Str, const char*>> cases = {
        {CameraPropertyHandler::propertySetClassType(), "camera"},
        {ViewClippingPlanePropertyHandler::propertySetClassType(), "view_clipping_plane"},
        {BackgroundPropertyHandler::propertySetClassType(), "background"},
        {ViewerPropertyHandler::propertySetClassType(), "viewer"},
    };
    // The second member is a plain character pointer. Wrapped in std::string, the characters are
    // compared and not the addresses.
    for (const auto& c : cases) EXPECT_EQ(std::string(c.second), c.first.toStdString());
    // The class type is matched by case: "Viewer" is not "viewer".
    EXPECT_FALSE(ViewerPropertyHandler::isValidPropertySet(*ugTestSet("Viewer", {})));
    EXPECT_TRUE(CameraPropertyHandler::isValidPropertySet(*ugTestSet("camera", {})));
}

// The look-at needs all three keys; the projection applies without them.
TEST(ViewPropertyHandlerTest, CameraLookAtNeedsEyeVrpAndVup)
{
    PtrRef<orv::vis::View> view = viewHandlerTestView();
    Camera* camera = view->camera();
    // Two of the three look-at keys, with values unlike the camera's own, so that a look-at
    // applied in part would move the eye. The projection keys are complete.
    PtrRef<PropertySet> partial = ugTestSet(
        "camera", {{"eye", Variant(Vec3d(5, 5, 5))}, {"vrp", Variant(Vec3d(1, 1, 1))},
                   {"projection_type", Variant("ortho")}, {"ortho_height", Variant(7.0)}});
    // No bounding box is needed here, as the set brings its own ortho_height.
    CameraPropertyHandler(partial.get()).applyToCamera(camera, nullptr);
    Vec3d eye, vrp, up;
    camera->toLookAt(&eye, &vrp, &up);
    viewHandlerExpectVector(Vec3d(0, 0, 10), eye);
    EXPECT_EQ(Camera::ORTHO, camera->projection());
    EXPECT_DOUBLE_EQ(7.0, camera->frontPlaneFrustumHeight());

    // The same set completed. The second apply differs from the first only by this key, so the
    // moved eye below comes from it.
    partial->setValue(Str("vup"), Variant(Vec3d(0, 0, 1)));
    CameraPropertyHandler(partial.get()).applyToCamera(camera, nullptr);
    camera->toLookAt(&eye, &vrp, &up);
    viewHandlerExpectVector(Vec3d(5, 5, 5), eye);
    // Only the direction is compared, not vrp, so the distance at which the camera reports its vrp
    // does not matter. Here (1, 1, 1) - (5, 5, 5) = (-4, -4, -4), which has the unit vector (-1,
    // -1, -1) / sqrt(3).
    Vec3d direction = vrp - eye;
    viewHandlerExpectVector(Vec3d(-1, -1, -1) * (1.0 / std::sqrt(3.0)), direction * (1.0 / direction.length()));
}

// A look-at that gives no view matrix would leave the camera without one: the camera is left out whole, with a
// warning that names the value, also its projection.
TEST(ViewPropertyHandlerTest, CameraKeepsItsLookAtForADegenerateOne)
{
    struct LookAtCase
    {
        Vec3d eye;
        Vec3d vrp;
        Vec3d up;
        const char* message;
    };
    // In order: eye and vrp coincide, so there is no direction; up is parallel to the line of
    // sight (0, 0, -5), so their cross product is zero; up is zero; both points are finite but
    // 1e308 - (-1e308) overflows to infinity; up is finite but the squares of its components
    // overflow; the eye holds a NaN. The message blames the vrp for a missing direction and the
    // vup for an up that cannot be used.
    const std::vector<LookAtCase> cases = {
        {Vec3d(1, 2, 3), Vec3d(1, 2, 3), Vec3d(0, 1, 0), "Invalid value for vrp."},
        {Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 0, 2), "Invalid value for vup."},
        {Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 0, 0), "Invalid value for vup."},
        {Vec3d(-1e308, 0, 0), Vec3d(1e308, 0, 0), Vec3d(0, 1, 0), "Invalid value for vrp."},
        {Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(1e308, 1e308, 1e308), "Invalid value for vup."},
        {Vec3d(VIEW_HANDLER_TEST_NAN, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 1, 0), "Invalid value for eye."},
    };
    // Until the end of the test a failed assertion throws. A bad look-at that got past the handler
    // as far as an assertion would therefore end the test as a failure.
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const LookAtCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        PtrRef<orv::vis::View> view = viewHandlerTestView();
        // The projection keys are usable on their own: they would give an ortho camera of height
        // 3. Only the look-at can be the reason that the projection below is still perspective.
        PtrRef<PropertySet> set = ugTestSet("camera", {{"eye", Variant(c.eye)},
                                                       {"vrp", Variant(c.vrp)},
                                                       {"vup", Variant(c.up)},
                                                       {"projection_type", Variant("ortho")},
                                                       {"ortho_height", Variant(3.0)}});
        EXPECT_EQ(std::string(c.message),
                  ugTestOnlyMessage([&] { CameraPropertyHandler(set.get()).applyToCamera(view->camera(), nullptr); }));
        // Eye and up are those of viewHandlerTestView, which shows that nothing of the refused
        // look-at was written.
        Vec3d eye, vrp, up;
        view->camera()->toLookAt(&eye, &vrp, &up);
        viewHandlerExpectVector(Vec3d(0, 0, 10), eye);
        viewHandlerExpectVector(Vec3d(0, 1, 0), up);
        EXPECT_EQ(Camera::PERSPECTIVE, view->camera()->projection());
    }
}

// The projection rules, each case on a fresh view's camera (perspective 30 degrees), under the throwing
// assertion action: no case may reach the camera's own assertions.
TEST(ViewPropertyHandlerTest, CameraProjectionRules)
{
    struct ProjectionCase
    {
        const char* name;
        std::vector<std::pair<const char*, Variant>> values;
        // Whether the handler gets the 3 by 4 box below or a null pointer. It matters where the
        // type is ortho and the set has no ortho_height.
        bool withBox;
        Camera::ProjectionType projection;
        double expected; // field of view or ortho height; negative: the frustum height before the apply
        // The one warning the case gives, or an empty text when it must give none.
        const char* message;
    };
    // The type is matched by case, and a text other than "ortho" means perspective, as "Ortho"
    // shows. Without a type the stored 20 degrees are not applied and the camera keeps its 30. The
    // field of view is checked even where it would not be used: 1e308 stops an ortho camera as
    // well. Variant(50) holds an int and is refused, since the key takes a double.
    const std::vector<ProjectionCase> cases = {
        {"capital Ortho is perspective", {{"projection_type", Variant("Ortho")}}, false, Camera::PERSPECTIVE, 30.0, ""},
        {"no type keeps the projection", {{"field_of_view_y_degrees", Variant(20.0)}}, false, Camera::PERSPECTIVE, 30.0, ""},
        {"perspective field of view", {{"projection_type", Variant("perspective")}, {"field_of_view_y_degrees", Variant(179.9)}},
         false, Camera::PERSPECTIVE, 179.9, ""},
        // A stored value a camera cannot hold leaves the camera out, whatever the projection type.
        {"field of view 180", {{"projection_type", Variant("perspective")}, {"field_of_view_y_degrees", Variant(180.0)}},
         false, Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_FOV_INVALID},
        {"field of view 0", {{"projection_type", Variant("perspective")}, {"field_of_view_y_degrees", Variant(0.0)}},
         false, Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_FOV_INVALID},
        {"field of view too narrow", {{"projection_type", Variant("perspective")}, {"field_of_view_y_degrees", Variant(1e-9)}},
         false, Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_FOV_INVALID},
        {"field of view NaN", {{"projection_type", Variant("perspective")}, {"field_of_view_y_degrees", Variant(VIEW_HANDLER_TEST_NAN)}},
         false, Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_FOV_INVALID},
        {"field of view infinite", {{"projection_type", Variant("x")}, {"field_of_view_y_degrees", Variant(VIEW_HANDLER_TEST_INF)}},
         false, Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_FOV_INVALID},
        {"field of view 1e308 with ortho", {{"projection_type", Variant("ortho")}, {"field_of_view_y_degrees", Variant(1e308)}},
         true, Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_FOV_INVALID},
        {"field of view of another type", {{"projection_type", Variant("perspective")}, {"field_of_view_y_degrees", Variant(50)}},
         false, Camera::PERSPECTIVE, 30.0, "Wrong value type for field_of_view_y_degrees."},
        {"ortho height given", {{"projection_type", Variant("ortho")}, {"ortho_height", Variant(2.5)}}, true, Camera::ORTHO, 2.5, ""},
        {"ortho height from the box", {{"projection_type", Variant("ortho")}}, true, Camera::ORTHO, 5.0, ""},
        {"ortho height without a box", {{"projection_type", Variant("ortho")}}, false, Camera::ORTHO, -1.0, ""},
        {"ortho height 0", {{"projection_type", Variant("ortho")}, {"ortho_height", Variant(0.0)}}, true, Camera::PERSPECTIVE, 30.0,
         VIEW_HANDLER_HEIGHT_INVALID},
        {"ortho height NaN", {{"projection_type", Variant("ortho")}, {"ortho_height", Variant(VIEW_HANDLER_TEST_NAN)}}, true,
         Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_HEIGHT_INVALID},
        {"ortho height infinite", {{"projection_type", Variant("ortho")}, {"ortho_height", Variant(VIEW_HANDLER_TEST_INF)}}, true,
         Camera::PERSPECTIVE, 30.0, VIEW_HANDLER_HEIGHT_INVALID},
        {"projection type of another type", {{"projection_type", Variant(1)}}, false, Camera::PERSPECTIVE, 30.0,
         "Wrong value type for projection_type."},
    };

    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const ProjectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<orv::vis::View> view = viewHandlerTestView();
        Camera* camera = view->camera();
        // Read before the apply, since the case without a box and without a height expects the
        // ortho camera to take over exactly this height.
        const double heightBefore = camera->frontPlaneFrustumHeight();
        const double nearBefore = camera->nearPlane();
        const double farBefore = camera->farPlane();
        // The diagonal is sqrt(3 * 3 + 4 * 4 + 0) = 5, the height expected of the case that takes
        // it from the box.
        const BoundingBox box(Vec3d(0, 0, 0), Vec3d(3, 4, 0));
        PtrRef<PropertySet> set = ugTestSet("camera", c.values);
        // The no-throw check sits inside the collected call, so an assertion that throws is
        // reported under the case's name and the messages gathered so far can still be compared.
        const std::vector<std::string> messages = ugTestMessages(
            [&] { EXPECT_NO_THROW(CameraPropertyHandler(set.get()).applyToCamera(camera, c.withBox ? &box : nullptr)); });
        // An empty message expects none at all, otherwise exactly one. This has to be an ASSERT:
        // messages[0] is read below and must exist. It also means that a wrong count ends the
        // test, so the later cases do not run.
        ASSERT_EQ(c.message[0] ? 1u : 0u, messages.size()) << (messages.empty() ? "" : messages[0]);
        if (c.message[0])
        {
            EXPECT_EQ(std::string(c.message), messages[0]);
        }
        EXPECT_EQ(c.projection, camera->projection());
        // A negative number is no height but a mark for the height before the apply; the case
        // without a box uses -1.
        const double expected = c.expected < 0 ? heightBefore : c.expected;
        // The expected number is degrees for a perspective and a height for ortho, so the
        // projection decides which of the two is read from the camera.
        EXPECT_NEAR(expected, c.projection == Camera::PERSPECTIVE ? camera->fieldOfViewYDegrees()
                                                                  : camera->frontPlaneFrustumHeight(), 1e-9);
        // Setting a projection takes near and far planes as well. The handler must pass on the
        // camera's own, so they are compared without a tolerance.
        EXPECT_EQ(nearBefore, camera->nearPlane());
        EXPECT_EQ(farBefore, camera->farPlane());
    }
}

// The applier's road: the bounding box of the view's models gives the default ortho height.
TEST(ViewPropertyHandlerTest, CameraOrthoHeightIsTheDiagonalOfTheViewsModels)
{
    PtrRef<orv::vis::View> view = viewHandlerTestView();
    PtrRef<orv::vis::test::TestQuadModel> model = new orv::vis::test::TestQuadModel;
    // The override gives the model a known box whatever its own geometry is: 3 by 4 by 0, with the
    // diagonal 5.
    model->setBoundingBoxOverride(BoundingBox(Vec3d(0, 0, 0), Vec3d(3, 4, 0)));
    view->addModel(model.get());
    // Taken after the model was added, since the view's box comes from its models. The local copy
    // must outlive the apply, which receives its address.
    const BoundingBox box = view->boundingBox();
    PtrRef<PropertySet> set = ugTestSet("camera", {{"projection_type", Variant("ortho")}});
    CameraPropertyHandler(set.get()).applyToCamera(view->camera(), &box);
    EXPECT_EQ(Camera::ORTHO, view->camera()->projection());
    EXPECT_DOUBLE_EQ(5.0, view->camera()->frontPlaneFrustumHeight());

    // A diagonal no double holds keeps the projection, with a warning.
    PtrRef<orv::vis::View> other = viewHandlerTestView();
    // Both corners are finite, but an edge is 1e308 - (-1e308) = 2e308, above the largest double
    // of about 1.8e308, so the diagonal becomes infinite.
    const BoundingBox huge(Vec3d(-1e308, -1e308, 0), Vec3d(1e308, 1e308, 0));
    // The set is the one used above and holds no ortho_height. The warning therefore speaks of the
    // frustum height and names no key.
    EXPECT_EQ(std::string(VIEW_HANDLER_ORTHO_WARNING),
              ugTestOnlyMessage([&] { CameraPropertyHandler(set.get()).applyToCamera(other->camera(), &huge); }));
    EXPECT_EQ(Camera::PERSPECTIVE, other->camera()->projection());
}

// Build writes the look-at and only the key of the camera's projection; applying it to the camera of a
// second view reproduces both.
TEST(ViewPropertyHandlerTest, CameraBuildThenApplyOnASecondView)
{
    for (const bool ortho : {false, true})
    {
        SCOPED_TRACE(ortho ? "ortho" : "perspective");
        PtrRef<orv::vis::View> first = viewHandlerTestView();
        Camera* camera = first->camera();
        // This up is not at right angles to the line of sight (-2, 5, -2), so the camera need not
        // report it back as given. The comparisons below therefore use what the first camera
        // reports and not these inputs.
        camera->setFromLookAt(Vec3d(3, -4, 2), Vec3d(1, 1, 0), Vec3d(0, 0, 1));
        if (ortho)
            camera->setProjectionAsOrtho(12.5, camera->nearPlane(), camera->farPlane());
        else
            camera->setProjectionAsPerspective(55.0, camera->nearPlane(), camera->farPlane());

        PtrRef<PropertySet> set = new PropertySet(Str("camera"));
        CameraPropertyHandler handler(set.get());
        handler.buildProperties(*camera);
        // Three look-at keys, the projection type, and one key for the height or the field of
        // view. A sixth would mean that both projections' values were written.
        EXPECT_EQ(5u, set->allKeys().size());
        EXPECT_EQ(std::string(ortho ? "ortho" : "perspective"),
                  handler.propertyValue(CameraPropertyHandler::PROJECTION_TYPE).getString().toStdString());
        // A key that the set does not hold reads as an invalid Variant, so this shows that a
        // perspective camera writes no ortho height.
        EXPECT_EQ(ortho, handler.propertyValue(CameraPropertyHandler::ORTHO_HEIGHT).isValid());

        PtrRef<orv::vis::View> second = new orv::vis::View;
        // No box is passed: the height must come from the set, 12.5 in the ortho run.
        handler.applyToCamera(second->camera(), nullptr);
        Vec3d eye, vrp, up, eye2, vrp2, up2;
        camera->toLookAt(&eye, &vrp, &up);
        second->camera()->toLookAt(&eye2, &vrp2, &up2);
        viewHandlerExpectVector(eye, eye2);
        viewHandlerExpectVector(up, up2);
        Vec3d direction = vrp - eye;
        Vec3d direction2 = vrp2 - eye2;
        // Both directions are brought to length 1, so the two cameras may place the vrp at
        // different distances along the same line.
        viewHandlerExpectVector(direction * (1.0 / direction.length()), direction2 * (1.0 / direction2.length()));
        EXPECT_EQ(camera->projection(), second->camera()->projection());
        EXPECT_NEAR(ortho ? 12.5 : 55.0,
                    ortho ? second->camera()->frontPlaneFrustumHeight() : second->camera()->fieldOfViewYDegrees(), 1e-9);
    }
}

// A plane is written only when both keys are there and usable. In every other case it stays as it
// was, and the return value says so. One missing key is no error and gives no warning.
TEST(ViewPropertyHandlerTest, ClippingPlaneNeedsPointAndNormal)
{
    const orv::Plane original(0, 0, 1, -2);
    struct PlaneCase
    {
        const char* name;
        std::vector<std::pair<const char*, Variant>> values;
        orv::Plane expected;
        const char* message;
    };
    // The plane is a x + b y + c z + d = 0 with d = -(normal * point). For the point (1, 2, 3) and
    // the normal (2, 0, 0) that is d = -2, and the normal keeps its length 2. In the last two
    // cases every input is finite but a product is not: the squares of 1e308 overflow, and so does
    // 1e150 * 1e300 in the offset, which is blamed on the point.
    const std::vector<PlaneCase> cases = {
        {"point alone", {{"point", Variant(Vec3d(1, 2, 3))}}, original, ""},
        {"normal alone", {{"normal", Variant(Vec3d(1, 0, 0))}}, original, ""},
        {"point and normal", {{"point", Variant(Vec3d(1, 2, 3))}, {"normal", Variant(Vec3d(2, 0, 0))}},
         orv::Plane(2, 0, 0, -2), ""},
        {"zero normal", {{"point", Variant(Vec3d(1, 2, 3))}, {"normal", Variant(Vec3d(0, 0, 0))}}, original,
         "Invalid value for normal."},
        {"point not finite", {{"point", Variant(Vec3d(VIEW_HANDLER_TEST_NAN, 0, 0))}, {"normal", Variant(Vec3d(1, 0, 0))}},
         original, "Invalid value for point."},
        {"normal of another type", {{"point", Variant(Vec3d(1, 2, 3))}, {"normal", Variant(1.0)}}, original,
         "Wrong value type for normal."},
        {"normal longer than a double holds", {{"point", Variant(Vec3d(1, 2, 3))}, {"normal", Variant(Vec3d(1e308, 1e308, 1e308))}},
         original, "Invalid value for normal."},
        {"offset beyond a double", {{"point", Variant(Vec3d(1e300, 0, 0))}, {"normal", Variant(Vec3d(1e150, 0, 0))}},
         original, "Invalid value for point."},
    };
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const PlaneCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that a plane changed by one case cannot hide or cause a
        // failure in the next.
        orv::Plane plane = original;
        PtrRef<PropertySet> set = ugTestSet("view_clipping_plane", c.values);
        bool applied = false;
        // The helper returns the message, so the handler's own result leaves the lambda through
        // the captured flag.
        EXPECT_EQ(std::string(c.message),
                  ugTestOnlyMessage([&] { applied = ViewClippingPlanePropertyHandler(set.get()).applyToClippingPlane(&plane); }));
        EXPECT_TRUE(c.expected == plane);
        // The flag must be true exactly when the plane changed. This works as long as no case that
        // applies expects a plane equal to the original; a new case has to keep to that.
        EXPECT_EQ(!(c.expected == original), applied);
    }

    // Build, then apply on a fresh plane, gives the same plane.
    PtrRef<PropertySet> built = new PropertySet(Str("view_clipping_plane"));
    // The plane x + 2y + 2z - 6 = 0. Its normal has the length 3, so a build or an apply that
    // normalised it would show below.
    ViewClippingPlanePropertyHandler(built.get()).buildProperties(orv::Plane(1, 2, 2, -6));
    orv::Plane plane;
    ViewClippingPlanePropertyHandler(built.get()).applyToClippingPlane(&plane);
    // 2 + 2 * 1 + 2 * 1 - 6 = 0, so this point lies on the plane. Together with the normal it
    // fixes the plane, whichever point of it the build stored.
    EXPECT_NEAR(0.0, plane.distance(Vec3d(2, 1, 1)), 1e-12);
    viewHandlerExpectVector(Vec3d(1, 2, 2), plane.normal());
}

TEST(ViewPropertyHandlerTest, BackgroundApplyAndBuild)
{
    const Color3f single(0.1f, 0.2f, 0.3f);
    const Color3f top(1.0f, 1.0f, 1.0f);
    const Color3f bottom(0.0f, 0.0f, 0.5f);
    // The green of 1.5 lies above the range of 0 to 1, so the type is right and only the value is
    // wrong.
    const Color3f outOfRange = ugTestRawColor(0.0f, 1.5f, 0.0f);
    struct BackgroundCase
    {
        const char* name;
        std::vector<std::pair<const char*, Variant>> values;
        Color3f top;
        Color3f bottom;
        const char* message;
    };
    // The colours of an untouched background. Cases that must change nothing compare with these,
    // so the test holds no numbers for the defaults.
    const orv::vis::Background preset;
    // The gradient wins over the single colour, but only when both its colours are usable. If one
    // is missing or out of range, the single colour is applied, and a bad one is warned of as
    // well. A Vec3d also holds three numbers, yet it is not taken for a colour.
    const std::vector<BackgroundCase> cases = {
        {"all three give the gradient",
         {{"single_background_color", Variant(single)}, {"top_background_color", Variant(top)},
          {"bottom_background_color", Variant(bottom)}},
         top, bottom, ""},
        {"single and top give the single colour",
         {{"single_background_color", Variant(single)}, {"top_background_color", Variant(top)}}, single, single, ""},
        {"top alone changes nothing", {{"top_background_color", Variant(top)}}, preset.topColor(), preset.bottomColor(), ""},
        {"a gradient colour out of range leaves the single colour",
         {{"single_background_color", Variant(single)}, {"top_background_color", Variant(top)},
          {"bottom_background_color", Variant(outOfRange)}},
         single, single, "Invalid value for bottom_background_color."},
        {"single colour out of range", {{"single_background_color", Variant(outOfRange)}}, preset.topColor(),
         preset.bottomColor(), "Invalid value for single_background_color."},
        {"single colour of another type", {{"single_background_color", Variant(Vec3d(0, 0, 0))}}, preset.topColor(),
         preset.bottomColor(), "Wrong value type for single_background_color."},
    };
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const BackgroundCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        orv::vis::Background background;
        PtrRef<PropertySet> set = ugTestSet("background", c.values);
        EXPECT_EQ(std::string(c.message),
                  ugTestOnlyMessage([&] { BackgroundPropertyHandler(set.get()).applyToBackground(&background); }));
        viewHandlerExpectColor(c.top, background.topColor());
        viewHandlerExpectColor(c.bottom, background.bottomColor());
    }

    // Equal colours build the single key only; different ones the two gradient keys.
    PtrRef<PropertySet> built = new PropertySet(Str("background"));
    BackgroundPropertyHandler handler(built.get());
    handler.buildProperties(orv::vis::Background::createSingleColor(single));
    // ASSERT, so that a set with other keys ends the test before the colour is read from it.
    ASSERT_EQ(1u, built->allKeys().size());
    viewHandlerExpectColor(single, handler.propertyValue(BackgroundPropertyHandler::SINGLE_BACKGROUND_COLOR).getColor3f());
    PtrRef<PropertySet> gradient = new PropertySet(Str("background"));
    BackgroundPropertyHandler(gradient.get()).buildProperties(orv::vis::Background::createTopAndBottomColor(top, bottom));
    EXPECT_EQ(2u, gradient->allKeys().size());
    // Starts from the default colours, so both ends of the gradient must come from the two built
    // keys.
    orv::vis::Background applied;
    BackgroundPropertyHandler(gradient.get()).applyToBackground(&applied);
    viewHandlerExpectColor(top, applied.topColor());
    viewHandlerExpectColor(bottom, applied.bottomColor());
}

TEST(ViewPropertyHandlerTest, ViewerFallbacksOfAnEmptySet)
{
    PtrRef<PropertySet> set = new PropertySet(Str("viewer"));
    const ViewerPropertyHandler handler(set.get());
    // The largest finite double. The getters return exactly this value, so it is compared without
    // a tolerance.
    const double largest = 1.7976931348623157e308;
    EXPECT_EQ(largest, handler.defaultFramesPerSecond());
    EXPECT_EQ(0, handler.firstFrameDelay());
    EXPECT_EQ(0, handler.lastFrameDelay());
    // Not every whole number falls back to 0: the trace steps and the plane index below give -1,
    // while the delays and the number of frames give 0.
    EXPECT_EQ(-1, handler.numberOfParticleTraceAnimationSteps());
    EXPECT_FALSE(handler.hasStartAnimation());
    // Without a key the getter gives a colour that is not valid, so callers have to ask isValid()
    // before they use it.
    EXPECT_FALSE(handler.haloColor().isValid());
    EXPECT_EQ(-1, handler.animatedCuttingPlaneIndex());
    EXPECT_EQ(0, handler.animatedCuttingPlaneNumberOfFrames());
    EXPECT_EQ(largest, handler.animatedCuttingPlaneDistancePerFrame());
    EXPECT_TRUE(handler.viewTitle().isEmpty());
}

TEST(ViewPropertyHandlerTest, ViewerSettersStoreTheKeysType)
{
    PtrRef<PropertySet> set = new PropertySet(Str("viewer"));
    ViewerPropertyHandler handler(set.get());
    handler.setFirstFrameDelay(100);
    // The second call replaces the first value under the same key; the count of keys at the end
    // would show a second entry.
    handler.setFirstFrameDelay(250);
    EXPECT_EQ(250, handler.firstFrameDelay());
    // Read from the set by its keyword, past the handler. The type matters as much as the number:
    // the getter refuses a delay stored as a double, as the fallback test below shows.
    const Variant stored = set->value(Str("animation_first_frame_delay"));
    EXPECT_EQ(Variant::INT, stored.type());
    EXPECT_EQ(250, stored.getInt());

    handler.setHaloColor(Color3f(1.0f, 0.5f, 0.0f));
    viewHandlerExpectColor(Color3f(1.0f, 0.5f, 0.0f), handler.haloColor());

    // Each value differs from the getter's fallback, so a setter that stored nothing would be
    // noticed. The fractions 12.5 and 0.25 are exact in binary, so they can be compared for
    // equality.
    handler.setDefaultFramesPerSecond(12.5);
    handler.setLastFrameDelay(40);
    handler.setNumberOfParticleTraceAnimationSteps(64);
    handler.setStartAnimation(true);
    handler.setAnimatedCuttingPlaneIndex(2);
    handler.setAnimatedCuttingPlaneNumberOfFrames(30);
    handler.setAnimatedCuttingPlaneDistancePerFrame(0.25);
    handler.setViewTitle(Str("Front view"));
    EXPECT_EQ(12.5, handler.defaultFramesPerSecond());
    EXPECT_EQ(40, handler.lastFrameDelay());
    EXPECT_EQ(64, handler.numberOfParticleTraceAnimationSteps());
    EXPECT_TRUE(handler.hasStartAnimation());
    EXPECT_EQ(2, handler.animatedCuttingPlaneIndex());
    EXPECT_EQ(30, handler.animatedCuttingPlaneNumberOfFrames());
    EXPECT_EQ(0.25, handler.animatedCuttingPlaneDistancePerFrame());
    EXPECT_EQ(std::string("Front view"), handler.viewTitle().toStdString());
    // One key for each of the ten setters, which also shows that no two of them write the same
    // key.
    EXPECT_EQ(10u, set->allKeys().size());
    EXPECT_EQ(std::string("Front view"), handler.propertyValue(ViewerPropertyHandler::VIEW_TITLE).getString().toStdString());
}

// A file's values of another type, or that cannot be used, give the fallback with a warning instead of the
// typed getter's assertion.
TEST(ViewPropertyHandlerTest, ViewerGettersFallBackOnValuesTheyCannotUse)
{
    // Two kinds of bad value. The delay as a double, the title as an int and the start flag as the
    // int 1 have the wrong type and are not converted. The colour with a red of 2 and the NaN
    // frame rate have the right type but a value that cannot be used.
    PtrRef<PropertySet> set = ugTestSet(
        "viewer", {{"animation_first_frame_delay", Variant(250.0)},
                   {"halo_color", Variant(ugTestRawColor(2.0f, 0.0f, 0.0f))},
                   {"animation_fps", Variant(VIEW_HANDLER_TEST_NAN)},
                   {"view_title", Variant(3)},
                   {"start_animation", Variant(1)}});
    const ViewerPropertyHandler handler(set.get());
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    // One read is checked for both its result and its warning. The set holds five bad values, yet
    // the only message is that of the key being read: a getter looks at its own key and at no
    // other.
    EXPECT_EQ("Wrong value type for animation_first_frame_delay.",
              ugTestOnlyMessage([&] { EXPECT_EQ(0, handler.firstFrameDelay()); }));
    EXPECT_EQ("Invalid value for halo_color.", ugTestOnlyMessage([&] { EXPECT_FALSE(handler.haloColor().isValid()); }));
    EXPECT_EQ("Invalid value for animation_fps.",
              ugTestOnlyMessage([&] { EXPECT_EQ(1.7976931348623157e308, handler.defaultFramesPerSecond()); }));
    EXPECT_EQ("Wrong value type for view_title.", ugTestOnlyMessage([&] { EXPECT_TRUE(handler.viewTitle().isEmpty()); }));
    EXPECT_EQ("Wrong value type for start_animation.",
              ugTestOnlyMessage([&] { EXPECT_FALSE(handler.hasStartAnimation()); }));
}

// Every key of every view-side handler holding a value of another type: each read is skipped with the
// wrong-type warning, in the order the handler reads its keys, and nothing reaches an assertion (it would
// throw here).
TEST(ViewPropertyHandlerTest, ValuesOfAnotherTypeNeverReachAnAssertion)
{
    struct WrongTypeCase
    {
        const char* classType;
        // The order is part of the test: message i must name keyword i, so the list has to follow
        // the order in which the handler reads its keys.
        std::vector<const char*> keywords;
        std::function<void(PropertySet*)> apply;
    };
    // These targets are shared by all cases and both wrong values. They only have to exist for the
    // handlers to be called; their state is not checked afterwards.
    PtrRef<orv::vis::View> view = viewHandlerTestView();
    const BoundingBox box(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    orv::Plane plane(0, 0, 1, 0);
    orv::vis::Background background;
    // The expected order shows that the background reads its two gradient colours before the
    // single one. A key of the wrong type does not end the reading either: the keys after it are
    // read and warned of too.
    const std::vector<WrongTypeCase> cases = {
        {"camera",
         {"eye", "vrp", "vup", "projection_type"},
         [&](PropertySet* set) { CameraPropertyHandler(set).applyToCamera(view->camera(), &box); }},
        {"view_clipping_plane", {"point", "normal"},
         [&](PropertySet* set) { ViewClippingPlanePropertyHandler(set).applyToClippingPlane(&plane); }},
        {"background",
         {"top_background_color", "bottom_background_color", "single_background_color"},
         [&](PropertySet* set) { BackgroundPropertyHandler(set).applyToBackground(&background); }},
        {"viewer",
         {"animation_fps", "animation_first_frame_delay", "animation_last_frame_delay", "num_particle_trace_steps",
          "start_animation", "halo_color", "cutting_plane_index_to_animate", "cutting_plane_anim_num_frames",
          "cutting_plane_anim_per_frame_distance", "view_title"},
         [](PropertySet* set) { ugTestReadEveryViewerValue(ViewerPropertyHandler(set)); }},
    };
    // An array and an unsigned integer, types that none of the listed keys takes. The second is
    // the closer miss: even where an int is expected, 2u is not converted.
    const std::vector<Variant> wrongValues = {Variant(std::vector<Variant>{Variant(1)}), Variant(2u)};
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const WrongTypeCase& c : cases)
    {
        for (const Variant& wrong : wrongValues)
        {
            SCOPED_TRACE(std::string(c.classType) + " " + std::to_string(wrong.type()));
            PtrRef<PropertySet> set = new PropertySet(Str(c.classType));
            // All keys are wrong at once, so a handler that stopped at its first bad value would
            // give too few messages.
            for (const char* keyword : c.keywords) set->setValue(Str(keyword), wrong);
            const std::vector<std::string> messages = ugTestMessages([&] { EXPECT_NO_THROW(c.apply(set.get())); });
            // ASSERT, because the loop below uses the index of a message to look up its keyword;
            // with more messages than keywords it would read past the end of the list.
            ASSERT_EQ(c.keywords.size(), messages.size());
            for (size_t i = 0; i < messages.size(); ++i)
            {
                EXPECT_EQ("Wrong value type for " + std::string(c.keywords[i]) + ".", messages[i]);
            }
        }
    }
}
