#pragma once

#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector3.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfCamera.h"

namespace zrf {

// Turns pointer drags into camera movements: pan, walk, zoom, virtual-trackball rotation and roll
// about the line of sight. Pointer positions are window coordinates (origin lower left, y up).
class ManipulatorTrackball : public Object
{
public:
    enum NavigationType
    {
        NONE = 0,
        PAN = 1,
        WALK = 2,
        ZOOM = 3,
        ROTATE = 4,
        ROLL = 5
    };

    ManipulatorTrackball();
    ~ManipulatorTrackball() override;

    void setCamera(Camera* camera) { m_camera = camera; }
    void setRotationPoint(const Vector3<double>& rotationPoint) { m_rotationPoint = rotationPoint; }

    NavigationType activeNavigation() const { return m_activeNavigation; }
    void startNavigation(NavigationType navigationType, int x, int y);
    // True when the camera changed.
    bool updateNavigation(int x, int y);
    void endNavigation() { m_activeNavigation = NONE; }

    double rotateSensitivity() const { return m_rotateSensitivity; }
    void setRotateSensitivity(double sensitivity) { m_rotateSensitivity = sensitivity; }
    double rollSensitivity() const { return m_rollSensitivity; }
    void setRollSensitivity(double sensitivity) { m_rollSensitivity = sensitivity; }
    double walkSensitivity() const { return m_walkSensitivity; }
    void setWalkSensitivity(double sensitivity) { m_walkSensitivity = sensitivity; }
    double minWalkTargetDistance() const { return m_minWalkTargetDistance; }
    void setMinWalkTargetDistance(double distance) { m_minWalkTargetDistance = distance; }
    bool reverseZoom() const { return m_reverseZoom; }
    void setReverseZoom(bool reverse) { m_reverseZoom = reverse; }

    // Looks along viewDirection at the rotation point from the eye's present distance.
    void setView(const Vector3<double>& viewDirection, const Vector3<double>& up);

    // The point over (x, y) on a trackball of the radius, continued by a hyperbolic sheet.
    static Vector3<double> projectToSphere(double radius, double x, double y);
    // Rotation quaternion (x, y, z, w) carrying the first unit-square position to the second.
    static Vector4<double> trackballRotation(double x1, double y1, double x2, double y2, const Matrix4<double>& viewMatrix,
                                             double sensitivity);
    // Rotation quaternion about the view axis by the angle swept around (centerX, centerY).
    static Vector4<double> roll(double x1, double y1, double x2, double y2, Matrix4<double> viewMatrix, double sensitivity,
                                double centerX, double centerY);

private:
    bool canStep(int x, int y, bool heightOnly) const;
    bool pan(int x, int y);
    bool walk(int x, int y);
    bool zoom(int x, int y);
    bool rotate(int x, int y);
    bool roll(int x, int y);
    void applyRotation(const Vector4<double>& q);
    // Moves the camera by t in its view space.
    void translateView(const Vector3<double>& t);
    // Takes (x, y) as the position of the next step; true.
    bool finishStep(int x, int y);

    ref<Camera> m_camera;
    Vector3<double> m_rotationPoint;
    NavigationType m_activeNavigation;
    int m_lastPosX;
    int m_lastPosY;
    Vector3<double> m_startCameraPosition;
    double m_walkSensitivity;
    double m_rotateSensitivity;
    double m_rollSensitivity;
    double m_minWalkTargetDistance;
    bool m_reverseZoom;
};

} // namespace zrf
