/*
 * Instantiates the array template for float and generates the XQFloatArray members from a shared
 * body configured by macros.
 */
#include "LibUnstructGrid/Base/XQFloatArray.h"

#include "LibUnstructGrid/Base/XQFloatMinMax.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

template class XQTypedArray<float>;

#define XQ_NUMERIC_ARRAY XQFloatArray
#define XQ_NUMERIC_VALUE float
#define XQ_NUMERIC_MINMAX XQFloatMinMax
#include "LibUnstructGrid/Base/XQNumericArrayMembers.h"
