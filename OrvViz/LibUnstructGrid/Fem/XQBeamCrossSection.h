#pragma once

#include "LibCore/zrfVector3.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"

#include <vector>

class XQVector;

// Facets round the circle of the circular cross-sections unless set otherwise.
constexpr unsigned int DEFAULT_CYLINDER_NUM_SLICES = 8;

// Beam cross-section: the shape a beam element's line is swept with. Section coordinates: y across, z up;
// the beam's node line passes through the section point (OffsetY, OffsetZ). Parameters are stored as
// given: nothing is validated.
class XQBeamCrossSection : public XQElementExpansion
{
public:
    // A section of the given shape with zero offsets.
    explicit XQBeamCrossSection(XQCrossectionType type) : XQElementExpansion(XQ_EXPANSION_BEAM_CROSS_SECTION, type) {}

    // Appends "OffsetY", "OffsetZ" and the offsets, then the shape's names and GetParameters().
    void GetParametersAndNames(XQStringArray& names, XQFloatArray& values) const override;
    // Reads the offsets from values[0], values[1] and the shape's parameters from values[2] on.
    bool SetParameterValues(XQFloatArray const& values) override;
    // Multiplies the offsets and the shape's lengths.
    void Scale(float factor) override;
    // 2 plus the shape's parameter count.
    int GetNumParameterValues() const override { return 2 + GetNumShapeParameters(); }
    // Radius of a circular section; -1 for the shapes without one.
    virtual float GetRadius() const { return -1.0f; }
    // Appends the solid swept between two beam nodes: triangle indices (into the vertices, offset by the
    // vertices already present), vertex positions and one node index per vertex. This base adds nothing.
    virtual void AddTessellation(XQVector const& startNode, XQVector const& endNode, XQVector const& direction,
                                 XQVector const& startEccentricity, XQVector const& endEccentricity,
                                 float eccentricityScale, int startNodeIndex, int endNodeIndex,
                                 std::vector<unsigned int>* triangles, std::vector<zrf::Vector3<float>>* vertices,
                                 std::vector<unsigned int>* vertexNodeIndices, bool flatShading) const;

    // Sets both offsets.
    void SetYZOffsets(float offsetY, float offsetZ)
    {
        m_offsetY = offsetY;
        m_offsetZ = offsetZ;
    }
    // OffsetY.
    float GetOffsetY() const { return m_offsetY; }
    // OffsetZ.
    float GetOffsetZ() const { return m_offsetZ; }

protected:
    // Number of the shape's own parameters.
    virtual int GetNumShapeParameters() const = 0;
    // Names of the shape's own parameters, GetNumShapeParameters() of them.
    virtual char const* const* GetShapeParameterNames() const = 0;
    // Reads the shape's parameters; p holds GetNumShapeParameters() values.
    virtual void SetShapeParameters(float const* p) = 0;
    // Multiplies the shape's float parameters.
    virtual void ScaleShape(float factor) = 0;

private:
    float m_offsetY = 0.0f;
    float m_offsetZ = 0.0f;
};
