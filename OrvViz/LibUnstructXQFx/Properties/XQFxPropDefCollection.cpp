/*
 * Checks each property set of a collection against the class list and hands the documentation
 * request to PropertyDocumenter. For validation, a set's class type selects the list entry, whose
 * definitions then go to XQFxValidatePropertySet. An empty collection is valid, and null sets are
 * skipped without a message.
 */
#include "LibUnstructXQFx/Properties/XQFxPropDefCollection.h"

#include "LibUnstructXQFx/Properties/PropertyDocumenter.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassDef.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassList.h"

bool XQFxPropDefCollection::validate(zrf::PropertySetCollection const& collection,
                                     std::vector<zrf::String>* messages)
{
    bool valid = true;
    for (size_t i = 0; i < collection.count(); ++i)
    {
        zrf::PropertySet const* set = collection.propertySet(i);
        if (!set)
        {
            continue;
        }

        zrf::String const& classType = set->classType();
        bool known = false;
        // The validated classes of the container's list, in the order the class types are tried.
        for (size_t c = 0; c < XQFxPropClassList::count(); ++c)
        {
            XQFxPropClassList::Entry const& entry = XQFxPropClassList::entry(c);
            if (entry.validated && classType == zrf::String(entry.classType()))
            {
                // The call must stand left of &&: with the operands swapped, the first invalid set
                // would stop later sets from being checked and reported.
                valid = XQFxValidatePropertySet(*set, entry.classType(), entry.definitions, entry.definitionCount,
                                                messages) && valid;
                known = true;
                break;
            }
        }
        // Also reached by listed classes whose validated flag is false, so an "overlay_plot" set
        // is reported as nonexistent.
        if (!known)
        {
            if (messages)
            {
                messages->push_back(zrf::String("Property group '%1' does not exist.").arg(classType));
            }
            valid = false;
        }
    }
    return valid;
}

bool XQFxPropDefCollection::generateDocumentation(zrf::String fileName)
{
    PropertyDocumenter documenter;
    return documenter.createDocumentation(fileName);
}
