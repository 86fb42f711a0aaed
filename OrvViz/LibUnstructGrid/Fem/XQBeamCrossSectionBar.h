#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// Trapezoid bar: WidthBottom wide at z = -Height/2, WidthTop wide at z = Height/2.
class XQBeamCrossSectionBar : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters.
    XQBeamCrossSectionBar() : XQBeamCrossSection(XQ_CROSSSECTION_BAR) {}

    // The parameters without the offsets: Height, WidthTop, WidthBottom.
    XQFloatArray GetParameters() const override;

    // Height.
    float GetHeight() const { return m_height; }
    // Sets Height.
    void SetHeight(float value) { m_height = value; }
    // WidthTop.
    float GetWidthTop() const { return m_widthTop; }
    // Sets WidthTop.
    void SetWidthTop(float value) { m_widthTop = value; }
    // WidthBottom.
    float GetWidthBottom() const { return m_widthBottom; }
    // Sets WidthBottom.
    void SetWidthBottom(float value) { m_widthBottom = value; }

protected:
    int GetNumShapeParameters() const override { return 3; }
    char const* const* GetShapeParameterNames() const override;
    void SetShapeParameters(float const* p) override;
    void ScaleShape(float factor) override;

private:
    float m_height = 0.0f;
    float m_widthTop = 0.0f;
    float m_widthBottom = 0.0f;
};
