#pragma once

#include "OrvCore/Vec3d.h"

namespace cmx {

// A case's default camera, or a view's current one. Three equal vectors (as in a default-constructed value)
// mean "no default camera": the view then fits the model instead. The largest double marks a field of view or
// a height that is not given.
class CameraSettings
{
public:
    enum Projection
    {
        PERSPECTIVE = 0,
        ORTHOGRAPHIC = 1
    };

    // Zero vectors, perspective, neither angle nor height given.
    CameraSettings();

    const orv::Vec3d& eye() const;
    void setEye(const orv::Vec3d& eye);
    const orv::Vec3d& viewReferencePoint() const;
    void setViewReferencePoint(const orv::Vec3d& point);
    const orv::Vec3d& up() const;
    void setUp(const orv::Vec3d& up);
    int projection() const;
    void setProjection(int projection);
    // Vertical field of view in degrees (perspective).
    double fieldOfViewYDegrees() const;
    void setFieldOfViewYDegrees(double degrees);
    // View height (orthographic).
    double orthoHeight() const;
    void setOrthoHeight(double height);

    // True when the three vectors are not all equal.
    bool isDefined() const;

private:
    orv::Vec3d m_eye;
    orv::Vec3d m_viewReferencePoint;
    orv::Vec3d m_up;
    int m_projection;
    double m_fieldOfViewYDegrees;
    double m_orthoHeight;
};

} // namespace cmx
