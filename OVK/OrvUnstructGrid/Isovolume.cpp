/*
 * Passes the calls on an isovolume to its private part, whose shared attributes hold the display
 * settings and whose shared parameters hold the value range, result ids and visible-parts flag.
 * The texture is the one setting kept twice: as the public image the caller sees and as a
 * converted picture in the attributes, which is what gets displayed. The setter changes both
 * together, and the getter creates the public image on demand when only the picture exists.
 * Sampling and data queries need the isovolume to be in a model.
 */
#include "OrvUnstructGrid/Isovolume.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/IsovolumeData.h"
#include "OrvUnstructGrid/Isovolume_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include "LibUnstructGrid/Base/XQRGBImage.h"

namespace orv {
namespace ug {

namespace {

const char* const ISOVOLUME_NOT_IN_MODEL = "Cannot get data from an isovolume that is not in use by a UnstructGridModel";

} // namespace

Isovolume::Isovolume() : m_pimpl(new IsovolumePrivate) {}

// Defined here, where IsovolumePrivate is a complete type; the header only declares its name.
Isovolume::~Isovolume() = default;

bool Isovolume::visible() const { return m_pimpl->m_xqAttributes->visible; }
void Isovolume::setVisible(bool visible) { m_pimpl->m_xqAttributes->visible = visible; }

bool Isovolume::volumeGeometryVisible() const { return m_pimpl->m_xqAttributes->volumeGeometryVisible; }
void Isovolume::setVolumeGeometryVisible(bool visible) { m_pimpl->m_xqAttributes->volumeGeometryVisible = visible; }

bool Isovolume::highlight() const { return m_pimpl->m_xqAttributes->highlight; }
void Isovolume::setHighlight(bool highlight) { m_pimpl->m_xqAttributes->highlight = highlight; }

Color3f Isovolume::volumeColor() const { return Convert::toColor3f(m_pimpl->m_xqAttributes->color); }

void Isovolume::setVolumeColor(const Color3f& color) { m_pimpl->setColor(color); }

Isovolume::DrawStyle Isovolume::drawStyle() const { return m_pimpl->drawStyle<DrawStyle>(); }

void Isovolume::setDrawStyle(DrawStyle drawStyle) { m_pimpl->setDrawStyle(drawStyle); }

float Isovolume::opacity() const { return m_pimpl->m_xqAttributes->opacity; }
void Isovolume::setOpacity(float opacity) { m_pimpl->m_xqAttributes->opacity = opacity; }

float Isovolume::specularIntensity() const { return m_pimpl->m_xqAttributes->specularIntensity; }

void Isovolume::setSpecularIntensity(float intensity) { m_pimpl->setSpecularIntensity(intensity); }

double Isovolume::minimumIsoValue() const { return m_pimpl->m_xqParameters->GetMinIsoScalarValue(); }

void Isovolume::setMinimumIsoValue(double value)
{
    m_pimpl->setIsoValue(&XQIsoVolumeParameters::SetMinIsoScalarValue, value,
                         "Cannot set the minimum iso value of a precomputed isovolume.");
}

double Isovolume::maximumIsoValue() const { return m_pimpl->m_xqParameters->GetMaxIsoScalarValue(); }

void Isovolume::setMaximumIsoValue(double value)
{
    m_pimpl->setIsoValue(&XQIsoVolumeParameters::SetMaxIsoScalarValue, value,
                         "Cannot set the maximum iso value of a precomputed isovolume.");
}

int Isovolume::isoScalarResultId() const { return m_pimpl->m_xqParameters->GetIsoScalarID().GetResultID(); }

void Isovolume::setIsoScalarResultId(int resultId)
{
    m_pimpl->setResultId(&XQIsoVolumeParameters::SetIsoScalarID, resultId,
                         "Cannot set the iso scalar result of a precomputed isovolume.");
}

int Isovolume::mapScalarResultId() const { return m_pimpl->m_xqParameters->GetMapScalarID().GetResultID(); }

void Isovolume::setMapScalarResultId(int resultId)
{
    m_pimpl->setResultId(&XQIsoVolumeParameters::SetMapScalarID, resultId,
                         "Cannot set the map scalar of a precomputed isovolume.");
}

int Isovolume::mapVectorResultId() const { return m_pimpl->m_xqParameters->GetMapVectorID().GetResultID(); }

// As with the other result ids, a negative value must be let through on a precomputed isovolume,
// because the property handler steps rely on it to drop a result.
void Isovolume::setMapVectorResultId(int resultId)
{
    m_pimpl->setResultId(&XQIsoVolumeParameters::SetMapVectorID, resultId,
                         "Cannot set the map vector of a precomputed isovolume.");
}

bool Isovolume::computeFromVisibleParts() const { return m_pimpl->m_xqParameters->GetVisiblePartsOnly(); }
void Isovolume::setComputeFromVisibleParts(bool visibleOnly) { m_pimpl->m_xqParameters->SetVisiblePartsOnly(visibleOnly); }

bool Isovolume::isPrecomputed() const { return m_pimpl->isPrecomputed(); }

Image* Isovolume::textureImage()
{
    // The const pointer selects the const overload, which holds all the logic; calling
    // textureImage() on this directly would call this same method again without end.
    const Isovolume* self = this;
    return const_cast<Image*>(self->textureImage());
}

const Image* Isovolume::textureImage() const
{
    // The kept image comes first, so a caller gets back the very object it passed to
    // setTextureImage, and repeated calls return the same pointer.
    if (m_pimpl->m_textureImage.notNull()) return m_pimpl->m_textureImage.get();
    const XQRGBImage* xqImage = m_pimpl->m_xqAttributes->GetTextureImage();
    if (!xqImage) return nullptr;
    // A texture the reader gave a precomputed isovolume: its public copy is made once and kept.
    PtrRef<Image> image = new Image;
    // A picture that cannot be converted is no image (its allocation logs why), never an empty one.
    if (!Convert::toImage(*xqImage, image.get())) return nullptr;
    // Stored only after the conversion succeeded, so a failed one leaves nothing behind and is
    // tried again at the next call. This reference also keeps the image alive once the local one
    // is gone, which the raw pointer returned below depends on.
    m_pimpl->m_textureImage = image;
    return image.get();
}

void Isovolume::setTextureImage(Image* image)
{
    // Both copies have to go: if the attributes kept their picture, the next textureImage() would
    // build a new public image from it and the texture would seem to return.
    if (!image)
    {
        m_pimpl->m_textureImage = nullptr;
        m_pimpl->m_xqAttributes->SetTextureImage(nullptr);
        return;
    }
    // The attributes receive a separate picture converted at this moment, so later changes to the
    // caller's image do not show until it is set again. The local reference holds the picture
    // until it has been handed over.
    zrf::ref<XQRGBImage> xqImage = new XQRGBImage;
    Convert::toXQRGBImage(*image, xqImage.p());
    m_pimpl->m_textureImage = image;
    m_pimpl->m_xqAttributes->SetTextureImage(xqImage.p());
}

bool Isovolume::textureEnvironmentMapping() const { return m_pimpl->m_xqAttributes->GetEnvironmentMapping(); }
void Isovolume::setTextureEnvironmentMapping(bool environmentMapping)
{
    // Kept apart from the image: setTextureImage does not call this, so the flag can be set before
    // or after the texture.
    m_pimpl->m_xqAttributes->SetEnvironmentMapping(environmentMapping);
}

double Isovolume::sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    return m_pimpl->sampleScalar(stateId, point, triangleIndex, ISOVOLUME_NOT_IN_MODEL);
}

Vec3d Isovolume::sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    return m_pimpl->sampleVector(stateId, point, triangleIndex, ISOVOLUME_NOT_IN_MODEL);
}

void Isovolume::data(int stateId, IsovolumeData* data) const
{
    // Null is handed on as a null private part, leaving the refusal to the helper instead of
    // dereferencing it here.
    m_pimpl->appendData(stateId, data ? data->internal_private() : nullptr, ISOVOLUME_NOT_IN_MODEL);
}

IsovolumePrivate* Isovolume::internal_private() { return m_pimpl.get(); }
const IsovolumePrivate* Isovolume::internal_private() const { return m_pimpl.get(); }

} // namespace ug
} // namespace orv
