#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// I or H section: a web centred on y = 0 over the full height, a top flange ending at z = Height/2 and
// a bottom flange starting at z = -Height/2, both centred on y = 0.
class XQBeamCrossSectionIORH : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters.
    XQBeamCrossSectionIORH() : XQBeamCrossSection(XQ_CROSSSECTION_IORH) {}

    // The parameters without the offsets: Height, WidthTop, ThicknessTop, ThicknessWeb, WidthBottom, ThicknessBottom.
    XQFloatArray GetParameters() const override;

    // Height.
    float GetHeight() const { return m_height; }
    // Sets Height.
    void SetHeight(float value) { m_height = value; }
    // WidthTop.
    float GetWidthTop() const { return m_widthTop; }
    // Sets WidthTop.
    void SetWidthTop(float value) { m_widthTop = value; }
    // ThicknessTop.
    float GetThicknessTop() const { return m_thicknessTop; }
    // Sets ThicknessTop.
    void SetThicknessTop(float value) { m_thicknessTop = value; }
    // ThicknessWeb.
    float GetThicknessWeb() const { return m_thicknessWeb; }
    // Sets ThicknessWeb.
    void SetThicknessWeb(float value) { m_thicknessWeb = value; }
    // WidthBottom.
    float GetWidthBottom() const { return m_widthBottom; }
    // Sets WidthBottom.
    void SetWidthBottom(float value) { m_widthBottom = value; }
    // ThicknessBottom.
    float GetThicknessBottom() const { return m_thicknessBottom; }
    // Sets ThicknessBottom.
    void SetThicknessBottom(float value) { m_thicknessBottom = value; }

protected:
    int GetNumShapeParameters() const override { return 6; }
    char const* const* GetShapeParameterNames() const override;
    void SetShapeParameters(float const* p) override;
    void ScaleShape(float factor) override;

private:
    float m_height = 0.0f;
    float m_widthTop = 0.0f;
    float m_thicknessTop = 0.0f;
    float m_thicknessWeb = 0.0f;
    float m_widthBottom = 0.0f;
    float m_thicknessBottom = 0.0f;
};
