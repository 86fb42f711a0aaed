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

    // Applies the keys present to camera (not null, asserted), keeping its near and far planes. A set with a
    // value a camera cannot hold (unusableValue()) is left out whole, with the warning "Invalid value for
    // <key>.", and the camera stays as it was. The look-at needs "eye", "vrp" and "vup" together.
    // "projection_type" "ortho" (exactly) sets an orthographic projection of "ortho_height", else of the
    // diagonal of boundingBox (may be null), else of the current front-plane height; a height from the box
    // or the camera that is not a finite number above 0 keeps the projection, with a warning. Any other text
    // sets a perspective projection of "field_of_view_y_degrees" (else the current one, which becomes 40,
    // with a warning, when it is out of range).
    void applyToCamera(vis::Camera* camera, const BoundingBox* boundingBox) const;
    // Writes the look-at and the projection: "field_of_view_y_degrees" for a perspective camera,
    // "ortho_height" for an orthographic one.
    void buildProperties(const vis::Camera& camera);

    // The keyword of the first value of a "camera" set that a camera cannot hold (zrf::CameraLimits), or an
    // empty text when every value present is usable: "eye", "vrp" or "vup" not finite; a look-at of the three
    // without a view matrix, named "vrp" when the view reference point gives no direction from the eye and
    // "vup" when the up vector lies along it; "field_of_view_y_degrees" or "ortho_height" out of range. A
    // value of another type than its key's counts as absent. Every reader of stored cameras tests a set
    // with this.
    static Str unusableValue(const PropertySet& set);

    // What a stored look-at gives a camera: a view matrix, or none because the view reference point cannot
    // be told from the eye (or a vector is not finite), or because the up vector lies along the view
    // direction (zrf::CameraLimits::isUsableLookAt and more precisely which).
    enum LookAtCheck
    {
        LOOK_AT_USABLE = 0,
        LOOK_AT_NO_DIRECTION,
        LOOK_AT_UP_ALONG_DIRECTION
    };
    static LookAtCheck checkLookAt(const Vec3d& eye, const Vec3d& viewReferencePoint, const Vec3d& up);
    // A perspective field of view a camera holds (zrf::CameraLimits::isUsableFieldOfView: 1e-6 to 180 - 1e-6).
    static bool isUsableFieldOfView(double degrees);
    // An orthographic height that is a finite number above 0 (zrf::CameraLimits::isUsableOrthoHeight).
    static bool isUsableOrthoHeight(double height);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<CameraPropertyHandlerKeys, CameraPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
