#pragma once

#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"

class XQDataSet;
class XQIntArray;

// Set operations that reach the results database through the set's manager: the set's name and
// description from the metadata, and filling an element set from the loaded states' results.

/// The name of the first set info of the database metadata with the set's ID; empty when the set has no
/// manager (or the manager no database) or no set info has the ID.
XQString XQDataSetGetName(const XQDataSet& set);
/// The description, found as for XQDataSetGetName.
XQString XQDataSetGetDescription(const XQDataSet& set);
/// Adds to an element set the elements whose scalar element value lies in the range, over the loaded states
/// whose IDs are listed and their FEM models whose IDs are listed (partID -1: every part). A node set gets
/// nothing (true). False, logged, for a set without a manager or a manager without a database.
bool XQDataSetAddByScalarResult(XQDataSet* set, XQResultID scalarID, const XQIntArray& stateIDs,
                                const XQIntArray& femModelIDs, int partID, XQRealMinMax range);
/// Adds to an element set the elements whose user-property value (column) is one of values, over the listed
/// states and FEM models. False for a set that is not an element set, and (logged) for a set without a
/// manager or a manager without a database.
bool XQDataSetAddByUserProperty(XQDataSet* set, int propertyColumn, const XQIntArray& stateIDs,
                                const XQIntArray& femModelIDs, int partID, const XQIntArray& values);
