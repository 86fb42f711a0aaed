/*
 * Exchanges the two end diameters of a tapering circular section with the parameter list, scales
 * them and derives a single radius from them.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCone.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionCone::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(2, -1, false);
    values.Add(m_outerDiameter1);
    values.Add(m_outerDiameter2);
    return values;
}

float XQBeamCrossSectionCone::GetRadius() const
{
    // The wider end decides: diameters 4 and 6 give 3, whichever end comes first.
    return (m_outerDiameter1 > m_outerDiameter2 ? m_outerDiameter1 : m_outerDiameter2) / 2.0f;
}

char const* const* XQBeamCrossSectionCone::GetShapeParameterNames() const
{
    static char const* const names[] = {"OuterDiameter1", "OuterDiameter2"};
    return names;
}

void XQBeamCrossSectionCone::SetShapeParameters(float const* p)
{
    m_outerDiameter1 = p[0];
    m_outerDiameter2 = p[1];
}

void XQBeamCrossSectionCone::ScaleShape(float factor)
{
    // The slice count is no length and stays as it is.
    m_outerDiameter1 *= factor;
    m_outerDiameter2 *= factor;
}
