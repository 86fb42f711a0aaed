/*
 * Stores the tensors of one part as a flat owned array of doubles, six in a row per tensor. Sizes
 * and indices are given in tensors and multiplied by six to reach the array.
 */
#include "LibUnstructGrid/Data/XQDataPartTensorResult.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataResultTopology.h"

XQDataPartTensorResult::XQDataPartTensorResult() : m_values(new XQRealArray)
{
}

XQDataPartTensorResult::~XQDataPartTensorResult()
{
    delete m_values;
}

void XQDataPartTensorResult::SetResults(XQRealArray* values)
{
    if (!values) {
        m_values->SetNumItems(0);
    } else if (values != m_values) {
        delete m_values;
        m_values = values;
    }
}

void XQDataPartTensorResult::SetNumResults(int numTensors)
{
    if (numTensors <= 0) {
        m_values->Free();
        return;
    }
    const int oldCount = m_values->GetNumItems();
    const int n = 6 * numTensors;
    m_values->Realloc(n, -1, true);
    double* data = m_values->GetData();
    // Starts at the old value count, so existing tensors survive: growing from 2 to 3 tensors
    // fills values 12 to 17.
    for (int i = oldCount; i < n; ++i) {
        data[i] = XQ_UNDEFINED_REAL;
    }
}

bool XQDataPartTensorResult::GetTensor(int t, double* sixValues) const
{
    if (t < 0 || t >= GetNumTensors() || !sixValues) {
        return false;
    }
    const double* data = m_values->GetData() + 6 * static_cast<long>(t);
    for (int k = 0; k < 6; ++k) {
        sixValues[k] = data[k];
    }
    return true;
}

bool XQDataPartTensorResult::MatchesPart(const XQDataFEMPart* part) const
{
    if (!part) {
        return false;
    }
    const int expected = XQDataExpectedNumValues(*part, m_mapping);
    // An empty result and a mapping whose count is unknown (negative) are accepted. Otherwise a
    // node result on 10 nodes needs exactly 60 values.
    const long count = m_values ? m_values->GetNumItems() : 0;
    return expected < 0 || count == 0 || 6 * static_cast<long>(expected) == count;
}
