#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"

class XQDataFEMGeometry;

/// Plain growable array of geometry pointers; it neither references nor deletes its geometries (holders
/// such as XQFEMSetSpec take their own references).
class XQDataFEMGeometryPtrArray : public XQOArray<XQDataFEMGeometry*, XQDataFEMGeometry*>
{
};
