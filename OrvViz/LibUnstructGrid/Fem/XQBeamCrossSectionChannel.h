#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// Channel: a web ThicknessWeb wide over the full height at one side (Orientation 1: +y, otherwise -y)
// and flanges ThicknessFlange thick at top and bottom.
class XQBeamCrossSectionChannel : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters.
    XQBeamCrossSectionChannel() : XQBeamCrossSection(XQ_CROSSSECTION_CHANNEL) {}

    // The parameters without the offsets: Height, Width, ThicknessWeb, ThicknessFlange, Orientation.
    XQFloatArray GetParameters() const override;

    // Height.
    float GetHeight() const { return m_height; }
    // Sets Height.
    void SetHeight(float value) { m_height = value; }
    // Width.
    float GetWidth() const { return m_width; }
    // Sets Width.
    void SetWidth(float value) { m_width = value; }
    // ThicknessWeb.
    float GetThicknessWeb() const { return m_thicknessWeb; }
    // Sets ThicknessWeb.
    void SetThicknessWeb(float value) { m_thicknessWeb = value; }
    // ThicknessFlange.
    float GetThicknessFlange() const { return m_thicknessFlange; }
    // Sets ThicknessFlange.
    void SetThicknessFlange(float value) { m_thicknessFlange = value; }
    // Orientation: 1 puts the web at the +y side, any other value at the -y side.
    int GetOrientation() const { return m_orientation; }
    // Sets the orientation.
    void SetOrientation(int orientation) { m_orientation = orientation; }

protected:
    int GetNumShapeParameters() const override { return 5; }
    char const* const* GetShapeParameterNames() const override;
    void SetShapeParameters(float const* p) override;
    void ScaleShape(float factor) override;

private:
    float m_height = 0.0f;
    float m_width = 0.0f;
    float m_thicknessWeb = 0.0f;
    float m_thicknessFlange = 0.0f;
    int m_orientation = 0;
};
