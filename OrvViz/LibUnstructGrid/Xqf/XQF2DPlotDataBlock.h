#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

#include <vector>

/// Binary header record of the 2D plot data block (96 bytes).
struct XQF2DPlotDataHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 96;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// Number of variables (columns).
    int m_numVariables = 0;
    /// Number of rows.
    int m_numRows = 0;
};

/// "*2DPLOTDATA" (type 33): one plot as a table of named variables (columns), each with a unit and a type
/// (0 none, 1 time, 2 step), and one float value per variable in every row.
///
/// Text form: "%NAME" (quoted), "%SEPARATOR" (TAB, SPACE or one character), then the sections
/// "%VARIABLE_NAMES", "%VARIABLE_TYPES", "%VARIABLE_UNITS" and "%DATA", whose item lines are split at the
/// separator (quoted parts kept whole). Values of a "%DATA" section go to the variables in turn and may
/// run on across lines; the section must end with a complete row. Binary form: XQF2DPlotDataHeader, then
/// a data section of 80-byte names, int32 types and the values row by row (no units).
class XQF2DPlotDataBlock : public XQFBlock
{
public:
    /// Block with the given ID, no variables, blank separator.
    XQF2DPlotDataBlock(XQFParser* parser, int id);
    ~XQF2DPlotDataBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of variables.
    int GetSize() override { return m_numVariables; }
    /// Deletes the value lists; names, units, types and counts stay.
    void FreeBlock() override;

    /// Plot name.
    XQString const& GetName() const { return m_name; }
    /// Sets the plot name.
    void SetName(XQString const& name) { m_name = name; }
    /// Separator of the text form's items.
    wchar_t GetSeparator() const { return m_separator; }
    /// Sets the separator the text writer uses.
    void SetSeparator(wchar_t separator) { m_separator = separator; }
    /// Number of variables.
    int GetNumVariables() const { return m_numVariables; }
    /// Number of values of the first variable; 0 without value lists.
    int GetNumRows() const;
    /// Variable names.
    XQStringArray const& GetVariableNames() const { return m_names; }
    /// Variable units (empty, or one per variable).
    XQStringArray const& GetVariableUnits() const { return m_units; }
    /// Variable types (0 none, 1 time, 2 step).
    XQIntArray const& GetVariableTypes() const { return m_types; }
    /// Values of one variable; an empty list outside the variables or without value lists.
    XQFloatArray const& GetValues(int variable) const;
    /// Copies the values of one variable (empties values outside the variables).
    void GetValues(int variable, XQFloatArray* values) const;

    /// n up to 0: deletes the value lists and empties names, units and types. Otherwise n empty value lists,
    /// n empty names and units and n types 0. Sets the count; true.
    bool SetNumVariables(int n);
    /// Sets one name; false outside the variables.
    bool SetVariableName(int variable, XQString const& name);
    /// Sets one unit; false outside the unit list.
    bool SetVariableUnit(int variable, XQString const& unit);
    /// Sets one type; false outside the variables.
    bool SetVariableType(int variable, int type);
    /// Without variables nothing; n up to 0 empties every value list; otherwise sizes every value list to n
    /// values (new ones undefined). True.
    bool SetNumRows(int n);
    /// Appends the undefined value (largest float) to every variable; true.
    bool AddRow();
    /// Replaces the last value of a variable; a variable without values logs "Inconsistent data", false.
    bool SetVariableValue(int variable, float value);
    /// Replaces the values of a variable with a list of the same length; else "Inconsistent data", false.
    bool SetAllVariableValues(int variable, XQFloatArray const& values);

    /// The items of a text line: split at the separator (runs of it count once), a part between double
    /// quotes kept whole, each item trimmed of white space and control characters and stripped of quotes.
    static void SplitItems(wchar_t const* line, wchar_t separator, XQStringArray* items);

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    // Creates the value lists with room for the counted rows (and the value-list flag).
    void CreateValueLists(int rows);
    bool IsVariable(int variable) const { return variable >= 0 && variable < static_cast<int>(m_values.size()); }

    XQString m_name;
    wchar_t m_separator;
    int m_numVariables;
    int m_numRows;
    bool m_hasValues;
    std::vector<XQFloatArray> m_values;
    XQStringArray m_names;
    XQStringArray m_units;
    XQIntArray m_types;
};
