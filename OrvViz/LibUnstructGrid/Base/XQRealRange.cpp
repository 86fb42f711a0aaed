/*
 * Generates the double range's members from the shared definitions, using the double tolerance.
 */
#include "LibUnstructGrid/Base/XQRealRange.h"

#include "LibUnstructGrid/Base/XQConstants.h"

#define XQ_RANGE XQRealRange
#define XQ_RANGE_VALUE double
#define XQ_RANGE_TOLERANCE XQ_DOUBLE_TOLERANCE
#include "LibUnstructGrid/Base/XQRangeMembers.h"
