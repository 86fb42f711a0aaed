#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Every property class of the container, validated or not, in one list: what a property set of a container
/// can hold. Validation draws its classes from here, and so does anything that walks the whole vocabulary, so
/// that a class or a definition added to the list is known to all of them at once.
class XQFxPropClassList
{
public:
    XQFxPropClassList() = delete;

    /// One class of the list, reached through the class's statics (its XQFxPC_... type).
    struct Entry
    {
        /// Address of the class's type string pointer (the list needs no dynamic initialisation).
        char const* const* classTypeString;
        /// The class's definitions, every one once, in definition order.
        XQFxPropDef const* const* definitions;
        size_t definitionCount;
        /// Whether property sets of the class are validated (and documented). The classes "overlay_plot",
        /// "overlay_plot_curve", "view_clipping_plane" and "set_selection" are neither.
        bool validated;

        /// The class type of the class's property sets.
        char const* classType() const { return *classTypeString; }
    };

    /// Number of classes.
    static size_t count();
    /// The class at index (precondition: index < count()); validated classes first, in the order class types
    /// are tried.
    static Entry const& entry(size_t index);
    /// The class of the class type; null when there is none.
    static Entry const* find(char const* classType);
};
