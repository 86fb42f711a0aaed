/*
 * Collects calculator factories under unique ID strings and creates calculators from them by
 * index. Registration appends an entry and sifts it up the heap, which can move earlier entries,
 * so an index holds only until the next registration.
 */
#include "LibUnstructGrid/Derived/XQResultCalculatorRegistry.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Derived/XQResultCalculator.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorFactory.h"

#include <algorithm>

XQResultCalculatorRegistry::XQResultCalculatorRegistry() = default;

XQResultCalculatorRegistry::~XQResultCalculatorRegistry() = default;

zrf::ref<XQResultCalculator> XQResultCalculatorRegistry::createNewCalculatorInstance(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < m_entries.size(), zrf::ref<XQResultCalculator>());
    ZRF_ASSERT_RETURN_VALUE(m_entries[index].factory.notNull(), zrf::ref<XQResultCalculator>());
    return m_entries[index].factory->create();
}

bool XQResultCalculatorRegistry::registerCalculator(const zrf::String& idString, const XQResultCalculatorFactory* factory)
{
    ZRF_ASSERT_RETURN_VALUE(factory, false);
    // Heap order gives no sorted sequence to search, so every entry is compared; a duplicate
    // leaves the first factory in place.
    for (const RegistryEntry& entry : m_entries) {
        if (entry.m_idString == idString) {
            return false;
        }
    }
    RegistryEntry entry;
    entry.m_idString = idString;
    entry.factory = factory;
    m_entries.push_back(entry);
    // Registering "a" and then "b" leaves "b" at index 0 and "a" at index 1.
    std::push_heap(m_entries.begin(), m_entries.end(), &XQResultCalculatorRegistry::compareEntryStringId);
    return true;
}

bool XQResultCalculatorRegistry::compareEntryStringId(const RegistryEntry& a, const RegistryEntry& b)
{
    return a.m_idString < b.m_idString;
}
