/*
 * Exchanges the one diameter of a solid round section with the parameter list, scales it and
 * derives the radius.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionCylinder::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(1, -1, false);
    values.Add(m_outerDiameter);
    return values;
}

float XQBeamCrossSectionCylinder::GetRadius() const
{
    // The radius is computed on each call, so it follows SetOuterDiameter and scaling without
    // further updates.
    return m_outerDiameter / 2.0f;
}

char const* const* XQBeamCrossSectionCylinder::GetShapeParameterNames() const
{
    static char const* const names[] = {"OuterDiameter"};
    return names;
}

void XQBeamCrossSectionCylinder::SetShapeParameters(float const* p)
{
    m_outerDiameter = p[0];
}

void XQBeamCrossSectionCylinder::ScaleShape(float factor)
{
    m_outerDiameter *= factor;
}
