#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"

#include <vector>

class XQResultCalculator;
class XQResultCalculatorFactory;

/// Process-wide collection of result-calculator factories, each under a calculator ID string. Entries are
/// kept in binary max-heap order of their ID strings, so entry indices do not follow the registration
/// order. Only grows.
class XQResultCalculatorRegistry : public zrf::Object
{
public:
    /// One registered factory.
    struct RegistryEntry
    {
        zrf::String m_idString;                          ///< the calculator ID
        zrf::cref<XQResultCalculatorFactory> factory;    ///< the factory
    };

    /// Empty.
    XQResultCalculatorRegistry();
    ~XQResultCalculatorRegistry() override;

    /// Number of registered factories.
    size_t calculatorCount() const { return m_entries.size(); }
    /// The calculator ID of an entry (index below calculatorCount(); not checked).
    const zrf::String& calculatorIdString(size_t index) const { return m_entries[index].m_idString; }
    /// A new calculator from the factory of an entry (asserts that the entry has a factory).
    zrf::ref<XQResultCalculator> createNewCalculatorInstance(size_t index) const;
    /// Registers a factory (asserted not null) under an ID; false when the ID is registered already.
    bool registerCalculator(const zrf::String& idString, const XQResultCalculatorFactory* factory);
    /// Whether the first entry's ID string is less than the second's (the heap order).
    static bool compareEntryStringId(const RegistryEntry& a, const RegistryEntry& b);

private:
    std::vector<RegistryEntry> m_entries;
};
