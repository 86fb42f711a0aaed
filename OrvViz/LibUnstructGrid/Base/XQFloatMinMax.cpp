/*
 * Generates the XQFloatMinMax members from a shared body configured by macros.
 */
#include "LibUnstructGrid/Base/XQFloatMinMax.h"

#define XQ_MINMAX XQFloatMinMax
#define XQ_MINMAX_VALUE float
#include "LibUnstructGrid/Base/XQMinMaxMembers.h"
