#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Properties/XQPropertyType.h"

/// Documentation record of one legacy property in the documentation directory.
struct XQLegacyAPIPropDoc
{
    /// The property ID that property values carry.
    int id = 0;
    /// Value type named by the token's type letters; XQ_PT_UNDEFINED when they name none.
    XQPropertyType type = XQ_PT_UNDEFINED;
    /// Symbolic name, such as "XQ_PB_PA_VISIBLE".
    XQString token;
    /// Free text describing the default value (documentation only).
    XQString defaultValue;
    /// HTML fragment describing the property.
    XQString description;
    /// XQCreateHashKey of the token, as a signed value; 0 until the directory computes its lookup values.
    int hashKey = 0;
};
