/*
 * Generates the double min/max tracker's members from the shared definitions.
 */
#include "LibUnstructGrid/Base/XQRealMinMax.h"

#define XQ_MINMAX XQRealMinMax
#define XQ_MINMAX_VALUE double
#include "LibUnstructGrid/Base/XQMinMaxMembers.h"
