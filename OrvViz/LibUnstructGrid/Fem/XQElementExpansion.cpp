/*
 * Holds the single out-of-line definition of the abstract expansion's virtual destructor.
 */
#include "LibUnstructGrid/Fem/XQElementExpansion.h"

XQElementExpansion::~XQElementExpansion() = default;
