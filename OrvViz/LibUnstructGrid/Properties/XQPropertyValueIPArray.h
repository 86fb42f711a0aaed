#pragma once

#include "LibUnstructGrid/Base/XQTemplateArrays.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

/// Ordered list of legacy property values with lookup by ID; the list owns (deletes) its values.
class XQPropertyValueIPArray : public XQTemplateIPArray_NRP<XQPropertyValue*>
{
};
