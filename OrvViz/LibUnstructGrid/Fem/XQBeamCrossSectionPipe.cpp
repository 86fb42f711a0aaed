/*
 * Exchanges the outer diameter and wall thickness of a tube with the parameter list and scales
 * both together, which keeps their ratio.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionPipe.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionPipe::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(2, -1, false);
    values.Add(m_outerDiameter);
    values.Add(m_thickness);
    return values;
}

float XQBeamCrossSectionPipe::GetRadius() const
{
    // This is the outer radius; the wall has no part in it, so diameter 10 gives 5 at any
    // thickness.
    return m_outerDiameter / 2.0f;
}

char const* const* XQBeamCrossSectionPipe::GetShapeParameterNames() const
{
    static char const* const names[] = {"OuterDiameter", "Thickness"};
    return names;
}

void XQBeamCrossSectionPipe::SetShapeParameters(float const* p)
{
    m_outerDiameter = p[0];
    m_thickness = p[1];
}

void XQBeamCrossSectionPipe::ScaleShape(float factor)
{
    m_outerDiameter *= factor;
    m_thickness *= factor;
}
