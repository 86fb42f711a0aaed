#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

/// One variable of a 2D plot: ID, name and its values in plot order.
class XQFx2DPlotVariable
{
public:
    int m_id = -1;
    XQString m_name;
    XQFloatArray m_values;
};

/// One named 2D plot and its variables ("Plot2D" block).
class XQFx2DPlotDataBlock : public XQFxBlock
{
public:
    XQFx2DPlotDataBlock(XQFxDatabase* database, int id);
    ~XQFx2DPlotDataBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Deletes the variables; the name stays.
    void FreeBlock() override;

    XQString GetName() const { return m_name; }
    void SetName(XQString const& name) { m_name = name; }
    int GetNumVariables() const { return m_variables.GetSize(); }
    /// Null for an index out of range.
    XQFx2DPlotVariable* GetVariable(int index);
    XQFx2DPlotVariable const* GetVariable(int index) const;
    /// Appends and owns the variable.
    bool AddVariable(XQFx2DPlotVariable* variable);
    /// Replaces every variable by count empty ones.
    bool SetNumVariables(int count);

private:
    void DeleteVariables();

    XQString m_name;
    XQOArray<XQFx2DPlotVariable*, XQFx2DPlotVariable*> m_variables;
};
