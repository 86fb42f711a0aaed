/*
 * Keeps a camera's inputs, namely view matrix, projection and viewport, next to values derived
 * from them, such as the inverse view matrix and the frustum. The inline getters return stored
 * members without recomputing, so code that changes an input has to refresh the derived values
 * too. The projection, picking and pixel-size queries are const and read that state, so view,
 * projection and viewport must be set before their answers mean anything. The static functions
 * work from their arguments alone and need no Camera.
 */
#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfFrustum.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfValueArray.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibGeometry/zrfPartitioner.h"
#include "LibRender/zrfViewport.h"

namespace zrf {

class OpenGLContext;

// View, projection and viewport of a 3D view, with the derived values and the conversions between
// world and window coordinates. Window coordinates have their origin at the lower-left corner.
class Camera : public Object
{
public:
    enum ProjectionType
    {
        PERSPECTIVE = 0,
        ORTHO = 1,
        CUSTOM = 2
    };

    enum ScreenAxis
    {
        SCREEN_X = 0,
        SCREEN_Y = 1,
        SCREEN_Z = 2
    };

    Camera();
    ~Camera() override;

    void setViewMatrix(const Matrix4<double>& mat);
    // Like the other matrix getters, this returns a reference to the member, which shows later
    // camera changes; copy the matrix to restore a view afterwards.
    const Matrix4<double>& viewMatrix() const { return m_viewMatrix; }
    const Matrix4<double>& invertedViewMatrix() const { return m_invertedViewMatrix; }
    const Matrix4<double>& projectionMatrix() const { return m_projectionMatrix; }

    void setFromLookAt(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up);
    void toLookAt(Vector3<double>* eye, Vector3<double>* vrp, Vector3<double>* up) const;
    Vector3<double> position() const;
    Vector3<double> direction() const;
    Vector3<double> up() const;
    Vector3<double> right() const;

    // The angle is in degrees here but in radians for createPerspectiveMatrix, so 60 here
    // corresponds to about 1.0472 there. nearPlane must be above zero, since with 0 a perspective
    // matrix maps every depth to the same value.
    void setProjectionAsPerspective(double fieldOfViewYDeg, double nearPlane, double farPlane);
    void setProjectionAsOrtho(double height, double nearPlane, double farPlane);
    void setProjectionAsOrtho(const Vector2<double>& bottomLeft, const Vector2<double>& topRight, double nearPlane, double farPlane);
    void setProjectionAsUnitOrtho();
    void setProjectionAsPixelExact2D();
    void setProjectionMatrix(const Matrix4<double>& mat);

    ProjectionType projection() const { return m_projectionType; }
    double fieldOfViewYDeg() const { return m_fieldOfViewYDeg; }
    double nearPlane() const { return m_nearPlane; }
    double farPlane() const { return m_farPlane; }
    double frontPlaneFrustumHeight() const { return m_frontPlaneFrustumHeight; }
    double frontPlanePixelHeight() const { return m_frontPlanePixelHeight; }
    double aspectRatio() const;

    // The pointer is borrowed; the camera's own reference keeps the object alive. Changing the
    // rectangle through it bypasses setViewport, and with it the re-applied projection.
    Viewport* viewport() { return m_viewport.p(); }
    const Viewport* viewport() const { return m_viewport.p(); }
    // Sets the rectangle and re-applies the projection for the new aspect ratio.
    void setViewport(int x, int y, unsigned int width, unsigned int height);

    static Matrix4<double> createPerspectiveMatrix(double fieldOfViewYRad, double aspectRatio, double nearPlane, double farPlane);
    static Matrix4<double> createFrustumMatrix(double left, double right, double bottom, double top, double nearPlane, double farPlane);
    static Matrix4<double> createOrthoMatrix(double left, double right, double bottom, double top, double nearPlane, double farPlane);
    static Matrix4<double> createLookAtMatrix(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up);
    static Frustum computeViewFrustum(const Matrix4<double>& projViewMatrix);

    // The stored frustum, by reference: culling reads it for every part of every frame.
    const Frustum& frustum() const { return m_frustum; }

    bool project(const Vector3<double>& point, Vector3<double>* out) const;
    bool unproject(const Vector3<double>& coord, Vector3<double>* out) const;
    // Takes whole pixels, so a double argument is cut off, 10.7 becoming 10, where unproject
    // accepts fractions. Mouse rows counted from the top need flipping first: in a window 600
    // pixels high, row 100 becomes 499.
    ref<Ray> rayFromWindowCoordinates(int x, int y) const;
    ref<Plane> planeFromLineWindowCoordinates(Vector2<int> coordStart, Vector2<int> coordEnd) const;

    void rotateGlobalAxis(double angle, const Vector3<double>& axis, const Vector3<double>& rotationPoint);
    void rotateScreenAxis(double angle, ScreenAxis axis, const Vector3<double>& rotationPoint);

    void applyOpenGL(OpenGLContext* oglContext) const;

    // Fitting
    void fitView(const BoundingBox& boundingBox, const Vector3<double>& dir, const Vector3<double>& up, double coverageFactor);
    // Being static, it has no camera to ask, so the field of view in degrees and the aspect ratio
    // are passed in.
    static Vector3<double> computeFitViewEyePosition(const BoundingBox& boundingBox, const Vector3<double>& dir, const Vector3<double>& up,
                                                     double coverageFactor, double fieldOfViewYDeg, double aspectRatio);
    // Distance does not change apparent size under a parallel projection, so eyeDist cannot be
    // derived from coverageFactor and the caller chooses it.
    void fitViewOrtho(const BoundingBox& boundingBox, double eyeDist, const Vector3<double>& dir, const Vector3<double>& up, double coverageFactor);
    void setClipPlanesFromBoundingBox(const BoundingBox& boundingBox, double minNearPlaneDistance);

    // Pixel-size estimates
    double computeProjectedBoundingBoxPixelArea(const BoundingBox& boundingBox) const;
    double computeProjectedBoundingSpherePixelArea(const Vector3<double>& center, double radius) const;
    bool isProjectedBoundingBoxLessThanThreshold(const BoundingBox& boundingBox, double objectExtentPixels) const;
    double distanceWhereObjectProjectsToPixelExtent(double objectExtentWorld, double objectExtentPixels) const;

    // Selection volumes
    ref<Partitioner> partitionerFromFrustum(int x, int y, unsigned int width, unsigned int height, unsigned int positionMask) const;
    bool partitionersFromViewPolygon(const ValueArray<Vector2<double>>& polygon, Collection<Partitioner>* volumes,
                                     Collection<Partitioner>* boundaries);

private:
    // Takes no arguments, so the members it reads must be assigned before the call.
    void updateCachedValues();
    // Takes the inverse ready-made, so a caller with several points can invert the matrix once and
    // reuse it.
    static bool unprojectWith(const Matrix4<double>& inverseProjView, const Viewport& viewport, const Vector3<double>& coord,
                              Vector3<double>* out);

    Matrix4<double> m_viewMatrix;
    // Has to change together with m_viewMatrix, because the getters return the two separately with
    // no check between them.
    Matrix4<double> m_invertedViewMatrix;
    Matrix4<double> m_projectionMatrix;
    Matrix4<double> m_projectionViewMatrix;
    ProjectionType m_projectionType;
    double m_fieldOfViewYDeg;
    double m_frontPlaneFrustumHeight;
    double m_nearPlane;
    double m_farPlane;
    ref<Viewport> m_viewport;
    double m_frontPlanePixelHeight;
    Frustum m_frustum;
};

} // namespace zrf
