#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"

// The settings isosurfaces and isovolumes share: identity, the scalar result extracted, the results mapped
// onto the extraction, the per-node switches and the element selection. Setters raise the version only
// when the stored value changes (SetPrecomputed never does). Reference-counted.
class XQIsoParametersBase : public XQRefCountClass
{
public:
    // Identifier; a negative ID is a programming error (asserted, then stored anyway).
    void SetID(int id);
    int GetID() const { return m_id; }
    // Display name.
    void SetDescription(XQString const& description);
    XQString const& GetDescription() const { return m_description; }
    // Scalar result whose level set or range is extracted.
    void SetIsoScalarID(XQResultID const& id);
    XQResultID const& GetIsoScalarID() const { return m_isoScalarID; }
    // Scalar result mapped on the extraction.
    void SetMapScalarID(XQResultID const& id);
    XQResultID const& GetMapScalarID() const { return m_mapScalarID; }
    // Vector result mapped on the extraction.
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
    // The extraction comes computed from the result file; never changes the version.
    void SetPrecomputed(bool precomputed) { m_precomputed = precomputed; }
    bool GetPrecomputed() const { return m_precomputed; }

    // The change counter.
    int GetVersion() const { return m_version; }
    // Counts a new version without a change, so that owners recompute.
    void IncreaseVersion() { ++m_version; }

protected:
    // Defaults: ID -1, the given description, no results, per-node switches on, version 0.
    explicit XQIsoParametersBase(char const* description);
    // Copies every shared field, ID and version included; the copy has its own reference count.
    XQIsoParametersBase(XQIsoParametersBase const& other);
    XQIsoParametersBase& operator=(XQIsoParametersBase const& other);
    ~XQIsoParametersBase() override;

    // True when every shared field is equal.
    bool CompareShared(XQIsoParametersBase const& other) const;

    // For the setters of the derived records.
    int& Version() { return m_version; }

private:
    int m_id = -1;
    XQString m_description;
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

// Pointer array of isosurface or isovolume records; the array itself holds no references.
template <class Parameters>
class XQIsoParametersPtrArray : public XQOArray<Parameters*, Parameters*>
{
public:
    // Index of the first record with the ID, or -1.
    int Find(int id) const
    {
        for (int i = 0; i < this->m_nSize; ++i) {
            if (this->m_pData[i] && this->m_pData[i]->GetID() == id) {
                return i;
            }
        }
        return -1;
    }
};
