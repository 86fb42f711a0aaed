#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"

class XQDataFEMModel;

/// Plain array of FEM model pointers (no references held), filled by XQDatabase::GatherFEMModels.
class XQDataFEMModelPtrArray : public XQOArray<XQDataFEMModel*, XQDataFEMModel*>
{
};
