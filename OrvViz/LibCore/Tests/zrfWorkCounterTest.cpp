#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfWorkCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

using zrf::WorkCounter;

// The units counted on every thread are read as one sum.
TEST(WorkCounterTest, SumsTheUnitsOfEveryThread)
{
    const int64_t before = WorkCounter::units();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([] {
            for (int i = 0; i < 10000; ++i) WorkCounter::add(1);
            WorkCounter::add(500);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(4 * (10000 + 500), WorkCounter::units() - before);
}

// A set's lookups and its collection's walks count the entries they visit, whether they find one or not: a loop
// that looks every set of a collection up once for every other costs the square of the count.
TEST(WorkCounterTest, PropertySetsCountTheEntriesTheirAccessVisits)
{
    zrf::ref<zrf::PropertySetCollection> sets = new zrf::PropertySetCollection;
    for (int i = 0; i < 10; ++i)
    {
        zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(i % 2 == 0 ? "even" : "odd");
        set->setValue("a", zrf::Variant(i));
        set->setValue("b", zrf::Variant(i));
        sets->addPropertySet(set.p());
    }
    const zrf::PropertySetCollection& constSets = *sets;
    const zrf::PropertySet& first = *constSets.propertySet(0);
    struct Case
    {
        const char* what;
        std::function<void()> access;
        int64_t units;
    };
    const Case cases[] = {
        {"a set by index", [&] { constSets.propertySet(3); }, 1},
        {"a count of a class", [&] { constSets.countOfType("odd"); }, 10},
        {"the third odd set", [&] { constSets.propertySetOfType("odd", 2); }, 6},
        {"the first odd set", [&] { constSets.firstPropertySetOfType("odd"); }, 2},
        {"the first set of no class", [&] { constSets.firstPropertySetOfType("none"); }, 10},
        {"a value", [&] { first.value("a"); }, 1},
        {"an absent value", [&] { first.storedValue("c"); }, 1},
        {"a key's presence", [&] { first.contains("b"); }, 1},
        {"all keys", [&] { first.allKeys(); }, 2},
        {"all values", [&] { first.allValues(); }, 2},
        {"every set for every set", [&] {
             for (size_t i = 0; i < constSets.count(); ++i)
                 for (size_t j = 0; j < constSets.count(); ++j) constSets.propertySet(j);
         }, 100},
    };
    for (const Case& c : cases)
    {
        const int64_t before = WorkCounter::units();
        c.access();
        EXPECT_EQ(c.units, WorkCounter::units() - before) << c.what;
    }
}

} // namespace
