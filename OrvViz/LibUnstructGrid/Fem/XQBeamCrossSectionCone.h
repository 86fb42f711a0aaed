#pragma once

#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"

// Circular section tapering along the beam from OuterDiameter1 to OuterDiameter2.
class XQBeamCrossSectionCone : public XQBeamCrossSection
{
public:
    // Zero offsets and parameters, DEFAULT_CYLINDER_NUM_SLICES slices.
    XQBeamCrossSectionCone() : XQBeamCrossSection(XQ_CROSSSECTION_CONE) {}

    // The parameters without the offsets: OuterDiameter1, OuterDiameter2.
    XQFloatArray GetParameters() const override;
    // Half the larger outer diameter.
    float GetRadius() const override;

    // OuterDiameter1.
    float GetOuterDiameter1() const { return m_outerDiameter1; }
    // Sets OuterDiameter1.
    void SetOuterDiameter1(float value) { m_outerDiameter1 = value; }
    // OuterDiameter2.
    float GetOuterDiameter2() const { return m_outerDiameter2; }
    // Sets OuterDiameter2.
    void SetOuterDiameter2(float value) { m_outerDiameter2 = value; }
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
    float m_outerDiameter1 = 0.0f;
    float m_outerDiameter2 = 0.0f;
    unsigned int m_numSlices = DEFAULT_CYLINDER_NUM_SLICES;
};
