/*
 * Lists, names, reads and scales the three lengths of a trapezoid bar, in the order height, top
 * width, bottom width.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBar.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"

XQFloatArray XQBeamCrossSectionBar::GetParameters() const
{
    XQFloatArray values;
    values.Alloc(3, -1, false);
    values.Add(m_height);
    values.Add(m_widthTop);
    values.Add(m_widthBottom);
    return values;
}

char const* const* XQBeamCrossSectionBar::GetShapeParameterNames() const
{
    // Must keep the order of GetParameters and SetShapeParameters. Being static, the array
    // outlives the call that returns it.
    static char const* const names[] = {"Height", "WidthTop", "WidthBottom"};
    return names;
}

void XQBeamCrossSectionBar::SetShapeParameters(float const* p)
{
    m_height = p[0];
    m_widthTop = p[1];
    m_widthBottom = p[2];
}

void XQBeamCrossSectionBar::ScaleShape(float factor)
{
    m_height *= factor;
    m_widthTop *= factor;
    m_widthBottom *= factor;
}
