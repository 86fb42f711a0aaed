#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"

#include <cmath>

/// One beam cross section of a "*CROSSECTIONS" block: shape, shape parameters in file order, up to three
/// eccentricity vectors and the y/z offsets of the section centre.
class XQFCrossectionData
{
public:
    /// No shape (-999), no parameters, zero eccentricities and offsets.
    XQFCrossectionData() = default;

    /// Shape of the section; XQ_CROSSSECTION_EMPTY (-999) for none.
    XQCrossectionType GetType() const { return m_type; }
    /// Sets the shape.
    void SetType(XQCrossectionType type) { m_type = type; }
    /// Shape parameters, in the order of the file.
    XQFloatArray const& GetParameters() const { return m_parameters; }
    /// Shape parameters, in the order of the file.
    XQFloatArray& GetParameters() { return m_parameters; }
    /// Eccentricity vector k (0..2); zero for another k.
    XQVector GetEccentricity(int k) const { return k >= 0 && k < 3 ? m_eccentricities[k] : XQVector(); }
    /// Sets eccentricity vector k (0..2); another k changes nothing.
    void SetEccentricity(int k, XQVector const& value)
    {
        if (k >= 0 && k < 3)
        {
            m_eccentricities[k] = value;
        }
    }
    /// Offset of the section centre along y.
    float GetOffsetY() const { return m_offsetY; }
    /// Offset of the section centre along z.
    float GetOffsetZ() const { return m_offsetZ; }
    /// Sets both offsets.
    void SetYZOffsets(float y, float z)
    {
        m_offsetY = y;
        m_offsetZ = z;
    }

    /// True when any eccentricity vector is not exactly zero.
    bool HasEccentricities() const { return GetNumEccentricities() > 0; }
    /// 3 when the third vector is not zero, else 2 when the second is not, else 1 when the first is not,
    /// else 0.
    int GetNumEccentricities() const
    {
        for (int k = 2; k >= 0; --k)
        {
            if (m_eccentricities[k] != XQVector())
            {
                return k + 1;
            }
        }
        return 0;
    }
    /// True when either offset has an absolute value of 1e-30 or more.
    bool HasYZOffsets() const { return std::fabs(m_offsetY) >= 1e-30f || std::fabs(m_offsetZ) >= 1e-30f; }

private:
    XQCrossectionType m_type = XQ_CROSSSECTION_EMPTY;
    XQFloatArray m_parameters;
    XQVector m_eccentricities[3];
    float m_offsetY = 0.0f;
    float m_offsetZ = 0.0f;
};
