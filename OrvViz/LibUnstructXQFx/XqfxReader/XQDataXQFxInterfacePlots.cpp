/*
 * Answers queries about the 2D plots of the open database: their count, names, variable names and
 * values. Queries about one plot go through Get2DPlotDataBlock, which looks the block up by index
 * and reads it first, so a caller gets a block that has been read or null. A plot has one list of
 * variables for both axes, which is why the Y queries forward to the X ones.
 */
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

int XQDataXQFxInterface::GetNum2DPlots() const
{
    return m_pDatabase ? m_pDatabase->GetNumBlocks(XQFX_BLOCK_PLOT_2D) : 0;
}

XQFx2DPlotDataBlock* XQDataXQFxInterface::Get2DPlotDataBlock(int plotIndex)
{
    int const databaseID = m_pDatabase ? m_pDatabase->GetID() : -1;
    auto* block = m_pDatabase ? static_cast<XQFx2DPlotDataBlock*>(m_pDatabase->GetBlockByIndex(XQFX_BLOCK_PLOT_2D, plotIndex))
                              : nullptr;
    if (!block)
    {
        XQFX_READER_LOG(zrf::String("Plot index %1 not valid. (DB ID %2)").arg(plotIndex).arg(databaseID));
        return nullptr;
    }
    if (!block->ReadBlock())
    {
        XQFX_READER_LOG(zrf::String("Error reading block (DB ID %1)").arg(databaseID));
        return nullptr;
    }
    return block;
}

XQString XQDataXQFxInterface::GetPlotName(int plotIndex)
{
    XQFx2DPlotDataBlock const* block = Get2DPlotDataBlock(plotIndex);
    return block ? block->GetName() : XQString();
}

// Gives -1 for a plot that cannot be read; with no plots at all it does so before the lookup, so
// nothing is logged.
int XQDataXQFxInterface::GetPlotNumVariablesX(int plotIndex)
{
    if (GetNum2DPlots() <= 0)
    {
        return -1;
    }
    XQFx2DPlotDataBlock const* block = Get2DPlotDataBlock(plotIndex);
    return block ? block->GetNumVariables() : -1;
}

int XQDataXQFxInterface::GetPlotNumVariablesY(int plotIndex)
{
    return GetPlotNumVariablesX(plotIndex);
}

XQStringArray XQDataXQFxInterface::GetPlotVariableNamesX(int plotIndex)
{
    XQStringArray names;
    if (GetNum2DPlots() <= 0)
    {
        return names;
    }
    XQFx2DPlotDataBlock const* block = Get2DPlotDataBlock(plotIndex);
    // A null block ends the loop at once and leaves the list empty.
    for (int i = 0; block && i < block->GetNumVariables(); ++i)
    {
        XQFx2DPlotVariable const* variable = block->GetVariable(i);
        // A missing variable still gets an empty name, so positions in the list match variable
        // indices.
        names.AddGrow(variable ? variable->m_name : XQString());
    }
    return names;
}

XQStringArray XQDataXQFxInterface::GetPlotVariableNamesY(int plotIndex)
{
    return GetPlotVariableNamesX(plotIndex);
}

bool XQDataXQFxInterface::GetPlotValues(int plotIndex, int variableIndex, XQFloatArray* values)
{
    XQFx2DPlotDataBlock const* block = Get2DPlotDataBlock(plotIndex);
    if (!block || !values || variableIndex < 0 || variableIndex >= block->GetNumVariables())
    {
        return false;
    }
    XQFx2DPlotVariable const* variable = block->GetVariable(variableIndex);
    if (!variable)
    {
        return false;
    }
    // Emptied only after all checks: a failed call leaves the caller's array alone, a good one
    // replaces its content.
    values->SetNumItems(0);
    values->AddGrow(variable->m_values);
    return true;
}
