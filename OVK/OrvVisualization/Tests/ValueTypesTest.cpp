/*
 * Checks small value and settings classes without a viewer or an OpenGL context: backgrounds,
 * clipping planes, transparency modes, fonts and OpenGL info texts. The tests build an object,
 * change it and read it back through its accessors, often after copying it first to show that
 * copies are independent. Where bad input is tested, a scope lets execution continue past the
 * failed assertion and a log capture counts the messages. The scopes end with the test, so they
 * must be declared before the call they are to cover.
 */
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OpenGLInfo.h"
#include "OrvVisualization/TransparencyMode.h"
#include "OrvVisualization/TrueTypeFont.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRayDistanceFilter.h"

#include <gtest/gtest.h>

using orv::Color3f;
using orv::vis::Background;
using orv::vis::TransparencyMode;

namespace {

// The TrueType test asserts that this file loads, so a machine without the font at this path fails
// the test instead of skipping it.
const char* const VALUES_TEST_DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Uses EXPECT for the three channels, so one wrong channel does not hide the others. A failure is
// reported at these lines, not at the caller's.
void expectColor(const Color3f& expected, const Color3f& actual)
{
    EXPECT_FLOAT_EQ(expected.r(), actual.r());
    EXPECT_FLOAT_EQ(expected.g(), actual.g());
    EXPECT_FLOAT_EQ(expected.b(), actual.b());
}

// A colour made without the range assertion of Color3f's constructor.
Color3f unsafeColor(float r, float g, float b)
{
    // The returned colour is constructed before these two locals are destroyed, so both cover the
    // constructor. The capture holds the constructor's own message here; otherwise it would add to
    // the count of a caller that is capturing too.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    return Color3f(r, g, b);
}

} // namespace

TEST(BackgroundTest, DefaultCopyAndSetters)
{
    const Background background;
    expectColor(Color3f(0.69f, 0.77f, 0.87f), background.topColor());
    expectColor(Color3f(0.69f, 0.77f, 0.87f), background.bottomColor());

    Background single = Background::createSingleColor(Color3f(0.0f, 1.0f, 0.5f));
    expectColor(Color3f(0.0f, 1.0f, 0.5f), single.topColor());
    expectColor(Color3f(0.0f, 1.0f, 0.5f), single.bottomColor());

    Background gradient = Background::createTopAndBottomColor(Color3f(1.0f, 1.0f, 1.0f), Color3f(0.0f, 0.0f, 0.0f));
    const Background copy(gradient);
    // Both the copy and the assignment are made before gradient is changed, so colours shared
    // between the objects would show up as grey in the checks below.
    single = gradient;
    gradient.setSingleColor(Color3f(0.5f, 0.5f, 0.5f));
    expectColor(Color3f(1.0f, 1.0f, 1.0f), copy.topColor());
    expectColor(Color3f(0.0f, 0.0f, 0.0f), single.bottomColor());
    expectColor(Color3f(0.5f, 0.5f, 0.5f), gradient.bottomColor());
}

TEST(BackgroundTest, InvalidColorsAreReportedTopFirstAndStoredAnyway)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    const zrf::String message(" 'Invalid color specified. All components must be in the 0.0 to 1.0 range.'");
    Background background;
    zrf::LogCaptureScope capture;
    // 1.0001 lies just above the range. The setter reports it once and still stores it unclamped,
    // which the check on the bottom colour confirms.
    background.setSingleColor(unsafeColor(1.0001f, 0.0f, 0.0f));
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (color.isValid())") + message, capture.messages()[0]);
    EXPECT_FLOAT_EQ(1.0001f, background.bottomColor().r());

    // Messages accumulate in the one capture: one from the setter above plus two from here makes
    // three, with the top colour's at index 1 and the bottom colour's at index 2.
    background.setTopAndBottomColor(unsafeColor(-0.0001f, 0.0f, 0.0f), unsafeColor(0.0f, 2.0f, 0.0f));
    ASSERT_EQ(3u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (topColor.isValid())") + message, capture.messages()[1]);
    EXPECT_EQ(zrf::String("ASSERT:  (bottomColor.isValid())") + message, capture.messages()[2]);
    EXPECT_FLOAT_EQ(2.0f, background.bottomColor().g());

    // The limits 0.0 and 1.0 are themselves valid, so the count stays at three.
    Background::createTopAndBottomColor(Color3f(0.0f, 0.0f, 0.0f), Color3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(3u, capture.messages().size());
}

TEST(ClippingTest, PlaneListEditing)
{
    orv::PtrRef<orv::vis::Clipping> clipping = new orv::vis::Clipping;
    EXPECT_EQ(0u, clipping->planeCount());
    EXPECT_FALSE(clipping->mustBeBehindAllPlanesToClip());
    clipping->addPlane(orv::Plane(1, 0, 0, 1));
    clipping->addPlane(orv::Plane(0, 1, 0, 2));
    clipping->addPlane(orv::Plane(0, 0, 1, 3));
    // Removing index 0 moves the later planes down: those with D 2 and 3, formerly at 1 and 2, are
    // now at 0 and 1. Indices held across a removal are therefore stale.
    clipping->removePlane(0);
    ASSERT_EQ(2u, clipping->planeCount());
    EXPECT_EQ(orv::Plane(0, 1, 0, 2), clipping->plane(0));
    EXPECT_EQ(orv::Plane(0, 0, 1, 3), clipping->plane(1));
    clipping->setPlane(1, orv::Plane(1, 1, 0, 0));
    EXPECT_EQ(orv::Plane(1, 1, 0, 0), clipping->plane(1));
    clipping->setMustBeBehindAllPlanesToClip(true);
    EXPECT_TRUE(clipping->mustBeBehindAllPlanesToClip());

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // With two planes, index 2 is one past the end. This call and plane(5) log one message each
    // and leave the list alone; plane(5) still returns a plane, an invalid one.
    clipping->removePlane(2);
    EXPECT_FALSE(clipping->plane(5).isValid());
    EXPECT_EQ(2u, clipping->planeCount());
    EXPECT_EQ(2u, capture.messages().size());
    clipping->removeAllPlanes();
    EXPECT_EQ(0u, clipping->planeCount());
}

TEST(ClippingTest, RayFilterFollowsThePlanes)
{
    orv::PtrRef<orv::vis::Clipping> clipping = new orv::vis::Clipping;
    orv::Ray ray;
    ray.setOrigin(orv::Vec3d(0, 0, 5));
    ray.setDirection(orv::Vec3d(0, 0, -1));
    // The ray starts out with a filter for distances 1 to 2, so the null check below proves that a
    // setup without planes clears an old filter and does not merely leave the ray untouched.
    ray.internal_zrfRay().setDistanceFilter(zrf::RayDistanceFilter::fromMinMaxLegalDistance(1.0, 2.0));
    clipping->setupRayDistancesFilters(&ray);
    EXPECT_EQ(nullptr, ray.internal_zrfRay().distanceFilter());

    // Points with z < 0 lie behind the plane: clipped.
    clipping->addPlane(orv::Plane(0, 0, 1, 0));
    clipping->setupRayDistancesFilters(&ray);
    const zrf::Ray& zrfRay = ray.internal_zrfRay();
    ASSERT_NE(nullptr, zrfRay.distanceFilter());
    // The ray starts at z = 5 and runs towards -z, so it meets the plane z = 0 at distance 5. The
    // filter takes squared distances: 25 is still in range, while 5.01 squared, 25.1001, is not.
    EXPECT_TRUE(zrfRay.distanceFilter()->isSquaredDistanceInRange(0.0));
    EXPECT_TRUE(zrfRay.distanceFilter()->isSquaredDistanceInRange(4.0 * 4.0));
    EXPECT_TRUE(zrfRay.distanceFilter()->isSquaredDistanceInRange(5.0 * 5.0));
    EXPECT_FALSE(zrfRay.distanceFilter()->isSquaredDistanceInRange(5.01 * 5.01));
    EXPECT_FALSE(zrfRay.distanceFilter()->isSquaredDistanceInRange(100.0));

    // Dropping the planes does not touch the ray by itself; the filter goes when the setup is run
    // again.
    clipping->removeAllPlanes();
    clipping->setupRayDistancesFilters(&ray);
    EXPECT_EQ(nullptr, ray.internal_zrfRay().distanceFilter());
}

TEST(TransparencyModeTest, FactoriesAndDefault)
{
    EXPECT_TRUE(TransparencyMode() == TransparencyMode::createSimple());
    EXPECT_EQ(TransparencyMode::SIMPLE, TransparencyMode().mode());
    // The number of passes is 5 even for modes that are not depth peeling, so the field has a
    // defined value whatever the mode.
    EXPECT_EQ(5u, TransparencyMode().depthPeelingNumberOfPasses());
    EXPECT_EQ(TransparencyMode::AUTO, TransparencyMode::createAuto().mode());
    EXPECT_EQ(5u, TransparencyMode::createAuto().depthPeelingNumberOfPasses());
    EXPECT_EQ(5u, TransparencyMode::createWeightedAverage().depthPeelingNumberOfPasses());
    EXPECT_EQ(TransparencyMode::WEIGHTED_AVERAGE, TransparencyMode::createWeightedAverage().mode());
    // Zero passes is kept as given, neither raised to a minimum nor replaced by the default of 5.
    const TransparencyMode peeling = TransparencyMode::createDepthPeeling(0);
    EXPECT_EQ(TransparencyMode::DEPTH_PEELING, peeling.mode());
    EXPECT_EQ(0u, peeling.depthPeelingNumberOfPasses());
    TransparencyMode assigned;
    assigned = TransparencyMode::createDepthPeelingFront(12);
    EXPECT_EQ(TransparencyMode::DEPTH_PEELING_FRONT, assigned.mode());
    EXPECT_EQ(12u, assigned.depthPeelingNumberOfPasses());
    // Both sides have the same mode and differ in passes, 12 against 11, so this shows that the
    // comparison includes the pass count.
    EXPECT_TRUE(assigned != TransparencyMode::createDepthPeelingFront(11));
}

TEST(FontTest, BuiltInFonts)
{
    orv::PtrRef<orv::vis::Font> normal = orv::vis::Font::createNormalFont();
    orv::PtrRef<orv::vis::Font> large = orv::vis::Font::createLargeFont();
    EXPECT_EQ(8u, normal->pointSize());
    EXPECT_EQ(16u, large->pointSize());
    ASSERT_NE(nullptr, normal->internal_zrfFont());
    EXPECT_FALSE(normal->name().isEmpty());
    // The two built-in fonts must not share one underlying font object, or a change to one would
    // reach the other.
    EXPECT_NE(normal->internal_zrfFont(), large->internal_zrfFont());
    normal->setLineSpacing(1.5f);
    EXPECT_FLOAT_EQ(1.5f, normal->lineSpacing());
}

TEST(FontTest, TrueTypeFontLoadsAndResizes)
{
    orv::PtrRef<orv::vis::Font> font = orv::vis::Font::createTrueTypeFont(VALUES_TEST_DEJAVU_SANS, 12);
    ASSERT_TRUE(font.notNull());
    EXPECT_EQ(12u, font->pointSize());
    EXPECT_EQ(orv::Str("DejaVu Sans Book"), font->name());
    // The factory returns the base type, so the cast is needed to reach isLoaded and setPointSize.
    // Both pointers refer to one object, which is why the new size is read back through font.
    orv::vis::TrueTypeFont* trueType = dynamic_cast<orv::vis::TrueTypeFont*>(font.get());
    ASSERT_NE(nullptr, trueType);
    EXPECT_TRUE(trueType->isLoaded());
    trueType->setPointSize(20);
    EXPECT_EQ(20u, font->pointSize());

    // The two ways to make a font differ on failure. The factory returns null, whereas the
    // constructor gives an object that is not loaded, has no underlying font and reports size 0
    // even after setPointSize(20).
    EXPECT_TRUE(orv::vis::Font::createTrueTypeFont("/no/such/font.ttf", 12).isNull());
    orv::PtrRef<orv::vis::TrueTypeFont> missing = new orv::vis::TrueTypeFont("/no/such/font.ttf", 12);
    EXPECT_FALSE(missing->isLoaded());
    missing->setPointSize(20);
    EXPECT_EQ(0u, missing->pointSize());
    EXPECT_EQ(nullptr, missing->internal_zrfFont());
}

TEST(OpenGLInfoTest, TextsCopyAndAssign)
{
    // The four texts all differ, so two fields swapped in the constructor, copy or accessors would
    // be noticed.
    const orv::vis::OpenGLInfo info("4.5", "A", "B", "C");
    EXPECT_EQ(orv::Str("B"), info.renderer());
    const orv::vis::OpenGLInfo copy(info);
    EXPECT_EQ(orv::Str("4.5"), copy.version());
    EXPECT_EQ(orv::Str("A"), copy.vendor());
    EXPECT_EQ(orv::Str("B"), copy.renderer());
    EXPECT_EQ(orv::Str("C"), copy.backendDetails());
    orv::vis::OpenGLInfo assigned(info);
    // Assigning a default object must empty all four texts of the target while info, from which it
    // was copied, keeps its own.
    assigned = orv::vis::OpenGLInfo();
    EXPECT_TRUE(assigned.version().isEmpty());
    EXPECT_TRUE(assigned.vendor().isEmpty());
    EXPECT_TRUE(assigned.renderer().isEmpty());
    EXPECT_TRUE(assigned.backendDetails().isEmpty());
    EXPECT_EQ(orv::Str("A"), info.vendor());
}
