#include "LibUnstructDisplay/XQOFrame.h"

XQFrame::XQFrame() = default;

XQFrame::~XQFrame() = default;

XQFrame* XQFrame::Clone() const
{
    auto* frame = new XQFrame;
    frame->m_dataStateID = m_dataStateID;
    frame->m_frameType = m_frameType;
    return frame;
}

void XQFrame::SetParent(XQFrameSet* frameSet)
{
    m_parent = frameSet;
    m_partOptimizer.SetFrameSet(frameSet);
}

XQPart* XQFrame::GetPart(int) { return nullptr; }
const XQPart* XQFrame::GetPart(int) const { return nullptr; }
XQPart* XQFrame::GetPartByID(const XQPartInstanceID&) { return nullptr; }
const XQPart* XQFrame::GetPartByID(const XQPartInstanceID&) const { return nullptr; }
void XQFrame::QuickUpdate(XQQuickUpdateTask, int) {}
bool XQFrame::GetBoundingBox(XQBox*, bool, bool, bool) const { return false; }
bool XQFrame::GetScalarMinMax(const XQResultID&, XQRealMinMax*) const { return false; }
bool XQFrame::GetVectorMinMax(XQRealMinMax*, const XQResultID&) const { return false; }
bool XQFrame::GetDisplacementMinMax(XQRealMinMax*) const { return false; }
bool XQFrame::Pick(const XQRaySpecification&, XQPickResult*) const { return false; }
bool XQFrame::PickReturnAll(const XQRaySpecification&, XQPickResult*) const { return false; }
bool XQFrame::GetPartItemPosition(XQItemType, const XQPartItem&, const XQVector*, XQVector*) const { return false; }
bool XQFrame::GetPartItemBoundaryPosition(XQItemType, const XQPartItem&, const XQVector&, const XQVector*, XQVector*) const
{
    return false;
}
