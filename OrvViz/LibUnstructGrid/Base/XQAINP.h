#pragma once

#include "LibUnstructGrid/Base/XQAIP.h"

/// Base of the information arrays of the results database: an XQAIP without further members.
template <class TYPE, class ELEMENT_POLICY, class PARENT, class PARENT_POLICY>
class XQAINP : public XQAIP<TYPE, ELEMENT_POLICY, PARENT, PARENT_POLICY>
{
public:
    using XQAIP<TYPE, ELEMENT_POLICY, PARENT, PARENT_POLICY>::XQAIP;
};
