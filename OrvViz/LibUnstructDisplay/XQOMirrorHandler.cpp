/*
 * Builds the matrices that copy a one-sector model around the intersection line of two planes, or
 * across a single plane. Callers set the planes and the symmetry mode, choose the number of copies
 * or derive it from the angle between the planes, then ask for one matrix per pass k. Reflections
 * go through AppendReflection, which lays the plane's normal on z with the angles from
 * GetRotationAngles. IsPassReflected and GetTransformationMatrix split k in the same way and have
 * to stay in step.
 */
#include "LibUnstructDisplay/XQOMirrorHandler.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 pi and pi / 2 in single precision.
const double MIRROR_TWO_PI_SINGLE = 6.2831854820251465;
const double MIRROR_HALF_PI_SINGLE = 1.5707963705062866;

// Rounding can push a cosine just past 1, where acos gives NaN; the clamp turns that into an angle
// of 0.
double MirrorClampedAcos(double cosine)
{
    return std::acos(std::min(1.0, std::max(-1.0, cosine)));
}

XQVector MirrorNormal(const XQPlane& plane)
{
    return XQVector(plane.a, plane.b, plane.c);
}

} // namespace

XQMirrorHandler::XQMirrorHandler()
{
    ResetAll();
}

// With these planes N1 is (1, 0, 0) and N2 is (0, 0, -1), a quarter turn apart, so
// GetMaxNumRepeatsFromPlanes gives 3.
void XQMirrorHandler::ResetAll()
{
    m_reflectionSymmetry = true;
    m_mirrorDrawing = false;
    m_numRepeats = 0;
    m_showPlane1 = false;
    m_showPlane2 = false;
    m_plane1 = XQPlane(1.0, 0.0, 0.0, 0.0);
    m_plane2 = XQPlane(0.0, 0.0, 1.0, 0.0);
    m_orientation1 = XQVector(0.0, 1.0, 0.0);
    m_orientation2 = XQVector(1.0, 0.0, 0.0);
    m_masterPlane = XQPlane();
    m_showMasterPlane = false;
}

void XQMirrorHandler::SetPlane(int which, const XQPlane& plane)
{
    if (which == 1) {
        m_plane1 = plane;
        // The default orientation replaces one set earlier, so SetOrientation has to follow
        // SetPlane.
        m_plane1.GetDefaultOrientation(&m_orientation1);
    } else {
        m_plane2 = plane;
        m_plane2.GetDefaultOrientation(&m_orientation2);
    }
}

void XQMirrorHandler::SetOrientation(int which, const XQVector& orientation)
{
    (which == 1 ? m_orientation1 : m_orientation2) = orientation;
}

void XQMirrorHandler::SetShowPlane(int which, bool show)
{
    if (which == 0 || which == 1) {
        m_showPlane1 = show;
    }
    if (which == 0 || which == 2) {
        m_showPlane2 = show;
    }
}

void XQMirrorHandler::SetMasterPlane(const XQPlane& plane)
{
    m_masterPlane = plane;
    m_masterPlane.GetDefaultOrientation(&m_orientationMasterPlane);
}

int XQMirrorHandler::GetMaxNumRepeatsFromPlanes() const
{
    const XQVector n1 = MirrorNormal(m_plane1);
    const XQVector n2 = -MirrorNormal(m_plane2);
    const bool zero1 = XQFeqZero(n1.Length());
    const bool zero2 = XQFeqZero(n2.Length());
    if (zero1 && zero2) {
        return 0;
    }
    if (!zero1 && zero2) {
        return 1;
    }
    const double theta = XQVectorGetAngle(n1, n2, false);
    if (XQFeqZero(theta)) {
        return 0;
    }
    // A theta of 60 degrees gives round(6) - 1 = 5 copies beside the original sector.
    return static_cast<int>(XQRound(MIRROR_TWO_PI_SINGLE / theta)) - 1;
}

void XQMirrorHandler::SetRepeatsFromPlanes()
{
    m_numRepeats = GetMaxNumRepeatsFromPlanes();
}

bool XQMirrorHandler::SetRotationAngle(float degrees, const XQVector& axis, const XQVector& point)
{
    XQMatrix4 rotation;
    rotation.Rotate_Deprecated(axis, static_cast<float>(degrees / 180.0f * 3.1415927f));
    XQVector v = MirrorNormal(m_plane1);
    v.TransformVector(rotation);
    // N2 is plane 2's negated normal, so storing -v makes N2 equal to v, which is N1 turned by the
    // angle. The last coefficient makes the plane equation vanish at the point.
    m_plane2 = XQPlane(-v.x, -v.y, -v.z, v.Dot(point));
    m_plane2.GetDefaultOrientation(&m_orientation2);
    return true;
}

void XQMirrorHandler::SetSinglePlaneMirror(XQPlane plane, float /*offset*/)
{
    SetPlane(1, plane);
    m_mirrorDrawing = true;
    // One repeat means pass 0, which under reflection symmetry mirrors across plane 1 alone,
    // whatever plane 2 holds.
    m_numRepeats = 1;
}

bool XQMirrorHandler::IsPassReflected(int k) const
{
    return m_reflectionSymmetry && (k / 2) % 2 == 0;
}

void XQMirrorHandler::GetRotationAngles(XQVector v, double* a, double* b) const
{
    if (!a || !b) {
        return;
    }
    // For a normal along x the length c below would be zero and v.z / c undefined, so the quarter
    // turn about y is given directly.
    if (XQFeqZero(v.y) && XQFeqZero(v.z)) {
        *a = 0.0;
        *b = v.x > 0.0 ? -MIRROR_HALF_PI_SINGLE : MIRROR_HALF_PI_SINGLE;
        return;
    }
    // Angle a turns v about x into the xz plane, b then turns it about y onto z. For v = (1, 0,
    // 1), c and e are 1, a is 0 and b is -45 degrees.
    const double c = std::sqrt(v.y * v.y + v.z * v.z);
    *a = MirrorClampedAcos(v.z / c);
    if (v.y < 0.0) {
        *a = -*a;
    }
    const double e = v.y * std::sin(*a) + v.z * (v.z / c);
    *b = MirrorClampedAcos(e / std::sqrt(v.x * v.x + e * e));
    if (v.x > 0.0) {
        *b = -*b;
    }
}

void XQMirrorHandler::AppendReflection(const XQPlane& plane, XQMatrix4* m) const
{
    // Turn the normal onto z, flip z about the turned plane, turn back.
    double a = 0.0;
    double b = 0.0;
    GetRotationAngles(MirrorNormal(plane), &a, &b);
    XQVector p;
    plane.GetPoint(&p);
    if (a != 0.0) {
        m->Rotate_Deprecated(1.0, 0.0, 0.0, -a);
    }
    if (b != 0.0) {
        m->Rotate_Deprecated(0.0, 1.0, 0.0, -b);
    }
    // The point goes through all of m, including a translation already in it, so p.z is the
    // plane's height in the turned frame.
    p.TransformPoint(*m);
    m->Translate(0.0, 0.0, -p.z);
    m->Scale(1.0, 1.0, -1.0);
    m->Translate(0.0, 0.0, p.z);
    if (b != 0.0) {
        m->Rotate_Deprecated(0.0, 1.0, 0.0, b);
    }
    if (a != 0.0) {
        m->Rotate_Deprecated(1.0, 0.0, 0.0, a);
    }
}

bool XQMirrorHandler::GetMasterPlaneMatrix(XQMatrix4* m) const
{
    if (!m) {
        return false;
    }
    m->LoadIdentity();
    if (MirrorNormal(m_masterPlane).IsZero(true)) {
        return false;
    }
    AppendReflection(m_masterPlane, m);
    return true;
}

bool XQMirrorHandler::GetTransformationMatrix(int k, XQMatrix4* m) const
{
    if (!m) {
        return false;
    }
    m->LoadIdentity();
    const XQVector n1 = MirrorNormal(m_plane1);
    const XQVector n2 = -MirrorNormal(m_plane2);
    XQVector p0;
    if (!m_plane1.Intersect(m_plane2, &p0, nullptr)) {
        // Parallel planes: only the plain reflection across plane 1.
        if (k > 0 || !m_reflectionSymmetry) {
            return false;
        }
        AppendReflection(m_plane1, m);
        return true;
    }
    const double theta = XQVectorGetAngle(n1, n2, false);
    const XQVector axis = n1.Cross(n2);

    // With p0 at the origin the rotations turn about the planes' intersection line; the last
    // translation moves it back.
    m->Translate(-p0);
    if (m_reflectionSymmetry) {
        // With theta = 60 degrees, passes 0 and 1 reflect across planes 1 and 2, passes 2 and 3
        // rotate by +120 and -120 degrees, and pass 4 reflects across plane 1 and then turns by
        // +120.
        const int o = k / 2;
        const bool oddPass = k % 2 != 0;
        if (o % 2 != 0) {
            const double angle = (o + 1) * theta;
            m->Rotate_Deprecated(axis, oddPass ? -angle : angle);
        } else {
            AppendReflection(oddPass ? m_plane2 : m_plane1, m);
            const double angle = o * theta;
            if (angle != 0.0) {
                m->Rotate_Deprecated(axis, oddPass ? -angle : angle);
            }
        }
    } else {
        m->Rotate_Deprecated(axis, (k + 1) * theta);
    }
    m->Translate(p0);
    return true;
}

XQString XQMirrorHandler::GetInfo() const
{
    auto onOff = [](bool on) { return on ? "ON\n" : "OFF\n"; };
    XQString info("Mirror settings:\n - Mirror drawing: ");
    info += XQString(onOff(m_mirrorDrawing));
    info += XQString(" - Reflection symmetry: ");
    info += XQString(onOff(m_reflectionSymmetry));
    info += XQString::MakeForm(" - Plane 1 : %gx + %gy + %gz + %g = 0\n - Plane 1 preview: ", m_plane1.a, m_plane1.b,
                               m_plane1.c, m_plane1.d);
    info += XQString(onOff(m_showPlane1));
    info += XQString::MakeForm(" - Plane 1 orientation: <%g %g %g>\n", m_orientation1.x, m_orientation1.y,
                               m_orientation1.z);
    info += XQString::MakeForm(" - Plane 2 : %gx + %gy + %gz + %g = 0\n - Plane 2 preview: ", m_plane2.a, m_plane2.b,
                               m_plane2.c, m_plane2.d);
    info += XQString(onOff(m_showPlane2));
    info += XQString::MakeForm(" - Plane 2 orientation: <%g %g %g>\n", m_orientation2.x, m_orientation2.y,
                               m_orientation2.z);
    return info;
}
