#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Vec3d.h"

namespace zrf {
class Camera;
}

namespace orv {

class BoundingBox;
class Mat4d;
class Plane;
class Ray;

namespace vis {

class CameraInputHandler;
class CameraPrivate;
class View;

// The camera of one view. Every rendering of the view looks through its framework camera. Window
// coordinates are integer pixels with the origin at the lower left corner of the widget, the
// viewport offset included; depth runs from 0 at the near plane to 1 at the far plane. Angles of
// rotations are radians; fields of view are vertical and in degrees.
class Camera : public RefCountedObject
{
public:
    enum ProjectionType : int
    {
        PERSPECTIVE = 0,
        ORTHO = 1
    };

    enum ScreenAxis : int
    {
        HORIZONTAL_AXIS = 0,
        VERTICAL_AXIS = 1,
        VIEW_AXIS = 2  // the viewing direction
    };

    // Created by the view, which passes itself (null for a camera without a view: its viewport is
    // then set on the framework camera directly, and its rays carry no clipping). Perspective at 40
    // degrees, near 0.05, far 10000; auto clip with a minimum near distance of 0.001; a
    // size-keeping zoom input handler.
    explicit Camera(View* view);
    ~Camera() override;

    // Never null.
    CameraInputHandler* inputHandler();
    const CameraInputHandler* inputHandler() const;
    // Takes a reference to handler (not null) and binds it to this camera; the old handler is
    // unbound and released.
    void setInputHandler(CameraInputHandler* handler);

    void setFromLookAt(const Vec3d& eye, const Vec3d& viewReferencePoint, const Vec3d& up);
    // Null outputs are skipped.
    void toLookAt(Vec3d* eye, Vec3d* viewReferencePoint, Vec3d* up) const;
    // Looks from eye along direction (any length above 0) with the up vector up. The point looked at lies
    // one unit ahead, or as far ahead as the eye's coordinates need to tell it from the eye (the look-at's
    // point of toLookAt is lost in coordinates far from the origin). A look-at that gives no view matrix (a
    // vector that is not finite, a direction of no length, an up vector of no length or along the direction)
    // leaves the camera as it is and returns false.
    bool setFromLookDirection(const Vec3d& eye, const Vec3d& direction, const Vec3d& up);
    // The unit viewing direction, whatever the eye's coordinates (the zero vector for a view matrix that
    // has no inverse).
    Vec3d direction() const;

    // Places the eye along -direction so that the box fills coverageFactor of the view at the
    // camera's field of view, looking at its centre. The projection is kept.
    void fitView(const BoundingBox& boundingBox, const Vec3d& direction, const Vec3d& up, double coverageFactor);
    // Orthographic projection fitting the box (near and far kept); the eye eyeDistance from the
    // box centre along -direction.
    void fitViewOrtho(const BoundingBox& boundingBox, double eyeDistance, const Vec3d& direction, const Vec3d& up,
                      double coverageFactor);
    // The eye fitView() would choose for the field of view, changing nothing. On an orthographic
    // camera: box centre - direction x (extent length x coverageFactor), direction not normalised.
    Vec3d computeFitViewEyePosition(const BoundingBox& boundingBox, const Vec3d& direction, const Vec3d& up,
                                    double coverageFactor, double fieldOfViewYDeg) const;

    // Rotations through the input handler's rotation point.
    void rotateGlobalAxis(double angle, const Vec3d& axis);
    // Other axis values do nothing.
    void rotateScreenAxis(double angle, ScreenAxis axis);

    void setProjectionAsPerspective(double fieldOfViewYDeg, double nearPlane, double farPlane);
    void setProjectionAsOrtho(double height, double nearPlane, double farPlane);
    ProjectionType projection() const;
    double fieldOfViewYDegrees() const;
    double nearPlane() const;
    double farPlane() const;
    // Height of the view volume at the near plane (the orthographic height when orthographic).
    double frontPlaneFrustumHeight() const;

    // Sets the viewport of all the view's renderings through the view.
    void setViewport(int x, int y, unsigned int width, unsigned int height);
    int viewportPositionX() const;
    int viewportPositionY() const;
    unsigned int viewportWidth() const;
    unsigned int viewportHeight() const;

    // Picking ray through the window point, accepting only hits in space the view's clipping
    // leaves; a default ray when the projection cannot be inverted.
    Ray rayFromWindowCoordinates(int x, int y) const;
    // The plane containing the window line (x1, y1)-(x2, y2) and the viewing direction; an invalid
    // plane (all coefficients 0) when it cannot be formed.
    Plane planeFromWindowCoordinates(int x1, int y1, int x2, int y2) const;

    // World to eye; element (r, c) is the framework matrix's element (r, c).
    Mat4d viewMatrix() const;
    void setViewMatrix(const Mat4d& viewMatrix);

    // Automatic near and far planes before every frame, fitted to the models' box: with a minimum
    // near distance, with a fixed near distance, or off. None of them redraws.
    void enableAutoClipMinimumNearDistance(double minimumNearDistance);
    void enableAutoClipFixedNearDistance(double nearDistance);
    void disableAutoClip();

    // The output (not null) is written only on success.
    bool unproject(const Vec3d& windowPointAndDepth, Vec3d* worldPoint) const;
    bool project(const Vec3d& worldPoint, Vec3d* windowPointAndDepth) const;

    // Centres the window rectangle (lower left corner x, y) and zooms until it fills the view along
    // its longer relative side. Nothing for an empty rectangle or viewport.
    void rubberbandZoom(int x, int y, unsigned int width, unsigned int height);

    // The framework camera, shared with the view's renderings.
    zrf::Camera* internal_zrfCamera();
    const zrf::Camera* internal_zrfCamera() const;
    // The view that owns the camera (may be null).
    View* internal_view() const;
    // Auto-clip mode (0 off, 1 minimum near distance, 2 fixed near distance) and its distance.
    int internal_autoClipMode() const;
    double internal_autoClipNearDistance() const;
    // Detaches the camera from its view; called by the view when it is destroyed.
    void internal_clearView();

private:
    friend class CameraPrivate;
    internal::PimplPointerHolder<CameraPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
