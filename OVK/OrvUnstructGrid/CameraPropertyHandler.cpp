#include "OrvUnstructGrid/CameraPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Convert.h"
#include "OrvVisualization/Camera.h"

#include "LibRender/zrfCamera.h"
#include "LibRender/zrfCameraLimits.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Camera.h"

#include <cmath>

namespace orv {
namespace ug {

class CameraPropertyHandlerPrivate : public PropertyHandlerRecord<CameraPropertyHandlerPrivate, 6>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = CameraPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_Camera::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = CameraPropertyHandler;
        switch (key)
        {
        case Keys::EYE: return XQFxPC_Camera::EYE;
        case Keys::VRP: return XQFxPC_Camera::VRP;
        case Keys::VUP: return XQFxPC_Camera::VUP;
        case Keys::PROJECTION_TYPE: return XQFxPC_Camera::PROJECTION_TYPE;
        case Keys::FIELD_OF_VIEW_Y_DEGREES: return XQFxPC_Camera::FIELD_OF_VIEW_Y_DEGREES;
        case Keys::ORTHO_HEIGHT: return XQFxPC_Camera::ORTHO_HEIGHT;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    static const Variant& orthoText()
    {
        static const Variant text(Str("ortho"));
        return text;
    }
};

template class PropertyHandlerBase<CameraPropertyHandlerKeys, CameraPropertyHandlerPrivate>;

CameraPropertyHandler::CameraPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new CameraPropertyHandlerPrivate(propSet))
{
}

namespace {

// The first present value of the set that a camera cannot hold, as a key of the handler, or -1. A value of
// another type than its key's counts as absent here (the reads warn about it).
int cameraUnusableKey(const PropertySet* set, const CameraPropertyHandlerPrivate::KeyTable& keys)
{
    if (!set) return -1;
    // Read in place: a case may store thousands of cameras, each checked where it is read.
    const auto stored = [&](int key) -> const Variant* {
        const Variant* value = set->find(keys[key].keyword);
        return value && value->type() == keys[key].type ? value : nullptr;
    };
    const Variant* eye = stored(CameraPropertyHandler::EYE);
    const Variant* viewReferencePoint = stored(CameraPropertyHandler::VRP);
    const Variant* up = stored(CameraPropertyHandler::VUP);
    for (const Variant* vector : {eye, viewReferencePoint, up})
    {
        if (vector && !PropertyHandlerReader::isFiniteVector(vector->getVec3d()))
            return vector == eye ? CameraPropertyHandler::EYE
                                 : vector == viewReferencePoint ? CameraPropertyHandler::VRP : CameraPropertyHandler::VUP;
    }
    if (eye && viewReferencePoint && up)
    {
        switch (CameraPropertyHandler::checkLookAt(eye->getVec3d(), viewReferencePoint->getVec3d(), up->getVec3d()))
        {
        case CameraPropertyHandler::LOOK_AT_USABLE: break;
        case CameraPropertyHandler::LOOK_AT_UP_ALONG_DIRECTION: return CameraPropertyHandler::VUP;
        default: return CameraPropertyHandler::VRP;
        }
    }
    const Variant* fieldOfView = stored(CameraPropertyHandler::FIELD_OF_VIEW_Y_DEGREES);
    if (fieldOfView && !CameraPropertyHandler::isUsableFieldOfView(fieldOfView->getDouble()))
        return CameraPropertyHandler::FIELD_OF_VIEW_Y_DEGREES;
    const Variant* height = stored(CameraPropertyHandler::ORTHO_HEIGHT);
    if (height && !CameraPropertyHandler::isUsableOrthoHeight(height->getDouble()))
        return CameraPropertyHandler::ORTHO_HEIGHT;
    return -1;
}

} // namespace

Str CameraPropertyHandler::unusableValue(const PropertySet& set)
{
    const CameraPropertyHandlerPrivate::KeyTable& keys = CameraPropertyHandlerPrivate::keys();
    const int key = cameraUnusableKey(&set, keys);
    return key < 0 ? Str() : keys[key].keyword;
}

void CameraPropertyHandler::applyToCamera(vis::Camera* camera, const BoundingBox* boundingBox) const
{
    ZRF_ASSERT_RETURN(camera);
    const CameraPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    // A stored camera is taken whole or not at all: one value a camera cannot hold leaves the camera as it
    // was (the view keeps the fit to its models that precedes a stored camera).
    const int unusable = cameraUnusableKey(m_pimpl->propertySet(), keys);
    if (unusable >= 0)
    {
        reader.refuse(keys[unusable]);
        return;
    }

    Vec3d eye;
    Vec3d viewReferencePoint;
    Vec3d up;
    const bool hasEye = reader.readVec3d(keys[EYE], &eye);
    const bool hasViewReferencePoint = reader.readVec3d(keys[VRP], &viewReferencePoint);
    const bool hasUp = reader.readVec3d(keys[VUP], &up);
    if (hasEye && hasViewReferencePoint && hasUp) camera->setFromLookAt(eye, viewReferencePoint, up);

    // The projection's text is compared where the set stores it.
    const Variant* projectionType = reader.stored(keys[PROJECTION_TYPE]);
    if (!projectionType) return;

    if (*projectionType == CameraPropertyHandlerPrivate::orthoText())
    {
        double height = camera->frontPlaneFrustumHeight();
        if (const Variant* storedHeight = reader.stored(keys[ORTHO_HEIGHT]))
        {
            height = storedHeight->getDouble();
        }
        else if (boundingBox && boundingBox->isValid())
        {
            height = boundingBox->extent().length();
        }
        // The diagonal of a box, or the camera's own height, can still be out of range.
        if (!isUsableOrthoHeight(height))
        {
            ORV_UG_PROPERTY_HANDLER_WARNING(
                "Cannot set orthographic projection, front plane frustum height is invalid.");
            return;
        }
        camera->setProjectionAsOrtho(height, camera->nearPlane(), camera->farPlane());
        return;
    }

    double fieldOfView = camera->fieldOfViewYDegrees();
    if (const Variant* storedFieldOfView = reader.stored(keys[FIELD_OF_VIEW_Y_DEGREES]))
        fieldOfView = storedFieldOfView->getDouble();
    if (!isUsableFieldOfView(fieldOfView))
    {
        fieldOfView = 40.0;
        ORV_UG_PROPERTY_HANDLER_WARNING(
            "Invalid field of view for perspective projection (will be set to 40 as default)");
    }
    camera->setProjectionAsPerspective(fieldOfView, camera->nearPlane(), camera->farPlane());
}

CameraPropertyHandler::LookAtCheck CameraPropertyHandler::checkLookAt(const Vec3d& eye, const Vec3d& viewReferencePoint,
                                                                     const Vec3d& up)
{
    const Vec3d direction = viewReferencePoint - eye;
    const double length = direction.length();
    if (!(length > 0.0) || !std::isfinite(length)) return LOOK_AT_NO_DIRECTION;
    const double side = (direction ^ up).length();
    if (!(side > 0.0) || !std::isfinite(side)) return LOOK_AT_UP_ALONG_DIRECTION;
    // The very test the camera's own users make: the view reference point has to differ from the eye in
    // their coordinates, not only in the difference above.
    if (!zrf::CameraLimits::isUsableLookAt(orv::Convert::toZrfVec3d(eye), orv::Convert::toZrfVec3d(viewReferencePoint),
                                          orv::Convert::toZrfVec3d(up)))
        return LOOK_AT_NO_DIRECTION;
    return LOOK_AT_USABLE;
}

bool CameraPropertyHandler::isUsableFieldOfView(double degrees)
{
    return zrf::CameraLimits::isUsableFieldOfView(degrees);
}

bool CameraPropertyHandler::isUsableOrthoHeight(double height)
{
    return zrf::CameraLimits::isUsableOrthoHeight(height);
}

void CameraPropertyHandler::buildProperties(const vis::Camera& camera)
{
    Vec3d eye;
    Vec3d viewReferencePoint;
    Vec3d up;
    camera.toLookAt(&eye, &viewReferencePoint, &up);
    // The point one unit ahead is lost in an eye's coordinates far from the origin: the one stored lies as far
    // ahead as they need, so that the stored camera can be applied again.
    viewReferencePoint = orv::Convert::toVec3d(zrf::CameraLimits::lookAtPointAhead(orv::Convert::toZrfVec3d(eye), camera.internal_zrfCamera()->direction()));
    setPropertyValue(EYE, Variant(eye));
    setPropertyValue(VRP, Variant(viewReferencePoint));
    setPropertyValue(VUP, Variant(up));
    if (camera.projection() == vis::Camera::PERSPECTIVE)
    {
        setPropertyValue(PROJECTION_TYPE, Variant("perspective"));
        setPropertyValue(FIELD_OF_VIEW_Y_DEGREES, Variant(camera.fieldOfViewYDegrees()));
    }
    else
    {
        setPropertyValue(PROJECTION_TYPE, Variant(CameraPropertyHandlerPrivate::orthoText()));
        setPropertyValue(ORTHO_HEIGHT, Variant(camera.frontPlaneFrustumHeight()));
    }
}

} // namespace ug
} // namespace orv
