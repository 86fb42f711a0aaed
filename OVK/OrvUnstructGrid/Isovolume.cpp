#include "OrvUnstructGrid/Isovolume.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/IsoData_p.h"
#include "OrvUnstructGrid/IsoPieces_p.h"
#include "OrvUnstructGrid/IsovolumeData.h"
#include "OrvUnstructGrid/Isovolume_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include <limits>

namespace orv {
namespace ug {

namespace {

const char* const ISOVOLUME_NOT_IN_MODEL = "Cannot get data from an isovolume that is not in use by a UnstructGridModel";
const char* const ISOVOLUME_INVALID_COLOR = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";
const char* const ISOVOLUME_INVALID_SPECULAR = "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.";

} // namespace

// ---- IsovolumePrivate ----

IsovolumePrivate::IsovolumePrivate()
    : m_xqParameters(new XQIsoVolumeParameters), m_xqAttributes(new XQIsoVolumeAttributes)
{
}

IsovolumePrivate::~IsovolumePrivate()
{
    // Released in reverse order of taking.
    m_textureImage = nullptr;
    m_frameSet = nullptr;
    m_xqAttributes = nullptr;
    m_xqParameters = nullptr;
}

void IsovolumePrivate::setValidResultSections()
{
    if (m_frameSet.isNull()) return;
    XQIsoVolumeParameters* params = m_xqParameters.p();
    params->SetIsoScalarID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_SCALAR, params->GetIsoScalarID()));
    params->SetMapScalarID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_SCALAR, params->GetMapScalarID()));
    params->SetMapVectorID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_VECTOR, params->GetMapVectorID()));
}

// ---- Isovolume ----

Isovolume::Isovolume() : m_pimpl(new IsovolumePrivate) {}

Isovolume::~Isovolume() = default;

bool Isovolume::visible() const { return m_pimpl->m_xqAttributes->visible; }
void Isovolume::setVisible(bool visible) { m_pimpl->m_xqAttributes->visible = visible; }

bool Isovolume::volumeGeometryVisible() const { return m_pimpl->m_xqAttributes->volumeGeometryVisible; }
void Isovolume::setVolumeGeometryVisible(bool visible) { m_pimpl->m_xqAttributes->volumeGeometryVisible = visible; }

bool Isovolume::highlight() const { return m_pimpl->m_xqAttributes->highlight; }
void Isovolume::setHighlight(bool highlight) { m_pimpl->m_xqAttributes->highlight = highlight; }

Color3f Isovolume::volumeColor() const { return Convert::toColor3f(m_pimpl->m_xqAttributes->color); }

void Isovolume::setVolumeColor(const Color3f& color)
{
    if (!color.isValid())
    {
        ZRF_ASSERT_MSG(color.isValid(), ISOVOLUME_INVALID_COLOR);
        return;
    }
    m_pimpl->m_xqAttributes->color = Convert::toXQByteColor(color);
}

Isovolume::DrawStyle Isovolume::drawStyle() const
{
    const int style = m_pimpl->m_xqAttributes->drawStyle;
    return style >= SURFACE_MESH && style <= OUTLINE ? static_cast<DrawStyle>(style) : SURFACE;
}

void Isovolume::setDrawStyle(DrawStyle drawStyle)
{
    if (static_cast<int>(drawStyle) > OUTLINE) return;
    m_pimpl->m_xqAttributes->drawStyle = static_cast<int>(drawStyle);
}

float Isovolume::opacity() const { return m_pimpl->m_xqAttributes->opacity; }
void Isovolume::setOpacity(float opacity) { m_pimpl->m_xqAttributes->opacity = opacity; }

float Isovolume::specularIntensity() const { return m_pimpl->m_xqAttributes->specularIntensity; }

void Isovolume::setSpecularIntensity(float intensity)
{
    if (!((intensity >= 0.0) && (intensity <= 1.0)))
    {
        ZRF_ASSERT_MSG((intensity >= 0.0) && (intensity <= 1.0), ISOVOLUME_INVALID_SPECULAR);
        return;
    }
    m_pimpl->m_xqAttributes->specularIntensity = intensity;
}

double Isovolume::minimumIsoValue() const { return m_pimpl->m_xqParameters->GetMinIsoScalarValue(); }

void Isovolume::setMinimumIsoValue(double value)
{
    if (isPrecomputed())
    {
        ZRF_ASSERT_MSG(!isPrecomputed(), "Cannot set the minimum iso value of a precomputed isovolume.");
        return;
    }
    m_pimpl->m_xqParameters->SetMinIsoScalarValue(value);
}

double Isovolume::maximumIsoValue() const { return m_pimpl->m_xqParameters->GetMaxIsoScalarValue(); }

void Isovolume::setMaximumIsoValue(double value)
{
    if (isPrecomputed())
    {
        ZRF_ASSERT_MSG(!isPrecomputed(), "Cannot set the maximum iso value of a precomputed isovolume.");
        return;
    }
    m_pimpl->m_xqParameters->SetMaxIsoScalarValue(value);
}

int Isovolume::isoScalarResultId() const { return m_pimpl->m_xqParameters->GetIsoScalarID().GetResultID(); }

void Isovolume::setIsoScalarResultId(int resultId)
{
    if (isPrecomputed() && resultId >= 0)
    {
        ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the iso scalar result of a precomputed isovolume.");
        return;
    }
    m_pimpl->m_xqParameters->SetIsoScalarID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

int Isovolume::mapScalarResultId() const { return m_pimpl->m_xqParameters->GetMapScalarID().GetResultID(); }

void Isovolume::setMapScalarResultId(int resultId)
{
    if (isPrecomputed() && resultId >= 0)
    {
        ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the map scalar of a precomputed isovolume.");
        return;
    }
    m_pimpl->m_xqParameters->SetMapScalarID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

int Isovolume::mapVectorResultId() const { return m_pimpl->m_xqParameters->GetMapVectorID().GetResultID(); }

void Isovolume::setMapVectorResultId(int resultId)
{
    if (isPrecomputed() && resultId >= 0)
    {
        ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the map vector of a precomputed isovolume.");
        return;
    }
    m_pimpl->m_xqParameters->SetMapVectorID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

bool Isovolume::computeFromVisibleParts() const { return m_pimpl->m_xqParameters->GetVisiblePartsOnly(); }
void Isovolume::setComputeFromVisibleParts(bool visibleOnly) { m_pimpl->m_xqParameters->SetVisiblePartsOnly(visibleOnly); }

bool Isovolume::isPrecomputed() const { return m_pimpl->m_xqParameters->GetPrecomputed(); }

Image* Isovolume::textureImage()
{
    const Isovolume* self = this;
    return const_cast<Image*>(self->textureImage());
}

const Image* Isovolume::textureImage() const
{
    if (m_pimpl->m_textureImage.notNull()) return m_pimpl->m_textureImage.get();
    const XQRGBImage* xqImage = m_pimpl->m_xqAttributes->GetTextureImage();
    if (!xqImage) return nullptr;
    // A texture the reader gave a precomputed isovolume: its public copy is made once and kept.
    PtrRef<Image> image = new Image;
    Convert::toImage(*xqImage, image.get());
    m_pimpl->m_textureImage = image;
    return image.get();
}

void Isovolume::setTextureImage(Image* image)
{
    if (!image)
    {
        m_pimpl->m_textureImage = nullptr;
        m_pimpl->m_xqAttributes->SetTextureImage(nullptr);
        return;
    }
    zrf::ref<XQRGBImage> xqImage = new XQRGBImage;
    Convert::toXQRGBImage(*image, xqImage.p());
    m_pimpl->m_textureImage = image;
    m_pimpl->m_xqAttributes->SetTextureImage(xqImage.p());
}

bool Isovolume::textureEnvironmentMapping() const { return m_pimpl->m_xqAttributes->GetEnvironmentMapping(); }
void Isovolume::setTextureEnvironmentMapping(bool environmentMapping)
{
    m_pimpl->m_xqAttributes->SetEnvironmentMapping(environmentMapping);
}

double Isovolume::sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    if (m_pimpl->m_frameSet.isNull())
    {
        ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), ISOVOLUME_NOT_IN_MODEL);
        return std::numeric_limits<double>::max();
    }
    const XQDisplayIsoVolume* display =
        IsoPieces::displayedVolume(m_pimpl->m_frameSet.p(), stateId, m_pimpl->m_xqParameters->GetID());
    return IsoPieces::sampleScalar(display, point, triangleIndex);
}

Vec3d Isovolume::sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    if (m_pimpl->m_frameSet.isNull())
    {
        ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), ISOVOLUME_NOT_IN_MODEL);
        return UNDEFINED_VECTOR;
    }
    const XQDisplayIsoVolume* display =
        IsoPieces::displayedVolume(m_pimpl->m_frameSet.p(), stateId, m_pimpl->m_xqParameters->GetID());
    return IsoPieces::sampleVector(display, point, triangleIndex);
}

void Isovolume::data(int stateId, IsovolumeData* data) const
{
    if (m_pimpl->m_frameSet.isNull())
    {
        ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), ISOVOLUME_NOT_IN_MODEL);
        return;
    }
    ZRF_ASSERT_RETURN(data);
    const XQDisplayIsoVolume* display =
        IsoPieces::displayedVolume(m_pimpl->m_frameSet.p(), stateId, m_pimpl->m_xqParameters->GetID());
    IsoPieces::append(display, data->internal_private());
}

IsovolumePrivate* Isovolume::internal_private() { return m_pimpl.get(); }
const IsovolumePrivate* Isovolume::internal_private() const { return m_pimpl.get(); }

} // namespace ug
} // namespace orv
