/*
 * Fixes the numeric conventions of the geometry types and of Convert, which carries them to and
 * from the zrf framework. Matrices take their arguments row by row, store them by column and act
 * on column vectors; planes keep their normal at the given length, while rays normalise their
 * direction. Results that floating point gives exactly are compared with ==, those from
 * trigonometry or roots with a tolerance. Tests of invalid values install the CONTINUE action, so
 * that assertions are logged into a capture scope and the value returned afterwards can be
 * checked.
 */
#include "OrvCore/BoundingBox.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRayDistanceFilter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using orv::BoundingBox;
using orv::Mat4d;
using orv::Plane;
using orv::Ray;
using orv::Vec3d;

namespace {

const double GEOMETRY_TEST_PI = 3.141592653589793;
const double GEOMETRY_TEST_INF = std::numeric_limits<double>::infinity();

// The tolerance is absolute and applies to each component on its own. It is needed because, for
// one, cos(pi / 2) comes out near 6e-17 and not 0. A failure is reported at these lines, not at
// the caller's.
void expectNear(const Vec3d& expected, const Vec3d& actual, double tolerance = 1e-12)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

// transformPoint() works in place, so the point is taken by value and the caller's stays
// unchanged.
Vec3d transformedPoint(Vec3d p, const Mat4d& m)
{
    p.transformPoint(m);
    return p;
}

Vec3d transformedVector(Vec3d v, const Mat4d& m)
{
    v.transformVector(m);
    return v;
}

} // namespace

TEST(Mat4dTest, ElementOrderIsColumnMajor)
{
    // The element at (row, col) lies at index col * 4 + row: the argument 4, at (0, 3), is found
    // at index 12 and 13, at (3, 0), at index 3.
    const Mat4d m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(4.0, m.rowCol(0, 3));
    EXPECT_EQ(13.0, m.rowCol(3, 0));
    EXPECT_EQ(13.0, m(3, 0));
    const double expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], m.rawPointer()[i]) << i;

    Mat4d identity;
    EXPECT_TRUE(identity.isIdentity());
    EXPECT_FALSE(identity.isZero());
    Mat4d copy(m);
    // Writing through the copy must not reach the source, which the next line checks.
    copy(0, 3) = 7;
    EXPECT_EQ(4.0, m.rowCol(0, 3));
    EXPECT_NE(m, copy);
    copy.setRowCol(0, 3, 4);
    EXPECT_EQ(m, copy);
    copy = identity;
    EXPECT_TRUE(copy.isIdentity());
    copy.setZero();
    // -0.0 equals 0.0, so the matrix is still zero; a comparison of the bytes would say otherwise.
    copy(1, 1) = -0.0;
    EXPECT_TRUE(copy.isZero());
    copy(2, 2) = std::nan("");
    // NaN is unequal to itself, so a matrix that holds one is not equal even to itself.
    EXPECT_FALSE(copy == copy);

    const zrf::Mat4d framework = orv::Convert::toZrfMat4d(Mat4d(1, 0, 0, 7, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(7.0, framework(0, 3));
    // The framework uses the same layout: the x translation at (0, 3) is at index 3 * 4 + 0 = 12.
    EXPECT_EQ(7.0, framework.ptr()[12]);
}

TEST(Mat4dTest, ProductsAndTransformsApplyTheRightFactorFirst)
{
    const Mat4d translate = Mat4d::fromTranslation(Vec3d(10, 0, 0));
    const Mat4d scale = Mat4d::fromScaling(Vec3d(2, 2, 2));
    // Scaling first gives (2, 4, 6), then the translation (12, 4, 6). In the other order (11, 2,
    // 3) is scaled to (22, 4, 6).
    EXPECT_EQ(Vec3d(12, 4, 6), transformedPoint(Vec3d(1, 2, 3), translate * scale));
    EXPECT_EQ(Vec3d(22, 4, 6), transformedPoint(Vec3d(1, 2, 3), scale * translate));
    // Directions ignore the translation.
    EXPECT_EQ(Vec3d(2, 4, 6), transformedVector(Vec3d(1, 2, 3), translate * scale));

    const Mat4d rotation = Mat4d::fromRotation(Vec3d(0, 0, 1), GEOMETRY_TEST_PI / 2);
    expectNear(Vec3d(0, 1, 0), transformedPoint(Vec3d(1, 0, 0), rotation));
    expectNear(Vec3d(0, 1, 0), transformedVector(Vec3d(1, 0, 0), translate * rotation));
    // Projective bottom row: no division by w.
    const Mat4d projective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    // The bottom row gives w = z = 3; a division would turn the result into (1/3, 2/3, 1).
    EXPECT_EQ(Vec3d(1, 2, 3), transformedPoint(Vec3d(1, 2, 3), projective));

    const double c = std::cos(0.3);
    // A zero axis is not refused: the terms that contain the axis vanish and the cosine is left on
    // the diagonal.
    EXPECT_EQ(Mat4d(c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1), Mat4d::fromRotation(Vec3d(0, 0, 0), 0.3));
}

TEST(Mat4dTest, InvertRefusesSingularMatrices)
{
    Mat4d zero;
    zero.setZero();
    EXPECT_FALSE(zero.invert());
    EXPECT_TRUE(zero.isZero());

    // The first two rows are equal, so the determinant is 0. A refused inversion must leave the
    // elements as they were.
    const Mat4d equalRows(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 5, 2, 3, 0, 1, 1);
    Mat4d singular(equalRows);
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(equalRows, singular);

    // Powers of two have exact reciprocals, so the result can be compared without a tolerance.
    Mat4d scale = Mat4d::fromScaling(Vec3d(2, 4, 8));
    EXPECT_TRUE(scale.invert());
    EXPECT_EQ(Mat4d(0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1), scale);
}

TEST(PlaneTest, CoefficientsDistancesAndConstruction)
{
    // The constructor stores the coefficients as given, even with a zero normal, whereas set()
    // below turns the same input into all zeros.
    const Plane kept(0, 0, 0, 5);
    EXPECT_EQ(5.0, kept.D());
    EXPECT_FALSE(kept.isValid());
    Plane plane(1, 2, 3, 4);
    plane.set(0, 0, 0, 5);
    EXPECT_EQ(Plane(0, 0, 0, 0), plane);

    EXPECT_TRUE(plane.setFromPointAndNormal(Vec3d(0, 0, 5), Vec3d(0, 0, 2)));
    // The normal keeps its length of 2, and D is minus its dot product with the point: -(2 * 5) =
    // -10.
    EXPECT_EQ(Plane(0, 0, 2, -10), plane);
    // The distance divides by the length of the normal: (2 * 7 - 10) / 2 = 2.
    EXPECT_EQ(2.0, plane.distance(Vec3d(0, 0, 7)));
    EXPECT_EQ(4.0, plane.distanceSquared(Vec3d(0, 0, 7)));
    EXPECT_EQ(Vec3d(0, 0, 5), plane.pointInPlane());
    EXPECT_FALSE(plane.setFromPointAndNormal(Vec3d(1, 1, 1), Vec3d(0, 0, 0)));
    EXPECT_EQ(Plane(0, 0, 2, -10), plane);

    // The normal follows the right-hand rule: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    EXPECT_EQ(Plane(0, 0, 1, 0), Plane::createFromPoints(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0)));
    // Points on one line span no plane: the cross product of their differences is zero, and the
    // old coefficients stay.
    EXPECT_FALSE(plane.setFromPoints(Vec3d(0, 0, 0), Vec3d(1, 1, 1), Vec3d(2, 2, 2)));
    EXPECT_EQ(Plane(0, 0, 2, -10), plane);
    // The static form has no success flag, so an invalid plane is how it tells of failure.
    EXPECT_FALSE(Plane::createFromPointAndNormal(Vec3d(1, 2, 3), Vec3d(0, 0, 0)).isValid());
}

TEST(PlaneTest, RayIntersectionTreatsTheRayAsALine)
{
    const Plane plane(0, 0, 1, 0);
    Ray ray;
    // The direction is still the default (0, 0, -1), so the plane z = 0 is reached 10 units along
    // it.
    ray.setOrigin(Vec3d(0, 0, 10));
    double t = 0.0;
    EXPECT_TRUE(plane.rayIntersect(ray, &t));
    EXPECT_EQ(10.0, t);
    Vec3d point;
    EXPECT_TRUE(plane.rayIntersect(ray, &point));
    EXPECT_EQ(Vec3d(0, 0, 0), point);

    // Now the ray points away from the plane. It still counts as a hit, with a negative distance,
    // so a caller that wants hits in front must check the sign.
    ray.setDirection(Vec3d(0, 0, 1));
    EXPECT_TRUE(plane.rayIntersect(ray, &t));
    EXPECT_EQ(-10.0, t);
    // The cast picks the overload: a bare nullptr would fit both the double and the Vec3d version.
    EXPECT_TRUE(plane.rayIntersect(ray, static_cast<double*>(nullptr)));

    ray.setDirection(Vec3d(1, 0, 0));
    t = 3.0;
    EXPECT_FALSE(plane.rayIntersect(ray, &t));
    EXPECT_EQ(3.0, t);
    EXPECT_FALSE(plane.rayIntersect(ray, &point));
    // With a parallel ray the distance above is left alone, but the point is overwritten with
    // origin + DBL_MAX * direction = (DBL_MAX, 0, 10). The point must not be used after a false
    // result.
    EXPECT_EQ(Vec3d(DBL_MAX, 0, 10), point);
}

TEST(PlaneTest, Projections)
{
    Vec3d projected(9, 9, 9);
    // Takes away the part along the normal: (1, 1, 1) becomes (1, 1, 0), which is not normalised.
    EXPECT_TRUE(Plane(0, 0, 1, 0).projectVector(Vec3d(1, 1, 1), &projected));
    expectNear(Vec3d(1, 1, 0), projected, 1e-15);
    projected.set(9, 9, 9);
    // A vector along the normal has nothing left in the plane, so the call fails and the output
    // keeps its 9s.
    EXPECT_FALSE(Plane(0, 0, 1, 0).projectVector(Vec3d(0, 0, 3), &projected));
    EXPECT_EQ(Vec3d(9, 9, 9), projected);
    // The plane is z = 1 and the point lies 4 above it, so z goes from 5 to 1 while x and y stay.
    EXPECT_EQ(Vec3d(3, 4, 1), Plane(0, 0, 1, -1).projectPoint(Vec3d(3, 4, 5)));
    EXPECT_EQ(Vec3d(0, 0, 1), Plane(0, 0, 1, -1).projectPoint(Vec3d(0, 0, 5)));
}

TEST(PlaneTest, TransformFollowsAffineMaps)
{
    // Non-uniform scaling: the normal goes by the inverse transpose.
    Plane plane(1, 1, 0, -1);
    // x + y = 1 becomes x / 2 + y = 1, which holds both points below. A normal scaled like a
    // direction, (2, 1, 0), gives 4 for one and 1 for the other, so no D could fit both.
    plane.transform(Mat4d::fromScaling(Vec3d(2, 1, 1)));
    EXPECT_NEAR(0.0, plane.distance(Vec3d(2, 0, 0)), 1e-15);
    EXPECT_NEAR(0.0, plane.distance(Vec3d(0, 1, 0)), 1e-15);

    // Rotation and translation move a point of the plane and turn the normal.
    Plane moved(0, 0, 1, -1);
    moved.transform(Mat4d::fromTranslation(Vec3d(0, 0, 2)) * Mat4d::fromRotation(Vec3d(1, 0, 0), GEOMETRY_TEST_PI / 2));
    // The plane z = 1 turned about x becomes y = -1, then moved along z: still y = -1.
    expectNear(Vec3d(0, -1, 0), moved.normal());
    EXPECT_NEAR(0.0, moved.distance(Vec3d(5, -1, 7)), 1e-15);

    Plane unchanged(0, 0, 1, -1);
    Mat4d singular;
    singular.setZero();
    // A matrix without an inverse cannot carry the normal over, so the plane stays as it was.
    unchanged.transform(singular);
    EXPECT_EQ(Plane(0, 0, 1, -1), unchanged);
}

TEST(PlaneTest, InvalidPlaneReportsAndContinues)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    const zrf::String normalText("ASSERT:  (!normal.isZero())");
    const zrf::String factorText("ASSERT:  (factor > 0.0)");

    Plane invalid(0, 0, 0, 5);
    EXPECT_EQ(Vec3d(0, 0, 0), invalid.normal());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(normalText, capture.messages()[0]);

    // Cleared before each further call, so the counts and positions below belong to that call
    // alone.
    capture.capture()->clear();
    // After the report the division still takes place: (0 + 5) / 0 is infinity.
    EXPECT_EQ(GEOMETRY_TEST_INF, invalid.distance(Vec3d(1, 2, 3)));
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(factorText, capture.messages()[0]);

    capture.capture()->clear();
    double t = 4.0;
    // Both conditions are reported, the normal first. projectPoint() below reports them the other
    // way round, so these checks also fix the order in which the two are evaluated.
    EXPECT_FALSE(invalid.rayIntersect(Ray(), &t));
    EXPECT_EQ(4.0, t);
    ASSERT_EQ(2u, capture.messages().size());
    EXPECT_EQ(normalText, capture.messages()[0]);
    EXPECT_EQ(factorText, capture.messages()[1]);

    capture.capture()->clear();
    invalid.transform(Mat4d::fromTranslation(Vec3d(1, 0, 0)));
    EXPECT_EQ(Plane(0, 0, 0, 5), invalid);
    ASSERT_EQ(2u, capture.messages().size());
    EXPECT_EQ(normalText, capture.messages()[0]);
    EXPECT_EQ(factorText, capture.messages()[1]);

    capture.capture()->clear();
    // The returned point is not checked here, just the two reports and their order.
    invalid.projectPoint(Vec3d(1, 2, 3));
    ASSERT_EQ(2u, capture.messages().size());
    EXPECT_EQ(factorText, capture.messages()[0]);
    EXPECT_EQ(normalText, capture.messages()[1]);
}

TEST(RayTest, DirectionAndPickingDataAreCopiedDeeply)
{
    Ray ray;
    EXPECT_EQ(Vec3d(0, 0, -1), ray.direction());
    EXPECT_EQ(Vec3d(0, 0, 0), ray.origin());
    EXPECT_EQ(0.0, ray.pointAndLineSizeInPixels());

    ray.setDirection(Vec3d(0, 0, -4));
    EXPECT_EQ(Vec3d(0, 0, -1), ray.direction());
    // A zero vector cannot be normalised; it is stored as it is and not replaced by the default.
    ray.setDirection(Vec3d(0, 0, 0));
    EXPECT_EQ(Vec3d(0, 0, 0), ray.direction());

    ray.setPointAndLineSizeInPixels(5);
    EXPECT_EQ(5.0, ray.pointAndLineSizeInPixels());
    ray.internal_zrfRay().setDistanceFilter(zrf::RayDistanceFilter::fromMinMaxLegalDistance(1.0, 2.0));

    const Ray copy(ray);
    EXPECT_EQ(5.0, copy.pointAndLineSizeInPixels());
    Ray assigned;
    assigned = ray;
    // The picking data must survive self-assignment, which would fail if the old data were
    // released before being copied.
    assigned = assigned;
    EXPECT_EQ(5.0, assigned.pointAndLineSizeInPixels());
    // Changing the source afterwards shows that the copy has picking data of its own.
    ray.setPointAndLineSizeInPixels(7);
    EXPECT_EQ(5.0, copy.pointAndLineSizeInPixels());

    const zrf::ref<zrf::Ray> framework = orv::Convert::toZrfRay(copy);
    ASSERT_TRUE(framework->pointLineData() != nullptr);
    EXPECT_EQ(5.0, framework->pointLineData()->pointLineSizeInPixels);
    ASSERT_TRUE(framework->distanceFilter() != nullptr);
    // The filter was built from the distances 1 to 2, so squared distances from 1 to 4 pass: 2 is
    // inside and 5 is not.
    EXPECT_TRUE(framework->distanceFilter()->isSquaredDistanceInRange(2.0));
    EXPECT_FALSE(framework->distanceFilter()->isSquaredDistanceInRange(5.0));
    // Different addresses show that the filter was duplicated and not shared with the converted
    // ray.
    EXPECT_NE(copy.internal_zrfRay().distanceFilter(), framework->distanceFilter());
}

TEST(BoundingBoxTest, EmptyBoxAndGrowing)
{
    BoundingBox box;
    EXPECT_FALSE(box.isValid());
    EXPECT_EQ(Vec3d(0, 0, 0), box.center());
    // The empty box has its minimum at DBL_MAX and its maximum at -DBL_MAX, so their difference
    // overflows to minus infinity. Callers should test isValid() before using extent() or
    // radius().
    EXPECT_EQ(Vec3d(-GEOMETRY_TEST_INF, -GEOMETRY_TEST_INF, -GEOMETRY_TEST_INF), box.extent());
    EXPECT_EQ(GEOMETRY_TEST_INF, box.radius());
    // An invalid box is left alone: scaling the corners by 2 would turn DBL_MAX into infinity.
    box.transform(Mat4d::fromScaling(Vec3d(2, 2, 2)));
    EXPECT_EQ(Vec3d(DBL_MAX, DBL_MAX, DBL_MAX), box.minimum());

    box.add(Vec3d(1, 2, 3));
    EXPECT_TRUE(box.isValid());
    EXPECT_EQ(Vec3d(1, 2, 3), box.minimum());
    EXPECT_EQ(Vec3d(1, 2, 3), box.maximum());
    EXPECT_EQ(0.0, box.radius());
    // The NaN is skipped for x alone; y still grows from 2 to 5.
    box.add(Vec3d(std::nan(""), 5, 3));
    EXPECT_EQ(Vec3d(1, 5, 3), box.maximum());

    const BoundingBox inverted(Vec3d(1, 1, 1), Vec3d(0, 0, 0));
    EXPECT_FALSE(inverted.isValid());
    // An invalid box adds nothing to a sum. Merged by its corners, this one would pull the minimum
    // from (1, 2, 3) down to (1, 1, 1).
    const BoundingBox sum = box + inverted;
    EXPECT_EQ(box.minimum(), sum.minimum());
    EXPECT_EQ(box.maximum(), sum.maximum());
    EXPECT_FALSE(BoundingBox(Vec3d(0, 0, 0), Vec3d(std::nan(""), 1, 1)).isValid());

    BoundingBox copy(box);
    copy = copy;
    copy.reset();
    EXPECT_FALSE(copy.isValid());
    EXPECT_TRUE(box.isValid());
}

TEST(BoundingBoxTest, TransformKeepsTheBoxOfTheCorners)
{
    BoundingBox box(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    // Turned by 45 degrees, the corner (0, 1) goes to x = -0.707 and (1, 1) to y = 1.414. The new
    // box surrounds the turned one and is larger, so turning it back would not restore the unit
    // box.
    box.transform(Mat4d::fromRotation(Vec3d(0, 0, 1), GEOMETRY_TEST_PI / 4));
    expectNear(Vec3d(-0.7071067811865476, 0, 0), box.minimum());
    expectNear(Vec3d(0.7071067811865476, 1.4142135623730951, 1), box.maximum());
}

TEST(ConvertTest, VectorsBoxesAndColors)
{
    // Values beyond the range of float become infinities and are not clamped; 0.1 is rounded to
    // the nearest float.
    const zrf::Vec3f narrowed = orv::Convert::toZrfVec3f(Vec3d(0.1, 1e300, -1e300));
    EXPECT_EQ(0.1f, narrowed.x());
    EXPECT_EQ(std::numeric_limits<float>::infinity(), narrowed.y());
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), narrowed.z());
    // Widening is exact, so it shows the rounding error of 0.1f and does not bring back 0.1.
    EXPECT_EQ(0.10000000149011612, orv::Convert::toVec3d(zrf::Vec3f(0.1f, 0, 0)).x());

    // Just y is inverted here, with 2 above 1, yet the whole box is replaced by the empty one and
    // its corners are not copied.
    const BoundingBox fromInverted =
        orv::Convert::toBoundingBox(zrf::BoundingBox(zrf::Vec3d(0, 2, 0), zrf::Vec3d(1, 1, 1)));
    EXPECT_FALSE(fromInverted.isValid());
    EXPECT_EQ(Vec3d(DBL_MAX, DBL_MAX, DBL_MAX), fromInverted.minimum());
    EXPECT_EQ(Vec3d(-DBL_MAX, -DBL_MAX, -DBL_MAX), fromInverted.maximum());
    const zrf::BoundingBox toFramework = orv::Convert::toZrfBoundingBox(BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 2, 3)));
    EXPECT_EQ(zrf::Vec3d(1, 2, 3), toFramework.max());

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // A component of 2 passes through toColor3f() without a report. toColor4f() reports it once,
    // and the value is kept in both.
    EXPECT_EQ(2.0f, orv::Convert::toColor3f(zrf::Color3f(2, 0, 0)).r());
    EXPECT_TRUE(capture.messages().empty());
    const orv::Color4f red = orv::Convert::toColor4f(zrf::Color4f(2, 0, 0, 1));
    EXPECT_EQ(2.0f, red.r());
    EXPECT_EQ(1.0f, red.a());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_NE(zrf::String::npos, capture.messages()[0].find(zrf::String("Red component")));
}

TEST(ConvertTest, StringsAndLists)
{
    // UTF-8 whatever the C locale.
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(std::string("a\xC3\xA9\xE2\x82\xAC"), orv::Convert::toStdString(L"a\u00e9\u20ac"));
    // The wide string holds five characters, but the conversion stops at the embedded null.
    EXPECT_EQ(std::string("ab"), orv::Convert::toStdString(std::wstring(L"ab\0cd", 5)));
    EXPECT_EQ(std::wstring(L"abc"), orv::Convert::toStdWString("abc"));
    // From narrow to wide the byte value is taken as the character code: 0xE9 alone is not valid
    // UTF-8. The other direction does write UTF-8, so the two do not undo each other for such
    // characters.
    EXPECT_EQ(std::wstring(L"\u00e9"), orv::Convert::toStdWString("\xE9"));
    EXPECT_EQ(L'0', orv::Convert::toWChar('0'));
    // Where char is signed, '\xFF' is -1; widened directly it would give a wchar_t with the high
    // bits set instead of 0xFF.
    EXPECT_EQ(static_cast<wchar_t>(0xFF), orv::Convert::toWChar('\xFF'));
    EXPECT_EQ(orv::Str(L"x\u00e9"), orv::Convert::toStr(orv::Convert::toZrfString(orv::Str(L"x\u00e9"))));

    // Starts with two elements to show that the target is replaced, not appended to: an empty
    // source must leave it empty.
    std::vector<Vec3d> points(2);
    zrf::Array<zrf::Vec3f> empty;
    orv::Convert::toStdVector(&empty, &points);
    EXPECT_TRUE(points.empty());
    zrf::Array<zrf::Vec3f> two(2);
    two[0] = zrf::Vec3f(1, 2, 3);
    two[1] = zrf::Vec3f(0.5f, 0, -1);
    orv::Convert::toStdVector(&two, &points);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(Vec3d(0.5, 0, -1), points[1]);
    zrf::Array<zrf::Vec2f> flat(1);
    flat[0] = zrf::Vec2f(4, 5);
    std::vector<orv::Vec2f> flatPoints;
    orv::Convert::toStdVector(&flat, &flatPoints);
    ASSERT_EQ(1u, flatPoints.size());
    EXPECT_EQ(orv::Vec2f(4, 5), flatPoints[0]);
}
