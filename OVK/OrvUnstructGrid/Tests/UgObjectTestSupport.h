#pragma once

// Helpers shared by the grid component's object tests: the component started as the tests need it, the
// messages a step logs, property sets from keyword/value pairs, refused setters checked from a table, a container's first case opened from its bytes,
// and colours made without the constructor's range check.

#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"

#include "XqfxSourceTestFiles.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The core started with a failed assertion continuing, and the grid component on it.
inline orv::PtrRef<orv::Instance> ugTestStartComponent()
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    orv::ug::UnstructGridComponent::initialize(instance.get());
    return instance;
}

// The messages a step logged, in order.
inline std::vector<std::string> ugTestMessages(const std::function<void()>& step)
{
    zrf::LogCaptureScope capture;
    step();
    std::vector<std::string> texts;
    for (const zrf::String& message : capture.messages()) texts.push_back(message.toStdString());
    return texts;
}

// The one message a step logged (an empty text when it logged none or several).
inline std::string ugTestOnlyMessage(const std::function<void()>& step)
{
    const std::vector<std::string> messages = ugTestMessages(step);
    return messages.size() == 1 ? messages[0] : std::string();
}

// The container's bytes saved to a temporary file (named after the stem) and its first case opened as data
// source 1; null when saving or opening failed (the error tells which opening failure).
inline orv::PtrRef<orv::ug::DataSourceXQFx> ugTestOpenContainerCase(const std::vector<unsigned char>& bytes, const std::string& stem,
                                                                    orv::ug::Error* error)
{
    const std::string path = xqfxsourcetest::SaveTemp(bytes, stem);
    if (path.empty()) return nullptr;
    orv::PtrRef<orv::ug::DataSourceXQFx> source = new orv::ug::DataSourceXQFx(1);
    if (!source->openCase(orv::Str(path), 0, error)) return nullptr;
    return source;
}

// A colour with any components, as a file may hold it (the constructor checks its own).
inline orv::Color3f ugTestRawColor(float r, float g, float b)
{
    orv::Color3f color;
    color.r() = r;
    color.g() = g;
    color.b() = b;
    return color;
}

// Keyword/value pairs of a property set.
using UgTestValues = std::vector<std::pair<const char*, orv::Variant>>;

// A set of the class type holding the values.
inline orv::PtrRef<orv::PropertySet> ugTestSet(const char* classType, const UgTestValues& values)
{
    orv::PtrRef<orv::PropertySet> set = new orv::PropertySet(orv::Str(classType));
    for (const auto& value : values) set->setValue(orv::Str(value.first), value.second);
    return set;
}

// A value of one key of a set and the one warning applying it logs (null for none); target tells the test which
// set or object the key belongs to.
template <class Target>
struct UgKeyWarningCase
{
    Target target;
    const char* keyword;
    orv::Variant value;
    const char* warning;
};

// A setter the object refuses: the step, whether the object still holds what it held, and the one message the
// step logs.
struct UgRefusedSetterCase
{
    const char* name;
    std::function<void()> step;
    std::function<bool()> unchanged;
    const char* message;
};

// Each case logs exactly its message, leaves the object unchanged and the versions (of the parameters the object
// keeps) where they were.
inline void ugTestExpectRefusals(const std::vector<UgRefusedSetterCase>& cases, const std::function<std::vector<int>()>& versions)
{
    for (const UgRefusedSetterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = versions();
        const std::vector<std::string> messages = ugTestMessages(c.step);
        EXPECT_EQ(1u, messages.size()) << (messages.empty() ? std::string() : messages[0]);
        EXPECT_EQ(std::string(c.message), messages.empty() ? std::string() : messages[0]);
        EXPECT_TRUE(c.unchanged());
        EXPECT_EQ(before, versions());
    }
}
