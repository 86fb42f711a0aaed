#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"

/// Visibility of the elements of one part: one byte per element in element order; 1 shows the element,
/// any other value hides it.
class XQDataPartVisibilityResult : public XQRefCountClass
{
public:
    /// No bytes.
    XQDataPartVisibilityResult() : m_visibility(new XQUbyteArray) {}
    /// Deletes the bytes.
    ~XQDataPartVisibilityResult() override { delete m_visibility; }

    XQDataPartVisibilityResult(const XQDataPartVisibilityResult&) = delete;
    XQDataPartVisibilityResult& operator=(const XQDataPartVisibilityResult&) = delete;

    /// The bytes (never null).
    XQUbyteArray* GetVisibility() { return m_visibility; }
    /// The bytes (never null).
    const XQUbyteArray* GetVisibility() const { return m_visibility; }
    /// Takes over the array (the old one is deleted); null keeps the array and empties it.
    void SetVisibility(XQUbyteArray* visibility)
    {
        if (!visibility) {
            m_visibility->SetNumItems(0);
        } else if (visibility != m_visibility) {
            delete m_visibility;
            m_visibility = visibility;
        }
    }
    /// True when element e is shown; false outside the bytes.
    bool IsElementVisible(int e) const { return e >= 0 && e < m_visibility->GetNumItems() && (*m_visibility)[e] == 1; }

private:
    XQUbyteArray* m_visibility;
};
