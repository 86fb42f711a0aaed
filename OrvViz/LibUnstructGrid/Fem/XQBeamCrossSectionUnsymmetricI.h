#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// Unsymmetric I: a web centred on y = 0 over the full height, a top flange spanning
// y = WidthTopPos - WidthTop .. WidthTopPos inside the height and a bottom flange spanning
// y = WidthBottomPos - WidthBottom .. WidthBottomPos below z = -Height/2.
class XQBeamCrossSectionUnsymmetricI : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters.
    XQBeamCrossSectionUnsymmetricI() : XQBeamCrossSection(XQ_CROSSSECTION_UNSYMMETRIC_I) {}

    // The parameters without the offsets: Height, ThicknessWeb, WidthTop, WidthTopPos, ThicknessTop, WidthBottom, WidthBottomPos, ThicknessBottom.
    XQFloatArray GetParameters() const override;

    // Height.
    float GetHeight() const { return m_height; }
    // Sets Height.
    void SetHeight(float value) { m_height = value; }
    // ThicknessWeb.
    float GetThicknessWeb() const { return m_thicknessWeb; }
    // Sets ThicknessWeb.
    void SetThicknessWeb(float value) { m_thicknessWeb = value; }
    // WidthTop.
    float GetWidthTop() const { return m_widthTop; }
    // Sets WidthTop.
    void SetWidthTop(float value) { m_widthTop = value; }
    // WidthTopPos.
    float GetWidthTopPos() const { return m_widthTopPos; }
    // Sets WidthTopPos.
    void SetWidthTopPos(float value) { m_widthTopPos = value; }
    // ThicknessTop.
    float GetThicknessTop() const { return m_thicknessTop; }
    // Sets ThicknessTop.
    void SetThicknessTop(float value) { m_thicknessTop = value; }
    // WidthBottom.
    float GetWidthBottom() const { return m_widthBottom; }
    // Sets WidthBottom.
    void SetWidthBottom(float value) { m_widthBottom = value; }
    // WidthBottomPos.
    float GetWidthBottomPos() const { return m_widthBottomPos; }
    // Sets WidthBottomPos.
    void SetWidthBottomPos(float value) { m_widthBottomPos = value; }
    // ThicknessBottom.
    float GetThicknessBottom() const { return m_thicknessBottom; }
    // Sets ThicknessBottom.
    void SetThicknessBottom(float value) { m_thicknessBottom = value; }

protected:
    int GetNumShapeParameters() const override { return 8; }
    char const* const* GetShapeParameterNames() const override;
    void SetShapeParameters(float const* p) override;
    void ScaleShape(float factor) override;

private:
    float m_height = 0.0f;
    float m_thicknessWeb = 0.0f;
    float m_widthTop = 0.0f;
    float m_widthTopPos = 0.0f;
    float m_thicknessTop = 0.0f;
    float m_widthBottom = 0.0f;
    float m_widthBottomPos = 0.0f;
    float m_thicknessBottom = 0.0f;
};
