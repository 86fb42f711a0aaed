#include "OrvUnstructGrid/Isosurface.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/IsoData_p.h"
#include "OrvUnstructGrid/IsoPieces_p.h"
#include "OrvUnstructGrid/IsosurfaceData.h"
#include "OrvUnstructGrid/Isosurface_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"

#include <limits>

namespace orv {
namespace ug {

namespace {

const char* const ISOSURFACE_NOT_IN_MODEL = "Cannot get data from an isosurface that is not in use by a UnstructGridModel";
const char* const ISOSURFACE_INVALID_COLOR = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";
const char* const ISOSURFACE_INVALID_SPECULAR = "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.";

} // namespace

// ---- IsosurfacePrivate ----

IsosurfacePrivate::IsosurfacePrivate()
    : m_xqParameters(new XQIsoSurfaceParameters), m_xqAttributes(new XQIsoSurfaceAttributes)
{
}

IsosurfacePrivate::~IsosurfacePrivate()
{
    // Released in reverse order of taking.
    m_frameSet = nullptr;
    m_xqAttributes = nullptr;
    m_xqParameters = nullptr;
}

void IsosurfacePrivate::setValidResultSections()
{
    if (m_frameSet.isNull()) return;
    XQIsoSurfaceParameters* params = m_xqParameters.p();
    params->SetIsoScalarID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_SCALAR, params->GetIsoScalarID()));
    params->SetMapScalarID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_SCALAR, params->GetMapScalarID()));
    params->SetMapVectorID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_VECTOR, params->GetMapVectorID()));
}

// ---- Isosurface ----

Isosurface::Isosurface() : m_pimpl(new IsosurfacePrivate) {}

Isosurface::~Isosurface() = default;

bool Isosurface::visible() const { return m_pimpl->m_xqAttributes->visible; }
void Isosurface::setVisible(bool visible) { m_pimpl->m_xqAttributes->visible = visible; }

bool Isosurface::surfaceGeometryVisible() const { return m_pimpl->m_xqAttributes->surfaceGeometryVisible; }
void Isosurface::setSurfaceGeometryVisible(bool visible) { m_pimpl->m_xqAttributes->surfaceGeometryVisible = visible; }

bool Isosurface::highlight() const { return m_pimpl->m_xqAttributes->highlight; }
void Isosurface::setHighlight(bool highlight) { m_pimpl->m_xqAttributes->highlight = highlight; }

Color3f Isosurface::surfaceColor() const { return Convert::toColor3f(m_pimpl->m_xqAttributes->color); }

void Isosurface::setSurfaceColor(const Color3f& color)
{
    if (!color.isValid())
    {
        ZRF_ASSERT_MSG(color.isValid(), ISOSURFACE_INVALID_COLOR);
        return;
    }
    m_pimpl->m_xqAttributes->color = Convert::toXQByteColor(color);
}

Isosurface::DrawStyle Isosurface::drawStyle() const
{
    const int style = m_pimpl->m_xqAttributes->drawStyle;
    return style >= SURFACE_MESH && style <= OUTLINE ? static_cast<DrawStyle>(style) : SURFACE;
}

void Isosurface::setDrawStyle(DrawStyle drawStyle)
{
    if (static_cast<int>(drawStyle) > OUTLINE) return;
    m_pimpl->m_xqAttributes->drawStyle = static_cast<int>(drawStyle);
}

float Isosurface::opacity() const { return m_pimpl->m_xqAttributes->opacity; }
void Isosurface::setOpacity(float opacity) { m_pimpl->m_xqAttributes->opacity = opacity; }

float Isosurface::specularIntensity() const { return m_pimpl->m_xqAttributes->specularIntensity; }

void Isosurface::setSpecularIntensity(float intensity)
{
    if (!((intensity >= 0.0) && (intensity <= 1.0)))
    {
        ZRF_ASSERT_MSG((intensity >= 0.0) && (intensity <= 1.0), ISOSURFACE_INVALID_SPECULAR);
        return;
    }
    m_pimpl->m_xqAttributes->specularIntensity = intensity;
}

double Isosurface::isoValue() const { return m_pimpl->m_xqParameters->GetIsoScalarValue(); }

void Isosurface::setIsoValue(double isoValue)
{
    if (isPrecomputed())
    {
        ZRF_ASSERT_MSG(!isPrecomputed(), "Cannot set the iso value of a precomputed isosurface.");
        return;
    }
    m_pimpl->m_xqParameters->SetIsoScalarValue(isoValue);
}

int Isosurface::isoScalarResultId() const { return m_pimpl->m_xqParameters->GetIsoScalarID().GetResultID(); }

void Isosurface::setIsoScalarResultId(int resultId)
{
    if (isPrecomputed() && resultId >= 0)
    {
        ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the iso scalar result of a precomputed isosurface.");
        return;
    }
    m_pimpl->m_xqParameters->SetIsoScalarID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

int Isosurface::mapScalarResultId() const { return m_pimpl->m_xqParameters->GetMapScalarID().GetResultID(); }

void Isosurface::setMapScalarResultId(int resultId)
{
    if (isPrecomputed() && resultId >= 0)
    {
        ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the map scalar of a precomputed isosurface.");
        return;
    }
    m_pimpl->m_xqParameters->SetMapScalarID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

int Isosurface::mapVectorResultId() const { return m_pimpl->m_xqParameters->GetMapVectorID().GetResultID(); }

void Isosurface::setMapVectorResultId(int resultId)
{
    if (isPrecomputed() && resultId >= 0)
    {
        ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the map vector of a precomputed isosurface.");
        return;
    }
    m_pimpl->m_xqParameters->SetMapVectorID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

int Isosurface::mapContourLinesResultId() const { return m_pimpl->m_xqParameters->GetContourLinesID().GetResultID(); }

void Isosurface::setMapContourLinesResultId(int resultId)
{
    if (isPrecomputed() && resultId >= 0)
    {
        ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the map contour lines of a precomputed isosurface.");
        return;
    }
    m_pimpl->m_xqParameters->SetContourLinesID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

bool Isosurface::computeFromVisibleParts() const { return m_pimpl->m_xqParameters->GetVisiblePartsOnly(); }
void Isosurface::setComputeFromVisibleParts(bool visibleOnly) { m_pimpl->m_xqParameters->SetVisiblePartsOnly(visibleOnly); }

bool Isosurface::isPrecomputed() const { return m_pimpl->m_xqParameters->GetPrecomputed(); }

double Isosurface::sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    if (m_pimpl->m_frameSet.isNull())
    {
        ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), ISOSURFACE_NOT_IN_MODEL);
        return std::numeric_limits<double>::max();
    }
    const XQDisplayIsoSurface* display =
        IsoPieces::displayedSurface(m_pimpl->m_frameSet.p(), stateId, m_pimpl->m_xqParameters->GetID());
    return IsoPieces::sampleScalar(display, point, triangleIndex);
}

Vec3d Isosurface::sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    if (m_pimpl->m_frameSet.isNull())
    {
        ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), ISOSURFACE_NOT_IN_MODEL);
        return UNDEFINED_VECTOR;
    }
    const XQDisplayIsoSurface* display =
        IsoPieces::displayedSurface(m_pimpl->m_frameSet.p(), stateId, m_pimpl->m_xqParameters->GetID());
    return IsoPieces::sampleVector(display, point, triangleIndex);
}

void Isosurface::data(int stateId, IsosurfaceData* data) const
{
    if (m_pimpl->m_frameSet.isNull())
    {
        ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), ISOSURFACE_NOT_IN_MODEL);
        return;
    }
    ZRF_ASSERT_RETURN(data);
    const XQDisplayIsoSurface* display =
        IsoPieces::displayedSurface(m_pimpl->m_frameSet.p(), stateId, m_pimpl->m_xqParameters->GetID());
    IsoPieces::append(display, data->internal_private());
}

IsosurfacePrivate* Isosurface::internal_private() { return m_pimpl.get(); }
const IsosurfacePrivate* Isosurface::internal_private() const { return m_pimpl.get(); }

} // namespace ug
} // namespace orv
