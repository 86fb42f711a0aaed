#pragma once

#include "LibUnstructGrid/Base/XQPartInstanceID.h"

class XQDataFEMPart;
class XQFrame;
class XQIntArray;

/// The display of one FEM part in a frame. Placeholder: shows no data part and answers every query with
/// nothing.
class XQPart
{
public:
    XQPart() = default;
    virtual ~XQPart() = default;
    XQPart(const XQPart&) = delete;
    XQPart& operator=(const XQPart&) = delete;

    void SetParentFrame(XQFrame* frame) { m_parentFrame = frame; }
    XQFrame* GetParentFrame() const { return m_parentFrame; }
    void SetPartIndex(int index) { m_partIndex = index; }
    int GetPartIndex() const { return m_partIndex; }
    void SetID(const XQPartInstanceID& id) { m_id = id; }
    const XQPartInstanceID& GetID() const { return m_id; }

    XQDataFEMPart* GetDataPart() { return nullptr; }
    const XQDataFEMPart* GetDataPart() const { return nullptr; }
    bool HasExpandedElements() const { return false; }
    bool UpdateContourLines() { return false; }
    /// The elements that pass the scalar filter of the part's fringe result.
    bool GetVisibleElementsBasedOnFiltering(XQIntArray*) const { return false; }

private:
    XQFrame* m_parentFrame = nullptr;
    int m_partIndex = -1;
    XQPartInstanceID m_id;
};
