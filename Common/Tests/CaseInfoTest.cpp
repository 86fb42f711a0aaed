// Case information and the animation and camera settings of a case.

#include "cmxAnimationSettings.h"
#include "cmxCameraSettings.h"
#include "cmxCaseInfo.h"
#include "cmxShownText.h"

#include "OrvCore/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

TEST(CmxCaseInfoTest, DefaultStateAndFrameIndexFollowTheStateIds)
{
    // The default state is the first id in the list, and the default frame is the last place where
    // that id occurs: 7 in {7, 3, 7} gives frame 2. An empty list gives -1 for both. The id -2
    // shows that a negative id in the list is used like any other.
    const struct
    {
        std::vector<int> stateIds;
        int defaultStateId;
        int defaultFrameIndex;
    } rows[] = {
        {{7, 3, 7}, 7, 2},
        {{}, -1, -1},
        {{4}, 4, 0},
        {{-2, 5}, -2, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(row.stateIds));
        orv::PtrRef<cmx::AnimationSettings> settings = new cmx::AnimationSettings;
        settings->setAnimationStateIds(row.stateIds);
        EXPECT_EQ(row.stateIds, settings->animationStateIds());
        EXPECT_EQ(row.defaultStateId, settings->defaultStateId());
        EXPECT_EQ(row.defaultFrameIndex, settings->defaultFrameIndex());
    }
}

TEST(CmxCaseInfoTest, NewAnimationSettingsAnimateNothing)
{
    orv::PtrRef<cmx::AnimationSettings> settings = new cmx::AnimationSettings;
    EXPECT_FALSE(settings->modeShapeAnimation());
    EXPECT_FALSE(settings->cuttingPlaneAnimation());
    EXPECT_FALSE(settings->particleTraceAnimation());
    EXPECT_FALSE(settings->hasStartAnimation());
    EXPECT_EQ(30, settings->animatedCuttingPlaneFrameCount());
    EXPECT_EQ(2.0, settings->animatedCuttingPlaneFrameDistance());
    EXPECT_EQ(std::numeric_limits<double>::max(), settings->defaultFramesPerSecond());
    EXPECT_EQ(-1, settings->defaultStateId());

    // Cutting plane index 0 must switch the animation on, so 0 is a valid index and cannot also
    // mean that none is set.
    settings->setModeShapeAnimation(12);
    settings->setAnimatedCuttingPlaneIndex(0);
    EXPECT_TRUE(settings->modeShapeAnimation());
    EXPECT_TRUE(settings->cuttingPlaneAnimation());
}

TEST(CmxCaseInfoTest, CaseInfoStoresACopyOfTheImage)
{
    orv::PtrRef<cmx::CaseInfo> info = new cmx::CaseInfo;
    // The largest 64-bit value marks an id or index that has not been set, so 0 remains usable for
    // a real one.
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), info->fileId());
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), info->fileCaseIndex());
    EXPECT_EQ(nullptr, info->image());
    EXPECT_TRUE(info->animationSettings().isNull());
    EXPECT_FALSE(info->defaultCameraSettings().isDefined());

    const unsigned char red[] = {255, 0, 0, 255};
    const unsigned char blue[] = {0, 0, 255, 255};
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(red, 1, 1);
    info->setImage(image.get());
    // Overwriting the source after setImage() shows whether the pixels were copied. With shared
    // pixels, the checks below would find red 0 and blue 255 in place of 255 and 0.
    image->setFromRgba(blue, 1, 1);
    ASSERT_NE(nullptr, info->image());
    EXPECT_NE(image.get(), info->image());
    EXPECT_EQ(255, info->image()->rawPointer()[0]);
    EXPECT_EQ(0, info->image()->rawPointer()[2]);
}

// What the case layer hands on of a text from a file: its first lines, each cut, every cut marked once; a text
// that fits comes back as it is. The case information keeps only the cuts of its name and description.
TEST(CmxCaseInfoTest, TextsFromTheFileAreCutOnceWhereTheyEnterTheCase)
{
    const size_t lines = cmx::ShownText::MAX_LINES;
    const size_t length = cmx::ShownText::MAX_LINE_LENGTH;
    const std::wstring mark(1, L'\u2026');
    const std::wstring full(length, L'x');
    std::wstring manyLines;
    // One line more than the limit, with breaks only between lines, so that exactly the last line
    // has to go.
    for (size_t i = 0; i < lines + 1; ++i) manyLines += (i ? L"\n" : L"") + std::wstring(1, L'a');
    std::wstring keptLines;
    for (size_t i = 0; i < lines; ++i) keptLines += (i ? L"\n" : L"") + std::wstring(1, L'a');
    const struct
    {
        const char* name;
        std::wstring text;
        std::wstring cut;
        std::wstring firstLine;
    } rows[] = {
        {"empty", L"", L"", L""},
        {"fits", L"ab\ncd", L"ab\ncd", L"ab" + mark},
        {"a full line fits", full, full, full},
        {"a line too long", full + L"y\nb", full + mark + L"\nb", full + mark},
        {"a trailing line break", L"ab\n", L"ab\n", L"ab"},
        {"empty lines are kept", L"a\n\nb", L"a\n\nb", L"a" + mark},
        {"lines left out", manyLines, keptLines + mark, L"a" + mark},
        {"as many lines as kept", keptLines, keptLines, L"a" + mark},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(cmx::ShownText::cut(orv::Str(row.text)).toStdWString() == row.cut);
        EXPECT_TRUE(cmx::ShownText::firstLine(orv::Str(row.text)).toStdWString() == row.firstLine);
    }

    // 2,048 lines of 4,095 characters: 8 Mi characters handed in, a quarter of a megabyte kept.
    std::wstring huge;
    // 2048 * 4095 characters and 2047 breaks make 8,388,607 in all, one short of 8 Mi.
    for (int i = 0; i < 2048; ++i) huge += (i ? L"\n" : L"") + std::wstring(4095, L'n');
    orv::PtrRef<cmx::CaseInfo> info = new cmx::CaseInfo;
    info->setName(orv::Str(huge));
    info->setDescription(orv::Str(huge));
    info->setCustomTitle(orv::Str(huge));
    // Equal addresses show that the shown text is the stored text itself, so no uncut copy is kept
    // beside it.
    EXPECT_EQ(&info->name(), &info->shownName());
    EXPECT_EQ(&info->description(), &info->shownDescription());
    for (const orv::Str* shown : {&info->name(), &info->customTitle()})
    {
        // Every kept line has its characters, a mark and a break, except that the last has no
        // break, hence the -1. The lines left out add no second mark, because the last kept line
        // already ends in one.
        EXPECT_EQ(lines * (length + 2) - 1, shown->size());
        EXPECT_EQ(huge.substr(0, length) + mark + L"\n", shown->toStdWString().substr(0, length + 2));
    }
    // A description is wrapped: its lines are kept whole up to a quarter of a million characters in all.
    const size_t all = lines * length;
    // The bound counts the text without its breaks, so the expected part is longer by one break
    // for every 4095 characters. With a bound of 10,000 that would be 2 breaks and 10,002
    // characters, followed by the mark.
    EXPECT_TRUE(huge.substr(0, all + all / 4095) + mark == info->description().toStdWString());

    // Markup on one line, as descriptions often are, is kept whole within that bound.
    const std::wstring markup = L"<p>" + std::wstring(4 * length, L'm') + L"</p>";
    EXPECT_TRUE(cmx::ShownText::cutWrapped(orv::Str(markup)).toStdWString() == markup);
    // One character too many is replaced by the mark, so the result is as long as the input.
    EXPECT_EQ(all + 1, cmx::ShownText::cutWrapped(orv::Str(std::wstring(all + 1, L'm'))).size());
}
