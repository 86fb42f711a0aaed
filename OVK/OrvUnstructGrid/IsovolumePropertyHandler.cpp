/*
 * Translates between an isovolume and a property set of string-named values, in both directions.
 * The private part maps the handler's keys to the library's property definitions, and the shape
 * struct tells the iso steps which isovolume keys and accessors stand for the common geometry
 * ones. Applying and building both run those common steps with a callback for the minimum and
 * maximum iso value, then deal with the texture, which only the code here knows about.
 */
#include "OrvUnstructGrid/IsovolumePropertyHandler.h"

#include "OrvUnstructGrid/IsoPropertyHandlerSteps_p.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"

#include "LibUnstructXQFx/Properties/XQFxPC_Isovolume.h"

namespace orv {
namespace ug {

// The 14 is the number of enumerators in PropertyKey, from VISIBLE = 0 to
// TEXTURE_ENVIRONMENT_MAPPING = 13. A new key needs the enumerator, a case in keyEnumToPropDef and
// a higher count here.
class IsovolumePropertyHandlerPrivate : public PropertyHandlerRecord<IsovolumePropertyHandlerPrivate, 14>
{
public:
    using PropertyKey = IsovolumePropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_Isovolume::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = IsovolumePropertyHandler;
        switch (key)
        {
        case Keys::VISIBLE: return XQFxPC_Isovolume::VISIBLE;
        case Keys::MIN_ISO_VALUE: return XQFxPC_Isovolume::MIN_ISO_VALUE;
        case Keys::MAX_ISO_VALUE: return XQFxPC_Isovolume::MAX_ISO_VALUE;
        case Keys::ISO_SCALAR_RESULT_ID: return XQFxPC_Isovolume::ISO_SCALAR_RESULT_ID;
        case Keys::MAP_SCALAR_RESULT_ID: return XQFxPC_Isovolume::MAP_SCALAR_RESULT_ID;
        case Keys::MAP_VECTOR_RESULT_ID: return XQFxPC_Isovolume::MAP_VECTOR_RESULT_ID;
        case Keys::VOLUME_VISIBLE: return XQFxPC_Isovolume::VOLUME_VISIBLE;
        case Keys::VOLUME_COLOR: return XQFxPC_Isovolume::VOLUME_COLOR;
        case Keys::COMPUTE_FROM_VISIBLE_PARTS: return XQFxPC_Isovolume::COMPUTE_FROM_VISIBLE_PARTS;
        case Keys::DRAW_STYLE: return XQFxPC_Isovolume::DRAW_STYLE;
        case Keys::OPACITY: return XQFxPC_Isovolume::OPACITY;
        case Keys::SPECULAR_INTENSITY: return XQFxPC_Isovolume::SPECULAR_INTENSITY;
        case Keys::TEXTURE_IMAGE_NAME: return XQFxPC_Isovolume::TEXTURE_IMAGE_NAME;
        case Keys::TEXTURE_ENVIRONMENT_MAPPING: return XQFxPC_Isovolume::TEXTURE_ENVIRONMENT_MAPPING;
        // A value outside the enumeration fails the assertion and gets the empty definition, so
        // the function still returns something.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // imageResources may be null.
    IsovolumePropertyHandlerPrivate(PropertySet* propSet, ImageResources* imageResources)
        : PropertyHandlerRecord(propSet), m_imageResources(imageResources)
    {
    }

    // Null when the handler was made without image resources; both the reading and the writing of
    // the texture name test for that first.
    PtrRef<ImageResources> m_imageResources;
};

// Emits the base's members here, where the private class is complete. The header declares this
// same instantiation extern, so sources that include it rely on this one to link.
template class PropertyHandlerBase<IsovolumePropertyHandlerKeys, IsovolumePropertyHandlerPrivate>;

// The isovolume's names of the keys and accessors the iso handlers share.
struct IsovolumePropertyHandlerShape
{
    using Object = Isovolume;
    using Handler = IsovolumePropertyHandler;
    // The common steps say GEOMETRY_VISIBLE and get key 6, VOLUME_VISIBLE; GEOMETRY_COLOR likewise
    // gives key 7, VOLUME_COLOR.
    static constexpr Handler::PropertyKey GEOMETRY_VISIBLE = Handler::VOLUME_VISIBLE;
    static constexpr Handler::PropertyKey GEOMETRY_COLOR = Handler::VOLUME_COLOR;
    // Pointers to members, so a changed signature in Isovolume stops the build here.
    static constexpr void (Isovolume::*setGeometryVisible)(bool) = &Isovolume::setVolumeGeometryVisible;
    static constexpr bool (Isovolume::*geometryVisible)() const = &Isovolume::volumeGeometryVisible;
    static constexpr void (Isovolume::*setGeometryColor)(const Color3f&) = &Isovolume::setVolumeColor;
    static constexpr Color3f (Isovolume::*geometryColor)() const = &Isovolume::volumeColor;
};

using IsovolumePropertyHandlerSteps = IsoPropertyHandlerSteps<IsovolumePropertyHandlerShape>;

IsovolumePropertyHandler::IsovolumePropertyHandler(PropertySet* propSet, ImageResources* imageResources)
    : PropertyHandlerBase(new IsovolumePropertyHandlerPrivate(propSet, imageResources))
{
}

void IsovolumePropertyHandler::applyToIsovolume(Isovolume* isovolume) const
{
    ZRF_ASSERT_RETURN(isovolume);
    const IsovolumePropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());
    // The callback captures the reader by reference, so the common steps, the iso values and the
    // texture keys below all go through one reader on one set.
    IsovolumePropertyHandlerSteps::apply(reader, keys, isovolume, [&] {
        IsovolumePropertyHandlerSteps::applyIsoValue(reader, keys[MIN_ISO_VALUE], isovolume,
                                                     &Isovolume::minimumIsoValue, &Isovolume::setMinimumIsoValue);
        IsovolumePropertyHandlerSteps::applyIsoValue(reader, keys[MAX_ISO_VALUE], isovolume,
                                                     &Isovolume::maximumIsoValue, &Isovolume::setMaximumIsoValue);
    });

    const ImageResources* images = m_pimpl->m_imageResources.get();
    // Without image resources the name is not even looked at, and a null image keeps the texture
    // the isovolume already has.
    if (Image* image = images ? reader.readImageName(keys[TEXTURE_IMAGE_NAME], images) : nullptr)
        isovolume->setTextureImage(image);
    bool flag = false;
    // Read independently of the image: a set holding only this key still changes the flag.
    if (reader.readBool(keys[TEXTURE_ENVIRONMENT_MAPPING], &flag)) isovolume->setTextureEnvironmentMapping(flag);
}

void IsovolumePropertyHandler::buildProperties(const Isovolume& isovolume)
{
    IsovolumePropertyHandlerSteps::build(*this, isovolume, [&] {
        setPropertyValue(MIN_ISO_VALUE, Variant(isovolume.minimumIsoValue()));
        setPropertyValue(MAX_ISO_VALUE, Variant(isovolume.maximumIsoValue()));
    });

    // The resources keep the very image; its const accessor is only read here.
    Image* image = const_cast<Image*>(isovolume.textureImage());
    // Leaves before both texture keys, so the environment mapping is written only together with an
    // image name.
    if (!image || m_pimpl->m_imageResources.isNull()) return;
    // The name follows from the address, so building two isovolumes that use one image yields the
    // same name for both.
    const Str name = Str::numberFromAddress(image);
    m_pimpl->m_imageResources->addImageResource(name, image);
    setPropertyValue(TEXTURE_IMAGE_NAME, Variant(name));
    setPropertyValue(TEXTURE_ENVIRONMENT_MAPPING, Variant(isovolume.textureEnvironmentMapping()));
}

} // namespace ug
} // namespace orv
