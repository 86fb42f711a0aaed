/*
 * Generates the XQFloatRange members from a shared body, configured with the float tolerance.
 */
#include "LibUnstructGrid/Base/XQFloatRange.h"

#include "LibUnstructGrid/Base/XQConstants.h"

#define XQ_RANGE XQFloatRange
#define XQ_RANGE_VALUE float
#define XQ_RANGE_TOLERANCE XQ_FLOAT_TOLERANCE
#include "LibUnstructGrid/Base/XQRangeMembers.h"
