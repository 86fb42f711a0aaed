#pragma once

#include "LibUnstructGrid/Fem/XQSelectItem.h"

// One ray hit: a select item plus the distance from the ray origin and whether the hit may enter a
// selection.
class XQPickItem : public XQSelectItem
{
public:
    // Select-item defaults, distance 1e30 (single precision widened), selectable.
    XQPickItem() = default;
    // Copies every member of both classes.
    XQPickItem(XQPickItem const&) = default;
    // Copies every member of both classes.
    XQPickItem& operator=(XQPickItem const&) = default;
    ~XQPickItem() override;

    // Distance from the ray origin to the hit point.
    double GetDistance() const { return m_distance; }
    // Sets the distance.
    void SetDistance(double distance) { m_distance = distance; }
    // True when the selection manager may take the hit into a selection.
    bool IsSelectable() const { return m_selectable; }
    // Sets the selectable flag.
    void SetSelectable(bool selectable) { m_selectable = selectable; }

private:
    double m_distance = static_cast<double>(1e30f);
    bool m_selectable = true;
};
