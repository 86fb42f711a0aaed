/*
 * Converts between a Plane and a property set that holds a point and a normal. Reading builds a
 * local plane first and copies it to the caller's only after all checks have passed, so a failure
 * leaves the caller's plane untouched. Writing does no checks.
 */
#include "OrvUnstructGrid/ViewClippingPlanePropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Plane.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ViewClippingPlane.h"

#include <cmath>

namespace orv {
namespace ug {

class ViewClippingPlanePropertyHandlerPrivate
    : public PropertyHandlerRecord<ViewClippingPlanePropertyHandlerPrivate, 2>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ViewClippingPlanePropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ViewClippingPlane::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ViewClippingPlanePropertyHandler;
        switch (key)
        {
        case Keys::POINT: return XQFxPC_ViewClippingPlane::POINT;
        case Keys::NORMAL: return XQFxPC_ViewClippingPlane::NORMAL;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// Only this base is instantiated, as the handler derives from it directly and has no result
// context.
template class PropertyHandlerBase<ViewClippingPlanePropertyHandlerKeys, ViewClippingPlanePropertyHandlerPrivate>;

ViewClippingPlanePropertyHandler::ViewClippingPlanePropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new ViewClippingPlanePropertyHandlerPrivate(propSet))
{
}

bool ViewClippingPlanePropertyHandler::applyToClippingPlane(Plane* plane) const
{
    ZRF_ASSERT_RETURN_VALUE(plane, false);
    const ViewClippingPlanePropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    Vec3d point;
    Vec3d normal;
    // Both keys are read before the test, so an unusable normal is noticed even when the point is
    // missing.
    const bool hasPoint = reader.readVec3d(keys[POINT], &point);
    const bool hasNormal = reader.readVec3d(keys[NORMAL], &normal);
    if (!hasPoint || !hasNormal) return false;
    // The plane keeps the normal as it is given: one without a length a double holds gives no plane, and
    // neither does a point whose distance along it overflows.
    const double length = normal.length();
    Plane stored;
    // Written as a negated comparison so that a NaN length is rejected too; length <= 0.0 would
    // let it through. The plane is set only once the length is known to be usable.
    if (!(length > 0.0) || !std::isfinite(length) || !stored.setFromPointAndNormal(point, normal))
    {
        reader.refuse(keys[NORMAL]);
        return false;
    }
    // The normal has passed by now, so the point is blamed: 1e200 along a normal of length 1e150
    // exceeds the range of a double.
    if (!std::isfinite(stored.D()))
    {
        reader.refuse(keys[POINT]);
        return false;
    }
    *plane = stored;
    return true;
}

void ViewClippingPlanePropertyHandler::buildProperties(const Plane& plane)
{
    setPropertyValue(POINT, Variant(plane.pointInPlane()));
    setPropertyValue(NORMAL, Variant(plane.normal()));
}

} // namespace ug
} // namespace orv
