#pragma once

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfString.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>
#include <vector>

/// Checks every key of the set against the definitions: an unknown key, a value of another kind, or a string
/// outside the legal values of a STRING definition each append one message (when messages is not null) and make
/// the result false. Keys missing from the set, numeric ranges and array elements are not checked.
bool XQFxValidatePropertySet(zrf::PropertySet const& set, char const* classTypeString,
                             XQFxPropDef const* const* definitions, size_t count,
                             std::vector<zrf::String>* messages);

/// Validation of property sets of one container property class T (XQFxPC_...), reached through T's statics.
template <typename T>
class XQFxPropClassDef
{
public:
    XQFxPropClassDef() = delete;

    /// True when every key of the set passes T's definitions; problems are appended to messages (may be null).
    static bool validate(zrf::PropertySet const& set, std::vector<zrf::String>* messages)
    {
        return XQFxValidatePropertySet(set, T::sm_classTypeString, T::sm_propDefsArr, T::sm_propDefsCount,
                                       messages);
    }
};
