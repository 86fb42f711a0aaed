#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// Rectangular tube Width x Height: two side walls ThicknessWebs thick over the full height, top and
// bottom plates between them.
class XQBeamCrossSectionBox : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters.
    XQBeamCrossSectionBox() : XQBeamCrossSection(XQ_CROSSSECTION_BOX) {}

    // The parameters without the offsets: Height, Width, ThicknessTop, ThicknessWebs, ThicknessBottom.
    XQFloatArray GetParameters() const override;

    // Height.
    float GetHeight() const { return m_height; }
    // Sets Height.
    void SetHeight(float value) { m_height = value; }
    // Width.
    float GetWidth() const { return m_width; }
    // Sets Width.
    void SetWidth(float value) { m_width = value; }
    // ThicknessTop.
    float GetThicknessTop() const { return m_thicknessTop; }
    // Sets ThicknessTop.
    void SetThicknessTop(float value) { m_thicknessTop = value; }
    // ThicknessWebs.
    float GetThicknessWebs() const { return m_thicknessWebs; }
    // Sets ThicknessWebs.
    void SetThicknessWebs(float value) { m_thicknessWebs = value; }
    // ThicknessBottom.
    float GetThicknessBottom() const { return m_thicknessBottom; }
    // Sets ThicknessBottom.
    void SetThicknessBottom(float value) { m_thicknessBottom = value; }

protected:
    int GetNumShapeParameters() const override { return 5; }
    char const* const* GetShapeParameterNames() const override;
    void SetShapeParameters(float const* p) override;
    void ScaleShape(float factor) override;

private:
    float m_height = 0.0f;
    float m_width = 0.0f;
    float m_thicknessTop = 0.0f;
    float m_thicknessWebs = 0.0f;
    float m_thicknessBottom = 0.0f;
};
