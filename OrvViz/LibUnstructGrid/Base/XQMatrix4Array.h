#pragma once

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQTypedArray.h"

extern template class XQTypedArray<XQMatrix4>;

/// Growable array of 4x4 matrices (per-frame transformations).
class XQMatrix4Array : public XQTypedArray<XQMatrix4>
{
public:
    XQMatrix4Array() = default;
    /// Copies all capacity slots and the count; the growth step is automatic.
    XQMatrix4Array(const XQMatrix4Array& src);
    XQMatrix4Array(XQMatrix4Array&& src) noexcept;
    ~XQMatrix4Array() override;
    /// Copies all capacity slots and the count; keeps the own growth step.
    XQMatrix4Array& operator=(const XQMatrix4Array& src);
    XQMatrix4Array& operator=(XQMatrix4Array&& src) noexcept;
    /// Same count and exactly equal matrices.
    bool operator==(const XQMatrix4Array& o) const { return ItemsEqual(o); }
    bool operator!=(const XQMatrix4Array& o) const { return !ItemsEqual(o); }

    /// Index of the first counted matrix exactly equal to m, or -1.
    int Find(const XQMatrix4& m) const;
    /// Every allocated slot becomes the identity.
    void SetAllIdentity();
};
