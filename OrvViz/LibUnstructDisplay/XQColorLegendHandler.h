#pragma once

#include "LibUnstructDisplay/XQLegendTypes.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"

class XQColorLegend;

/// The colour legends of a frame set, one per legend type and result ID. The handler holds one reference to
/// every legend it stores; a slot may be empty after SetNumLegends() grew the array. Each stored legend knows
/// its slot through its index. Slot indices are not validated: callers keep them below the count.
class XQColorLegendHandler
{
public:
    XQColorLegendHandler();
    /// Releases every stored legend.
    ~XQColorLegendHandler();
    XQColorLegendHandler(const XQColorLegendHandler&) = delete;
    XQColorLegendHandler& operator=(const XQColorLegendHandler&) = delete;

    /// Number of slots.
    int GetNumLegends() const { return m_legends.GetSize(); }
    /// The legend in a slot (may be null).
    XQColorLegend* GetLegend(int index) { return m_legends[index]; }
    const XQColorLegend* GetLegend(int index) const { return m_legends[index]; }
    /// Appends the legend, references it and sets its index; returns the index, or -1 when the array cannot
    /// grow. A null legend or one whose type and type ID are already stored fails an assertion.
    int AddLegend(XQColorLegend* legend);
    /// Replaces the legend in the slot (nothing when it is already there).
    void SetLegend(int index, XQColorLegend* legend);
    /// Releases the legend in the slot, closes the gap and renumbers the later legends.
    void DeleteLegend(int index);
    /// Releases every legend; count and capacity become 0.
    void DeleteAllLegends();
    /// Releases the legends in slots n and above, then resizes to n slots (new slots empty).
    bool SetNumLegends(int n);
    /// The first legend with the type and a type ID equal in result and section ID; null when none.
    XQColorLegend* Find(XQLegendType type, const XQResultID& id);
    const XQColorLegend* Find(XQLegendType type, const XQResultID& id) const;
    /// Generate() on every dirty legend that still has its tables; true when one was generated.
    bool GenerateAllDirtyLegends();

private:
    XQOArray<XQColorLegend*, XQColorLegend*> m_legends;
};
