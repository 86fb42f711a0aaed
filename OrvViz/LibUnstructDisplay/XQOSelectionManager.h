#pragma once

class XQFrameSet;
class XQPickResult;

/// The selected items of a frame set. Placeholder: remembers its frame set and selects nothing.
class XQSelectionManager
{
public:
    XQSelectionManager() = default;
    virtual ~XQSelectionManager() = default;
    XQSelectionManager(const XQSelectionManager&) = delete;
    XQSelectionManager& operator=(const XQSelectionManager&) = delete;

    void SetFrameSet(XQFrameSet* frameSet) { m_frameSet = frameSet; }
    XQFrameSet* GetFrameSet() const { return m_frameSet; }
    /// Adds the picked items; false (nothing added).
    bool Add(const XQPickResult*) { return false; }
    void DeleteAll() {}
    int GetNumItems() const { return 0; }

private:
    XQFrameSet* m_frameSet = nullptr;
};
