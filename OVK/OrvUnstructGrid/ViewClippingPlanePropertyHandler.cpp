#include "OrvUnstructGrid/ViewClippingPlanePropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Plane.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ViewClippingPlane.h"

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

template class PropertyHandlerBase<ViewClippingPlanePropertyHandlerKeys, ViewClippingPlanePropertyHandlerPrivate>;

ViewClippingPlanePropertyHandler::ViewClippingPlanePropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new ViewClippingPlanePropertyHandlerPrivate(propSet))
{
}

void ViewClippingPlanePropertyHandler::applyToClippingPlane(Plane* plane) const
{
    ZRF_ASSERT_RETURN(plane);
    const ViewClippingPlanePropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    Vec3d point;
    Vec3d normal;
    const bool hasPoint = reader.readVec3d(keys[POINT], &point);
    const bool hasNormal = reader.readVec3d(keys[NORMAL], &normal);
    // A zero normal gives no plane: the plane refuses it and stays as it was.
    if (hasPoint && hasNormal && !plane->setFromPointAndNormal(point, normal)) reader.refuse(keys[NORMAL]);
}

void ViewClippingPlanePropertyHandler::buildProperties(const Plane& plane)
{
    setPropertyValue(POINT, Variant(plane.pointInPlane()));
    setPropertyValue(NORMAL, Variant(plane.normal()));
}

} // namespace ug
} // namespace orv
