/*
 * Handles what beam sections of all shapes share: the two offsets and the flat parameter list. In
 * that list the offsets take slots 0 and 1 and the shape's own values follow; the derived class
 * supplies their count, names, reading and scaling through virtual methods.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionTessellation.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVector.h"

void XQBeamCrossSection::GetParametersAndNames(XQStringArray& names, XQFloatArray& values) const
{
    names.AddGrow(XQString("OffsetY"));
    names.AddGrow(XQString("OffsetZ"));
    values.AddGrow(m_offsetY);
    values.AddGrow(m_offsetZ);
    char const* const* shapeNames = GetShapeParameterNames();
    int const count = GetNumShapeParameters();
    for (int k = 0; k < count; ++k)
        names.AddGrow(XQString(shapeNames[k]));
    // Names and values pair up by position, so GetParameters must return as many values as there
    // are shape names, in the same order.
    values.AddGrow(GetParameters());
}

// The length is checked before anything is written, so a rejected array leaves the section
// unchanged. A shape with 5 parameters needs 7 values: 6 fail, and an eighth would be ignored.
bool XQBeamCrossSection::SetParameterValues(XQFloatArray const& values)
{
    // Values come from files: a short array must not be read past its end.
    if (values.GetNumItems() < GetNumParameterValues())
        return false;
    m_offsetY = values[0];
    m_offsetZ = values[1];
    // Skips the two offsets, so the shape sees its first parameter as p[0].
    if (GetNumShapeParameters() > 0)
        SetShapeParameters(values.GetData() + 2);
    return true;
}

void XQBeamCrossSection::Scale(float factor)
{
    m_offsetY *= factor;
    m_offsetZ *= factor;
    ScaleShape(factor);
}

void XQBeamCrossSection::AddTessellation(XQVector const& startNode, XQVector const& endNode,
                                         XQVector const& direction, XQVector const& startEccentricity,
                                         XQVector const& endEccentricity, float eccentricityScale,
                                         int startNodeIndex, int endNodeIndex, std::vector<unsigned int>* triangles,
                                         std::vector<zrf::Vector3<float>>* vertices,
                                         std::vector<unsigned int>* vertexNodeIndices, bool flatShading) const
{
    XQAddBeamCrossSectionTessellation(*this, startNode, endNode, direction, startEccentricity, endEccentricity,
                                      eccentricityScale, startNodeIndex, endNodeIndex, triangles, vertices,
                                      vertexNodeIndices, flatShading);
}
