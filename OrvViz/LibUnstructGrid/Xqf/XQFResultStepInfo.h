#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Xqf/XQFStepInfo.h"

/// One step of a result step block (scalar, vector, displacement, transformation and position-result
/// steps): the step record and the IDs of the blocks that hold the result's values at that step.
class XQFResultStepInfo : public XQFStepInfo
{
public:
    /// Step number -1, empty name, undefined time, state number -1, no IDs.
    XQFResultStepInfo() = default;
    ~XQFResultStepInfo() override = default;
    XQFResultStepInfo(XQFResultStepInfo const&) = default;
    XQFResultStepInfo& operator=(XQFResultStepInfo const&) = default;

    /// Block IDs of the step's result blocks, in file order.
    XQIntArray m_resultBlockIDs;
};
