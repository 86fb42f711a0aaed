#pragma once

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

class XQDataFEMPart;

/// The symmetric-tensor values of one part: six doubles per tensor (xx, yy, zz, xy, yz, zx), indexed by
/// mapping as scalar values are. Keeps no minimum or maximum.
class XQDataPartTensorResult : public XQRefCountClass
{
public:
    /// No values, mapping unknown (99).
    XQDataPartTensorResult();
    /// Deletes the values.
    ~XQDataPartTensorResult() override;

    XQDataPartTensorResult(const XQDataPartTensorResult&) = delete;
    XQDataPartTensorResult& operator=(const XQDataPartTensorResult&) = delete;

    /// What a tensor belongs to.
    XQFEMResultMappingType GetResultMapping() const { return m_mapping; }
    /// Sets the mapping.
    void SetResultMapping(XQFEMResultMappingType mapping) { m_mapping = mapping; }
    /// The values (never null).
    XQRealArray* GetResults() { return m_values; }
    /// The values (never null).
    const XQRealArray* GetResults() const { return m_values; }
    /// Takes over the array (the old one is deleted); null keeps the array and empties it.
    void SetResults(XQRealArray* values);
    /// Number of complete tensors (value count / 6).
    int GetNumTensors() const { return m_values->GetNumItems() / 6; }
    /// Sizes the values to n tensors keeping existing values; new values are DBL_MAX; 0 frees them.
    void SetNumResults(int numTensors);
    /// Copies tensor t into the six values; false (nothing written) outside the tensors.
    bool GetTensor(int t, double* sixValues) const;
    /// True when the values hold six per item that the mapping gives on the part.
    bool MatchesPart(const XQDataFEMPart* part) const;

private:
    XQRealArray* m_values;
    XQFEMResultMappingType m_mapping = XQFEM_RESMAPPING_UNKNOWN;
};
