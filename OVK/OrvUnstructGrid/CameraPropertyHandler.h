#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {

class BoundingBox;
class Vec3d;

namespace vis {
class Camera;
}

namespace ug {

class CameraPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct CameraPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        EYE = 0,
        VRP,
        VUP,
        PROJECTION_TYPE,
        FIELD_OF_VIEW_Y_DEGREES,
        ORTHO_HEIGHT
    };
};

// The property set of class type "camera": the camera a case opens with, as a look-at and a projection.
// The handler works on the very set it is given and keeps it alive.
class CameraPropertyHandler : public PropertyHandlerBase<CameraPropertyHandlerKeys, CameraPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit CameraPropertyHandler(PropertySet* propSet);

    // Applies the keys present to camera (not null, asserted), keeping its near and far planes. The look-at
    // needs "eye", "vrp" and "vup" together; one whose view reference point is the eye, or whose up vector
    // lies along the view direction, is skipped with a warning. "projection_type" "ortho" (exactly) sets an
    // orthographic projection of "ortho_height", else of the diagonal of boundingBox (may be null), else of
    // the current front-plane height; a height that is not a finite number above 0 keeps the projection, with
    // a warning. Any other text sets a perspective projection of "field_of_view_y_degrees" (else the current
    // one); a field of view that is not finite, 0 or less, or 180 or more becomes 40, with a warning.
    void applyToCamera(vis::Camera* camera, const BoundingBox* boundingBox) const;
    // Writes the look-at and the projection: "field_of_view_y_degrees" for a perspective camera,
    // "ortho_height" for an orthographic one.
    void buildProperties(const vis::Camera& camera);

    // What a stored look-at gives a camera: a view matrix, or none because the view reference point is the
    // eye (or a vector is not finite), or because the up vector lies along the view direction. Every reader
    // of stored cameras tests them with this.
    enum LookAtCheck
    {
        LOOK_AT_USABLE = 0,
        LOOK_AT_NO_DIRECTION,
        LOOK_AT_UP_ALONG_DIRECTION
    };
    static LookAtCheck checkLookAt(const Vec3d& eye, const Vec3d& viewReferencePoint, const Vec3d& up);
    // A perspective field of view above 0 and below 180 degrees (not NaN).
    static bool isUsableFieldOfView(double degrees);
    // An orthographic height that is a finite number above 0.
    static bool isUsableOrthoHeight(double height);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<CameraPropertyHandlerKeys, CameraPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
