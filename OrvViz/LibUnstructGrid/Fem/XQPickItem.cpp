/*
 * Defines the pick item's destructor out of line, with default behaviour.
 */
#include "LibUnstructGrid/Fem/XQPickItem.h"

XQPickItem::~XQPickItem() = default;
