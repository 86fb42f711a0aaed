#pragma once

#include "LibUnstructGrid/Derived/XQIsoParametersBase.h"

// Settings of one isovolume: the shared iso settings and the value range whose region is shown. Setters
// raise the version only when the stored value changes.
class XQIsoVolumeParameters : public XQIsoParametersBase
{
public:
    // Defaults: ID -1, "Iso volume", range 0..0, no results, per-node switches on, version 0.
    XQIsoVolumeParameters();
    // Copies every field, ID and version included; the copy has its own reference count.
    XQIsoVolumeParameters(XQIsoVolumeParameters const& other);
    // Copies every field, ID and version included.
    XQIsoVolumeParameters& operator=(XQIsoVolumeParameters const& other);
    ~XQIsoVolumeParameters() override;

    // Lower bound of the value range.
    void SetMinIsoScalarValue(double value);
    double GetMinIsoScalarValue() const { return m_minIsoScalarValue; }
    // Upper bound of the value range.
    void SetMaxIsoScalarValue(double value);
    double GetMaxIsoScalarValue() const { return m_maxIsoScalarValue; }

    // True when every field, the version first, is equal (the bounds with the relative tolerance 1e-12).
    bool Compare(XQIsoVolumeParameters const& other) const;

private:
    double m_minIsoScalarValue = 0.0;
    double m_maxIsoScalarValue = 0.0;
};

// Pointer array of isovolume records; the array itself holds no references.
class XQIsoVolumeParametersPtrArray : public XQIsoParametersPtrArray<XQIsoVolumeParameters>
{
};
