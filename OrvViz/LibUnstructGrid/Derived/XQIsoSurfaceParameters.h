#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"

// Settings of one isosurface: the scalar result and level extracted, the results mapped onto it and the
// element selection. Setters raise the version only when the stored value changes (SetPrecomputed never
// does). Reference-counted.
class XQIsoSurfaceParameters : public XQRefCountClass
{
public:
    // Defaults: ID -1, "Iso surface", level 0, no results, per-node switches on, version 0.
    XQIsoSurfaceParameters();
    // Copies every field, ID and version included; the copy has its own reference count.
    XQIsoSurfaceParameters(XQIsoSurfaceParameters const& other);
    // Copies every field, ID and version included.
    XQIsoSurfaceParameters& operator=(XQIsoSurfaceParameters const& other);
    ~XQIsoSurfaceParameters() override;

    // Identifier; a negative ID is a programming error (asserted, then stored anyway).
    void SetID(int id);
    int GetID() const { return m_id; }
    // Display name.
    void SetDescription(XQString const& description);
    XQString const& GetDescription() const { return m_description; }
    // The level.
    void SetIsoScalarValue(double value);
    double GetIsoScalarValue() const { return m_isoScalarValue; }
    // Scalar result whose level set is extracted.
    void SetIsoScalarID(XQResultID const& id);
    XQResultID const& GetIsoScalarID() const { return m_isoScalarID; }
    // Scalar result mapped on the surface.
    void SetMapScalarID(XQResultID const& id);
    XQResultID const& GetMapScalarID() const { return m_mapScalarID; }
    // Scalar result drawn as contour lines on the surface.
    void SetContourLinesID(XQResultID const& id);
    XQResultID const& GetContourLinesID() const { return m_contourLinesID; }
    // Vector result mapped on the surface.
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
    // The surface comes computed from the result file; never changes the version.
    void SetPrecomputed(bool precomputed) { m_precomputed = precomputed; }
    bool GetPrecomputed() const { return m_precomputed; }

    // The change counter.
    int GetVersion() const { return m_version; }

    // True when every field, the version first, is equal (the level with the relative tolerance 1e-12).
    bool Compare(XQIsoSurfaceParameters const& other) const;

private:
    int m_id = -1;
    XQString m_description;
    double m_isoScalarValue = 0.0;
    XQResultID m_isoScalarID;
    XQResultID m_mapScalarID;
    XQResultID m_contourLinesID;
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

// Pointer array of isosurface records; the array itself holds no references.
class XQIsoSurfaceParametersPtrArray : public XQOArray<XQIsoSurfaceParameters*, XQIsoSurfaceParameters*>
{
public:
    // Index of the first record with the ID, or -1.
    int Find(int id) const;
};
