#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"

/// Plain growable array of geometry items, used to hand query items in and out.
class XQFEMGeometryItemArray : public XQOArray<XQFEMGeometryItem, const XQFEMGeometryItem&>
{
};
