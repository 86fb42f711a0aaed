// Numbers in block files, XML and stored text keep the "C" form under a comma-decimal process locale.
// The locale is compiled with localedef into a temporary folder (LOCPATH), so the tests do not depend
// on the locales installed on the machine.

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfString.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>

// glibc keeps the search path it builds from LOCPATH when it loads a locale category by name; only the
// tests set LOCPATH.
extern "C" char const* __lsan_default_suppressions()
{
    // LeakSanitizer calls this hook for its suppression list and ignores leaks whose call stack
    // contains the named function. Without it, the search path that glibc keeps would fail an
    // otherwise passing run.
    return "leak:__argz_add_sep\n";
}

namespace
{

// Serves both as the folder name given to localedef and as the name passed to setlocale; glibc
// looks for a folder of that name under LOCPATH, so the two must agree.
char const* const COMMA_LOCALE = "de_DE.UTF-8";

// Makes the comma-decimal locale the process locale while it lives.
class CommaLocaleScope
{
public:
    // A null locale argument only queries the current setting. The result is copied into a string
    // because a later setlocale call may overwrite the buffer it points to.
    CommaLocaleScope()
        : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        // On failure setlocale returns null and leaves the locale as it was, so callers must check
        // IsActive() before relying on commas.
        m_active = std::setlocale(LC_ALL, COMMA_LOCALE) != nullptr;
    }
    ~CommaLocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
    // A copy would restore the old locale when it is destroyed, while the first object still needs
    // the comma locale.
    CommaLocaleScope(CommaLocaleScope const&) = delete;
    CommaLocaleScope& operator=(CommaLocaleScope const&) = delete;

    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

// Builds the locale once for the whole suite and removes it at the end. A non-empty s_folder is
// the sign that the build worked: SetUp fails each test without it, and TearDownTestSuite has
// nothing to undo.
class XQNumberLocaleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The error_code overloads keep file system failures from throwing; a folder that could
        // not be created shows up as a failing localedef call instead.
        std::error_code error;
        // The process ID in the name keeps test runs at the same time from sharing a folder.
        std::filesystem::path const folder =
            std::filesystem::temp_directory_path(error) / ("orv-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder, error);
        std::string const command =
            "localedef -i de_DE -f UTF-8 '" + (folder / COMMA_LOCALE).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
        {
            s_folder = folder.string();
            ::setenv("LOCPATH", s_folder.c_str(), 1);
        }
        else
        {
            // TearDownTestSuite skips its cleanup when s_folder is empty, so a partly written
            // folder has to go here.
            std::filesystem::remove_all(folder, error);
        }
    }

    static void TearDownTestSuite()
    {
        if (!s_folder.empty())
        {
            ::unsetenv("LOCPATH");
            std::error_code error;
            std::filesystem::remove_all(s_folder, error);
            // Cleared so that a repeated run of the suite in the same process depends on its own
            // build.
            s_folder.clear();
        }
    }

    void SetUp() override
    {
        // localedef comes with the locales package that scripts/setup-deps.sh installs, so this must work.
        ASSERT_FALSE(s_folder.empty()) << "localedef could not build " << COMMA_LOCALE;
    }

    // Runs body under the comma locale, after checking that the locale really writes commas.
    static void UnderCommaLocale(std::function<void()> const& body)
    {
        // The destructor restores the locale on every way out, including the early return of a
        // failed assertion.
        CommaLocaleScope scope;
        ASSERT_TRUE(scope.IsActive());
        char text[32];
        // The proof that the locale works: snprintf follows LC_NUMERIC, and if it still wrote a
        // dot, the tests would pass without testing anything.
        std::snprintf(text, sizeof(text), "%g", 0.5);
        ASSERT_STREQ("0,5", text);
        body();
    }

    static std::string s_folder;
};

std::string XQNumberLocaleTest::s_folder;

// Node block with fractional coordinates and the two-part model (a step time of 4.5), text form.
bool WriteFractionalFile(std::string const& path)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::TEXT, false, [](XQFParser& parser) {
        auto* nodes = new XQFNodeBlock(&parser, 1);
        // This reference is released below whatever the outcome, so the block stays valid until
        // then even when a step fails before the parser gets it.
        nodes->AddRef();
        nodes->Allocate(2, true);
        // The values mix signs and sizes; 1e-7 and 2.5e6 are there to bring out the exponent form.
        // The && chain stops at the first failure, so the block is written only after both nodes
        // are in and the parser has it.
        bool ok = nodes->AddNode(XQVector(0.5, -1.25, 0.003), 7) && nodes->AddNode(XQVector(1e-7, 2.5e6, -0.75), 8);
        ok = ok && parser.AddBlock(nodes) && nodes->WriteBlock();
        nodes->Release();
        return ok;
    });
}

void ExpectFractionalNodes(std::string const& path)
{
    XQFParser parser(XQString(path.c_str()));
    ASSERT_TRUE(parser.ParseFile());
    // Casting a null result is harmless, and the next assertion catches it. ReadBlock has to run
    // before the size and coordinates are looked at.
    auto* nodes = static_cast<XQFNodeBlock*>(parser.GetBlock(XQF_NODES, 1));
    ASSERT_TRUE(nodes && nodes->ReadBlock());
    ASSERT_EQ(nodes->GetSize(), 2);
    // Coordinates come back at float precision, so 0.003 needs the f suffix to match; 0.5 and
    // -1.25 are the same in float and double.
    EXPECT_EQ(nodes->GetNodes()->GetAt(0), XQVector(0.5, -1.25, 0.003f));
    EXPECT_EQ(nodes->GetNodes()->GetAt(1), XQVector(1e-7f, 2.5e6, -0.75));
}

void ExpectStepTime(std::string const& path)
{
    XQFParser parser(XQString(path.c_str()));
    ASSERT_TRUE(parser.ParseFile());
    auto* geometry = static_cast<XQFLumarqGeometryBlock*>(
        parser.GetBlock(XQF_LUMARQGEOMETRY, XqfTestFiles::TwoPartModel::GEOMETRY_ID));
    ASSERT_TRUE(geometry && geometry->ReadBlock());
    EXPECT_EQ(geometry->GetStep(1)->m_time, 4.5f);
}

// Reads the property sets back from XML text. If the text does not parse or an element is missing,
// the result is an empty collection rather than null, so callers must check the count.
zrf::ref<zrf::PropertySetCollection> ReadCollection(std::string const& text)
{
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::Array<unsigned char> bytes(reinterpret_cast<unsigned char const*>(text.data()), text.size());
    zrf::ref<zrf::PropertySetCollection> result = new zrf::PropertySetCollection;
    if (!doc->setFromRawData(bytes))
    {
        return result;
    }
    zrf::XmlElement const* root = doc->getRootElement(zrf::String("Properties"));
    zrf::XmlElement const* element = root ? root->firstChildElement(zrf::String("PropertySetCollection")) : nullptr;
    if (element)
    {
        zrf::PropertyXmlSerializer::toPropertySetCollection(*element, result.p());
    }
    return result;
}

} // namespace

TEST_F(XQNumberLocaleTest, BlockFileHoldsDotDecimalsAndReadsBackUnderBothLocales)
{
    std::string const nodesPath = XqfTestFiles::TempPath("xqf-locale-nodes");
    std::string const modelPath = XqfTestFiles::TempPath("xqf-locale-model");
    // Writing happens only under the comma locale, the case where a locale-dependent formatter
    // would produce "0,5".
    UnderCommaLocale([&] {
        ASSERT_TRUE(WriteFractionalFile(nodesPath));
        ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(modelPath, XqfTestFiles::TEXT));
    });

    std::string const nodesText = XqfTestFiles::ReadBytes(nodesPath);
    EXPECT_NE(nodesText.find("0.5 -1.25 0.003"), std::string::npos) << nodesText;
    EXPECT_NE(nodesText.find("1e-07 2.5e+06 -0.75"), std::string::npos) << nodesText;
    // Stronger than the searches above: no number anywhere in the node file may have picked up a
    // comma.
    EXPECT_EQ(nodesText.find(','), std::string::npos) << nodesText;
    std::string const modelText = XqfTestFiles::ReadBytes(modelPath);
    EXPECT_NE(modelText.find("%STEPTIME 4.5"), std::string::npos) << modelText;

    // First read under the normal locale, as another machine would see the file.
    ExpectFractionalNodes(nodesPath);
    ExpectStepTime(modelPath);
    // Then under the comma locale, where a locale-dependent parser would stop at the dot and read
    // 0.5 as 0.
    UnderCommaLocale([&] {
        ExpectFractionalNodes(nodesPath);
        ExpectStepTime(modelPath);
    });
}

TEST_F(XQNumberLocaleTest, PropertySetXmlHoldsDotDecimalsAndReadsBackUnderBothLocales)
{
    zrf::PropertySetCollection collection;
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String("DisplaySettings"));
    set->setValue(zrf::String("double"), zrf::Variant(2.5));
    set->setValue(zrf::String("float"), zrf::Variant(0.125f));
    set->setValue(zrf::String("vector"), zrf::Variant(zrf::Vec3d(0.5, -1.5, 1e-3)));
    set->setValue(zrf::String("colour"), zrf::Variant(zrf::Color3f(0.25f, 0.5f, 0.75f)));
    collection.addPropertySet(set.p());

    // Filled inside the lambda and kept outside it, because the document and its byte array end
    // with the lambda while both checks below need the text.
    std::string text;
    UnderCommaLocale([&] {
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement(zrf::String("Properties"));
        zrf::PropertyXmlSerializer::toXml(collection, root);
        // Attributes set directly on an element are tested beside the property values that the
        // serializer writes.
        root->setAttributeFloat(zrf::String("scale"), 1.5f);
        root->setAttributeVector(zrf::String("origin"), zrf::Vec3d(0.25, 2, -3.5));
        zrf::Array<unsigned char> bytes;
        doc->getAsRawData(&bytes);
        text.assign(reinterpret_cast<char const*>(bytes.ptr()), bytes.size());
    });
    // The angle brackets and quotes tie a piece to the whole value, so 2.5 cannot match inside a
    // longer number such as 12.5.
    for (char const* piece :
         {">2.5<", ">0.125<", "0.5 -1.5 0.001", "0.25 0.5 0.75", "scale=\"1.5\"", "origin=\"0.25 2 -3.5\""})
    {
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    }

    // Run once under each locale. A failed ASSERT leaves only this lambda, so the second run still
    // takes place.
    auto check = [&] {
        zrf::ref<zrf::PropertySetCollection> result = ReadCollection(text);
        // Also catches text that could not be parsed, since ReadCollection then returns zero sets.
        ASSERT_EQ(1u, result->count());
        EXPECT_EQ(*set, *result->propertySet(0)) << text;

        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::Array<unsigned char> bytes(reinterpret_cast<unsigned char const*>(text.data()), text.size());
        ASSERT_TRUE(doc->setFromRawData(bytes));
        zrf::XmlElement const* root = doc->getRootElement(zrf::String("Properties"));
        ASSERT_NE(root, nullptr);
        // The fallback 0 differs from the stored 1.5, so a missing attribute fails as well.
        EXPECT_EQ(1.5f, root->getAttributeFloat(zrf::String("scale"), 0.0f));
        EXPECT_EQ(zrf::Vec3d(0.25, 2, -3.5), root->getAttributeVector(zrf::String("origin"), zrf::Vec3d()));
    };
    check();
    UnderCommaLocale(check);
}

TEST_F(XQNumberLocaleTest, StoredTextConversionsUseDots)
{
    UnderCommaLocale([] {
        EXPECT_EQ(XQString(L"0.5"), XQString::Make(0.5));
        EXPECT_EQ(XQString(L"1.5 -0.25"), XQString::MakeForm("%g %g", 1.5, -0.25));
        // %f writes six decimals, hence the trailing zeros that the %g cases do not have.
        EXPECT_EQ(XQString(L"0.125000"), XQString::MakeFormWide(L"%f", 0.125));
        EXPECT_EQ(2.5f, XQString(L"2.5").AsFloat(0.0f));
        double d = 0.0;
        EXPECT_TRUE(XQStrToDouble(XQString(L"-3.75"), &d));
        EXPECT_EQ(-3.75, d);
        XQVector v;
        // Here the commas separate the components, so reading them as decimal marks would break
        // the vector apart wrongly.
        EXPECT_TRUE(XQStrToVector(XQString(L"0.5, 1.5, 2.5"), &v, true));
        EXPECT_EQ(XQVector(0.5, 1.5, 2.5), v);
        EXPECT_EQ(zrf::String("0.5"), zrf::String::number(0.5));
        EXPECT_EQ(2.25, zrf::String("2.25").toDouble(0.0));
    });
}
