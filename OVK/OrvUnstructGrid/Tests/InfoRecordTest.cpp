/*
 * Pins down how the plain records behave as values: which fields count in a comparison, what a
 * default-made or copied record holds, and what the accessors give for absent entries. The records
 * are built in memory, so no file or source is needed. The state group is the one record here that
 * refuses input, and it does so through an assertion that is logged.
 */
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/SectionCategoryInfo.h"
#include "OrvUnstructGrid/SectionGroupInfo.h"
#include "OrvUnstructGrid/SectionInfo.h"
#include "OrvUnstructGrid/SetInfo.h"
#include "OrvUnstructGrid/SimulationInfo.h"
#include "OrvUnstructGrid/StateGroupInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "UgTestSupport.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <cmath>

using orv::Str;
using namespace orv::ug;

TEST(InfoRecords, PartInfoComparesIdNameAndBoundaryCondition)
{
    PartInfo a(4, "Wing");
    PartInfo b(4, "Wing");
    a.setParentId(1);
    // The first value set under a name stays: after "steel" and then "aluminium" the value read is
    // "steel". The names come back sorted, not in the order set.
    a.setPartData("material", "steel");
    a.setPartData("material", "aluminium");
    a.setPartData("colour", "red");
    // The parent id and the part data do not count: only a has them, and the two are still equal.
    EXPECT_TRUE(a == b);
    EXPECT_EQ(Str("steel"), a.partDataValue("material"));
    EXPECT_EQ(Str(), a.partDataValue("absent"));
    EXPECT_EQ((std::vector<Str>{"colour", "material"}), a.partDataNames());

    b.setBoundaryCondition(true);
    EXPECT_TRUE(a != b);
    PartInfo copy;
    copy = a;
    EXPECT_EQ(1, copy.parentId());
    EXPECT_EQ(Str("red"), PartInfo(copy).partDataValue("colour"));
    EXPECT_EQ(-1, PartInfo().id());
}

TEST(InfoRecords, ValueRecordsCompareTheirFields)
{
    EXPECT_EQ(0.0, StateInfo().referenceValue());
    EXPECT_TRUE(StateInfo(1, "t", 0.5) == StateInfo(1, "t", 0.5));
    EXPECT_TRUE(StateInfo(1, "t", 0.5) != StateInfo(1, "t", 0.25));
    // The reference value is compared as a double, so a NaN makes two otherwise equal records
    // unequal.
    EXPECT_FALSE(StateInfo(1, "t", std::nan("")) == StateInfo(1, "t", std::nan("")));

    EXPECT_FALSE(SetInfo().isValid());
    SetInfo set(0, "Bolts", "All bolts");
    EXPECT_TRUE(set.isValid());
    set.setDescription("Some bolts");
    EXPECT_TRUE(set != SetInfo(0, "Bolts", "All bolts"));

    EXPECT_TRUE(SectionInfo(2, "Top", 1) != SectionInfo(2, "Top", 3));
    EXPECT_EQ(3, SectionInfo(2, "Top", 3).categoryId());
    EXPECT_TRUE(SectionCategoryInfo(1, "Layers") == SectionCategoryInfo(1, "Layers"));

    const SectionGroupInfo group(5, "Plies", {1, 2, 3});
    EXPECT_TRUE(group == SectionGroupInfo(5, "Plies", {1, 2, 3}));
    // The order of the section ids counts, not just which ids are there.
    EXPECT_FALSE(group == SectionGroupInfo(5, "Plies", {3, 2, 1}));
    EXPECT_FALSE(group == SectionGroupInfo(5, "Plies", {1, 2}));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), group.sectionIds());

    const SimulationInfo simulation;
    EXPECT_EQ(7, simulation.type());
    EXPECT_EQ(11, simulation.solutionType());
    SimulationInfo copy(simulation);
    copy.setTitle("Crash");
    copy.setType(THERMAL);
    EXPECT_EQ(Str("Crash"), copy.title());
    EXPECT_EQ(Str(), simulation.title());
}

TEST(InfoRecords, StateGroupRefusesAPresentStateId)
{
    StateGroupInfo group(2, "Modes");
    group.addStateId(10);
    group.addStateId(20);
    EXPECT_EQ(2u, group.stateCount());
    EXPECT_EQ(20, group.stateId(1));
    // An index past the last id gives -1.
    EXPECT_EQ(-1, group.stateId(2));

    // A repeated id raises an assertion; CONTINUE lets the run go on to check that the count is
    // unchanged.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    group.addStateId(10);
    EXPECT_TRUE(ugLogged(capture, "!hasStateId(stateId)"));
    EXPECT_EQ(2u, group.stateCount());

    group.clear();
    EXPECT_EQ(0u, group.stateCount());
    EXPECT_EQ(Str("Modes"), group.name());
}
