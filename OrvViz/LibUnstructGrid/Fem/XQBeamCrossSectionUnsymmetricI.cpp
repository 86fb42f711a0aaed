/*
 * Moves the eight shape values of this section to and from a flat list; GetParameters, the name
 * table and SetShapeParameters share one order and must be changed together.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionUnsymmetricI.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionUnsymmetricI::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(8, -1, false);
    values.Add(m_height);
    values.Add(m_thicknessWeb);
    values.Add(m_widthTop);
    values.Add(m_widthTopPos);
    values.Add(m_thicknessTop);
    values.Add(m_widthBottom);
    values.Add(m_widthBottomPos);
    values.Add(m_thicknessBottom);
    return values;
}

char const* const* XQBeamCrossSectionUnsymmetricI::GetShapeParameterNames() const
{
    // Static, so the returned pointer stays valid after the call.
    static char const* const names[] = {"Height", "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom", "WidthBottomPos", "ThicknessBottom"};
    return names;
}

// p must point to at least eight floats.
void XQBeamCrossSectionUnsymmetricI::SetShapeParameters(float const* p)
{
    m_height = p[0];
    m_thicknessWeb = p[1];
    m_widthTop = p[2];
    m_widthTopPos = p[3];
    m_thicknessTop = p[4];
    m_widthBottom = p[5];
    m_widthBottomPos = p[6];
    m_thicknessBottom = p[7];
}

// All eight values are lengths, positions included, so one factor keeps the proportions of the
// section.
void XQBeamCrossSectionUnsymmetricI::ScaleShape(float factor)
{
    m_height *= factor;
    m_thicknessWeb *= factor;
    m_widthTop *= factor;
    m_widthTopPos *= factor;
    m_thicknessTop *= factor;
    m_widthBottom *= factor;
    m_widthBottomPos *= factor;
    m_thicknessBottom *= factor;
}
