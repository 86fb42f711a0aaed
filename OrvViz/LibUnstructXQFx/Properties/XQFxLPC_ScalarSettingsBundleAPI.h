#pragma once

#include <vector>

class XQLegacyPropertyGroupAPI;

/// The legacy groups that describe how one scalar result is coloured: its scalar settings, its colour legend
/// and the legend's levels. Refers to the groups and owns none; the root group that holds them must outlive it.
class XQFxLPC_ScalarSettingsBundleAPI
{
public:
    /// The scalar-settings group (class type 108), or null.
    XQLegacyPropertyGroupAPI const* scalarSettings = nullptr;
    /// The colour-legend group (class type 110), or null.
    XQLegacyPropertyGroupAPI const* colorLegend = nullptr;
    /// The legend-level groups (class type 111) in the order in which they stand among the root's children.
    std::vector<XQLegacyPropertyGroupAPI const*> levels;
};
