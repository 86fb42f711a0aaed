#pragma once

#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

// Type codes of the binary block forms: element types of the element block and beam cross-section shapes.

/// The cross-section code standing for "no cross section".
inline constexpr int XQF_NO_CROSS_SECTION = -999;

/// The element type of a binary element type ID (17 also reads as Beam); XQFEM_UNKNOWN for unlisted IDs.
XQFEMElementType XQFGetElementTypeFromBinaryID(int binaryID);
/// The binary ID of an element type; 999 for Unknown and for values that are no element type.
int XQFGetBinaryIDFromElementType(XQFEMElementType type);
/// Cross-section shape 0..8 for the binary IDs 0..8; -999 for -999. Any other value (bad file data) gives
/// -999 and is logged as an error ("Unhandled cross section binary id: <value>").
int XQFGetCrossSectionTypeFromBinaryID(int binaryID);
/// Binary ID 0..8 of the shapes 0..8; -999 for -999. Any other value gives -999 and is reported as a
/// failed assertion ("Unhandled cross section type").
int XQFGetBinaryIDFromCrossSectionType(int crossSectionType);
