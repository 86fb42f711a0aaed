#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {

class Plane;

namespace ug {

class ViewClippingPlanePropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ViewClippingPlanePropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        POINT = 0,
        NORMAL
    };
};

// The property set of class type "view_clipping_plane": one clipping plane of a view, as a point and a
// normal. The handler works on the very set it is given and keeps it alive.
class ViewClippingPlanePropertyHandler
    : public PropertyHandlerBase<ViewClippingPlanePropertyHandlerKeys, ViewClippingPlanePropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ViewClippingPlanePropertyHandler(PropertySet* propSet);

    // Sets plane (not null, asserted) from "point" and "normal" when both are present and give a plane, and
    // returns true. Otherwise the plane stays as it was and the answer is false: a key missing, or a normal of
    // no length, of a length a double does not hold, or with a point whose plane offset overflows (each with
    // a warning that names the key).
    bool applyToClippingPlane(Plane* plane) const;
    // Writes the plane's point in the plane, then its normal.
    void buildProperties(const Plane& plane);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ViewClippingPlanePropertyHandlerKeys,
    ViewClippingPlanePropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
