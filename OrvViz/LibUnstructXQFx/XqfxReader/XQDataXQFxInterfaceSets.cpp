#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

bool XQDataXQFxInterface::GetSet(const XQFEMSetSpec& /*spec*/, XQDataSet* /*set*/, XQProgress* /*progress*/,
                                 XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetTransformations(const XQFEMResultSpec& /*spec*/, XQDataTransformations* /*trans*/,
                                             XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::Query(const XQFEMQuerySpec& /*spec*/, XQDataValueCollection* /*values*/,
                                XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::ComputeIndices(XQFEMQuerySpec* /*spec*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::QueryBaseResultValues(const XQFEMQuerySpec& /*spec*/, XQDataValueCollection* /*values*/,
                                                XQFxResultValuesBlock* /*block*/, int /*stateID*/, int /*resultID*/)
{
    return false;
}
