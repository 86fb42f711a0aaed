#pragma once

#include "LibUnstructGrid/Base/XQTemplateArrays.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"

/// Ordered list of legacy property groups with lookup by ID; holds one reference of each group and
/// releases every group it still holds when destroyed.
class XQPropertyGroupIPArray
    : public XQTemplateIPArray_NP<XQLegacyPropertyGroupAPI*, XQARC<XQLegacyPropertyGroupAPI*>>
{
};
