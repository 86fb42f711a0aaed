#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// Circular tube of outer diameter OuterDiameter and wall Thickness.
class XQBeamCrossSectionPipe : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters, DEFAULT_CYLINDER_NUM_SLICES slices.
    XQBeamCrossSectionPipe() : XQBeamCrossSection(XQ_CROSSSECTION_PIPE) {}

    // The parameters without the offsets: OuterDiameter, Thickness.
    XQFloatArray GetParameters() const override;
    // Half the outer diameter.
    float GetRadius() const override;

    // OuterDiameter.
    float GetOuterDiameter() const { return m_outerDiameter; }
    // Sets OuterDiameter.
    void SetOuterDiameter(float value) { m_outerDiameter = value; }
    // Thickness.
    float GetThickness() const { return m_thickness; }
    // Sets Thickness.
    void SetThickness(float value) { m_thickness = value; }
    // Facets round the circle (not a parameter: neither reported nor scaled).
    unsigned int GetNumSlices() const { return m_numSlices; }
    // Sets the facets round the circle.
    void SetNumSlices(unsigned int numSlices) { m_numSlices = numSlices; }

protected:
    int GetNumShapeParameters() const override { return 2; }
    char const* const* GetShapeParameterNames() const override;
    void SetShapeParameters(float const* p) override;
    void ScaleShape(float factor) override;

private:
    float m_outerDiameter = 0.0f;
    float m_thickness = 0.0f;
    unsigned int m_numSlices = DEFAULT_CYLINDER_NUM_SLICES;
};
