#pragma once

#include "LibUnstructGrid/Base/XQAINP.h"

/// ID array without parent with a chosen element policy.
template <class TYPE, class ELEMENT_POLICY>
class XQTemplateIPArray_NP : public XQAIP<TYPE, ELEMENT_POLICY, XQADP*, XQANP<TYPE, XQADP*>>
{
};

/// ID array without parent that owns (deletes) its elements.
template <class TYPE>
class XQTemplateIPArray_NRP : public XQAIP<TYPE, XQANRC<TYPE>, XQADP*, XQANP<TYPE, XQADP*>>
{
};

/// Information array without parent that owns (deletes) its elements.
template <class TYPE>
class XQTemplateINPArray_NRP : public XQAINP<TYPE, XQANRC<TYPE>, XQADP*, XQANP<TYPE, XQADP*>>
{
};
