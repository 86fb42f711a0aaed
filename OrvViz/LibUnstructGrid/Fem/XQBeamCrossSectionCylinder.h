#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// Solid circle of diameter OuterDiameter.
class XQBeamCrossSectionCylinder : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters, DEFAULT_CYLINDER_NUM_SLICES slices.
    XQBeamCrossSectionCylinder() : XQBeamCrossSection(XQ_CROSSSECTION_CYLINDER) {}

    // The parameters without the offsets: OuterDiameter.
    XQFloatArray GetParameters() const override;
    // Half the outer diameter.
    float GetRadius() const override;

    // OuterDiameter.
    float GetOuterDiameter() const { return m_outerDiameter; }
    // Sets OuterDiameter.
    void SetOuterDiameter(float value) { m_outerDiameter = value; }
    // Facets round the circle (not a parameter: neither reported nor scaled).
    unsigned int GetNumSlices() const { return m_numSlices; }
    // Sets the facets round the circle.
    void SetNumSlices(unsigned int numSlices) { m_numSlices = numSlices; }

protected:
    int GetNumShapeParameters() const override { return 1; }
    char const* const* GetShapeParameterNames() const override;
    void SetShapeParameters(float const* p) override;
    void ScaleShape(float factor) override;

private:
    float m_outerDiameter = 0.0f;
    unsigned int m_numSlices = DEFAULT_CYLINDER_NUM_SLICES;
};
