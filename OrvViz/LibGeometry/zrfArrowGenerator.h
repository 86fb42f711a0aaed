#pragma once

namespace zrf {

class GeometryBuilder;

// Builds the triangle mesh of a unit arrow along +z from the origin to z = 1: a cylindrical shaft
// closed at z = 0 and a conical head with a closed base. Sizes are relative to the length 1.
class ArrowGenerator
{
public:
    // Shaft radius 0.025, head radius 0.085, head length 0.25, 20 slices.
    ArrowGenerator();

    // Setters store the value unchecked: shaft and head radius and head length relative to the
    // arrow length, and the number of facets around the axis.
    void setShaftRelativeRadius(float shaftRelativeRadius);
    void setHeadRelativeRadius(float headRelativeRadius);
    void setHeadRelativeLength(float headRelativeLength);
    void setNumSlices(unsigned int numSlices);

    // Appends the arrow's vertices and triangles to the builder; the shaft and head share no vertices.
    void generate(GeometryBuilder* builder);

private:
    float m_shaftRelativeRadius;
    float m_headRelativeRadius;
    float m_headRelativeLength;
    unsigned int m_numSlices;
};

} // namespace zrf
