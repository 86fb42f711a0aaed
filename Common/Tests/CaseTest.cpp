// A case's identity, animation test, part visibility through rays, selection clearing, label font and the
// part names of its directory.

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxTools.h"

#include "CaseTestModel.h"
#include "CommonTestSupport.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/PartSettings.h"

#include "OrvVisualization/Font.h"
#include "OrvVisualization/MarkupModel.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Ray.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using cmx::Case;
using cmx::SelectionManager;
using cmxtest::CaseTestGridModel;
using orv::PtrRef;
using orv::Vec3d;

namespace {

// The pick object type is static state of SelectionManager, so TearDown sets it back to PARTS.
// Otherwise a test that changed it would alter how later tests in the same process pick.
class CaseTest : public ::testing::Test
{
protected:
    void SetUp() override { cmxtest::startComponents(); }
    void TearDown() override { SelectionManager::setPickObjectType(SelectionManager::PARTS); }
};

// The cast is unchecked. It holds for cases from buildTestCase, whose model is a
// CaseTestGridModel, and gives the tests access to the list of recorded update actions.
CaseTestGridModel* caseGridModel(Case& c)
{
    return static_cast<CaseTestGridModel*>(c.model());
}

// The visibility of the bar, the lines and the plate.
std::vector<bool> caseVisibility(Case& c)
{
    // The flags are read from the part settings of geometry 0, in the order of the loop, so
    // {false, true, true} means that the bar alone is hidden.
    std::vector<bool> visible;
    for (int partId : {cmxtest::CASE_BAR, cmxtest::CASE_LINES, cmxtest::CASE_PLATE})
        visible.push_back(c.model()->partSettings(0, partId)->visible());
    return visible;
}

// The direction is fixed to minus z, so the origin alone decides what is hit: x and y choose the
// part, and z chooses which surfaces already lie behind the start.
orv::Ray caseRay(const Vec3d& origin)
{
    orv::Ray ray;
    ray.setOrigin(origin);
    ray.setDirection(Vec3d(0, 0, -1));
    return ray;
}

} // namespace

TEST_F(CaseTest, ConsecutiveIdsAndWhatCanBeAnimated)
{
    PtrRef<cmx::CaseInfo> info = new cmx::CaseInfo;
    PtrRef<Case> first = new Case(info.get());
    PtrRef<Case> second = new Case(info.get());
    // This holds as long as no other case is created between the two constructions above.
    EXPECT_EQ(first->id() + 1, second->id());
    EXPECT_EQ(info.get(), second->info());
    EXPECT_EQ(nullptr, second->model());
    EXPECT_EQ(nullptr, second->selectionMarkupModel());
    EXPECT_FALSE(second->hasAnimationFrames());
    EXPECT_EQ(-1, second->modelScalarId());
    EXPECT_TRUE(orv::isUndefined(second->particleTraceMinTime()));

    // Not built yet: no animation settings, nothing to animate.
    EXPECT_FALSE(first->canBeAnimated());

    // A row starts from new settings, applies its own changes and states whether the case can then
    // be animated. One state is not enough by itself, but any one of the three other kinds of
    // animation makes up for it.
    struct AnimationCase
    {
        const char* name;
        std::function<void(cmx::AnimationSettings&)> set;
        bool animated;
    };
    const std::vector<AnimationCase> cases = {
        {"one state", [](cmx::AnimationSettings& s) { s.setAnimationStateIds({4}); }, false},
        {"two states", [](cmx::AnimationSettings& s) { s.setAnimationStateIds({4, 5}); }, true},
        {"one state, particle traces", [](cmx::AnimationSettings& s) { s.setAnimationStateIds({4}); s.setParticleTraceAnimation(true); }, true},
        {"one state, mode shape", [](cmx::AnimationSettings& s) { s.setAnimationStateIds({4}); s.setModeShapeAnimation(8); }, true},
        {"one state, cutting plane", [](cmx::AnimationSettings& s) { s.setAnimationStateIds({4}); s.setAnimatedCuttingPlaneIndex(0); }, true},
    };
    for (const AnimationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<cmx::AnimationSettings> settings = new cmx::AnimationSettings;
        c.set(*settings);
        // The settings go into the info object that the case was built with, so the answer of
        // canBeAnimated changes without any call that modifies the case.
        info->setAnimationSettings(settings);
        EXPECT_EQ(c.animated, first->canBeAnimated());
    }
}

TEST_F(CaseTest, HideOrShowPartByRay)
{
    cmxtest::CaseTestOptions options;
    options.cuttingPlane = true;
    PtrRef<Case> c = cmxtest::buildTestCase(options);
    ASSERT_TRUE(c.notNull());
    CaseTestGridModel* model = caseGridModel(*c);
    EXPECT_TRUE(c->hasAnimationFrames());

    // A ray onto the bar hides exactly the bar.
    c->hideOrShowPart(caseRay(Vec3d(0.5, 2.5, 10)));
    // The ray runs down from z = 10 at x = 0.5, y = 2.5. The bar fills y 2 to 3 and z 3 to 4, so
    // its top at z = 4 is met before the cutting plane at z = 3.5.
    EXPECT_EQ((std::vector<bool>{false, true, true}), caseVisibility(*c));
    EXPECT_EQ(std::vector<int>{2}, model->actions);

    // A ray that meets the cutting plane first (from inside the bar) changes no visibility.
    model->partSettings(0, cmxtest::CASE_BAR)->setVisible(true);
    // The plate is hidden by hand so that the next check can tell a hit on the plane from a miss:
    // a miss would bring the plate back.
    model->partSettings(0, cmxtest::CASE_PLATE)->setVisible(false);
    // This brings the model up to date with the settings changed by hand. It also records an
    // action, which is why the list is cleared before the next ray.
    model->updateVisualization(orv::ug::UnstructGridModel::QUICK_PART_RENDER_PARTS, nullptr, nullptr);
    model->actions.clear();
    // From z = 3.7 the ray is already below the bar's top, so it meets the plane at z = 3.5 before
    // the bar's bottom at z = 3. The visibility stays as it was, yet one update is still recorded.
    c->hideOrShowPart(caseRay(Vec3d(0.5, 2.5, 3.7)));
    EXPECT_EQ((std::vector<bool>{true, true, false}), caseVisibility(*c));
    EXPECT_EQ(std::vector<int>{2}, model->actions);

    // A ray that misses makes every part visible.
    model->actions.clear();
    // No part reaches x = 50 or y = 50. The plate, still hidden from the step before, must become
    // visible again.
    c->hideOrShowPart(caseRay(Vec3d(50, 50, 10)));
    EXPECT_EQ((std::vector<bool>{true, true, true}), caseVisibility(*c));
    EXPECT_EQ(std::vector<int>{2}, model->actions);

    // Without a model nothing happens.
    PtrRef<Case> empty = new Case(new cmx::CaseInfo);
    empty->hideOrShowPart(caseRay(Vec3d(0.5, 2.5, 10)));
    EXPECT_EQ(nullptr, empty->model());
}

TEST_F(CaseTest, SelectedPartsShownOrHidden)
{
    PtrRef<Case> c = cmxtest::buildTestCase();
    ASSERT_TRUE(c.notNull());
    c->selectionManager()->setPartIds({cmx::Part(0, cmxtest::CASE_LINES)});
    c->updateSelectionHighlight();

    c->showSelectedPartsOnly();
    EXPECT_EQ((std::vector<bool>{false, true, false}), caseVisibility(*c));
    c->showAllParts();
    EXPECT_EQ((std::vector<bool>{true, true, true}), caseVisibility(*c));
    c->hideSelectedParts();
    EXPECT_EQ((std::vector<bool>{true, false, true}), caseVisibility(*c));
    // The first entry comes from updateSelectionHighlight, and the three visibility calls add one
    // entry each. A call that updated twice, or not at all, would change the length of this list.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), caseGridModel(*c)->actions);
}

TEST_F(CaseTest, ClearSelectionOnlyWithASelection)
{
    PtrRef<Case> c = cmxtest::buildTestCase();
    ASSERT_TRUE(c.notNull());
    CaseTestGridModel* model = caseGridModel(*c);
    // With nothing selected the call reports false and must not cost an update of the model.
    EXPECT_FALSE(c->clearSelection());
    EXPECT_TRUE(model->actions.empty());

    c->selectionManager()->setPartIds({cmx::Part(0, cmxtest::CASE_BAR)});
    c->updateSelectionHighlight();
    EXPECT_TRUE(model->partSettings(0, cmxtest::CASE_BAR)->highlight());
    // Drops the action recorded by the highlight update, so that the final check sees just the one
    // made by clearSelection.
    model->actions.clear();
    EXPECT_TRUE(c->clearSelection());
    EXPECT_FALSE(c->selectionManager()->hasSelection());
    EXPECT_FALSE(model->partSettings(0, cmxtest::CASE_BAR)->highlight());
    EXPECT_EQ(std::vector<int>{1}, model->actions);
}

TEST_F(CaseTest, LabelFontFollowsTheDevicePixelRatio)
{
    PtrRef<Case> c = new Case(new cmx::CaseInfo);
    EXPECT_EQ(8u, c->labelFont()->pointSize());
    c->setDevicePixelRatio(2.0);
    EXPECT_EQ(16u, c->labelFont()->pointSize());
    // Going from 2.0 to 1.9 returns to 8 points instead of something near 15, so the fractional
    // part of the ratio does not enlarge the font.
    c->setDevicePixelRatio(1.9);
    EXPECT_EQ(8u, c->labelFont()->pointSize());
}

TEST_F(CaseTest, PartNamesFromTheDirectory)
{
    PtrRef<Case> c = cmxtest::buildTestCase();
    ASSERT_TRUE(c.notNull());
    const orv::ug::DataSourceDirectory* directory = c->model()->dataSource()->directory();
    // The last argument is a position counted from 0, not a part id. With three parts, position 3
    // is past the end; that, an unknown geometry and a null directory all give an empty name.
    EXPECT_EQ("Bar", SXLKTools::partName(directory, 0, 0).toStdString());
    EXPECT_EQ("Plate", SXLKTools::partName(directory, 0, 2).toStdString());
    EXPECT_TRUE(SXLKTools::partName(directory, 0, 3).isEmpty());
    EXPECT_TRUE(SXLKTools::partName(directory, 1, 0).isEmpty());
    EXPECT_TRUE(SXLKTools::partName(nullptr, 0, 0).isEmpty());
}

namespace {

// Both counters belong to the thread, so allocations made by other threads do not disturb the
// measurement and no locking is needed.
thread_local bool caseTestCounting = false;
thread_local size_t caseTestAllocatedBytes = 0;

// Adds up the bytes requested while the flag is set. Frees are not subtracted, so a temporary copy
// of a long name counts even if it is gone before the measurement ends.
void caseTestCountBytes(const volatile void*, size_t bytes)
{
    if (caseTestCounting) caseTestAllocatedBytes += bytes;
}

} // namespace

// Part and result names come from the file and may be of any length: views, panels and reports are handed each
// name's first line, read in place from the directory (a list of them costs what it costs with short names), while
// the directory keeps the whole name for an export.
TEST_F(CaseTest, ShownPartAndResultNamesAreTheirFirstLineReadInPlace)
{
    // Without a working hook both totals would stay 0 and the limit on bytes below would pass
    // without having measured anything.
    ASSERT_TRUE(zrftest::installAllocationHook(&caseTestCountBytes)) << "allocations are not counted";
    PtrRef<Case> c = cmxtest::buildTestCase();
    ASSERT_TRUE(c.notNull());
    orv::ug::DataSourceDirectory* directory = c->model()->dataSource()->directory();
    const std::vector<orv::ug::PartInfo> parts = directory->partInfos(0);
    ASSERT_EQ(3u, parts.size());
    const orv::ug::ResultInfo scalar = directory->findScalarResultInfo(cmxtest::CASE_NODE_SCALAR);
    ASSERT_EQ(cmxtest::CASE_NODE_SCALAR, scalar.id());

    using Names = std::vector<std::pair<int, orv::Str>>;
    // Part names and result names go through the same steps. The calls all and one are the
    // measured ones; whole reads the full name back from the directory afterwards.
    const struct
    {
        const char* name;
        int id;
        std::function<void(const orv::Str&)> rename;
        std::function<Names()> all;
        std::function<orv::Str()> one;
        std::function<orv::Str()> whole;
    } roads[] = {
        {"part", parts[0].id(),
         [&](const orv::Str& name) { directory->setPartInfo(0, orv::ug::PartInfo(parts[0].id(), name)); },
         [&] { return SXLKTools::shownPartNames(directory, 0); },
         [&] { return SXLKTools::shownPartName(directory, 0, 0); },
         [&] { return SXLKTools::partName(directory, 0, 0); }},
        {"scalar result", scalar.id(),
         [&](const orv::Str& name) {
             // The id and the mapping are kept and just the name changes, so the lookups by
             // scalar.id() still find this result.
             directory->setScalarResultInfo(orv::ug::ResultInfo(orv::ug::SCALAR, scalar.id(), name, scalar.resultMapping()));
         },
         [&] { return SXLKTools::shownResultNames(directory, orv::ug::SCALAR); },
         [&] { return SXLKTools::shownResultName(directory, orv::ug::SCALAR, scalar.id()); },
         [&] { return directory->findScalarResultInfo(scalar.id()).name(); }},
    };

    // 2,048 lines of 4,095 characters: 8 Mi characters.
    std::wstring name;
    // That is 8,386,560 letters and 2,047 line breaks, 8,388,607 characters in total. The letter
    // changes from line to line, so text taken from the second line would show up as b.
    for (int i = 0; i < 2048; ++i) name += (i ? L"\n" : L"") + std::wstring(4095, static_cast<wchar_t>(L'a' + i % 26));
    // The first line has 4,095 characters and is itself too long to show whole: 1,024 of them
    // remain, followed by an ellipsis.
    const std::wstring shown = std::wstring(1024, L'a') + L'\u2026';
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.name);
        size_t bytes[2] = {0, 0};
        // Round 0 uses a short name and gives the baseline; round 1 uses the long name and is
        // compared with it.
        for (int round = 0; round < 2; ++round)
        {
            const std::wstring given = round == 0 ? std::wstring(L"Short") : name;
            road.rename(orv::Str(given));
            // The reset comes after the rename, because storing the long name allocates memory
            // that is not part of the cost of reading it.
            caseTestAllocatedBytes = 0;
            caseTestCounting = true;
            const Names names = road.all();
            const orv::Str one = road.one();
            // Counting stops before the checks, since the conversions to std::wstring in them
            // allocate too.
            caseTestCounting = false;
            // Round 1 may exceed round 0 by 8 * 1,025 characters, which is 32,800 bytes where
            // wchar_t has four bytes. One copy of the whole name would go far beyond that.
            bytes[round] = caseTestAllocatedBytes;
            const auto entry = std::find_if(names.begin(), names.end(), [&](const std::pair<int, orv::Str>& n) { return n.first == road.id; });
            ASSERT_TRUE(entry != names.end());
            EXPECT_TRUE(entry->second == one);
            EXPECT_TRUE(one.toStdWString() == (round == 0 ? given : shown));
        }
        // A few copies of the kept line, and none of the whole name (32 MiB).
        EXPECT_LE(bytes[1], bytes[0] + 8 * (1024 + 1) * sizeof(wchar_t)) << bytes[0];
        EXPECT_EQ(name.size(), road.whole().size());
    }
    // The loop renamed the first part alone, so the third must still have its short name.
    EXPECT_EQ("Plate", SXLKTools::shownPartNames(directory, 0)[2].second.toStdString());
    EXPECT_TRUE(SXLKTools::shownPartName(directory, 0, 3).isEmpty());
    EXPECT_TRUE(SXLKTools::shownPartName(directory, 1, 0).isEmpty());
    EXPECT_TRUE(SXLKTools::shownPartNames(nullptr, 0).empty());
    EXPECT_TRUE(SXLKTools::shownResultName(directory, orv::ug::SCALAR, 12345).isEmpty());
}
