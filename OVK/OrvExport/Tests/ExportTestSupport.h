#pragma once

// Helpers of the export tests: the components started, a grid model over the first-picture block file brought up
// to date, temporary container paths, and a written container read back through the browser, its archive and its
// first case.

#include "OrvExport/ExportComponent.h"

#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"
#include "OrvUnstructGrid/Tests/GridModelTestSupport.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The core started with a failed assertion continuing, and the export component on it unless told otherwise.
inline orv::PtrRef<orv::Instance> exportTestStart(bool startExport = true)
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    if (startExport) orv::exp::ExportComponent::initialize(instance.get());
    return instance;
}

// A grid model over the first-picture block file showing states 1 and 2 with fringes of the node scalar and the
// displacement, brought up to date (no view needed).
struct ExportTestModel
{
    ExportTestModel() : source(gridmodeltest::openFirstPictureSource()), model(new orv::ug::UnstructGridModel)
    {
        if (source.isNull()) return;
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        model->modelSpec().setDisplacementResultId(first_picture::DISPLACEMENT);
        valid = model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    }

    orv::PtrRef<orv::ug::DataSourceXQF> source;
    orv::PtrRef<orv::ug::UnstructGridModel> model;
    bool valid = false;
};

// A fresh temporary container path (nothing there yet).
inline std::string exportTestPath(const std::string& stem)
{
    const std::string path = XqfTestFiles::TempPath("export-" + stem, ".xqfx");
    std::remove(path.c_str());
    return path;
}

inline bool exportTestFileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

// The bytes of a file (empty when it cannot be read).
inline std::vector<unsigned char> exportTestFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a memory file's archive.
inline std::vector<unsigned char> exportTestMemoryBytes(orv::ug::XQFxMemoryFile* file)
{
    const XQFxZipMemFile* zip = file->internal_xqfxZipMemFile();
    if (!zip || !zip->Bytes()) return {};
    return std::vector<unsigned char>(zip->Bytes(), zip->Bytes() + zip->Length());
}

// An entry of the archive's central directory: its name, general-purpose flags and compression method.
struct ExportTestZipEntry
{
    std::string name;
    int flags = 0;
    int method = 0;
};

inline std::vector<ExportTestZipEntry> exportTestZipEntries(const std::vector<unsigned char>& bytes)
{
    std::vector<ExportTestZipEntry> entries;
    auto u16 = [&](size_t at) { return static_cast<int>(bytes[at] | (bytes[at + 1] << 8)); };
    for (size_t at = 0; at + 46 <= bytes.size(); ++at)
    {
        if (bytes[at] != 0x50 || bytes[at + 1] != 0x4b || bytes[at + 2] != 0x01 || bytes[at + 3] != 0x02) continue;
        const size_t length = static_cast<size_t>(u16(at + 28));
        if (at + 46 + length > bytes.size()) break;
        entries.push_back({std::string(reinterpret_cast<const char*>(&bytes[at + 46]), length), u16(at + 8), u16(at + 10)});
    }
    return entries;
}

// The deflate option bits (1 and 2 of the general-purpose flags) of every compressed entry: 0 for the normal
// levels, 2 for the maximum level.
inline std::vector<int> exportTestDeflateOptionBits(const std::vector<unsigned char>& bytes)
{
    std::vector<int> bits;
    for (const ExportTestZipEntry& entry : exportTestZipEntries(bytes))
    {
        if (entry.method == 8) bits.push_back(entry.flags & 6);
    }
    return bits;
}

// Whether some entry name contains the text.
inline bool exportTestHasEntry(const std::vector<unsigned char>& bytes, const std::string& text)
{
    for (const ExportTestZipEntry& entry : exportTestZipEntries(bytes))
    {
        if (entry.name.find(text) != std::string::npos) return true;
    }
    return false;
}

// A text property of a set as a standard string ("" when absent or not a string).
inline std::string exportTestText(const orv::PropertySet& set, const char* key)
{
    const orv::Variant value = set.value(key);
    return value.type() == orv::Variant::STRING ? value.getString().toStdString() : std::string();
}

// The first case of a written container (in a file or in memory), opened with the password.
struct ExportTestCase
{
    ExportTestCase(const std::string& path, const char* password = "") : source(new orv::ug::DataSourceXQFx(1))
    {
        source->setPassword(orv::Str(password));
        browser.setPassword(orv::Str(password));
        opened = browser.initialize(orv::Str(path)) && source->openCase(orv::Str(path), 0, nullptr);
        read();
    }
    ExportTestCase(const orv::ug::XQFxMemoryFile* file, const char* password = "") : source(new orv::ug::DataSourceXQFx(1))
    {
        source->setPassword(orv::Str(password));
        browser.setPassword(orv::Str(password));
        // The browser applies a password to files only: it looks at a copy of the memory file's bytes.
        const std::string copy = exportTestPath("memory-copy");
        opened = file->save(orv::Str(copy)) && browser.initialize(orv::Str(copy)) && source->openCase(file, 0, nullptr);
        read();
    }

    // The case's first set of the class type (null when there is none).
    orv::PropertySet* set(const char* classType) { return properties->propertySetOfType(orv::Str(classType), 0); }

    orv::ug::XQFxFileBrowser browser;
    orv::PtrRef<orv::ug::DataSourceXQFx> source;
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    orv::PtrRef<orv::PropertySet> fileInfo = new orv::PropertySet("file_info");
    bool opened = false;

private:
    void read()
    {
        if (!opened) return;
        // A case without property sets leaves the collection empty.
        source->caseProperties(properties.get(), images.get());
        opened = browser.fileInfo(fileInfo.get());
    }
};

// Every captured log line (messages and assertions) of a step joined into one text.
template <class Step>
std::string exportTestLoggedText(Step step)
{
    zrf::LogCaptureScope capture(zrf::String(), zrf::Logger::LEVEL_DEBUG);
    step();
    std::string text;
    for (const zrf::String& line : capture.lines()) text += line.toStdString() + "\n";
    return text;
}

// The core, the export component (which starts the grid and visualization components) and the process's one
// context group: the fixture of the tests that draw.
class ExportDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_instance = exportTestStart();
        ASSERT_TRUE(orv::exp::ExportComponent::isInitialized());
        m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        ASSERT_TRUE(m_group.notNull());
    }

    orv::PtrRef<orv::Instance> m_instance;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
};
