/*
 * Tests how XQXQFxLegacyProperties turns an XML document into a tree of legacy property groups.
 * Each test builds its XML as a string, parses it with legacyTestDocument, and passes the document
 * with a reference-counted root group to CreateProperties. The checks then walk the root's groups,
 * contexts and properties. They cover the reset of the root, the choice of elements, the decoding
 * of class types and values, and the memory taken for very long values.
 */
#include "LibIo/zrfXmlDocument.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Properties/XQXQFxLegacyProperties.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the text byte by byte into the array type the parser takes. A parse failure is recorded
// with EXPECT, so the document is still returned and the calling test goes on.
zrf::ref<zrf::XmlDocument> legacyTestDocument(std::string const& text)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::Array<unsigned char> bytes;
    bytes.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<unsigned char>(text[i]);
    EXPECT_TRUE(document->setFromRawData(bytes));
    return document;
}

// Holds one reference to a new root group for the scope, so the group is released even when an
// ASSERT leaves the test early.
struct LegacyRootRef
{
    LegacyRootRef() : p(new XQLegacyPropertyGroupAPI) { p->addRef(); }
    ~LegacyRootRef() { p->release(); }
    XQLegacyPropertyGroupAPI* p;
};

// Checks the state CreateProperties gives the root itself: ID 1, the view case class type, one
// undefined context and no properties. Groups are left to the caller, as their number differs
// between tests. The ASSERT guards GetContext(0) and leaves only this helper, not the calling
// test.
void legacyTestExpectReset(XQLegacyPropertyGroupAPI const* root)
{
    EXPECT_EQ(root->GetID(), 1);
    EXPECT_EQ(root->GetClassType(), XQ_CT_VIEW_CASE);
    ASSERT_EQ(root->GetNumContextItems(), 1);
    EXPECT_EQ(root->GetContext(0), XQ_UNDEFINED_CONTEXT_VALUE);
    EXPECT_EQ(root->GetNumProperties(), 0);
}

} // namespace

TEST(XQXQFxLegacyProperties, OtherRootLeavesTheRootReset)
{
    LegacyRootRef root;
    // The root starts with a property and a group, so the checks below prove that reading removes
    // old content rather than merely adding nothing.
    root.p->AddInt(5, 5, false);
    XQLegacyPropertyGroupAPI* old = new XQLegacyPropertyGroupAPI;
    root.p->AddGroup(old);
    XQXQFxLegacyProperties reader;
    // A document with another root element counts as success with nothing to read: its
    // XQPropertyGroupAPI child is ignored. Only the call with a null root group is expected to
    // return false.
    EXPECT_TRUE(reader.CreateProperties(*legacyTestDocument("<Other><XQPropertyGroupAPI ID=\"3\"/></Other>"), root.p));
    legacyTestExpectReset(root.p);
    EXPECT_EQ(root.p->GetNumGroups(), 0);
    EXPECT_FALSE(reader.CreateProperties(*legacyTestDocument("<Other/>"), nullptr));
}

TEST(XQXQFxLegacyProperties, GroupsClassTypesAndContexts)
{
    // The collection has four direct children, of which the Unrelated one is passed over, giving
    // three groups. The element with ID 8 lies one level deeper and must appear neither in the
    // root nor in the first group.
    const std::string text = "<XQPropertyGroupAPICollection>"
                             "<XQPropertyGroupAPI XQClassType=\"XQ_CT_SCALAR_SETTINGS\" ID=\"4\">"
                             "<Contextlist><A>7</A><B>9</B></Contextlist>"
                             "<XQPropertyGroupAPI XQClassType=\"XQ_CT_BACKGROUND\" ID=\"8\"/>"
                             "</XQPropertyGroupAPI>"
                             "<XQPropertyGroupAPI XQClassType=\"108\"><Contextlist/></XQPropertyGroupAPI>"
                             "<Unrelated ID=\"2\"/>"
                             "<XQPropertyGroupAPI XQClassType=\"XQ_CT_ISO_VOLUME\" ID=\"11\"/>"
                             "</XQPropertyGroupAPICollection>";
    LegacyRootRef root;
    XQXQFxLegacyProperties reader;
    ASSERT_TRUE(reader.CreateProperties(*legacyTestDocument(text), root.p));
    legacyTestExpectReset(root.p);
    ASSERT_EQ(root.p->GetNumGroups(), 3); // the nested group is not read

    XQLegacyPropertyGroupAPI const* first = root.p->GetGroup(0);
    EXPECT_EQ(first->GetClassType(), XQ_CT_SCALAR_SETTINGS);
    EXPECT_EQ(first->GetID(), 4);
    ASSERT_EQ(first->GetNumContextItems(), 2);
    // Contexts follow the order of the child elements, whose names A and B play no part.
    EXPECT_EQ(first->GetContext(0), 7);
    EXPECT_EQ(first->GetContext(1), 9);
    EXPECT_FALSE(first->VerifyContext());
    EXPECT_EQ(first->GetNumGroups(), 0);

    XQLegacyPropertyGroupAPI const* second = root.p->GetGroup(1);
    // A class type may be written as a number, which is taken as it stands.
    EXPECT_EQ(second->GetClassType(), 108);
    EXPECT_EQ(second->GetID(), -1); // no "ID", though other children exist
    // An empty Contextlist yields three undefined contexts, unlike the single one of the reset
    // root.
    ASSERT_EQ(second->GetNumContextItems(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(second->GetContext(i), XQ_UNDEFINED_CONTEXT_VALUE);

    EXPECT_EQ(root.p->GetGroup(2)->GetClassType(), XQ_CT_ISO_VOLUME);

    // Names are matched with their case, so the lower-case spelling gives 0, while a number such
    // as 612 comes back unchanged.
    EXPECT_EQ(XQXQFxLegacyProperties::GetClassTypeFromString("XQ_CT_CUTPLANE"), 115);
    EXPECT_EQ(XQXQFxLegacyProperties::GetClassTypeFromString("xq_ct_cutplane"), 0);
    EXPECT_EQ(XQXQFxLegacyProperties::GetClassTypeFromString("612"), 612);
}

// Covers both kinds of property ID. A known token fixes the type, so its value is plain text; a
// user ID such as 50001 needs the type in front of the value, as in "1:42" for the integer 42.
TEST(XQXQFxLegacyProperties, PropertiesByTokenAndUserID)
{
    const std::string text = "<XQPropertyGroupAPICollection><XQPropertyGroupAPI XQClassType=\"XQ_CT_VIEW_SETTINGS\" ID=\"1\">"
                             "<Property ID=\"XQ_PB_VS_SHOW_TITLE\" Value=\"true\"/>"
                             "<Property ID=\"XQ_PB_VS_SHOW_TITLE\" Value=\"false\"/>"
                             "<Property ID=\"1002\" Value=\"true\"/>"
                             "<Property ID=\"XQ_NO_SUCH_TOKEN\" Value=\"1\"/>"
                             "<Property Value=\"1\"/>"
                             "<Property ID=\"50001\" Value=\"1:42\"/>"
                             "<Property ID=\"50002\" Value=\"6:Some text: more\"/>"
                             "<Property ID=\"50003\" Value=\"plain\"/>"
                             "<Property ID=\"50004\" Value=\"1\"/>"
                             "<Property ID=\"50005\" Value=\"10:abc\"/>"
                             "<Property ID=\"50006\" Value=\"13:abc\"/>"
                             "</XQPropertyGroupAPI></XQPropertyGroupAPICollection>";
    LegacyRootRef root;
    XQXQFxLegacyProperties reader;
    // The reader reports unsupported and unknown types on stderr, so the output is captured around
    // the call and searched afterwards.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.CreateProperties(*legacyTestDocument(text), root.p));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Property XQ_PT_RAW not supported in Xml."), std::string::npos);
    EXPECT_NE(printed.find("Unknown property type"), std::string::npos);

    ASSERT_EQ(root.p->GetNumGroups(), 1);
    XQLegacyPropertyGroupAPI const* group = root.p->GetGroup(0);
    ASSERT_EQ(group->GetNumProperties(), 8); // the number 1002, the unknown token and the missing ID are skipped
    // A repeated ID does not replace the earlier property: both are kept in document order, true
    // first and then false.
    EXPECT_EQ(group->GetNumProperties(XQ_PB_VS_SHOW_TITLE), 2);
    EXPECT_TRUE(group->GetProperty(0)->GetBool());
    EXPECT_FALSE(group->GetProperty(1)->GetBool());
    EXPECT_EQ(group->GetProperty(1)->GetPropertyType(), XQ_PT_BOOL);
    EXPECT_EQ(group->GetIntByID(50001, -1), 42);
    // Only the first colon separates type and value, so the later one in "Some text: more" stays
    // in the string.
    EXPECT_TRUE(group->GetStringByID(50002, L"?") == XQString(L"Some text: more"));
    XQString plain(L"?");
    // A value without a type prefix still creates a property; GetString succeeds on it and gives
    // an empty string.
    EXPECT_TRUE(group->GetPropertyByID(50003)->GetString(&plain));
    EXPECT_TRUE(plain.IsEmpty());
    // "1" alone is read as the type with no value after it, which leaves an integer of 0 rather
    // than the fallback -1.
    EXPECT_EQ(group->GetPropertyByID(50004)->GetPropertyType(), XQ_PT_INT);
    EXPECT_EQ(group->GetIntByID(50004, -1), 0);
    // Types 10 and 13 cannot be read from text. Their properties are still added, with an
    // undefined type, and so count among the eight.
    EXPECT_EQ(group->GetPropertyByID(50005)->GetPropertyType(), XQ_PT_UNDEFINED);
    EXPECT_EQ(group->GetPropertyByID(50006)->GetPropertyType(), XQ_PT_UNDEFINED);
}

// A value of a fixed size (a flag, a number, a result's ID) is read from the first words of its text: one of
// 8 MiB is not widened whole (32 MiB), and reads as the same value as the words it starts with, a number
// followed by more than blanks being still no number.
TEST(XQXQFxLegacyProperties, FixedSizeValuesOfALongTextAreReadFromTheirFirstWords)
{
    const std::string letters(size_t(8) << 20, 'a');
    const std::string blanks(size_t(8) << 20, ' ');
    const std::string text = "<XQPropertyGroupAPICollection><XQPropertyGroupAPI XQClassType=\"XQ_CT_CLIPPING_SETTINGS\" ID=\"1\">"
                             "<Property ID=\"XQ_PB_CS_ENABLE_PLANE\" Value=\"true " + letters + "\"/>"
                             "<Property ID=\"XQ_PI_VS_STATE_INFO_TYPE\" Value=\"42 " + letters + "\"/>"
                             "<Property ID=\"XQ_PF_VS_CLIP_FRONT\" Value=\"1.5" + blanks + "\"/>"
                             "<Property ID=\"XQ_PF_VS_CLIP_BACK\" Value=\"1.5 " + letters + "\"/>"
                             "<Property ID=\"XQ_PR_CP_MAP_SCALAR_RES_ID\" Value=\"3 7 " + letters + "\"/>"
                             "</XQPropertyGroupAPI></XQPropertyGroupAPICollection>";
    // Parsed before counting starts, because the document holds about 40 MiB of values and needs
    // large blocks of its own.
    const zrf::ref<zrf::XmlDocument> document = legacyTestDocument(text);
    LegacyRootRef root;
    XQXQFxLegacyProperties reader;
    int64_t largeBlocks = 0;
    {
        // Counts allocations of 1 MiB or more and lets them succeed. The inner scope limits the
        // count to CreateProperties, and the result is copied out before the counter goes.
        const XQHeapCounter::FailAt counted(0, XQHeapCounter::FailAt::Then::Succeed, size_t(1) << 20);
        ASSERT_TRUE(reader.CreateProperties(*document, root.p));
        largeBlocks = counted.Allocations();
    }
    EXPECT_EQ(largeBlocks, 0) << "blocks of 1 MiB or more taken to read values of a few words";
    ASSERT_EQ(root.p->GetNumGroups(), 1);
    XQLegacyPropertyGroupAPI const* group = root.p->GetGroup(0);
    ASSERT_EQ(group->GetNumProperties(), 5);
    EXPECT_TRUE(group->GetPropertyByID(XQ_PB_CS_ENABLE_PLANE)->GetBool());
    EXPECT_EQ(group->GetPropertyByID(XQ_PI_VS_STATE_INFO_TYPE)->GetInt(), 42);
    // Trailing blanks leave 1.5 valid, whereas letters after the blank make the float no number,
    // giving 0. The integer above is more lenient: "42 aaa..." still reads as 42.
    EXPECT_EQ(group->GetPropertyByID(XQ_PF_VS_CLIP_FRONT)->GetFloat(), 1.5f);
    EXPECT_EQ(group->GetPropertyByID(XQ_PF_VS_CLIP_BACK)->GetFloat(), 0.0f);
    // A result ID takes two words: from "3 7 aaa...", 3 is the result and 7 the section.
    EXPECT_EQ(group->GetPropertyByID(XQ_PR_CP_MAP_SCALAR_RES_ID)->GetResultID().GetResultID(), 3);
    EXPECT_EQ(group->GetPropertyByID(XQ_PR_CP_MAP_SCALAR_RES_ID)->GetResultID().GetSectionID(), 7);
}
