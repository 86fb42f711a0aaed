#pragma once

#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQMatrix4;

/// Mirror symmetry of a model stored as one sector: up to two symmetry planes whose intersection line is
/// the rotation axis, a number of repeats (passes), copies that alternate reflections and rotations
/// (reflection symmetry) or are pure rotations, and an optional master plane across which everything is
/// mirrored once more. Computes the matrices of the passes and of the master plane; the preview flags and
/// orientations are kept for the caller.
///
/// Vocabulary: N1 is plane 1's normal, N2 plane 2's negated normal, theta the angle between them, the axis
/// N1 x N2 through a point of the planes' intersection line.
class XQMirrorHandler
{
public:
    XQMirrorHandler();

    /// Every field back to its initial value (the master-plane orientation is kept).
    void ResetAll();

    /// which = 1: plane 1, any other value plane 2; the plane's orientation becomes its default one.
    void SetPlane(int which, const XQPlane& plane);
    const XQPlane& GetPlane(int which) const { return which == 1 ? m_plane1 : m_plane2; }
    void SetOrientation(int which, const XQVector& orientation);
    const XQVector& GetOrientation(int which) const { return which == 1 ? m_orientation1 : m_orientation2; }
    /// which = 0: both preview flags; 1: plane 1's; 2: plane 2's; other values: nothing.
    void SetShowPlane(int which, bool show);
    bool GetShowPlane(int which) const { return which == 1 ? m_showPlane1 : m_showPlane2; }

    /// Stores the master plane with its default orientation; a zero normal means no master plane.
    void SetMasterPlane(const XQPlane& plane);
    void RemoveMasterPlane() { m_masterPlane = XQPlane(); }
    const XQPlane& GetMasterPlane() const { return m_masterPlane; }
    void SetShowMasterPlane(bool show) { m_showMasterPlane = show; }
    bool GetShowMasterPlane() const { return m_showMasterPlane; }
    void SetOrientationMasterPlane(const XQVector& orientation) { m_orientationMasterPlane = orientation; }
    const XQVector& GetOrientationMasterPlane() const { return m_orientationMasterPlane; }

    /// Mirror copies are drawn, boxed, cut and picked.
    void SetMirrorDrawing(bool on) { m_mirrorDrawing = on; }
    bool GetMirrorDrawing() const { return m_mirrorDrawing; }
    /// Copies alternate reflections and rotations; false: pure rotations.
    void SetReflectionSymmetry(bool on) { m_reflectionSymmetry = on; }
    bool GetReflectionSymmetry() const { return m_reflectionSymmetry; }
    void SetNumRepeats(int repeats) { m_numRepeats = repeats; }
    int GetNumRepeats() const { return m_numRepeats; }

    /// The number of copies that fill a full turn: round(2 pi / theta) - 1; 0 without planes or angle, 1
    /// with plane 1 alone.
    int GetMaxNumRepeatsFromPlanes() const;
    /// Sets the number of repeats to GetMaxNumRepeatsFromPlanes().
    void SetRepeatsFromPlanes();
    /// Plane 2 becomes plane 1 turned by the angle (Rotate_Deprecated sense) about the axis, through the
    /// point. Returns true.
    bool SetRotationAngle(float degrees, const XQVector& axis, const XQVector& point);
    /// Plane 1 becomes the plane, mirror drawing on, one repeat. The offset has no effect.
    void SetSinglePlaneMirror(XQPlane plane, float offset);

    /// True when pass k contains one reflection (and so reverses the winding of triangles).
    bool IsPassReflected(int k) const;
    /// The angles about x and y that turn v onto the z axis.
    void GetRotationAngles(XQVector v, double* a, double* b) const;
    /// The reflection across the master plane and true; the identity and false without a master plane.
    bool GetMasterPlaneMatrix(XQMatrix4* m) const;
    /// The matrix of pass k; false when m is null or the pass is impossible (parallel planes allow only
    /// pass 0 with reflection symmetry).
    bool GetTransformationMatrix(int k, XQMatrix4* m) const;

    /// A text report of the settings.
    XQString GetInfo() const;

private:
    // Appends the reflection across the plane to m.
    void AppendReflection(const XQPlane& plane, XQMatrix4* m) const;

    bool m_reflectionSymmetry = true;
    bool m_mirrorDrawing = false;
    int m_numRepeats = 0;
    bool m_showPlane1 = false;
    bool m_showPlane2 = false;
    XQPlane m_plane1;
    XQPlane m_plane2;
    XQVector m_orientation1;
    XQVector m_orientation2;
    XQPlane m_masterPlane;
    bool m_showMasterPlane = false;
    XQVector m_orientationMasterPlane;
};
