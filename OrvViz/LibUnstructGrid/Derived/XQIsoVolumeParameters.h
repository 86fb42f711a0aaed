#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"

// Settings of one isovolume: the scalar result and the value range whose region is shown, the results
// mapped onto its boundary and the element selection. Setters raise the version only when the stored
// value changes (SetPrecomputed never does). Reference-counted.
class XQIsoVolumeParameters : public XQRefCountClass
{
public:
    // Defaults: ID -1, "Iso volume", range 0..0, no results, per-node switches on, version 0.
    XQIsoVolumeParameters();
    // Copies every field, ID and version included; the copy has its own reference count.
    XQIsoVolumeParameters(XQIsoVolumeParameters const& other);
    // Copies every field, ID and version included.
    XQIsoVolumeParameters& operator=(XQIsoVolumeParameters const& other);
    ~XQIsoVolumeParameters() override;

    // Identifier; a negative ID is a programming error (asserted, then stored anyway).
    void SetID(int id);
    int GetID() const { return m_id; }
    // Display name.
    void SetDescription(XQString const& description);
    XQString const& GetDescription() const { return m_description; }
    // Lower bound of the value range.
    void SetMinIsoScalarValue(double value);
    double GetMinIsoScalarValue() const { return m_minIsoScalarValue; }
    // Upper bound of the value range.
    void SetMaxIsoScalarValue(double value);
    double GetMaxIsoScalarValue() const { return m_maxIsoScalarValue; }
    // Scalar result whose range is extracted.
    void SetIsoScalarID(XQResultID const& id);
    XQResultID const& GetIsoScalarID() const { return m_isoScalarID; }
    // Scalar result mapped on the volume's surface.
    void SetMapScalarID(XQResultID const& id);
    XQResultID const& GetMapScalarID() const { return m_mapScalarID; }
    // Vector result mapped on the volume's surface.
    void SetMapVectorID(XQResultID const& id);
    XQResultID const& GetMapVectorID() const { return m_mapVectorID; }
    // Extract from the node-averaged iso scalar.
    void SetUsePerNodeScalarResultForCompute(bool use);
    bool GetUsePerNodeScalarResultForCompute() const { return m_usePerNodeForCompute; }
    // Map the node-averaged scalar.
    void SetUsePerNodeScalarResultForMap(bool use);
    bool GetUsePerNodeScalarResultForMap() const { return m_usePerNodeForMap; }
    // Map the node-averaged vector.
    void SetUsePerNodeVectorResult(bool use);
    bool GetUsePerNodeVectorResult() const { return m_usePerNodeVector; }
    // Only shown parts.
    void SetVisiblePartsOnly(bool only);
    bool GetVisiblePartsOnly() const { return m_visiblePartsOnly; }
    // Element selection: element i is used when (flag i AND mask) equals the criterion.
    void SetElementVisibleMask(unsigned char mask, unsigned char criterion);
    // Writes mask and criterion; both pointers are required (asserted).
    void GetElementVisibleMask(unsigned char* mask, unsigned char* criterion) const;
    // The volume comes computed from the result file; never changes the version.
    void SetPrecomputed(bool precomputed) { m_precomputed = precomputed; }
    bool GetPrecomputed() const { return m_precomputed; }

    // The change counter.
    int GetVersion() const { return m_version; }

    // True when every field, the version first, is equal (the bounds with the relative tolerance 1e-12).
    bool Compare(XQIsoVolumeParameters const& other) const;

private:
    int m_id = -1;
    XQString m_description;
    double m_minIsoScalarValue = 0.0;
    double m_maxIsoScalarValue = 0.0;
    XQResultID m_isoScalarID;
    XQResultID m_mapScalarID;
    XQResultID m_mapVectorID;
    bool m_usePerNodeForCompute = true;
    bool m_usePerNodeForMap = true;
    bool m_usePerNodeVector = true;
    bool m_visiblePartsOnly = false;
    unsigned char m_elementVisibleMask = 0;
    unsigned char m_elementVisibleCriterion = 0;
    int m_version = 0;
    bool m_precomputed = false;
};

// Pointer array of isovolume records; the array itself holds no references.
class XQIsoVolumeParametersPtrArray : public XQOArray<XQIsoVolumeParameters*, XQIsoVolumeParameters*>
{
public:
    // Index of the first record with the ID, or -1.
    int Find(int id) const;
};
