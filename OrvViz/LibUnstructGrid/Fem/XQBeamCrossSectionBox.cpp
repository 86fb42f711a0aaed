/*
 * Carries the five lengths of a rectangular tube to and from the flat parameter list and scales
 * them. Thicknesses run top, webs, bottom; one web value serves both side walls.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBox.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionBox::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(5, -1, false);
    values.Add(m_height);
    values.Add(m_width);
    values.Add(m_thicknessTop);
    values.Add(m_thicknessWebs);
    values.Add(m_thicknessBottom);
    return values;
}

char const* const* XQBeamCrossSectionBox::GetShapeParameterNames() const
{
    // This order must match the indices in SetShapeParameters, or a value would be reported under
    // another parameter's name.
    static char const* const names[] = {"Height", "Width", "ThicknessTop", "ThicknessWebs", "ThicknessBottom"};
    return names;
}

void XQBeamCrossSectionBox::SetShapeParameters(float const* p)
{
    m_height = p[0];
    m_width = p[1];
    m_thicknessTop = p[2];
    m_thicknessWebs = p[3];
    m_thicknessBottom = p[4];
}

void XQBeamCrossSectionBox::ScaleShape(float factor)
{
    m_height *= factor;
    m_width *= factor;
    m_thicknessTop *= factor;
    m_thicknessWebs *= factor;
    m_thicknessBottom *= factor;
}
