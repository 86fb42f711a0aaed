/*
 * Holds the look of an isosurface and the list operations particular to isosurfaces. Most of the
 * manager's behaviour comes from the shared list templates, instantiated here with the isosurface
 * traits. On top of these come access to the iso value by position and the gathering of the result
 * IDs that the surfaces refer to.
 */
#include "LibUnstructDisplay/XQOIsoSurface.h"

#include "LibUnstructDisplay/XQODerivedObjectListImpl.h"

XQIsoSurfaceAttributes::XQIsoSurfaceAttributes(const XQIsoSurfaceAttributes& other) : XQRefCountClass()
{
    *this = other;
}

XQIsoSurfaceAttributes& XQIsoSurfaceAttributes::operator=(const XQIsoSurfaceAttributes& other)
{
    // The fields are copied one by one, also for the copy constructor, so a new field must be
    // added here or copies will lose it.
    visible = other.visible;
    surfaceGeometryVisible = other.surfaceGeometryVisible;
    highlight = other.highlight;
    color = other.color;
    drawStyle = other.drawStyle;
    opacity = other.opacity;
    specularIntensity = other.specularIntensity;
    return *this;
}

XQIsoSurfaceAttributes::~XQIsoSurfaceAttributes() = default;

void XQIsoSurfaceAttributes::SetDrawStyleFromString(XQString text)
{
    drawStyle = XQDrawStyleFromString(text);
}

XQString XQIsoSurfaceAttributes::GetDrawStyleAsString() const
{
    return XQDrawStyleToString(drawStyle);
}

// ---------------------------------------------------------------------------------------------------------

template class XQDerivedObjectManager<XQIsoSurfaceListTraits>;
// The template members are defined in the Impl header, so they are instantiated here for users of
// the list header.
template class XQSharedDerivedObjectManager<XQIsoSurfaceListTraits>;
template class XQIsoDerivedObjectManager<XQIsoSurfaceListTraits>;

XQIsoSurfaceManager::XQIsoSurfaceManager() = default;

XQIsoSurfaceManager::~XQIsoSurfaceManager() = default;

void XQIsoSurfaceManager::SetIsoScalarValue(int index, double value)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetIsoScalarValue(value);
    }
}

double XQIsoSurfaceManager::GetIsoScalarValue(int index) const
{
    // A valid surface may also have the value 0.0, so the result alone does not reveal a bad
    // index.
    return CheckParameterIndex(index) ? m_apParameters[index]->GetIsoScalarValue() : 0.0;
}

int XQIsoSurfaceManager::GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const
{
    return CollectResultIDs(ids, "paScalarIDs",
                            [includeIsoScalars](const XQIsoSurfaceParameters& parameters, XQResultIDArray* out) {
                                if (includeIsoScalars) {
                                    AddResultID(out, parameters.GetIsoScalarID());
                                }
                                AddResultID(out, parameters.GetMapScalarID());
                                AddResultID(out, parameters.GetContourLinesID());
                            });
}
