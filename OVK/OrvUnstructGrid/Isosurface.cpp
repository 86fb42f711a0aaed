/*
 * Passes the calls on an isosurface to its private part, which holds two shared objects:
 * attributes for what only affects display, and parameters for what the surface is computed from.
 * Plain values are written straight to one of them, while values that can be refused or need
 * conversion go through a helper of the private part. Each call reaches both objects through
 * m_pimpl and keeps no copy, because the model can replace them. Sampling and data queries work on
 * what the model has computed, so they need the isosurface to be in one.
 */
#include "OrvUnstructGrid/Isosurface.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/IsosurfaceData.h"
#include "OrvUnstructGrid/Isosurface_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Vec3d.h"

namespace orv {
namespace ug {

namespace {

const char* const ISOSURFACE_NOT_IN_MODEL = "Cannot get data from an isosurface that is not in use by a UnstructGridModel";

} // namespace

Isosurface::Isosurface() : m_pimpl(new IsosurfacePrivate) {}

// Defined here, where IsosurfacePrivate is a complete type; the header only declares its name.
Isosurface::~Isosurface() = default;

bool Isosurface::visible() const { return m_pimpl->m_xqAttributes->visible; }
void Isosurface::setVisible(bool visible) { m_pimpl->m_xqAttributes->visible = visible; }

bool Isosurface::surfaceGeometryVisible() const { return m_pimpl->m_xqAttributes->surfaceGeometryVisible; }
void Isosurface::setSurfaceGeometryVisible(bool visible) { m_pimpl->m_xqAttributes->surfaceGeometryVisible = visible; }

bool Isosurface::highlight() const { return m_pimpl->m_xqAttributes->highlight; }
void Isosurface::setHighlight(bool highlight) { m_pimpl->m_xqAttributes->highlight = highlight; }

Color3f Isosurface::surfaceColor() const { return Convert::toColor3f(m_pimpl->m_xqAttributes->color); }

void Isosurface::setSurfaceColor(const Color3f& color) { m_pimpl->setColor(color); }

Isosurface::DrawStyle Isosurface::drawStyle() const { return m_pimpl->drawStyle<DrawStyle>(); }

void Isosurface::setDrawStyle(DrawStyle drawStyle) { m_pimpl->setDrawStyle(drawStyle); }

float Isosurface::opacity() const { return m_pimpl->m_xqAttributes->opacity; }
// Stored as given, so 1.5 stays 1.5; specular intensity goes through a checking helper instead.
void Isosurface::setOpacity(float opacity) { m_pimpl->m_xqAttributes->opacity = opacity; }

float Isosurface::specularIntensity() const { return m_pimpl->m_xqAttributes->specularIntensity; }

void Isosurface::setSpecularIntensity(float intensity) { m_pimpl->setSpecularIntensity(intensity); }

double Isosurface::isoValue() const { return m_pimpl->m_xqParameters->GetIsoScalarValue(); }

void Isosurface::setIsoValue(double isoValue)
{
    // The parameter setter goes in as a member pointer together with the refusal text, so the
    // helper can decide on a precomputed isosurface before anything is written.
    m_pimpl->setIsoValue(&XQIsoSurfaceParameters::SetIsoScalarValue, isoValue,
                         "Cannot set the iso value of a precomputed isosurface.");
}

int Isosurface::isoScalarResultId() const { return m_pimpl->m_xqParameters->GetIsoScalarID().GetResultID(); }

// A negative id must get through even when precomputed: IsoPropertyHandlerSteps::applyResultId
// sends -1 here without testing for that case.
void Isosurface::setIsoScalarResultId(int resultId)
{
    m_pimpl->setResultId(&XQIsoSurfaceParameters::SetIsoScalarID, resultId,
                         "Cannot set the iso scalar result of a precomputed isosurface.");
}

int Isosurface::mapScalarResultId() const { return m_pimpl->m_xqParameters->GetMapScalarID().GetResultID(); }

void Isosurface::setMapScalarResultId(int resultId)
{
    m_pimpl->setResultId(&XQIsoSurfaceParameters::SetMapScalarID, resultId,
                         "Cannot set the map scalar of a precomputed isosurface.");
}

int Isosurface::mapVectorResultId() const { return m_pimpl->m_xqParameters->GetMapVectorID().GetResultID(); }

void Isosurface::setMapVectorResultId(int resultId)
{
    m_pimpl->setResultId(&XQIsoSurfaceParameters::SetMapVectorID, resultId,
                         "Cannot set the map vector of a precomputed isosurface.");
}

int Isosurface::mapContourLinesResultId() const { return m_pimpl->m_xqParameters->GetContourLinesID().GetResultID(); }

// IsosurfacePropertyHandler has no key for this id, so it is neither applied from nor written to a
// property set.
void Isosurface::setMapContourLinesResultId(int resultId)
{
    m_pimpl->setResultId(&XQIsoSurfaceParameters::SetContourLinesID, resultId,
                         "Cannot set the map contour lines of a precomputed isosurface.");
}

bool Isosurface::computeFromVisibleParts() const { return m_pimpl->m_xqParameters->GetVisiblePartsOnly(); }
void Isosurface::setComputeFromVisibleParts(bool visibleOnly) { m_pimpl->m_xqParameters->SetVisiblePartsOnly(visibleOnly); }

bool Isosurface::isPrecomputed() const { return m_pimpl->isPrecomputed(); }

double Isosurface::sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    // The index runs on across pieces: with pieces of 10 and 20 triangles, index 12 means the
    // third triangle of the second piece.
    return m_pimpl->sampleScalar(stateId, point, triangleIndex, ISOSURFACE_NOT_IN_MODEL);
}

Vec3d Isosurface::sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    return m_pimpl->sampleVector(stateId, point, triangleIndex, ISOSURFACE_NOT_IN_MODEL);
}

void Isosurface::data(int stateId, IsosurfaceData* data) const
{
    // A null data object is passed on as a null private part, so it is not dereferenced here and
    // the helper can refuse it.
    m_pimpl->appendData(stateId, data ? data->internal_private() : nullptr, ISOSURFACE_NOT_IN_MODEL);
}

IsosurfacePrivate* Isosurface::internal_private() { return m_pimpl.get(); }
const IsosurfacePrivate* Isosurface::internal_private() const { return m_pimpl.get(); }

} // namespace ug
} // namespace orv
