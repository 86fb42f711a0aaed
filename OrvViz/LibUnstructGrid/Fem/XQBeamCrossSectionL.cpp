/*
 * Exchanges four lengths and an integer orientation of a section with the flat float list and
 * scales the lengths.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionL.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionL::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(5, -1, false);
    values.Add(m_height);
    values.Add(m_width);
    values.Add(m_thicknessWeb);
    values.Add(m_thicknessFlange);
    // The list holds floats only, so the orientation travels as one; whole numbers up to 16777216
    // survive this exactly.
    values.Add(static_cast<float>(m_orientation));
    return values;
}

char const* const* XQBeamCrossSectionL::GetShapeParameterNames() const
{
    static char const* const names[] = {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"};
    return names;
}

// An orientation of 1.9 becomes 1; NaN fails both comparisons and so becomes 0.
void XQBeamCrossSectionL::SetShapeParameters(float const* p)
{
    m_height = p[0];
    m_width = p[1];
    m_thicknessWeb = p[2];
    m_thicknessFlange = p[3];
    // Truncation toward zero; a value from a damaged file that no int can hold gives 0.
    m_orientation = p[4] > -2147483648.0f && p[4] < 2147483648.0f ? static_cast<int>(p[4]) : 0;
}

// The orientation is a choice, not a length, so it is not scaled.
void XQBeamCrossSectionL::ScaleShape(float factor)
{
    m_height *= factor;
    m_width *= factor;
    m_thicknessWeb *= factor;
    m_thicknessFlange *= factor;
}
