#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

int XQDataXQFxInterface::GetNum2DPlots() const
{
    return 0;
}

XQString XQDataXQFxInterface::GetPlotName(int /*plotIndex*/)
{
    return XQString();
}

int XQDataXQFxInterface::GetPlotNumVariablesX(int /*plotIndex*/)
{
    return -1;
}

int XQDataXQFxInterface::GetPlotNumVariablesY(int plotIndex)
{
    return GetPlotNumVariablesX(plotIndex);
}

XQStringArray XQDataXQFxInterface::GetPlotVariableNamesX(int /*plotIndex*/)
{
    return XQStringArray();
}

XQStringArray XQDataXQFxInterface::GetPlotVariableNamesY(int plotIndex)
{
    return GetPlotVariableNamesX(plotIndex);
}

bool XQDataXQFxInterface::GetPlotValues(int /*plotIndex*/, int /*variableIndex*/, XQFloatArray* /*values*/)
{
    return false;
}

XQFx2DPlotDataBlock* XQDataXQFxInterface::Get2DPlotDataBlock(int /*plotIndex*/)
{
    return nullptr;
}
