#include "LibUnstructGrid/Fem/XQBeamCrossSectionIORH.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionIORH::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(6, -1, false);
    values.Add(m_height);
    values.Add(m_widthTop);
    values.Add(m_thicknessTop);
    values.Add(m_thicknessWeb);
    values.Add(m_widthBottom);
    values.Add(m_thicknessBottom);
    return values;
}

char const* const* XQBeamCrossSectionIORH::GetShapeParameterNames() const
{
    // The order is height, both top flange values, the web, then both bottom flange values.
    // GetParameters and SetShapeParameters follow it too; a change in one place needs the same
    // change in the others.
    static char const* const names[] = {"Height", "WidthTop", "ThicknessTop", "ThicknessWeb", "WidthBottom", "ThicknessBottom"};
    return names;
}

void XQBeamCrossSectionIORH::SetShapeParameters(float const* p)
{
    m_height = p[0];
    m_widthTop = p[1];
    m_thicknessTop = p[2];
    m_thicknessWeb = p[3];
    m_widthBottom = p[4];
    m_thicknessBottom = p[5];
}

void XQBeamCrossSectionIORH::ScaleShape(float factor)
{
    m_height *= factor;
    m_widthTop *= factor;
    m_thicknessTop *= factor;
    m_thicknessWeb *= factor;
    m_widthBottom *= factor;
    m_thicknessBottom *= factor;
}
