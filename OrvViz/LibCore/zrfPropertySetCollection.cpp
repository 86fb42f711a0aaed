/*
 * Manages an ordered list of reference-counted property sets and finds them by position or by
 * class type. Sets enter through addPropertySet(), which shares the caller's object, or through
 * assignment, which clones the source's sets. The type lookups are linear walks that dereference
 * each entry unchecked, so they rely on null never getting into the list.
 */
#include "LibCore/zrfPropertySetCollection.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfWorkCounter.h"

namespace zrf {

PropertySetCollection::PropertySetCollection() = default;

PropertySetCollection::PropertySetCollection(const PropertySetCollection& other)
    : Object()
{
    *this = other;
}

PropertySetCollection& PropertySetCollection::operator=(const PropertySetCollection& other)
{
    // Without this, self-assignment would swap the sets for clones and leave earlier pointers to
    // them outdated.
    if (this == &other) return *this;

    // The clones are gathered in a local list and swapped in at the end, so an exception while
    // copying leaves the old content in place. The old references are released when the local list
    // goes out of scope.
    std::vector<ref<PropertySet>> copies;
    copies.reserve(other.m_propertySets.size());
    WorkCounter::add(static_cast<int64_t>(other.m_propertySets.size()));
    for (const ref<PropertySet>& entry : other.m_propertySets)
    {
        const PropertySet* setToCopy = entry.p();
        ZRF_ASSERT(setToCopy);
        // Still needed after the assertion, which does not skip the entry by itself.
        if (!setToCopy) continue;
        copies.push_back(ref<PropertySet>(new PropertySet(*setToCopy)));
    }
    m_propertySets.swap(copies);
    return *this;
}

PropertySetCollection::~PropertySetCollection() = default;

size_t PropertySetCollection::count() const
{
    return m_propertySets.size();
}

PropertySet* PropertySetCollection::propertySet(size_t index)
{
    // Counted before the range check, so a rejected index adds one as well.
    WorkCounter::add(1);
    ZRF_ASSERT_RETURN_VALUE(index < m_propertySets.size(), nullptr);
    return m_propertySets[index].p();
}

const PropertySet* PropertySetCollection::propertySet(size_t index) const
{
    WorkCounter::add(1);
    ZRF_ASSERT_RETURN_VALUE(index < m_propertySets.size(), nullptr);
    return m_propertySets[index].p();
}

size_t PropertySetCollection::countOfType(const String& classType) const
{
    WorkCounter::add(static_cast<int64_t>(m_propertySets.size()));
    size_t n = 0;
    for (const ref<PropertySet>& ps : m_propertySets)
    {
        if (ps->classType() == classType) ++n;
    }
    return n;
}

PropertySet* PropertySetCollection::propertySetOfType(const String& classType, size_t index)
{
    // Calling through a const pointer selects the const overload; a direct call would recurse into
    // this one. Casting const away is sound because this collection is itself non-const here.
    const PropertySetCollection* self = this;
    return const_cast<PropertySet*>(self->propertySetOfType(classType, index));
}

const PropertySet* PropertySetCollection::propertySetOfType(const String& classType, size_t index) const
{
    // The sets walked are counted once the walk ends.
    size_t n = 0;
    int64_t walked = 0;
    for (const ref<PropertySet>& ps : m_propertySets)
    {
        ++walked;
        if (ps->classType() == classType)
        {
            // n is the number of matches already passed. For types A, B, A and a request for A
            // with index 1, the first entry raises n to 1 and the third is returned with walked at
            // 3.
            if (n == index)
            {
                WorkCounter::add(walked);
                return ps.p();
            }
            ++n;
        }
    }
    WorkCounter::add(walked);

    ZRF_FAIL_MSG("Specified index is of of range");
    return nullptr;
}

PropertySet* PropertySetCollection::firstPropertySetOfType(const String& classType)
{
    const PropertySetCollection* self = this;
    return const_cast<PropertySet*>(self->firstPropertySetOfType(classType));
}

const PropertySet* PropertySetCollection::firstPropertySetOfType(const String& classType) const
{
    int64_t walked = 0;
    for (const ref<PropertySet>& ps : m_propertySets)
    {
        ++walked;
        if (ps->classType() == classType)
        {
            WorkCounter::add(walked);
            return ps.p();
        }
    }
    WorkCounter::add(walked);
    // Unlike propertySetOfType(), a missing type is an ordinary result here and raises no
    // assertion.
    return nullptr;
}

void PropertySetCollection::addPropertySet(PropertySet* propertySet)
{
    ZRF_ASSERT_RETURN(propertySet);
    // Duplicates are not looked for: adding the same set twice gives two entries, and both count
    // in count() and countOfType().
    m_propertySets.push_back(ref<PropertySet>(propertySet));
}

} // namespace zrf
