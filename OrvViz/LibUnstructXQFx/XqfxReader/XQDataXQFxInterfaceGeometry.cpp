#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

bool XQDataXQFxInterface::GetGeometry(const XQFEMGeometrySpec& /*spec*/, XQDataFEMGeometry* /*geometry*/,
                                      XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

XQDataFEMPart* XQDataXQFxInterface::CreateFEMPart(XQFxElementBlock* /*block*/, int /*partID*/, XQError* /*error*/)
{
    return nullptr;
}

XQDataFEMPart* XQDataXQFxInterface::CreateFEMPart_reuse(XQFxElementBlock* /*block*/, int /*partID*/,
                                                        XQError* /*error*/, XQUbyteArray& /*usedFlags*/,
                                                        XQIntArray& /*localIndices*/, XQIntArray& /*usedNodes*/)
{
    return nullptr;
}

XQDataFEMPart* XQDataXQFxInterface::CreateFEMPart(XQFxIndexedFaceSetBlock* /*block*/, int /*partID*/,
                                                  XQError* /*error*/)
{
    return nullptr;
}

bool XQDataXQFxInterface::CreateFEMElementExpansions(XQDataFEMElements* /*elements*/, XQFxElementBlock* /*block*/)
{
    return false;
}

bool XQDataXQFxInterface::CreatePolyhedronData(XQDataFEMElements* /*elements*/, XQFxElementBlock* /*block*/)
{
    return false;
}
