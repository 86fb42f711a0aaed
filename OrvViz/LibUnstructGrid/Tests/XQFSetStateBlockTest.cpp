/*
 * Checks how set blocks and state-info blocks are read from text and binary input and written as
 * text. The helpers put binary blocks together byte by byte, so a test can give sizes and counts
 * that disagree with the data. Parsing comes first and finds the blocks by type and number;
 * ReadBlock then loads the records of one block. Because of this split, some bad input makes the
 * parse return null, while other input parses and fails only in ReadBlock. Item positions count
 * from one in the files and from zero in memory.
 */
#include "LibUnstructGrid/Tests/XqfResultTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

using namespace XQFTestSupport;
using namespace XqfResultTestSupport;

namespace
{

// Copies the items into a vector so that gtest can compare them as a whole. With no items both
// ends of the range coincide and the result is empty.
std::vector<int> Items(XQFSetBlockItems const* record)
{
    return std::vector<int>(record->m_items.GetData(), record->m_items.GetData() + record->m_items.GetNumItems());
}

// A binary state record of the given size: the fields up to that size, then padding.
std::string StateRecord(int size, int stateID, int step, char const* name, float value, int type, int group, int parent)
{
    // Four words, the 80-byte name and the float make 100 bytes, the part that the record sizes
    // used below always contain.
    std::string record = Words({size, 0, stateID, step}) + C80(name) + Float(value);
    int const more[3] = {type, group, parent};
    // These fields sit at offsets 100, 104 and 108, and each is added only if its offset lies
    // below size: 100 adds none, 104 would add type alone, 112 adds all three.
    for (int k = 0; k < 3 && 100 + 4 * k < size; ++k)
    {
        record += Words({more[k]});
    }
    // Size 120 gets 8 zero bytes here. A size below 100 would cut the fields short instead.
    record.resize(static_cast<size_t>(size), '\0');
    return record;
}

std::string StateBlock(int id, std::vector<std::string> const& records)
{
    std::string data;
    for (std::string const& record : records)
    {
        data += record;
    }
    // The fourth word is the byte length of all records together and the fifth their number, so
    // records of 100, 120 and 112 bytes give 332 and 3. Both are computed, which is why the tests
    // for wrong counts spell out their words themselves.
    return Words({1031, id, 12, static_cast<int>(data.size()), static_cast<int>(records.size())}) + data +
           Words({XQF_END_OF_BLOCK});
}

} // namespace

TEST(XQFSetBlockTest, TextRecordsAndTotals)
{
    // Set 1 states neither a total nor %MAP_ITEM_IDS, set 2 states both; the different results
    // below follow from that.
    auto parser = ParseText("*SET 1\n%NAME \"Mixed\"\n%SET_ID 4\n%BLOCK #2\n%BLOCK #3\n1\n%NOTE ignored\n5\n"
                            "*SET 2\n%MAP_ITEM_IDS\n%TOTAL_NUM_ITEMS 7\n%BLOCK #2\n1001\n");
    ASSERT_NE(parser, nullptr);
    auto* mixed = Find<XQFSetBlock>(*parser, XQF_SET, 1);
    ASSERT_NE(mixed, nullptr);
    // INT_MAX stands for a total that the file doesn't state. Reading replaces it by the number of
    // items found, here 2.
    EXPECT_EQ(mixed->GetTotalNumItems(), INT_MAX);
    ASSERT_EQ(mixed->GetNumBlocks(), 2);
    ASSERT_TRUE(mixed->ReadBlock());
    EXPECT_EQ(mixed->GetSetID(), 4);
    EXPECT_EQ(mixed->GetItemType(), XQ_ITEM_ELEMENT);
    EXPECT_TRUE(Items(mixed->GetBlockItems(0)).empty());
    // A "%" line between item lines is passed over.
    EXPECT_EQ(mixed->GetBlockItems(1)->m_blockID, 3);
    EXPECT_EQ(Items(mixed->GetBlockItems(1)), (std::vector<int>{0, 4}));
    EXPECT_EQ(mixed->GetTotalNumItems(), 2);
    mixed->FreeBlock();
    // Reading again after FreeBlock must neither append to the old items nor shift them by one a
    // second time.
    ASSERT_TRUE(mixed->ReadBlock());
    EXPECT_EQ(Items(mixed->GetBlockItems(1)), (std::vector<int>{0, 4}));

    auto* byIDs = Find<XQFSetBlock>(*parser, XQF_SET, 2);
    ASSERT_TRUE(byIDs && byIDs->ReadBlock());
    // A stated total is kept as it is, although this set holds a single item.
    EXPECT_EQ(byIDs->GetTotalNumItems(), 7);
    // IDs are not positions, so 1001 is not lowered by one.
    EXPECT_EQ(Items(byIDs->GetBlockItems(0)), std::vector<int>{1001});
    // Once element items are loaded, a change to nodes is refused and the type stays as it was.
    EXPECT_FALSE(byIDs->SetItemType(XQ_ITEM_NODE));
    EXPECT_EQ(byIDs->GetItemType(), XQ_ITEM_ELEMENT);
}

TEST(XQFSetBlockTest, TextErrors)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // This error already stops the parse, so there is no block to read.
    EXPECT_EQ(ParseText("*SET 1\n3\n%BLOCK #2\n"), nullptr);
    EXPECT_TRUE(HasMessageStartingWith(scope, "SetBlock has data before the first %BLOCK identifier."));

    // A zero would become position -1. The parse accepts the file, and the bad index shows up only
    // when ReadBlock converts the items.
    auto parser = ParseText("*SET 1\n%BLOCK #2\n1\n0\n");
    ASSERT_NE(parser, nullptr);
    auto* set = Find<XQFSetBlock>(*parser, XQF_SET, 1);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "Inconsistent data. Illegal one based indices"));
    EXPECT_FALSE(set->IsRead());
}

TEST(XQFSetBlockTest, BinaryRecordsAndCounts)
{
    // A sub-header of 16 bytes skips 4 bytes before the items; a record with no items reads empty.
    std::string const data = Words({16, 2, 2, 99, 3, 5}) + Words({12, 3, 0});
    for (bool compressed : {false, true})
    {
        // The compressed form has one extra word, -1, ahead of the records. The size in the header
        // counts it too: 36 bytes become 40.
        std::string const section = compressed ? Words({-1}) + data : data;
        std::string const bytes = Words({1033, 1, 112, static_cast<int>(section.size()), 6}) + C80("Bin") +
                                  Words({4, 0, 2, -1, 0}) + section + Words({XQF_END_OF_BLOCK});
        auto parser = ParseBinary(bytes, compressed);
        ASSERT_NE(parser, nullptr) << compressed;
        auto* set = Find<XQFSetBlock>(*parser, XQF_SET, 1);
        ASSERT_TRUE(set && set->ReadBlock()) << compressed;
        EXPECT_EQ(set->GetName(), XQString(L"Bin"));
        EXPECT_EQ(set->GetSetID(), 6);
        ASSERT_EQ(set->GetNumBlocks(), 2);
        EXPECT_EQ(set->GetBlockItems(0)->m_blockID, 2);
        // The items 3 and 5 become 2 and 4; the 99 in the longer sub-header must not turn up among
        // them.
        EXPECT_EQ(Items(set->GetBlockItems(0)), (std::vector<int>{2, 4}));
        EXPECT_TRUE(Items(set->GetBlockItems(1)).empty());
    }

    // Each entry breaks one value: a block count of -1, a million blocks in 12 bytes of data,
    // 500000000 items with none following, an item count of -3, and -7 as the last header word.
    // All are refused while parsing, before ReadBlock could use the counts.
    std::string const bad[] = {
        Words({1033, 1, 112, 0, 6}) + C80("") + Words({4, 0, -1, -1, 0}) + Words({XQF_END_OF_BLOCK}),
        Words({1033, 1, 112, 12, 6}) + C80("") + Words({4, 0, 1000000, -1, 0}) + Words({12, 2, 0}) + Words({XQF_END_OF_BLOCK}),
        Words({1033, 1, 112, 12, 6}) + C80("") + Words({4, 0, 1, -1, 0}) + Words({12, 2, 500000000}) +
            Words({XQF_END_OF_BLOCK}),
        Words({1033, 1, 112, 12, 6}) + C80("") + Words({4, 0, 1, -1, 0}) + Words({12, 2, -3}) + Words({XQF_END_OF_BLOCK}),
        Words({1033, 1, 112, 12, 6}) + C80("") + Words({4, 0, 1, -1, -7}) + Words({12, 2, 0}) + Words({XQF_END_OF_BLOCK}),
    };
    for (std::string const& bytes : bad)
    {
        EXPECT_EQ(ParseBinary(bytes), nullptr);
    }
}

TEST(XQFSetBlockTest, PositionsAreWrittenOneBased)
{
    std::string const path = XqfTestFiles::TempPath("xqf-set-write");
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::TEXT, false, [](XQFParser& parser) {
        auto* set = new XQFSetBlock(&parser, 3);
        // The block is reference counted: this reference holds it during the write, and Release
        // gives it up, so it is not deleted directly.
        set->AddRef();
        set->SetSetID(3);
        int const items[3] = {0, 4, 9};
        // Two items go in with one call and the third with another, both for block 7. They must
        // end up under a single %BLOCK #7 line, with a total of 3.
        set->AddItems(items, 2, 7);
        set->AddItem(items[2], 7);
        bool const ok = set->WriteBlock();
        set->Release();
        return ok;
    }));
    std::string const text = XqfTestFiles::ReadBytes(path);
    EXPECT_NE(text.find("%TOTAL_NUM_ITEMS 3\n%ELEMENT_SET\n%MAP_ITEM_INDICES\n%BLOCK #7\n1\n5\n10\n"), std::string::npos);
    auto parser = Parse(path);
    ASSERT_NE(parser, nullptr);
    auto* set = Find<XQFSetBlock>(*parser, XQF_SET, 3);
    ASSERT_TRUE(set && set->ReadBlock());
    EXPECT_EQ(Items(set->GetBlockItems(0)), (std::vector<int>{0, 4, 9}));

    XQFSetBlock empty(nullptr, 1);
    EXPECT_FALSE(empty.WriteBlock());
}

TEST(XQFStateInfoBlockTest, TextStates)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // Block 1 gives the step before the ID, block 2 leaves the ID at -1 and the reference lines
    // without values, and block 3 has no state.
    auto parser = ParseText("*LUMARQSTATEINFO 1\n%STEP 2\n%STATE_ID 1\n"
                            "*LUMARQSTATEINFO 2\n%STATE_ID -1\n%STEP 4\n%REF_TIME\n%REF_FREQUENCY\n%GROUP\n%PARENT 9\n"
                            "*LUMARQSTATEINFO 3\n%NAME \"no states\"\n");
    ASSERT_NE(parser, nullptr);
    auto* early = Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, 1);
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->ReadBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "STATE_ID not defined before %STEP"));
    // A second read starts afresh: the records of the failed read are gone.
    EXPECT_FALSE(early->ReadBlock());
    EXPECT_EQ(early->GetSize(), 1);

    auto* states = Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, 2);
    ASSERT_TRUE(states && states->ReadBlock());
    ASSERT_EQ(states->GetSize(), 1);
    XQFLumarqStateInfo const* info = states->GetStateInfo(0);
    // With an ID of -1 the step number 4 serves as the ID, and the missing name is built from it.
    EXPECT_EQ(info->m_stateID, 4);
    EXPECT_EQ(info->m_name, XQString(L"State 4"));
    // Both reference lines are present, and the later one decides. Neither carries a number, so
    // the value stays FLT_MAX.
    EXPECT_EQ(info->m_referenceType, XQFLumarqStateInfo::REF_FREQUENCY);
    EXPECT_EQ(info->m_referenceValue, FLT_MAX);
    EXPECT_TRUE(info->m_group);
    // The block has no state 9; the parent ID is stored without needing one.
    EXPECT_EQ(info->m_parentStateID, 9);
    EXPECT_EQ(states->GetStateInfoByStepNumber(4), info);
    EXPECT_EQ(states->GetLastStepNumber(), 4);

    auto* none = Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, 3);
    // A block without states reads successfully yet doesn't count as read, so IsRead alone can't
    // tell a failure from an empty block.
    ASSERT_TRUE(none && none->ReadBlock());
    EXPECT_FALSE(none->IsRead());
    EXPECT_EQ(none->GetSize(), 0);
}

TEST(XQFStateInfoBlockTest, StepZeroReadsBackTheSame)
{
    std::string const path = XqfTestFiles::TempPath("xqf-state-write");
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::TEXT, false, [](XQFParser& parser) {
        auto* block = new XQFLumarqStateInfoBlock(&parser, 1);
        block->AddRef();
        auto* info = new XQFLumarqStateInfo;
        info->m_stateID = 3;
        // Zero is a valid step number and must not be taken for a missing one on the way out or
        // back.
        info->m_stepNumber = 0;
        info->m_name = XQString(L"Zero");
        block->AddStateInfo(info);
        bool const ok = block->WriteBlock();
        block->Release();
        return ok;
    }));
    // No reference value was set, so %REF_TIME is written without a number.
    EXPECT_NE(XqfTestFiles::ReadBytes(path).find("%STATE_ID 3\n%STEP 0\n%STATE_NAME \"Zero\"\n%REF_TIME\n"),
              std::string::npos);
    auto parser = Parse(path);
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, 1);
    ASSERT_TRUE(block && block->ReadBlock());
    EXPECT_EQ(block->GetStateInfo(0)->m_stepNumber, 0);
}

TEST(XQFStateInfoBlockTest, BinaryRecordSizes)
{
    // A 100-byte record ends after the reference value; a 120-byte record has 8 bytes of padding.
    std::string const bytes = StateBlock(1, {StateRecord(100, 7, 2, "Short", 1.5f, 3, 1, 5),
                                             StateRecord(120, -1, 6, "", 2.5f, 2, 1, 7),
                                             StateRecord(112, 9, 9, "Full", 3.5f, 1, 0, 8)});
    auto parser = ParseBinary(bytes);
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, 1);
    ASSERT_NE(block, nullptr);
    // The count is known from the block header before any record is loaded.
    EXPECT_EQ(block->GetSize(), 3);
    ASSERT_TRUE(block->ReadBlock());
    XQFLumarqStateInfo const* shortRecord = block->GetStateInfo(0);
    EXPECT_EQ(shortRecord->m_name, XQString(L"Short"));
    EXPECT_EQ(shortRecord->m_referenceValue, 1.5f);
    // The 3, 1 and 5 passed for this record lie beyond its 100 bytes and were never written, so
    // type, group and parent keep their defaults.
    EXPECT_EQ(shortRecord->m_referenceType, XQFLumarqStateInfo::REF_TIME);
    EXPECT_FALSE(shortRecord->m_group);
    EXPECT_EQ(shortRecord->m_parentStateID, -1);
    XQFLumarqStateInfo const* padded = block->GetStateInfo(1);
    EXPECT_EQ(padded->m_stateID, 6);
    EXPECT_EQ(padded->m_name, XQString(L"State 6"));
    EXPECT_TRUE(padded->m_group);
    EXPECT_EQ(padded->m_parentStateID, 7);
    // Finding state 9 here shows that the reader advances by each record's own size; stepping 112
    // bytes over the padded record would start this one 8 bytes early.
    EXPECT_EQ(block->GetStateIndex(9), 2);
    EXPECT_EQ(block->GetStateInfoByID(9)->m_referenceType, XQFLumarqStateInfo::REF_FREQUENCY);

    // Records below 100 bytes, negative counts and counts beyond the data fail.
    std::string const tooSmall = Words({1031, 1, 12, 100, 1, 96}) + std::string(96, '\0') + Words({XQF_END_OF_BLOCK});
    parser = ParseBinary(tooSmall);
    ASSERT_NE(parser, nullptr);
    EXPECT_FALSE(Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, 1)->ReadBlock());
    EXPECT_EQ(ParseBinary(Words({1031, 1, 12, 0, -1, XQF_END_OF_BLOCK})), nullptr);
    EXPECT_EQ(ParseBinary(Words({1031, 1, 12, 0, 5000, XQF_END_OF_BLOCK})), nullptr);
}
