/*
 * Checks how progress is scaled to the current range and passed to a receiver. Callers go through
 * static functions that accept a null receiver; otherwise the virtual callbacks get the scaled
 * percentage, the message or the abort query. A sub-range narrows the current one, and the range
 * returned at its start has to be handed back at its end. A recording receiver keeps what arrives,
 * so the tests can compare exact sequences.
 */
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Stores what the callbacks receive; a test sets abort to play a user who cancels.
class RecordingProgress : public XQProgress
{
public:
    void OnUpdateProgress(int percent) override { values.push_back(percent); }
    bool OnCheckAbort() override { return abort; }
    void OnUpdateMessage(XQString const& message) override { messages.push_back(std::wstring(~message)); }

    std::vector<int> values;
    std::vector<std::wstring> messages;
    bool abort = false;
};

} // namespace

TEST(XQProgressTest, NullReceiverDoesNothing)
{
    XQProgress::SafeUpdate(nullptr, 50);
    XQProgress::SafeUpdate(nullptr, 1, 2);
    XQProgress::SafeSetMessage(nullptr, XQString(L"x"));
    XQProgress::SafeSetMessage(nullptr, L"%d", 3);
    EXPECT_FALSE(XQProgress::SafeCheckAbort(nullptr));
    EXPECT_FALSE(XQProgress::SafeUpdateAndCheckAbort(nullptr, 10));
    // Even without a receiver a full range of 0 to 100 comes back, so the matching end call needs
    // no special case.
    XQIntRange const range = XQProgress::SafeStartSubRange(nullptr, 10, 20);
    EXPECT_EQ(range.GetMin(), 0);
    EXPECT_EQ(range.GetMax(), 100);
    XQProgress::SafeEndSubRange(nullptr, range);
}

TEST(XQProgressTest, MappingIntoRanges)
{
    struct Case
    {
        int from;
        int to;
        int percent;
        int delivered;
    };
    // The percentage is scaled to the width of the range, 0.5 is added and the fraction is cut
    // off. In 50..100, 33 percent is 16.5, giving 17 and so 67. The input is not clamped: -10
    // percent is -5, and -4.5 is cut to -4, which gives 46.
    for (Case const& c : {Case{0, 100, 33, 33}, Case{50, 100, 50, 75}, Case{50, 100, 33, 67}, Case{5, 50, 25, 16},
                          Case{0, 7, 1, 0}, Case{50, 100, -10, 46}, Case{5, 36, 100, 36}})
    {
        RecordingProgress progress;
        XQIntRange const saved = XQProgress::SafeStartSubRange(&progress, c.from, c.to);
        EXPECT_EQ(progress.GetRange().GetMin(), c.from);
        XQProgress::SafeUpdate(&progress, c.percent);
        ASSERT_EQ(progress.values.size(), 1u);
        EXPECT_EQ(progress.values[0], c.delivered) << c.from << ".." << c.to << " " << c.percent;
        XQProgress::SafeEndSubRange(&progress, saved);
    }
}

TEST(XQProgressTest, NestedSubRanges)
{
    RecordingProgress progress;
    XQIntRange const outer = XQProgress::SafeStartSubRange(&progress, 50, 100);
    // The limits are percentages of the current range: 0 to 50 within 50..100 becomes 50..75.
    XQIntRange const inner = XQProgress::SafeStartSubRange(&progress, 0, 50);
    EXPECT_EQ(progress.GetRange().GetMin(), 50);
    EXPECT_EQ(progress.GetRange().GetMax(), 75);
    EXPECT_EQ(progress.GetDepth(), 2);
    XQProgress::SafeUpdate(&progress, 100);
    // A total of zero counts as finished and delivers the upper end, with no division by zero.
    XQProgress::SafeUpdate(&progress, 3, 0);
    EXPECT_EQ(progress.values, (std::vector<int>{75, 75}));
    // Sub-ranges must be closed in reverse order, each with the range its own start returned.
    XQProgress::SafeEndSubRange(&progress, inner);
    XQProgress::SafeEndSubRange(&progress, outer);
    EXPECT_EQ(progress.GetRange().GetMin(), 0);
    EXPECT_EQ(progress.GetRange().GetMax(), 100);
    EXPECT_EQ(progress.GetDepth(), 0);

    progress.values.clear();
    XQProgress::SafeUpdate(&progress, 7, 10);
    // 30000000 * 100 exceeds a 32-bit int, so the percentage must not be computed that way.
    XQProgress::SafeUpdate(&progress, 30000000, 40000000);
    EXPECT_EQ(progress.values, (std::vector<int>{70, 75}));
}

TEST(XQProgressTest, AbortAndMessages)
{
    RecordingProgress progress;
    EXPECT_FALSE(XQProgress::SafeUpdateAndCheckAbort(&progress, 40));
    progress.abort = true;
    EXPECT_TRUE(XQProgress::SafeCheckAbort(&progress));
    EXPECT_TRUE(XQProgress::SafeUpdateAndCheckAbort(&progress, 60));
    // The 60 is missing because an abort suppresses the update.
    EXPECT_EQ(progress.values, std::vector<int>{40});

    // Texts are passed as they are: a file name with conversion directives is no format.
    XQProgress::SafeSetMessage(&progress, XQString(L"Reading C:/%s%n%d 100%%.xqf"));
    // Without further arguments the text is not formatted; "%s" would otherwise read an argument
    // that was not passed.
    XQProgress::SafeSetMessage(&progress, L"Open %s");
    XQProgress::SafeSetMessage(&progress, L"Step %d of %d: %ls", 2, 5, L"nodes");
    ASSERT_EQ(progress.messages.size(), 3u);
    EXPECT_EQ(progress.messages[0], L"Reading C:/%s%n%d 100%%.xqf");
    EXPECT_EQ(progress.messages[1], L"Open %s");
    EXPECT_EQ(progress.messages[2], L"Step 2 of 5: nodes");
}
