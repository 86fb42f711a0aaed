/*
 * Pins down the directory that documents the legacy API's properties: its 593 records, their
 * order, and the lookups by token, ID and class type. Most tests read the one directory the
 * process shares through XQAPIGetLegacyPropDocDirectory; the test that adds records makes its own,
 * so the shared one keeps its size. Records are addressed by position, with PropDocIndexOfID
 * turning an ID into a position, because the order itself is under test. The death test starts
 * fresh processes to see the very first use, and the last test follows the tokens into the text
 * that a properties block prints after a round trip through a file.
 */
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropDocDirectory.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropVocabulary.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Tests/XQFMiscTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

XQLegacyAPIPropDocDirectory const& PropDocDirectory()
{
    return *XQAPIGetLegacyPropDocDirectory();
}

// Takes a position, not an ID, and does not check it: it must lie from 0 to GetNumProperties() -
// 1.
XQLegacyAPIPropDoc const* PropDocRecord(int index)
{
    return PropDocDirectory().GetProperties()[index];
}

// Returns the position of the first record with the ID, or -1 when there is none. Callers check
// for -1 before they index with it, or compare positions only.
int PropDocIndexOfID(int id)
{
    for (int i = 0; i < PropDocDirectory().GetNumProperties(); ++i)
    {
        if (PropDocRecord(i)->id == id)
        {
            return i;
        }
    }
    return -1;
}

// Casts each character to char, which is enough for the ASCII tokens and texts compared here;
// wider characters would lose their upper bits.
std::string PropDocNarrow(XQString const& text)
{
    std::string out;
    for (wchar_t const* c = ~text; *c; ++c)
    {
        out += static_cast<char>(*c);
    }
    return out;
}

// The class code of a property token ("PA" of "XQ_PB_PA_VISIBLE").
std::string PropDocClassCode(XQString const& token)
{
    std::string const text = PropDocNarrow(token);
    // Characters 0 to 2 are "XQ_", 3 and 4 the type letters, 5 an underscore, and the class code
    // follows at 6 and 7. A token shorter than 6 characters would make substr throw.
    return text.substr(6, 2);
}

} // namespace

TEST(XQLegacyAPIPropDocDirectory, RecordsAndLookups)
{
    XQLegacyAPIPropDocDirectory const& directory = PropDocDirectory();
    // Fatal on failure, because the checks below read position 592 directly.
    ASSERT_EQ(directory.GetNumProperties(), 593);
    EXPECT_EQ(PropDocRecord(0)->id, 1001);
    EXPECT_EQ(PropDocRecord(0)->token, XQString(L"XQ_PS_VS_VIEW_TITLE"));
    EXPECT_EQ(PropDocRecord(0)->type, XQ_PT_STRING);
    EXPECT_EQ(PropDocRecord(592)->id, 13034);
    EXPECT_EQ(PropDocRecord(592)->token, XQString(L"XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID"));
    EXPECT_EQ(PropDocRecord(592)->type, XQ_PT_INT);

    EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetPropertyToken(16001), XQString(L"XQ_PB_PA_VISIBLE"));
    // An unknown ID gives the text "N/A", not an empty string, so callers cannot test for
    // emptiness.
    EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetPropertyToken(0), XQString(L"N/A"));
    EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetPropertyToken(24008), XQString(L"N/A"));

    struct TokenCase
    {
        wchar_t const* token;
        int id;
        XQPropertyType type;
    };
    // One token for each of the less frequent type letters. The mapping is not one to one: PG, PP
    // and PN all give a pointer type.
    TokenCase const cases[] = {
        {L"XQ_PR_FG_FRINGE_RESULT_ID", 12007, XQ_PT_RESULT_ID},
        {L"XQ_PT_XQ_BACKGROUND_COLOR", 19008, XQ_PT_RGBA_COLOR},
        {L"XQ_PG_NC_POS_X_IMAGE", 23021, XQ_PT_POINTER},
        {L"XQ_PA_AN_NOTE_ANC_PART_ITEM", 20016, XQ_PT_PART_ITEM},
        {L"XQ_PP_CU_PART_IFS_PTR", 18007, XQ_PT_POINTER},
        {L"XQ_PN_CU_NODES_PTR", 18008, XQ_PT_POINTER},
        {L"XQ_PM_NS_NAVIGATION_MATRIX", 4001, XQ_PT_MATRIX},
    };
    for (TokenCase const& c : cases)
    {
        XQLegacyAPIPropDoc const* record = directory.GetPropertyObject(XQString(c.token));
        ASSERT_NE(record, nullptr) << PropDocNarrow(XQString(c.token));
        EXPECT_EQ(record->id, c.id);
        EXPECT_EQ(record->type, c.type);
    }
    // An empty token and a default-made string both find nothing, and the comparison is case
    // sensitive.
    EXPECT_EQ(directory.GetPropertyObject(XQString(L"")), nullptr);
    EXPECT_EQ(directory.GetPropertyObject(XQString()), nullptr);
    EXPECT_EQ(directory.GetPropertyObject(XQString(L"xq_pr_fg_fringe_result_id")), nullptr);

    EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetClassTypeToken(119), XQString(L"XQ_CT_PART_ATTRIBUTES"));
    // 106 is a gap within the documented class types, while 100 and 129 lie just outside their
    // range of 101 to 128.
    for (int classType : {106, 100, 129})
    {
        EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetClassTypeToken(classType), XQString(L"N/A")) << classType;
    }
    // The iso volume properties are documented although their class type is not.
    EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetPropertyToken(XQ_PB_IV_VISIBLE_PARTS_ONLY),
              XQString(L"XQ_PB_IV_VISIBLE_PARTS_ONLY"));

    // Types 7 and 11 share the name "Color", so the name cannot be turned back into a type. 13 and
    // -1 are beyond the named types and fall back to "N/A" like 0.
    std::map<int, wchar_t const*> const typeNames = {{0, L"N/A"},     {1, L"Int"},     {2, L"Float"},    {3, L"Bool"},
                                                     {4, L"Vector"},  {5, L"Matrix"},  {6, L"String"},   {7, L"Color"},
                                                     {8, L"ResultID"}, {9, L"Pointer"}, {10, L"Raw data"}, {11, L"Color"},
                                                     {12, L"PartItem"}, {13, L"N/A"},   {-1, L"N/A"}};
    for (auto const& [type, name] : typeNames)
    {
        EXPECT_EQ(directory.GetPropertyTypeAsString(static_cast<XQPropertyType>(type)), XQString(name)) << type;
    }
}

// The lookup works through hash keys, so two different tokens may share one. This builds such a
// token and checks that the lookup also compares the text.
TEST(XQLegacyAPIPropDocDirectory, TokenWithCollidingHashKeyIsNotFound)
{
    // The hash is linear in the characters and the last one has factor 1: raising the last but one
    // character by one and lowering the last by the last step's multiplier keeps the key.
    XQString const original(L"XQ_PB_PA_VISIBLE");
    int const n = original.Length();
    // The hash multiplies its value by a factor before adding each character, and the factor
    // itself grows by 378551 per character. For the 16 characters here, 15 steps give the factor
    // applied just before the last one. It has to be unsigned, since it wraps modulo 2^32 as the
    // hash does.
    uint32_t multiplier = 63689u;
    for (int i = 0; i < n - 1; ++i)
    {
        multiplier *= 378551u;
    }
    XQString forged(original);
    wchar_t* text = forged.GetBuffer();
    // Raising this character by one adds the factor to the key, and the next line takes the same
    // amount off the last character, so the sum is unchanged modulo 2^32. Both writes replace
    // existing characters, so the length stays the same.
    text[n - 2] = static_cast<wchar_t>(text[n - 2] + 1);
    text[n - 1] = static_cast<wchar_t>(static_cast<uint32_t>(text[n - 1]) - multiplier);
    // The two conditions the test rests on: different text, same key. If the hash function
    // changes, or wchar_t cannot hold the whole 32-bit difference, it stops here instead of
    // passing for the wrong reason.
    ASSERT_NE(forged, original);
    ASSERT_EQ(XQCreateHashKey(forged), XQCreateHashKey(original));

    EXPECT_EQ(PropDocDirectory().GetPropertyObject(forged), nullptr);
    ASSERT_NE(PropDocDirectory().GetPropertyObject(original), nullptr);
    EXPECT_EQ(PropDocDirectory().GetPropertyObject(original)->id, XQ_PB_PA_VISIBLE);
}

TEST(XQLegacyAPIPropDocDirectory, LookupValuesFollowTheTokenWhateverAddSaid)
{
    // A new directory already contains the 593 built-in records; those added here follow at
    // positions 593 to 596.
    XQLegacyAPIPropDocDirectory directory;
    // The type given to Add does not last: CreateLookupValues derives it again from the two
    // letters after "XQ_". PX is no known pair, the second token has no such field, and lower case
    // pb does not count, so these three end up undefined. The fourth is added as undefined and
    // becomes a float through PF.
    directory.Add(90001, XQ_PT_BOOL, XQString(L"XQ_PX_ZZ_UNKNOWN_LETTERS"), XQString(L""), XQString(L""));
    directory.Add(90002, XQ_PT_FLOAT, XQString(L"XQNOSECONDFIELD"), XQString(L""), XQString(L""));
    directory.Add(90003, XQ_PT_STRING, XQString(L"XQ_pb_ZZ_LOWER_CASE"), XQString(L""), XQString(L""));
    directory.Add(90004, XQ_PT_UNDEFINED, XQString(L"XQ_PF_ZZ_ADDED"), XQString(L""), XQString(L""));
    // Has to follow the last Add: it fills in the types and hash keys checked below, and the token
    // lookup depends on the keys.
    directory.CreateLookupValues();
    ASSERT_EQ(directory.GetNumProperties(), 597);
    XQLegacyAPIPropDocArray const& records = directory.GetProperties();
    EXPECT_EQ(records[593]->type, XQ_PT_UNDEFINED);
    EXPECT_EQ(records[594]->type, XQ_PT_UNDEFINED);
    EXPECT_EQ(records[595]->type, XQ_PT_UNDEFINED);
    EXPECT_EQ(records[596]->type, XQ_PT_FLOAT);
    // The record keeps the key as a signed int, so the computed key is cast the same way before
    // comparing.
    EXPECT_EQ(records[596]->hashKey, static_cast<int>(XQCreateHashKey(XQString(L"XQ_PF_ZZ_ADDED"))));
    ASSERT_NE(directory.GetPropertyObject(XQString(L"XQ_PF_ZZ_ADDED")), nullptr);
    EXPECT_EQ(directory.GetPropertyObject(XQString(L"XQ_PF_ZZ_ADDED"))->id, 90004);
    // The process's directory is a different object and stays as it was.
    EXPECT_NE(&directory, XQAPIGetLegacyPropDocDirectory());
    // The four records went only into the local directory.
    EXPECT_EQ(PropDocDirectory().GetNumProperties(), 593);
}

TEST(XQLegacyAPIPropDocDirectory, VocabularyIsDistinctAndTyped)
{
    // Sets drop duplicates, so a size of 593 at the end proves that no two records share an ID, a
    // token or a hash key.
    std::set<int> ids;
    std::set<std::string> tokens;
    std::set<int> keys;
    std::map<std::string, int> letterCounts;
    for (int i = 0; i < PropDocDirectory().GetNumProperties(); ++i)
    {
        XQLegacyAPIPropDoc const* record = PropDocRecord(i);
        ids.insert(record->id);
        tokens.insert(PropDocNarrow(record->token));
        keys.insert(record->hashKey);
        // Zero would mean a record whose lookup values were never filled in.
        EXPECT_NE(record->hashKey, 0) << record->id;
        EXPECT_NE(record->type, XQ_PT_UNDEFINED) << record->id;
        EXPECT_NE(record->type, XQ_PT_RAW) << record->id;
        EXPECT_TRUE(record->token.StartsWith(XQString(L"XQ_"))) << record->id;
        // The type letters stand at characters 3 and 4; a pair seen for the first time starts at
        // zero.
        ++letterCounts[PropDocNarrow(record->token).substr(3, 2)];
        // Every record is found again by its token and its ID.
        EXPECT_EQ(PropDocDirectory().GetPropertyObject(record->token), record);
        EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetPropertyToken(record->id), record->token);
    }
    EXPECT_EQ(ids.size(), 593u);
    EXPECT_EQ(tokens.size(), 593u);
    EXPECT_EQ(keys.size(), 593u);
    // The counts add up to 593. Comparing whole maps also fails on a pair of letters that is not
    // listed here, so a new kind of token needs an entry.
    std::map<std::string, int> const expected = {{"PB", 179}, {"PI", 120}, {"PF", 118}, {"PC", 62}, {"PS", 44},
                                                 {"PV", 31},  {"PR", 19},  {"PA", 8},   {"PG", 7},  {"PM", 2},
                                                 {"PP", 1},   {"PN", 1},   {"PT", 1}};
    EXPECT_EQ(letterCounts, expected);

    int const partColor = PropDocIndexOfID(XQ_PC_PA_PART_COLOR);
    ASSERT_GE(partColor, 0);
    EXPECT_EQ(PropDocRecord(partColor)->defaultValue, XQString(L"Auto"));
    // PropDocIndexOfID stops at the first match and would not notice a second record, so this
    // counts over the whole directory.
    int partColorRecords = 0;
    for (int i = 0; i < PropDocDirectory().GetNumProperties(); ++i)
    {
        partColorRecords += PropDocRecord(i)->id == XQ_PC_PA_PART_COLOR ? 1 : 0;
    }
    EXPECT_EQ(partColorRecords, 1);

    // A few documented texts as given.
    int const anchor = PropDocIndexOfID(XQ_PI_AN_NOTE_ANC_TYPE);
    ASSERT_GE(anchor, 0);
    EXPECT_EQ(PropDocRecord(anchor)->defaultValue, XQString(L"0 (NONE)"));
    // The tab is part of the documented text and must survive as it is.
    EXPECT_TRUE(PropDocRecord(anchor)->description.Contains(XQString(L"5: ELEMENT_NODE,\t9: PART")));
    EXPECT_EQ(PropDocRecord(PropDocIndexOfID(XQ_PT_XQ_BACKGROUND_COLOR))->defaultValue, XQString(L"<1,0,1,1>"));
}

TEST(XQLegacyAPIPropDocDirectory, ClassRowsMatchTheirRecords)
{
    struct ClassCase
    {
        int classType;
        char const* code;
        int records;
        int firstID;
        int lastID;
    };
    // In the order of the class table, which is not ascending: 127 comes after 102 and 128 after
    // 105. The last two columns are the smallest and largest ID, not a full range: VS has 107
    // records between 1001 and 1901.
    ClassCase const expected[XQ_API_NUM_PROP_CLASS_DOCS] = {
        {101, "VS", 107, 1001, 1901},   {102, "BG", 7, 2001, 2007},      {127, "NC", 30, 23001, 23030},
        {103, "AC", 11, 3001, 3011},    {104, "AF", 4, 3501, 3504},      {105, "NS", 12, 4001, 4012},
        {128, "LT", 16, 5001, 5307},    {107, "FS", 13, 6001, 6015},     {108, "SA", 13, 7001, 7013},
        {109, "VA", 25, 8001, 8026},    {110, "CL", 34, 9001, 9036},     {111, "LL", 10, 9501, 9510},
        {112, "CS", 5, 10001, 10005},   {113, "SE", 1, 11001, 11001},    {114, "FG", 20, 12002, 12023},
        {115, "CP", 17, 13001, 13036},  {121, "CU", 7, 18001, 18008},    {116, "IS", 6, 14001, 14006},
        {117, "PT", 15, 15001, 15015},  {118, "TA", 37, 15501, 15546},   {124, "TM", 9, 15751, 15759},
        {119, "PA", 59, 16001, 16117},  {120, "MI", 21, 17001, 17021},   {122, "XQ", 13, 19001, 19013},
        {123, "AN", 65, 20001, 20112},  {125, "EP", 22, 21001, 21022},   {126, "SX", 7, 22001, 22007},
    };
    int total = 0;
    for (int row = 0; row < XQ_API_NUM_PROP_CLASS_DOCS; ++row)
    {
        XQAPIPropClassDoc const& doc = XQ_API_PROP_CLASS_DOC[row];
        ClassCase const& c = expected[row];
        EXPECT_EQ(doc.classType, c.classType) << row;
        EXPECT_EQ(PropDocNarrow(XQString(doc.classCode)), c.code) << row;
        EXPECT_TRUE(XQString(doc.token).StartsWith(XQString(L"XQ_CT_"))) << row;
        EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetClassTypeToken(doc.classType), XQString(doc.token));
        int count = 0;
        // Starts above every ID, as last starts below, so the first matching record replaces both.
        int first = 1 << 30;
        int last = -1;
        for (int i = 0; i < PropDocDirectory().GetNumProperties(); ++i)
        {
            // Scans every record rather than one run of them, because some PA and CP records stand
            // apart from the rest of their class.
            if (PropDocClassCode(PropDocRecord(i)->token) == c.code)
            {
                ++count;
                first = std::min(first, PropDocRecord(i)->id);
                last = std::max(last, PropDocRecord(i)->id);
            }
        }
        EXPECT_EQ(count, c.records) << c.code;
        EXPECT_EQ(first, c.firstID) << c.code;
        EXPECT_EQ(last, c.lastID) << c.code;
        total += count;
    }
    // The IV records have tokens but no row in the class table. The rows account for 586 records
    // and these 7 make up the rest, so no record has a class code that is unknown to both.
    int isoVolume = 0;
    for (int i = 0; i < PropDocDirectory().GetNumProperties(); ++i)
    {
        isoVolume += PropDocClassCode(PropDocRecord(i)->token) == "IV" ? 1 : 0;
    }
    EXPECT_EQ(isoVolume, 7);
    EXPECT_EQ(total + isoVolume, 593);
    // Row 4 is class type 104. The two literals join into one text, with its line-break tag and
    // tab kept as documented.
    EXPECT_EQ(XQ_API_PROP_CLASS_DOC[4].context, std::wstring(L"0: View ID<br>1: Frame Index\t(Index in Animation "
                                                             L"Control Object)"));
}

TEST(XQLegacyAPIPropDocDirectory, DeprecatedRecordsAndInitOrder)
{
    // The order matters: the first two stand after the annotation records, and the other six are
    // compared by position with the end of the directory.
    int const deprecated[] = {16017, 16018, 16106, 16025, 16031, 16026, 16032, 13034};
    for (int id : deprecated)
    {
        int const index = PropDocIndexOfID(id);
        ASSERT_GE(index, 0) << id;
        XQLegacyAPIPropDoc const* record = PropDocRecord(index);
        // Deprecated properties lose their description and default, but their tokens and IDs must
        // still be found.
        EXPECT_EQ(record->description, XQString(L"DEPRECATED")) << id;
        EXPECT_TRUE(record->defaultValue.IsEmpty()) << id;
        EXPECT_EQ(PropDocDirectory().GetPropertyObject(record->token), record) << id;
        EXPECT_EQ(XQLegacyAPIPropDocDirectory::GetPropertyToken(id), record->token) << id;
    }
    // 16017 and 16018 follow the last annotation record and precede the first embedded 2D plot record.
    int const lastAnnotation = PropDocIndexOfID(XQ_PS_AN_ANGLE_POSTFIX_STRING);
    // These two are PA properties by token yet are placed between the AN and EP classes, so a
    // class is not one unbroken run of records.
    EXPECT_EQ(PropDocIndexOfID(XQ_PI_PA_POLYGON_LINE_WIDTH), lastAnnotation + 1);
    EXPECT_EQ(PropDocIndexOfID(XQ_PI_PA_POLYGON_POINT_SIZE), lastAnnotation + 2);
    EXPECT_EQ(PropDocIndexOfID(XQ_PS_EP_TITLE), lastAnnotation + 3);
    // The other six close the directory, in their order.
    for (int k = 0; k < 6; ++k)
    {
        // Positions 587 to 592, the last of the 593; the final one is 13034, as in the first test.
        EXPECT_EQ(PropDocRecord(587 + k)->id, deprecated[2 + k]);
    }
    // Class order and the order within a class as documented (samples where the IDs are not ascending).
    EXPECT_LT(PropDocIndexOfID(XQ_PS_VS_IB_CUSTOMTEXT), PropDocIndexOfID(XQ_PI_BG_TYPE));
    // The directory follows the documented class order, not the IDs: NC, with IDs from 23001,
    // comes between BG at 2001 and AC at 3001.
    EXPECT_LT(PropDocIndexOfID(XQ_PI_BG_TYPE), PropDocIndexOfID(XQ_PB_NC_ENABLE));
    EXPECT_LT(PropDocIndexOfID(XQ_PB_NC_ENABLE), PropDocIndexOfID(XQ_PI_AC_NUM_ANIMATION_FRAMES));
    EXPECT_EQ(PropDocIndexOfID(XQ_PB_VS_SHOW_DESCRIPTION), 2);
    EXPECT_EQ(PropDocIndexOfID(XQ_PF_AC_CUTPLANE_DISTANCE), PropDocIndexOfID(XQ_PI_AC_CUTPLANE_NUM_FRAMES) + 1);
    EXPECT_LT(PropDocIndexOfID(XQ_PB_IS_VISIBLE_PARTS_ONLY), PropDocIndexOfID(XQ_PS_IV_DESCRIPTION));
    EXPECT_LT(PropDocIndexOfID(XQ_PS_IV_DESCRIPTION), PropDocIndexOfID(XQ_PS_PT_DESCRIPTION));
}

// The first call runs in a fresh process (re-executed test binary), once with threads racing for the
// accessor and once with GetPropertyToken first.
TEST(XQLegacyAPIPropDocDirectoryDeathTest, FirstUseBuildsOneDirectory)
{
    // In this style the child runs the test binary anew instead of continuing from a fork, so it
    // does not inherit a directory that earlier tests have already built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr int threadCount = 8;
            std::atomic<int> waiting{threadCount};
            std::vector<XQLegacyAPIPropDocDirectory const*> seen(threadCount, nullptr);
            std::vector<std::thread> threads;
            for (int t = 0; t < threadCount; ++t)
            {
                // t is captured by value, because the loop goes on changing it while the threads
                // run.
                threads.emplace_back([&, t] {
                    // Each thread counts itself in and spins until all eight have arrived, so that
                    // the first calls fall as close together as possible.
                    --waiting;
                    while (waiting.load() > 0)
                    {
                    }
                    // Half of the threads come in through the token lookup, so both ways to the
                    // first use race with each other.
                    if (t % 2 == 0)
                    {
                        XQLegacyAPIPropDocDirectory::GetPropertyToken(16001);
                    }
                    // Each thread writes only its own slot of a vector that already has its full
                    // size, so no lock is needed.
                    seen[t] = XQAPIGetLegacyPropDocDirectory();
                });
            }
            for (std::thread& thread : threads)
            {
                // All threads must have ended before the slots are read below.
                thread.join();
            }
            bool same = XQAPIGetLegacyPropDocDirectory()->GetNumProperties() == 593;
            for (XQLegacyAPIPropDocDirectory const* directory : seen)
            {
                // Compares addresses: a second directory with the same content would fail here.
                // The child then exits with 3, which neither an ordinary exit with 0 nor the
                // failure code 1 can be mistaken for.
                same = same && directory == XQAPIGetLegacyPropDocDirectory();
            }
            std::exit(same ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "");
    // A second fresh process, without threads, in which the static token lookup comes before any
    // call of the accessor.
    EXPECT_EXIT(
        {
            bool ok = XQLegacyAPIPropDocDirectory::GetPropertyToken(16001) == XQString(L"XQ_PB_PA_VISIBLE");
            XQLegacyAPIPropDocDirectory const* first = XQAPIGetLegacyPropDocDirectory();
            ok = ok && first == XQAPIGetLegacyPropDocDirectory() && first->GetNumProperties() == 593;
            std::exit(ok ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(XQLegacyAPIPropDocDirectory, PropertiesBlockDescribesTokens)
{
    using namespace XQFMiscTestSupport;
    std::string const path = XqfTestFiles::TempPath("xqf-properties-tokens");
    ASSERT_TRUE(WriteFile(path, XqfTestFiles::BINARY, [&](XQFParser& parser) {
        auto* block = new XQFPropertiesBlock(&parser, 3);
        XQLegacyPropertyGroupAPI* group = block->GetPropertyGroup();
        group->SetClassType(XQ_CT_PART_ATTRIBUTES);
        for (int i = 0; i < group->GetNumContextItems(); ++i)
        {
            // Every context item gets a value of its own, 1 upwards, so none is left unset in the
            // file.
            group->SetContext(i, i + 1);
        }
        group->AddBool(XQ_PB_PA_VISIBLE, true, false);
        group->AddInt(XQ_PI_PA_DRAW_STYLE, 1, false);
        // An ID that the directory does not know: the property must still be written, read and
        // printed, with "N/A" in place of its token.
        group->AddInt(99999, 5, false);
        return Write(parser, block);
    }));
    std::string const undocumentedPath = XqfTestFiles::TempPath("xqf-properties-undocumented");
    ASSERT_TRUE(WriteFile(undocumentedPath, XqfTestFiles::BINARY,
                          [&](XQFParser& parser) {
                              auto* block = new XQFPropertiesBlock(&parser, 4);
                              // 600 is no documented class type, so the printed line can show only
                              // the number.
                              block->GetPropertyGroup()->SetClassType(600);
                              return Write(parser, block);
                          }));

    ParsedFile parsed(path);
    ASSERT_TRUE(parsed.Parse());
    auto* block = parsed.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 3);
    ASSERT_NE(block, nullptr);
    // The property values checked below are printed only from a block that has been read.
    ASSERT_TRUE(block->ReadBlock());
    std::string const info = PropDocNarrow(block->GetBlockInfo());
    // The leading newline in each searched text makes sure that the entry starts a line of its
    // own.
    EXPECT_NE(info.find("\nClass Type: XQ_CT_PART_ATTRIBUTES (ID: 119)"), std::string::npos) << info;
    EXPECT_NE(info.find("\nXQ_PB_PA_VISIBLE (16001) = "), std::string::npos) << info;
    EXPECT_NE(info.find("\nXQ_PI_PA_DRAW_STYLE (16002) = 1"), std::string::npos) << info;
    EXPECT_NE(info.find("\nN/A (99999) = 5"), std::string::npos) << info;

    ParsedFile undocumented(undocumentedPath);
    ASSERT_TRUE(undocumented.Parse());
    auto* other = undocumented.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 4);
    ASSERT_NE(other, nullptr);
    // Here the block is not read first: its class type can be printed as soon as the file is
    // parsed.
    EXPECT_NE(PropDocNarrow(other->GetBlockInfo()).find("\nClass Type: N/A (ID: 600)"), std::string::npos);
    std::remove(path.c_str());
    std::remove(undocumentedPath.c_str());
}
