/*
 * Checks the mirror handler by sending a few fixed points through the matrices it returns and
 * comparing them with positions computed here directly from plane equations and a rotation
 * formula. The helpers supply those reference mappings and a pair of planes at a chosen angle, and
 * the tests pass them in as lambdas, so the handler's own arithmetic is not used to judge itself.
 * The remaining checks cover repeat counts, flags, reset behaviour and the settings text. Each
 * test builds its own handler, but within a test the calls build on one another, so their order
 * matters.
 */
#include "LibUnstructDisplay/XQOMirrorHandler.h"

#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

const double MIRROR_TEST_PI = 3.14159265358979323846;

// The coordinates differ in size and sign, so a swapped axis or a lost sign shows up in the
// comparison.
const XQVector MIRROR_TEST_POINTS[] = {XQVector(1, 2, 3), XQVector(-2, 0.5, 4), XQVector(0.25, -3, -1)};

// Takes the point by value because TransformPoint changes it in place; the caller's point stays as
// it was.
XQVector Mapped(const XQMatrix4& m, XQVector p)
{
    p.TransformPoint(m);
    return p;
}

void ExpectVectorNear(const XQVector& expected, const XQVector& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-6) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-6) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-6) << what;
}

// The mirror image of p across a x + b y + c z + d = 0.
XQVector ReflectedAcross(const XQPlane& plane, const XQVector& p)
{
    // The normal need not have unit length, since dividing by n.n cancels its scale. For plane (0,
    // 0, -2, 1), which is z = 0.5, and p = (1, 2, 3): t = 2 * (-6 + 1) / 4 = -2.5, and z becomes 3
    // - 5 = -2.
    const XQVector n(plane.a, plane.b, plane.c);
    const double t = 2.0 * (n.Dot(p) + plane.d) / n.Dot(n);
    return p - n * t;
}

// p turned right-handed by angle about the line through origin along axis.
XQVector RotatedAbout(const XQVector& origin, XQVector axis, double angle, const XQVector& p)
{
    // The formula below splits v into parts along and across the axis, which holds only for a unit
    // axis.
    axis.Normalize();
    const XQVector v = p - origin;
    const XQVector turned = v * std::cos(angle) + axis.Cross(v) * std::sin(angle) +
                            axis * (axis.Dot(v) * (1.0 - std::cos(angle)));
    return origin + turned;
}

// Plane 1 is the y-z plane; plane 2 passes through the origin with N2 at the angle from N1 in the x-y plane.
void SetPlanesAtAngle(XQMirrorHandler* handler, double degrees)
{
    const double t = degrees * MIRROR_TEST_PI / 180.0;
    handler->SetPlane(1, XQPlane(1, 0, 0, 0));
    // The coefficients are the negated direction at the angle: 60 degrees gives about (-0.5,
    // -0.866, 0), and 180 degrees gives (1, 0, 0), the same normal as plane 1.
    handler->SetPlane(2, XQPlane(-std::cos(t), -std::sin(t), 0, 0));
}

void ExpectPass(const XQMirrorHandler& handler, int pass, const std::function<XQVector(const XQVector&)>& expected)
{
    XQMatrix4 m;
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(handler.GetTransformationMatrix(pass, &m)) << "pass " << pass;
    for (const XQVector& p : MIRROR_TEST_POINTS) {
        ExpectVectorNear(expected(p), Mapped(m, p), ("pass " + std::to_string(pass)).c_str());
    }
}

} // namespace

TEST(XQMirrorHandler, RepeatsFromPlanes)
{
    // For non-zero angles the expected count is 360 / angle - 1, the copies that fill the circle
    // beside the original: 360 / 45 - 1 = 7. Zero degrees has no such quotient and must give 0.
    const struct
    {
        double degrees;
        int repeats;
    } cases[] = {{60, 5}, {90, 3}, {120, 2}, {180, 1}, {45, 7}, {0, 0}};
    for (const auto& c : cases) {
        XQMirrorHandler handler;
        SetPlanesAtAngle(&handler, c.degrees);
        EXPECT_EQ(c.repeats, handler.GetMaxNumRepeatsFromPlanes()) << c.degrees;
        handler.SetRepeatsFromPlanes();
        EXPECT_EQ(c.repeats, handler.GetNumRepeats()) << c.degrees;
    }
    XQMirrorHandler handler;
    // With a default-constructed plane 2 one repeat remains; once plane 1 is default-constructed
    // too, none does.
    handler.SetPlane(2, XQPlane());
    EXPECT_EQ(1, handler.GetMaxNumRepeatsFromPlanes());
    handler.SetPlane(1, XQPlane());
    EXPECT_EQ(0, handler.GetMaxNumRepeatsFromPlanes());

    // Plane 2 from a rotation of plane 1 by 90 degrees about z.
    XQMirrorHandler rotated;
    // The point (0, 0, 5) lies on the z axis, which plane 1 contains, so the turned plane still
    // passes through the origin and d stays 0.
    EXPECT_TRUE(rotated.SetRotationAngle(90.0f, XQVector(0, 0, 1), XQVector(0, 0, 5)));
    const XQPlane& plane2 = rotated.GetPlane(2);
    EXPECT_NEAR(0.0, plane2.a, 1e-6);
    EXPECT_NEAR(1.0, plane2.b, 1e-6);
    EXPECT_NEAR(0.0, plane2.c, 1e-6);
    EXPECT_NEAR(0.0, plane2.d, 1e-6);
    EXPECT_EQ(3, rotated.GetMaxNumRepeatsFromPlanes());
}

TEST(XQMirrorHandler, ReflectionSymmetryPassesAtRightAngles)
{
    // The default planes (x = 0 and z = 0) and the same pair moved to x = 1 and z = 2.
    const struct
    {
        XQPlane plane1;
        XQPlane plane2;
        XQVector linePoint;
    } cases[] = {{XQPlane(1, 0, 0, 0), XQPlane(0, 0, 1, 0), XQVector(0, 0, 0)},
                 {XQPlane(1, 0, 0, -1), XQPlane(0, 0, 1, -2), XQVector(1, 0, 2)}};
    for (const auto& c : cases) {
        XQMirrorHandler handler;
        handler.SetPlane(1, c.plane1);
        handler.SetPlane(2, c.plane2);
        ASSERT_EQ(3, handler.GetMaxNumRepeatsFromPlanes());
        ExpectPass(handler, 0, [&](const XQVector& p) { return ReflectedAcross(c.plane1, p); });
        ExpectPass(handler, 1, [&](const XQVector& p) { return ReflectedAcross(c.plane2, p); });
        // Reflecting across two perpendicular planes equals a half turn about their common line,
        // here parallel to y. In the second case (1, 2, 3) goes to (1, 2, 1). At a half turn the
        // sign of the axis makes no difference.
        ExpectPass(handler, 2,
                   [&](const XQVector& p) { return RotatedAbout(c.linePoint, XQVector(0, 1, 0), MIRROR_TEST_PI, p); });
    }
}

TEST(XQMirrorHandler, RotationPassesWithoutReflectionSymmetry)
{
    XQMirrorHandler handler;
    handler.SetReflectionSymmetry(false);
    SetPlanesAtAngle(&handler, 60);
    // The axis N1 x N2 is +z; Rotate_Deprecated by 300 degrees turns by -300 degrees about it.
    ExpectPass(handler, 4, [](const XQVector& p) {
        // Turning by -300 degrees ends where +60 degrees does, so (1, 0, 0) lands on about (0.5,
        // 0.866, 0).
        return RotatedAbout(XQVector(), XQVector(0, 0, 1), -300.0 * MIRROR_TEST_PI / 180.0, p);
    });
    for (int k = 0; k < 5; ++k) {
        XQMatrix4 m;
        ASSERT_TRUE(handler.GetTransformationMatrix(k, &m));
        const XQVector p = Mapped(m, XQVector(1, 0, 0));
        // Each pass must move the point away from where it started. A 60 degree turn gives 0.5 +
        // 0.866 = 1.366, well above the limit, while an identity matrix would give 0.
        EXPECT_GT(std::abs(p.x - 1.0) + std::abs(p.y), 0.5) << "pass " << k << " keeps the sector";
    }
}

TEST(XQMirrorHandler, ParallelPlanes)
{
    XQMirrorHandler handler;
    const XQPlane plane1(1, 0, 0, -1);
    handler.SetPlane(1, plane1);
    handler.SetPlane(2, XQPlane(1, 0, 0, -3));
    XQMatrix4 m;
    // Parallel planes have no common line to turn about. Pass 0 needs only plane 1 and still
    // works, until switching reflection symmetry off makes it fail as well.
    EXPECT_FALSE(handler.GetTransformationMatrix(1, &m));
    ExpectPass(handler, 0, [&](const XQVector& p) { return ReflectedAcross(plane1, p); });
    handler.SetReflectionSymmetry(false);
    EXPECT_FALSE(handler.GetTransformationMatrix(0, &m));
    EXPECT_FALSE(handler.GetTransformationMatrix(0, nullptr));
}

TEST(XQMirrorHandler, ReflectedPassesAndFlags)
{
    XQMirrorHandler handler;
    // With symmetry on, the passes alternate in pairs: two reflected, two not, then two reflected
    // again.
    const bool reflected[] = {true, true, false, false, true, true};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(reflected[k], handler.IsPassReflected(k)) << k;
    }
    handler.SetReflectionSymmetry(false);
    for (int k = 0; k < 6; ++k) {
        EXPECT_FALSE(handler.IsPassReflected(k)) << k;
    }

    // Index 0 addresses both planes at once, and an index beyond 2 must leave both flags
    // unchanged.
    handler.SetShowPlane(0, true);
    EXPECT_TRUE(handler.GetShowPlane(1));
    EXPECT_TRUE(handler.GetShowPlane(2));
    handler.SetShowPlane(2, false);
    EXPECT_TRUE(handler.GetShowPlane(1));
    EXPECT_FALSE(handler.GetShowPlane(2));
    handler.SetShowPlane(3, true);
    EXPECT_FALSE(handler.GetShowPlane(2));
    EXPECT_TRUE(handler.GetShowPlane(1));

    handler.SetSinglePlaneMirror(XQPlane(0, 1, 0, -2), 5.0f);
    EXPECT_TRUE(handler.GetMirrorDrawing());
    EXPECT_EQ(1, handler.GetNumRepeats());
    EXPECT_EQ(-2.0, handler.GetPlane(1).d);
    // Reflection symmetry was switched off earlier in this test, so finding it on afterwards shows
    // that the reset restores it.
    handler.ResetAll();
    EXPECT_FALSE(handler.GetMirrorDrawing());
    EXPECT_FALSE(handler.GetShowPlane(1));
    EXPECT_TRUE(handler.GetReflectionSymmetry());
    EXPECT_EQ(1.0, handler.GetPlane(1).a);
}

TEST(XQMirrorHandler, MasterPlaneMatrix)
{
    XQMirrorHandler handler;
    XQMatrix4 m;
    // Starts from a scaled matrix so that the identity found afterwards proves the failing call
    // wrote to it.
    m.Scale(2, 2, 2);
    EXPECT_FALSE(handler.GetMasterPlaneMatrix(&m));
    EXPECT_TRUE(m == XQMatrix4());

    // Includes tilted planes, offsets and normals that are not of unit length, so a matrix built
    // without normalising would miss the expected points.
    const XQPlane planes[] = {XQPlane(0, 1, 0, -2), XQPlane(1, 1, 0, 0), XQPlane(1, 2, 3, -4), XQPlane(-1, 0, 0, 3),
                              XQPlane(0, 0, -2, 1)};
    for (const XQPlane& plane : planes) {
        handler.SetMasterPlane(plane);
        ASSERT_TRUE(handler.GetMasterPlaneMatrix(&m));
        for (const XQVector& p : MIRROR_TEST_POINTS) {
            ExpectVectorNear(ReflectedAcross(plane, p), Mapped(m, p), "master plane");
        }
    }
    handler.RemoveMasterPlane();
    EXPECT_FALSE(handler.GetMasterPlaneMatrix(&m));
}

TEST(XQMirrorHandler, Info)
{
    XQMirrorHandler handler;
    const zrf::String info = handler.GetInfo();
    // Pins the whole text, including line order and whole numbers printed without decimals.
    const char* expected = "Mirror settings:\n - Mirror drawing: OFF\n - Reflection symmetry: ON\n"
                           " - Plane 1 : 1x + 0y + 0z + 0 = 0\n - Plane 1 preview: OFF\n"
                           " - Plane 1 orientation: <0 1 0>\n"
                           " - Plane 2 : 0x + 0y + 1z + 0 = 0\n - Plane 2 preview: OFF\n"
                           " - Plane 2 orientation: <1 0 0>\n";
    EXPECT_EQ(std::string(expected), info.toStdString());
    handler.SetMirrorDrawing(true);
    handler.SetShowPlane(2, true);
    handler.SetPlane(1, XQPlane(0.5, 0, 0, -1.25));
    const std::string changed = zrf::String(handler.GetInfo()).toStdString();
    EXPECT_EQ(0u, changed.find("Mirror settings:\n - Mirror drawing: ON\n"));
    // A negative d keeps its sign after the plus, giving "+ -1.25".
    EXPECT_NE(std::string::npos, changed.find(" - Plane 1 : 0.5x + 0y + 0z + -1.25 = 0\n"));
    EXPECT_NE(std::string::npos, changed.find(" - Plane 2 preview: ON\n"));
}
