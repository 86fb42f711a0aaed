/*
 * Tests the conversion of legacy property groups, which are told apart by class type and context
 * numbers, into named property sets with text keys. Most tests build a small tree with LpcTree,
 * convert it and compare the resulting sets by class, key and value through the Lpc helpers.
 * Others call the converter's single operations, and the last ones feed it groups that the
 * project's readers took from a block file, an XML document and a container. The helpers return
 * raw pointers into the converted collection, so a test holds the collection in a named ref for as
 * long as it looks at a set.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibRender/zrfCamera.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructGrid/Tests/XqfSwiftelTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructXQFx/Properties/XQFxLPC_ScalarSettingsBundleAPI.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Camera.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_SetProperties.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"
#include "LibUnstructXQFx/Properties/XQFxPropDefCollection.h"
#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"
#include "LibUnstructXQFx/Properties/XQXQFxLegacyProperties.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A legacy root with child groups, and the metadata of a database with some scalar and vector results.
class LpcTree
{
public:
    // By default the database knows the scalar results 1 and 2 and the vector result 3. Tests that
    // need an unknown result use another id, such as 7 or 9, or name a scalar where a vector is
    // wanted. The metadata matters because settings of results that are not listed in it are left
    // out of the conversion.
    explicit LpcTree(std::initializer_list<int> scalarIds = {1, 2}, std::initializer_list<int> vectorIds = {3})
        : root(new XQLegacyPropertyGroupAPI)
    {
        root->SetClassType(XQ_CT_VIEW_CASE);
        for (int id : scalarIds) meta.m_scalarInfos.Add(NewInfo(id, XQ_RESTYPE_SCALAR));
        for (int id : vectorIds) meta.m_vectorInfos.Add(NewInfo(id, XQ_RESTYPE_VECTOR));
    }

    // A new child group of the class type; context holds (index, value) pairs.
    XQLegacyPropertyGroupAPI* Add(int classType, std::initializer_list<std::pair<int, int>> context = {})
    {
        // The local reference ends with this function, and the root keeps the group alive from
        // then on. The raw pointer handed back is therefore good for as long as the tree exists,
        // and callers use it to add properties afterwards.
        zrf::ref<XQLegacyPropertyGroupAPI> group = new XQLegacyPropertyGroupAPI;
        group->SetClassType(classType);
        for (auto const& c : context) group->SetContext(c.first, c.second);
        root->AddGroup(group.p());
        return group.p();
    }

    zrf::ref<zrf::PropertySetCollection> Convert() const
    {
        // Makes a new converter on each call, so the groups are taken as they stand at that
        // moment. A test may add or change properties between two conversions.
        return XQFxLegacyPropertyConverter(*root, meta).convertToXQFx3Properties();
    }

    // Open to the tests, which reach single groups by number. Groups are numbered in the order of
    // the Add calls, so GetGroup(0) is the first one added.
    zrf::ref<XQLegacyPropertyGroupAPI> root;
    XQDatabaseMetaData meta;

private:
    static XQDataResultInfo* NewInfo(int id, XQFEMResultType type)
    {
        // The constructor puts the new record straight into an info array of the metadata and
        // leaves it there; nothing in this class deletes it.
        auto* info = new XQDataResultInfo();
        info->m_id = id;
        info->m_resultType = type;
        return info;
    }
};

// Keeps the order of the collection, so one comparison checks which sets exist, how often, and in
// what order they stand.
std::vector<std::string> LpcClassTypes(zrf::PropertySetCollection const& collection)
{
    std::vector<std::string> types;
    for (size_t i = 0; i < collection.count(); ++i) types.push_back(collection.propertySet(i)->classType().toUtf8String());
    return types;
}

// The keys come sorted, not in the order in which they were set: the test of the definition kinds
// sets i, u, d, f, b and v and gets b, d, f, i, u, v. Expected lists have to be written in sorted
// order.
std::vector<std::string> LpcKeys(zrf::PropertySet const* set)
{
    std::vector<std::string> keys;
    for (zrf::String const& key : set->allKeys()) keys.push_back(key.toUtf8String());
    return keys;
}

// The only set of the class type; fails the test when there is not exactly one.
zrf::PropertySet const* LpcOnly(zrf::PropertySetCollection const& collection, char const* classType)
{
    // A fatal assertion is possible only in functions that return void, so this one records the
    // failure and goes on. LpcValue and LpcHas accept a null set for that reason.
    EXPECT_EQ(collection.countOfType(classType), 1u) << classType;
    return collection.firstPropertySetOfType(classType);
}

// A null set gives an empty Variant, so a missing set makes the comparison in the test fail
// instead of crashing it.
zrf::Variant LpcValue(zrf::PropertySet const* set, char const* key)
{
    return set ? set->value(key) : zrf::Variant();
}

// A null set counts as one without the key. The test of the legend modes relies on this where no
// mapper is expected and its pointer stays null.
bool LpcHas(zrf::PropertySet const* set, char const* key)
{
    return set && set->contains(key);
}

zrf::Color3f LpcColor(XQByteColor const& color)
{
    return XQZrfConvertApi::toColor3f(color);
}

// A colour legend group of result r with its properties set by the caller.
XQLegacyPropertyGroupAPI* LpcLegend(LpcTree& tree, int resultId)
{
    // Index 2 of the context carries the result id and index 1 stays 0. LpcLevel fills the same
    // two, so a legend and the levels of the same result agree in them.
    return tree.Add(XQ_CT_COLOR_LEGEND_SETTINGS, {{1, 0}, {2, resultId}});
}

// The number of the level goes into index 4 of the context and does not depend on its place in the
// tree. Tests make use of this to add levels in reverse or with a number that the legend does not
// have.
XQLegacyPropertyGroupAPI* LpcLevel(LpcTree& tree, int resultId, int index, float min, float max, XQByteColor top,
                                   XQByteColor bottom)
{
    XQLegacyPropertyGroupAPI* level = tree.Add(XQ_CT_COLOR_LEGEND_LEVEL, {{1, 0}, {2, resultId}, {4, index}});
    level->AddFloat(XQ_PF_LL_RANGE_MIN, min, true);
    level->AddFloat(XQ_PF_LL_RANGE_MAX, max, true);
    level->AddByteColor(XQ_PC_LL_TOP_COLOR, top, true);
    level->AddByteColor(XQ_PC_LL_BOTTOM_COLOR, bottom, true);
    return level;
}

// The colour that a scheme gives level k of n evenly spaced levels.
XQByteColor LpcSchemeColor(int coloring, int n, int k)
{
    // Asks a real legend for the colour instead of repeating colour tables here, so the expected
    // colours follow the schemes. The colour depends on the number of levels too, so n must be the
    // level count of the legend under test.
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetNumLevels(n, true);
    legend->SetLegendColoring(static_cast<XQLegendColoring>(coloring), true);
    return legend->GetLevel(k).GetTopColor();
}

void LpcExpectSameCollections(zrf::PropertySetCollection const& a, zrf::PropertySetCollection const& b)
{
    // A fatal failure ends this helper only, not the test that called it. It is needed before the
    // loop because a shorter b would otherwise be asked for sets past its end.
    ASSERT_EQ(a.count(), b.count());
    for (size_t i = 0; i < a.count(); ++i) EXPECT_TRUE(*a.propertySet(i) == *b.propertySet(i)) << i;
}

// Messages of the validation that are not about the kept forms: the integer draw style of parts, the colour
// schemes "custom" and "blue_to_white_to_red", and the set selection, which validation does not know.
std::vector<std::string> LpcUnexpectedValidationMessages(zrf::PropertySetCollection const& collection)
{
    std::vector<zrf::String> messages;
    // The result of the call is not used, because a collection with kept forms is expected to be
    // refused. What counts is which messages are left after filtering.
    XQFxPropDefCollection::validate(collection, &messages);
    std::vector<std::string> unexpected;
    for (zrf::String const& message : messages)
    {
        std::string const text = message.toUtf8String();
        // The first three forms are found by a part of the text, so a colour scheme is let through
        // in whichever set it stands. The last one has to match as a whole, so another unknown
        // property group is still reported.
        bool const kept = text.find("part_settings::draw_style has illegal data type") != std::string::npos ||
                          (text.find("::color_scheme has illegal value. Value is 'custom'") != std::string::npos) ||
                          (text.find("::color_scheme has illegal value. Value is 'blue_to_white_to_red'") != std::string::npos) ||
                          text == "Property group 'set_selection' does not exist.";
        if (!kept) unexpected.push_back(text);
    }
    return unexpected;
}

} // namespace

// ---- Entry point, selections, settings, traces and sets ----

TEST(XQFxLegacyPropertyConverter, EmptyRootsAndUnreadClasses)
{
    // Without any group the result is an empty collection, not null. One group is enough to change
    // that, even of a class the conversion does not read: the result then holds a set_selection
    // without keys.
    LpcTree empty;
    zrf::ref<zrf::PropertySetCollection> none = empty.Convert();
    ASSERT_NE(none.p(), nullptr);
    EXPECT_EQ(none->count(), 0u);

    LpcTree unread;
    unread.Add(XQ_CT_LIGHTING);
    zrf::ref<zrf::PropertySetCollection> sets = unread.Convert();
    EXPECT_EQ(LpcClassTypes(*sets), std::vector<std::string>{"set_selection"});
    EXPECT_TRUE(sets->propertySet(0)->isEmpty());
}

TEST(XQFxLegacyPropertyConverter, FrameGeneratorWithSetModeZeroGivesOnlyTheSetSelection)
{
    LpcTree tree;
    // The group names no result and no state, so neither a result_selection nor a state_selection
    // is made for it. Mode 0 still has to write show_complement as false, and no list of visible
    // ids appears because none was given.
    tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS)->AddInt(XQ_PI_FG_SET_MODE, 0, true);
    zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
    ASSERT_EQ(LpcClassTypes(*sets), std::vector<std::string>{"set_selection"});
    EXPECT_EQ(LpcKeys(sets->propertySet(0)), std::vector<std::string>{"show_complement"});
    EXPECT_FALSE(LpcValue(sets->propertySet(0), "show_complement").getBool());
}

TEST(XQFxLegacyPropertyConverter, ResultSelection)
{
    // A visibility result of -1 stands for none, while 0 is a valid id. The key must therefore be
    // absent in the first run and true in the second; a test for a value above zero would lose the
    // second case.
    for (int visibility : {-1, 0})
    {
        SCOPED_TRACE(visibility);
        LpcTree tree;
        XQLegacyPropertyGroupAPI* fg = tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS);
        // A result id is a pair of id and section, and only the id is kept: (2, 7) becomes 2, and
        // (1, -1) becomes 1. The displacement result below is a plain integer and passes as it is.
        fg->AddResultID(XQ_PR_FG_FRINGE_RESULT_ID, XQResultID(2, 7), true);
        fg->AddResultID(XQ_PR_FG_CONTOUR_RESULT_ID, XQResultID(1, -1), true);
        fg->AddInt(XQ_PI_FG_DISPLACEMENT_RESULT_ID, 5, true);
        // With false as the last argument a further value is put beside the earlier one instead of
        // replacing it. Both vector results, 3 and 6, therefore reach the converted list in the
        // order in which they were added.
        fg->AddResultID(XQ_PR_FG_VECTOR_RESULT_IDS, XQResultID(3, 4), false);
        fg->AddResultID(XQ_PR_FG_VECTOR_RESULT_IDS, XQResultID(6, -1), false);
        // Only the fact that there is a transformation result survives: id 9 is converted to the
        // value true.
        fg->AddInt(XQ_PI_FG_TRANSFORMATION_RESULT_IDS, 9, false);
        fg->AddInt(XQ_PI_FG_VISIBILITY_RESULT_ID, visibility, true);
        zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
        zrf::PropertySet const* set = LpcOnly(*sets, "result_selection");
        EXPECT_EQ(LpcValue(set, "fringes_result_id"), zrf::Variant(2));
        EXPECT_EQ(LpcValue(set, "contour_lines_result_id"), zrf::Variant(1));
        EXPECT_EQ(LpcValue(set, "displacement_result_id"), zrf::Variant(5));
        EXPECT_EQ(LpcValue(set, "vector_result_ids"), zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(3), zrf::Variant(6)}));
        EXPECT_EQ(LpcValue(set, "transformation_result"), zrf::Variant(true));
        EXPECT_EQ(LpcHas(set, "visibility_result"), visibility == 0);
        if (visibility == 0) { EXPECT_TRUE(LpcValue(set, "visibility_result").getBool()); }
    }
}

TEST(XQFxLegacyPropertyConverter, StateSelectionAndModeShapes)
{
    {
        LpcTree tree;
        XQLegacyPropertyGroupAPI* fg = tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS);
        fg->AddInt(XQ_PI_FG_STATE_IDS, 4, false);
        fg->AddInt(XQ_PI_FG_STATE_IDS, 2, false);
        // With zero mode shape frames the two settings after it are dropped as well, so the set
        // holds nothing but the states. These keep the order in which they were added, 4 before 2,
        // and are not sorted.
        fg->AddInt(XQ_PI_FG_NUM_MODE_SHAPE_FRAMES, 0, true);
        fg->AddBool(XQ_PB_FG_MODE_SHAPE_BOUNCE, true, true);
        fg->AddBool(XQ_PB_FG_MODE_SHAPE_ONLY_POSITIVE, true, true);
        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
        zrf::PropertySet const* set = LpcOnly(*converted, "state_selection");
        EXPECT_EQ(LpcKeys(set), std::vector<std::string>{"state_ids"});
        EXPECT_EQ(LpcValue(set, "state_ids"), zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(4), zrf::Variant(2)}));
    }

    // An interpolate value of -5 means that the property is not added at all. The converter then
    // interpolates, as it does for 1 and 2; only an explicit 0 turns it off.
    struct Case { bool bounce; bool onlyPositive; int interpolate; char const* type; bool interpolateScalars; };
    // The two flags together choose the animation type. Bounce with only positive gives "half",
    // only positive alone gives "quarter", and without only positive the type is "full" whether or
    // not bounce is set.
    for (Case const& c : {Case{true, true, 1, "half", true}, Case{true, false, 0, "full", false},
                          Case{false, true, 2, "quarter", true}, Case{false, false, -5, "full", true}})
    {
        SCOPED_TRACE(c.type);
        LpcTree tree;
        XQLegacyPropertyGroupAPI* fg = tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS);
        fg->AddInt(XQ_PI_FG_NUM_MODE_SHAPE_FRAMES, 12, true);
        fg->AddBool(XQ_PB_FG_MODE_SHAPE_BOUNCE, c.bounce, true);
        fg->AddBool(XQ_PB_FG_MODE_SHAPE_ONLY_POSITIVE, c.onlyPositive, true);
        if (c.interpolate != -5) fg->AddInt(XQ_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, c.interpolate, true);
        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
        zrf::PropertySet const* set = LpcOnly(*converted, "state_selection");
        EXPECT_EQ(LpcValue(set, "num_mode_shape_frames"), zrf::Variant(12));
        EXPECT_EQ(LpcValue(set, "mode_shape_animation_type").getString().toUtf8String(), c.type);
        EXPECT_EQ(LpcValue(set, "mode_shape_interpolate_scalars"), zrf::Variant(c.interpolateScalars));
    }
}

TEST(XQFxLegacyPropertyConverter, ScalarAndVectorSettingsOfKnownResults)
{
    LpcTree tree;
    tree.Add(XQ_CT_SCALAR_SETTINGS, {{1, 7}});  // not a scalar result of the database
    // Result 2 is added before result 1, and the converted sets keep this order. That is why index
    // 0 is checked for result 2 below and index 1 for the group with the inverted range.
    XQLegacyPropertyGroupAPI* scalar = tree.Add(XQ_CT_SCALAR_SETTINGS, {{1, 2}});
    scalar->AddBool(XQ_PB_SA_FILTER, true, true);
    scalar->AddFloat(XQ_PF_SA_VISIBLE_RANGE_MIN, 1.5f, true);
    scalar->AddFloat(XQ_PF_SA_VISIBLE_RANGE_MAX, 4.0f, true);
    // The filter is on, but its minimum of 5 lies above its maximum of 4. Such a range is left out
    // as a whole, so the set is reduced to the result id and node_average.
    XQLegacyPropertyGroupAPI* inverted = tree.Add(XQ_CT_SCALAR_SETTINGS, {{1, 1}});
    inverted->AddBool(XQ_PB_SA_FILTER, true, true);
    inverted->AddFloat(XQ_PF_SA_VISIBLE_RANGE_MIN, 5.0f, true);
    inverted->AddFloat(XQ_PF_SA_VISIBLE_RANGE_MAX, 4.0f, true);
    tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 2}})->AddInt(XQ_PI_PA_FRINGES_TYPE, 1, true);

    XQLegacyPropertyGroupAPI* vector = tree.Add(XQ_CT_VECTOR_SETTINGS, {{1, 3}});
    // With automatic scaling off the mode is "absolute" and the factor of 2.5 is used. The ratio
    // of 0.1, set as well, must not end up in scale_factor.
    vector->AddBool(XQ_PB_VA_AUTO_SCALE, false, true);
    vector->AddFloat(XQ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, 0.1f, true);
    vector->AddFloat(XQ_PF_VA_VECTOR_SCALE_FACTOR, 2.5f, true);
    vector->AddInt(XQ_PI_VA_COLOR_MODE, 1, true);
    vector->AddBool(XQ_PB_VA_CLAMP, true, true);
    // Clamping is on, but only its upper end is given, so only clamp_max_length is written and no
    // lower end is made up.
    vector->AddFloat(XQ_PF_VA_CLAMP_RANGE_MAX, 8.0f, true);
    vector->AddFloat(XQ_PF_VA_VISIBLE_RANGE_MIN, 1.0f, true);  // filter off
    vector->AddInt(XQ_PI_VA_VECTOR_DRAW_MODE, 0, true);
    tree.Add(XQ_CT_VECTOR_SETTINGS, {{1, 2}});  // a scalar, not a vector result

    zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
    ASSERT_EQ(sets->countOfType("scalar_settings"), 2u);
    zrf::PropertySet const* filtered = sets->propertySetOfType("scalar_settings", 0);
    EXPECT_EQ(LpcValue(filtered, "context_result_id"), zrf::Variant(2));
    EXPECT_EQ(LpcValue(filtered, "filter_min"), zrf::Variant(1.5));
    EXPECT_EQ(LpcValue(filtered, "filter_max"), zrf::Variant(4.0));
    EXPECT_EQ(LpcValue(filtered, "node_average"), zrf::Variant(true));
    EXPECT_EQ(LpcKeys(sets->propertySetOfType("scalar_settings", 1)),
              (std::vector<std::string>{"context_result_id", "node_average"}));

    zrf::PropertySet const* vectorSet = LpcOnly(*sets, "vector_settings");
    EXPECT_EQ(LpcValue(vectorSet, "scale_mode").getString().toUtf8String(), "absolute");
    EXPECT_EQ(LpcValue(vectorSet, "scale_factor"), zrf::Variant(2.5));
    EXPECT_EQ(LpcValue(vectorSet, "color_mode").getString().toUtf8String(), "color_by_fringes");
    EXPECT_EQ(LpcValue(vectorSet, "clamp_max_length"), zrf::Variant(8.0));
    EXPECT_FALSE(LpcHas(vectorSet, "clamp_min_length"));
    EXPECT_FALSE(LpcHas(vectorSet, "filter_min_length"));
    EXPECT_EQ(LpcValue(vectorSet, "draw_mode").getString().toUtf8String(), "simple");
}

TEST(XQFxLegacyPropertyConverter, ParticleTracesTakePulsesFromTheEmitFactor)
{
    struct Case { int emitFactor; int steps; double pulses; };
    // The number of pulses is the number of particle steps divided by the emit factor: 50 steps
    // and a factor of 4 give 12.5. Without an animation frame group the factor 4 gives 25, the
    // same as 100 steps would. A factor of 0 cannot be divided by and gives 10.
    for (Case const& c : {Case{4, -1, 25.0}, Case{0, -1, 10.0}, Case{4, 50, 12.5}})
    {
        SCOPED_TRACE(c.emitFactor);
        LpcTree tree;
        // A negative step count leaves the whole animation frame group out of the tree, not just
        // its property.
        if (c.steps >= 0) tree.Add(XQ_CT_ANIMATION_FRAME)->AddInt(XQ_PI_AF_NUM_PARTICLE_STEPS, c.steps, true);
        tree.Add(XQ_CT_PARTICLE_TRACE, {{1, 8}});  // no start position: no set
        XQLegacyPropertyGroupAPI* trace = tree.Add(XQ_CT_PARTICLE_TRACE, {{1, 5}});
        trace->AddVector(XQ_PV_PT_START_POSITION, XQVector(1.0, 2.0, 3.0), true);
        trace->AddResultID(XQ_PR_PT_TRACE_VECTOR_ID, XQResultID(3, 1), true);
        // The attributes are a group of their own and belong to the trace with the same context
        // value, here 5. The values of both end up in one particle_trace_group, while trace 8
        // without a start position adds none.
        XQLegacyPropertyGroupAPI* attributes = tree.Add(XQ_CT_PARTICLE_TRACE_ATTRIBUTES, {{1, 5}});
        attributes->AddInt(XQ_PI_TA_EMIT_FACTOR, c.emitFactor, true);
        attributes->AddBool(XQ_PB_TA_DRAW_3D_PRIMITIVES, true, true);
        attributes->AddInt(XQ_PI_TA_DRAW_STYLE, 3, true);
        attributes->AddFloat(XQ_PF_TA_FEATURE_SIZE, 0.25f, true);
        attributes->AddBool(XQ_PB_TA_RELATIVE_FEATURE_SIZE, false, true);

        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();

        zrf::PropertySet const* set = LpcOnly(*converted, "particle_trace_group");
        EXPECT_EQ(LpcValue(set, "point_sampling_num_pulses"), zrf::Variant(c.pulses));
        EXPECT_EQ(LpcValue(set, "seed_points"),
                  zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(zrf::Vector3<double>(1.0, 2.0, 3.0))}));
        EXPECT_EQ(LpcValue(set, "vector_result_id"), zrf::Variant(3));
        EXPECT_EQ(LpcValue(set, "visualization_style").getString().toUtf8String(), "ribbons");
        EXPECT_EQ(LpcValue(set, "radius_scale_mode").getString().toUtf8String(), "absolute");
        EXPECT_EQ(LpcValue(set, "radius_scale_factor"), zrf::Variant(0.25));
    }
}

TEST(XQFxLegacyPropertyConverter, LaterSetGroupsOverwriteTheSetSelection)
{
    LpcTree tree;
    XQLegacyPropertyGroupAPI* first = tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS);
    first->AddInt(XQ_PI_FG_SET_MODE, 1, true);
    first->AddInt(XQ_PI_FG_VISIBLE_SET_IDS, 4, false);
    first->AddInt(XQ_PI_FG_VISIBLE_SET_IDS, 6, false);
    // This group carries the set mode under the property id of the frame generator and has no
    // visible ids of its own. It turns show_complement on and leaves ids 4 and 6 from the first
    // group in place, so a later group overwrites single keys and does not replace the set.
    tree.Add(XQ_CT_SET_ATTRIBUTES)->AddInt(XQ_PI_FG_SET_MODE, 2, true);
    zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
    zrf::PropertySet const* set = LpcOnly(*converted, "set_selection");
    EXPECT_TRUE(LpcValue(set, "show_complement").getBool());
    EXPECT_EQ(LpcValue(set, "visible_set_ids"), zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(4), zrf::Variant(6)}));
}

TEST(XQFxLegacyPropertyConverter, SetsStandInStepOrderWhateverTheGroupOrder)
{
    LpcTree tree;
    // The groups are added in an order far from that of the expected sets: the mirror settings
    // come first here and eighth in the result, and the frame generator comes last here and first
    // there. A conversion that simply followed the tree would fail. The overlay legend has no
    // group of its own; scalar settings are enough to produce one.
    tree.Add(XQ_CT_MIRROR_SETTINGS)->AddBool(XQ_PB_MI_ENABLE_MIRRORING, true, true);
    tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 0}, {3, 1}});
    tree.Add(XQ_CT_NAVIGATION_SETUP)->AddVector(XQ_PV_NS_EYE_POINT, XQVector(0, 0, 1), true);
    tree.Add(XQ_CT_PARTICLE_TRACE_ATTRIBUTES, {{1, 1}});
    tree.Add(XQ_CT_PARTICLE_TRACE, {{1, 1}})->AddVector(XQ_PV_PT_START_POSITION, XQVector(0, 0, 0), true);
    tree.Add(XQ_CT_VECTOR_SETTINGS, {{1, 3}});
    tree.Add(XQ_CT_SCALAR_SETTINGS, {{1, 1}});
    XQLegacyPropertyGroupAPI* fg = tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS);
    fg->AddInt(XQ_PI_FG_STATE_IDS, 1, false);
    fg->AddResultID(XQ_PR_FG_FRINGE_RESULT_ID, XQResultID(1, -1), true);
    std::vector<std::string> const expected = {"result_selection", "state_selection", "overlay_color_legend",
                                               "scalar_settings", "vector_settings", "particle_trace_group",
                                               "set_selection", "mirror_settings", "part_settings", "camera"};
    EXPECT_EQ(LpcClassTypes(*tree.Convert()), expected);
}

// ---- Colour mappers and overlay legends ----

TEST(XQFxLegacyPropertyConverter, LegendModeAndInterpolatedLevelsChooseTheMapper)
{
    // The member types lists the class types of the whole collection in order, and a numColors of
    // -1 means that num_colors must be absent. In mode 1, 24 levels give a uniform mapper of 24
    // colours and 100 levels the continuous mapper. Mode 2 with 150 levels gives no mapper, only
    // the overlay. With the level count missing the mapper is uniform with 0 colours, and with the
    // mode missing it is uniform without a count.
    struct Case { int mode; int levels; std::vector<std::string> types; int numColors; };
    // -1: the property is absent.
    for (Case const& c : {Case{1, 24, {"color_mapper_filled_contours_uniform", "overlay_color_legend", "set_selection"}, 24},
                          Case{1, 100, {"color_mapper_continuous", "overlay_color_legend", "set_selection"}, -1},
                          Case{2, 150, {"overlay_color_legend", "set_selection"}, -1},
                          Case{1, -1, {"color_mapper_filled_contours_uniform", "overlay_color_legend", "set_selection"}, 0},
                          Case{-1, 24, {"color_mapper_filled_contours_uniform", "overlay_color_legend", "set_selection"}, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.levels);
        LpcTree tree;
        XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 1);
        if (c.mode >= 0) legend->AddInt(XQ_PI_CL_LEGEND_MODE, c.mode, true);
        if (c.levels >= 0) legend->AddInt(XQ_PI_CL_NUM_INTERP_CONT_LEVELS, c.levels, true);
        legend->AddFloat(XQ_PF_CL_RANGE_MIN, -1.0f, true);
        legend->AddFloat(XQ_PF_CL_RANGE_MAX, 3.0f, true);
        zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
        EXPECT_EQ(LpcClassTypes(*sets), c.types);
        // The mapper comes first when there are three sets. With two there is none, and the null
        // pointer makes LpcHas below answer false.
        zrf::PropertySet const* mapper = sets->count() == 3 ? sets->propertySet(0) : nullptr;
        if (mapper)
        {
            EXPECT_EQ(LpcValue(mapper, "context_result_id"), zrf::Variant(1));
            EXPECT_EQ(LpcValue(mapper, "range_min"), zrf::Variant(-1.0));
            EXPECT_EQ(LpcValue(mapper, "range_max"), zrf::Variant(3.0));
        }
        EXPECT_EQ(LpcHas(mapper, "num_colors"), c.numColors >= 0);
        if (c.numColors >= 0) { EXPECT_EQ(LpcValue(mapper, "num_colors"), zrf::Variant(c.numColors)); }
    }
}

TEST(XQFxLegacyPropertyConverter, ScalarSettingsAloneGiveABareOverlayLegend)
{
    LpcTree tree;
    tree.Add(XQ_CT_SCALAR_SETTINGS, {{1, 2}});
    tree.Add(XQ_CT_COLOR_LEGEND_SETTINGS, {{1, 0}, {2, 9}});  // not a scalar result
    zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
    EXPECT_EQ(LpcClassTypes(*sets), (std::vector<std::string>{"overlay_color_legend", "scalar_settings", "set_selection"}));
    zrf::PropertySet const* overlay = sets->propertySet(0);
    // There is no legend group to take colours, texts or scaling from, so the overlay holds only
    // its result and the spacing flag. The spacing is still written, as false, although no legend
    // asked for it.
    EXPECT_EQ(LpcKeys(overlay), (std::vector<std::string>{"context_result_id", "force_uniform_level_spacing"}));
    EXPECT_EQ(LpcValue(overlay, "context_result_id"), zrf::Variant(2));
    EXPECT_EQ(LpcValue(overlay, "force_uniform_level_spacing"), zrf::Variant(false));
}

TEST(XQFxLegacyPropertyConverter, RangeSchemeTextAndUndefinedOpacity)
{
    // A coloring or alpha of -1 leaves the property out of the legend. On the expected side a null
    // scheme and a negative opacity mean that the key must be absent, which is not the same as
    // holding a default.
    struct Case { bool autoFullRange; float min; float max; int coloring; int alpha; bool range; char const* scheme; float opacity; };
    // A range is written when the automatic full range is off and the minimum is not above the
    // maximum: 1 to 1 is kept, 3 to 2 is not. Alpha is divided by 255, so 255 gives 1 and 51 gives
    // 0.2, while 256, outside the range of a byte, gives 0. The negative colouring -4 is written
    // as "normal", but a missing one leaves the key out.
    for (Case const& c : {Case{false, 0.0f, 2.0f, 5, 255, true, "normal", 1.0f},
                          Case{true, 0.0f, 2.0f, 17, 256, false, "blue_to_white_to_red", 0.0f},
                          Case{false, 3.0f, 2.0f, -4, 51, false, "normal", 0.2f},
                          Case{false, 1.0f, 1.0f, 11, -1, true, "thermal_1", -1.0f},
                          Case{false, 1.0f, 1.0f, -1, -1, true, nullptr, -1.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.coloring << " " << c.alpha);
        LpcTree tree;
        tree.Add(XQ_CT_SCALAR_SETTINGS, {{1, 1}})->AddBool(XQ_PB_SA_AUTO_FULL_RANGE, c.autoFullRange, true);
        XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 1);
        legend->AddInt(XQ_PI_CL_LEGEND_MODE, 1, true);
        // Together with mode 1 this many levels select the continuous mapper in each case, so the
        // checks below can ask for one class of mapper throughout.
        legend->AddInt(XQ_PI_CL_NUM_INTERP_CONT_LEVELS, 200, true);
        legend->AddFloat(XQ_PF_CL_RANGE_MIN, c.min, true);
        legend->AddFloat(XQ_PF_CL_RANGE_MAX, c.max, true);
        if (c.coloring != -1) legend->AddInt(XQ_PI_CL_LEGEND_COLORING, c.coloring, true);
        if (c.alpha >= 0) legend->AddInt(XQ_PI_CL_UNDEFINED_ALPHA, c.alpha, true);
        legend->AddByteColor(XQ_PC_CL_ABOVE_COLOR, XQByteColor(255, 0, 255), true);

        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();

        zrf::PropertySet const* mapper = LpcOnly(*converted, "color_mapper_continuous");
        EXPECT_EQ(LpcHas(mapper, "range_min"), c.range);
        EXPECT_EQ(LpcHas(mapper, "range_max"), c.range);
        EXPECT_EQ(LpcHas(mapper, "color_scheme"), c.scheme != nullptr);
        if (c.scheme) { EXPECT_EQ(LpcValue(mapper, "color_scheme").getString().toUtf8String(), c.scheme); }
        EXPECT_EQ(LpcHas(mapper, "undefined_opacity"), c.opacity >= 0.0f);
        if (c.opacity >= 0.0f) { EXPECT_EQ(LpcValue(mapper, "undefined_opacity"), zrf::Variant(c.opacity)); }
        EXPECT_EQ(LpcValue(mapper, "above_range_color"), zrf::Variant(zrf::Color3f(1.0f, 0.0f, 1.0f)));
        EXPECT_FALSE(LpcHas(mapper, "below_range_color"));
    }
}

TEST(XQFxLegacyPropertyConverter, LevelsWithinOnePercentAreUniform)
{
    // The first two levels are 1 wide. With a top of 3.01 the third is 1.01 wide, one percent
    // more, and the levels count as uniform; with 3.1 it is ten percent wider, and they do not.
    for (float top : {3.01f, 3.1f})
    {
        SCOPED_TRACE(top);
        LpcTree tree;
        XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 1);
        legend->AddInt(XQ_PI_CL_NUM_LEVELS, 3, true);
        XQByteColor const colors[3] = {XQByteColor(10, 0, 0), XQByteColor(0, 10, 0), XQByteColor(0, 0, 10)};
        LpcLevel(tree, 1, 0, 0.0f, 1.0f, colors[0], colors[0]);
        LpcLevel(tree, 1, 1, 1.0f, 2.0f, colors[1], colors[1]);
        LpcLevel(tree, 1, 2, 2.0f, top, colors[2], colors[2]);

        // Gathers by hand the legend and the levels, so that the converter's questions about them
        // can be asked without a conversion. Group 0 is the legend and groups 1 to 3 are its
        // levels, because that is the order in which they were added above.
        XQFxLPC_ScalarSettingsBundleAPI bundle;
        bundle.colorLegend = tree.root->GetGroup(0);
        for (int i = 1; i < 4; ++i) bundle.levels.push_back(tree.root->GetGroup(i));
        XQFxLegacyPropertyConverter const converter(*tree.root, tree.meta);
        // The 3.05 only tells the two runs of this loop apart; it is not the tolerance of the
        // converter.
        bool const uniform = top < 3.05f;
        EXPECT_EQ(converter.hasUniformLevels(&bundle), uniform);
        EXPECT_FALSE(converter.hasDifferentTopAndBottomColorLevels(&bundle));
        // The colours are custom because they differ from those of the scheme, not because a level
        // has two: top and bottom are the same in each of them.
        EXPECT_TRUE(converter.hasCustomLevelsColorScheme(&bundle));

        zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
        if (uniform)
        {
            zrf::PropertySet const* mapper = LpcOnly(*sets, "color_mapper_filled_contours_uniform");
            EXPECT_EQ(LpcValue(mapper, "num_colors"), zrf::Variant(3));
            EXPECT_EQ(LpcValue(mapper, "level_colors").getArray().size(), 3u);
        }
        else
        {
            // Uneven levels need their limits written out. Three levels have four limits, 0, 1, 2
            // and the top of the last one, so level_values is one longer than level_colors.
            zrf::PropertySet const* mapper = LpcOnly(*sets, "color_mapper_filled_contours");
            EXPECT_EQ(LpcValue(mapper, "color_scheme").getString().toUtf8String(), "custom");
            EXPECT_EQ(LpcValue(mapper, "level_colors"),
                      zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(LpcColor(colors[0])), zrf::Variant(LpcColor(colors[1])),
                                                             zrf::Variant(LpcColor(colors[2]))}));
            // The limit was stored as a float and is widened, so the expected value has to be
            // widened from the same float. The double 3.1 is a different number from 3.1f and
            // would not be equal.
            EXPECT_EQ(LpcValue(mapper, "level_values"),
                      zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(0.0), zrf::Variant(1.0), zrf::Variant(2.0),
                                                             zrf::Variant(static_cast<double>(top))}));
        }
    }
}

TEST(XQFxLegacyPropertyConverter, LevelColoursOfTheSchemeOrCustom)
{
    for (bool recolour : {false, true})
    {
        SCOPED_TRACE(recolour);
        LpcTree tree;
        XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 1);
        legend->AddInt(XQ_PI_CL_NUM_LEVELS, 3, true);
        legend->AddInt(XQ_PI_CL_LEGEND_COLORING, 2, true);
        std::vector<XQByteColor> colors;
        // Takes the colours that scheme 2 gives for three levels, which is what the converter
        // compares with. As long as they agree the name of the scheme says enough and no colours
        // are written. Recolouring the middle level alone turns the whole mapper into a custom one
        // with the colours of all three levels.
        for (int k = 0; k < 3; ++k) colors.push_back(LpcSchemeColor(2, 3, k));
        if (recolour) colors[1] = XQByteColor(255, 0, 255);
        for (int k = 0; k < 3; ++k) LpcLevel(tree, 1, k, static_cast<float>(k), static_cast<float>(k + 1), colors[k], colors[k]);

        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();

        zrf::PropertySet const* mapper = LpcOnly(*converted, "color_mapper_filled_contours_uniform");
        EXPECT_EQ(LpcValue(mapper, "num_colors"), zrf::Variant(3));
        EXPECT_EQ(LpcValue(mapper, "color_scheme").getString().toUtf8String(), recolour ? "custom" : "black_to_white");
        EXPECT_EQ(LpcHas(mapper, "level_colors"), recolour);
        if (recolour) { EXPECT_EQ(LpcValue(mapper, "level_colors").getArray().size(), 3u); }
    }
}

TEST(XQFxLegacyPropertyConverter, LevelIndicesOutsideTheLegendAreIgnored)
{
    LpcTree tree;
    XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 1);
    legend->AddInt(XQ_PI_CL_NUM_LEVELS, 3, true);
    // The legend has no colouring property. These two levels carry the colours of scheme 0, which
    // is what they are compared with in that case, so neither counts as custom.
    for (int k = 0; k < 2; ++k) LpcLevel(tree, 1, k, static_cast<float>(k), static_cast<float>(k + 1), LpcSchemeColor(0, 3, k), LpcSchemeColor(0, 3, k));
    // A third level of index 5 and another colour: neither a colour that differs nor an entry past the end.
    LpcLevel(tree, 1, 5, 2.0f, 3.0f, XQByteColor(1, 2, 3), XQByteColor(1, 2, 3));

    XQFxLPC_ScalarSettingsBundleAPI bundle;
    bundle.colorLegend = legend;
    // All three level groups go into the bundle, the one with index 5 included, so the check below
    // shows that its colour is passed over and not just missing.
    for (int i = 1; i < 4; ++i) bundle.levels.push_back(tree.root->GetGroup(i));
    XQFxLegacyPropertyConverter const converter(*tree.root, tree.meta);
    EXPECT_FALSE(converter.hasCustomLevelsColorScheme(&bundle));

    // With differing top and bottom colours the index-5 level fills no entry of the colours at values.
    tree.root->GetGroup(1)->AddByteColor(XQ_PC_LL_BOTTOM_COLOR, XQByteColor(0, 0, 0), true);
    zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
    zrf::PropertySet const* mapper = LpcOnly(*converted, "color_mapper_continuous");
    std::vector<zrf::Variant> const entries = LpcValue(mapper, "colors_at_values").getArray();
    // Three announced levels have four limits, so there are four entries. Entry 0 is the bottom of
    // level 0, and entry k + 1 is the top of level k. Levels 0 and 1 fill entries 0 to 2; entry 3
    // would need a level 2, which does not exist, and stays an invalid value.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[2].isValid());
    EXPECT_FALSE(entries[3].isValid());
}

TEST(XQFxLegacyPropertyConverter, DifferentTopAndBottomColoursGiveColoursAtValues)
{
    LpcTree tree;
    XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 2);
    legend->AddInt(XQ_PI_CL_NUM_LEVELS, 2, true);
    legend->AddBool(XQ_PB_CL_LOGARITHMIC_MODE, true, true);
    legend->AddInt(XQ_PI_CL_UNDEFINED_ALPHA, 0, true);
    // Listed in reverse: entries follow the level index, not the list order.
    LpcLevel(tree, 2, 1, 10.0f, 100.0f, XQByteColor(255, 0, 0), XQByteColor(0, 255, 0));
    LpcLevel(tree, 2, 0, 1.0f, 10.0f, XQByteColor(0, 255, 0), XQByteColor(0, 0, 255));

    zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
    zrf::PropertySet const* mapper = LpcOnly(*sets, "color_mapper_continuous");
    // An expected entry is a list of two values, the colour first and then the value at which it
    // holds.
    auto pair = [](XQByteColor const& color, double value) {
        return zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(LpcColor(color)), zrf::Variant(value)});
    };
    // The first entry is the bottom colour of level 0 at its minimum, blue at 1. After it comes
    // the top colour of each level at its maximum: green at 10 for level 0 and red at 100 for
    // level 1. The bottom colour of level 1 is not listed, since the top of level 0 stands at the
    // same value.
    EXPECT_EQ(LpcValue(mapper, "colors_at_values"),
              zrf::Variant(std::vector<zrf::Variant>{pair(XQByteColor(0, 0, 255), 1.0), pair(XQByteColor(0, 255, 0), 10.0),
                                                     pair(XQByteColor(255, 0, 0), 100.0)}));
    EXPECT_EQ(LpcValue(mapper, "color_scheme").getString().toUtf8String(), "custom");
    EXPECT_EQ(LpcValue(mapper, "undefined_opacity"), zrf::Variant(0.0f));
    // The legend is logarithmic, but this mapper gets no key for it; the setting shows only in the
    // spacing of the overlay legend below.
    EXPECT_FALSE(LpcHas(mapper, "logarithmic_scale"));
    // Logarithmic legends always space their levels evenly.
    EXPECT_EQ(LpcValue(LpcOnly(*sets, "overlay_color_legend"), "force_uniform_level_spacing"), zrf::Variant(true));
}

TEST(XQFxLegacyPropertyConverter, OverlayLegendTextColoursVisibilityAndTexts)
{
    struct Case { int backgroundType; XQByteColor bottom; XQByteColor center; zrf::Color3f text; };
    // The text colour is the one that stands out from the background, and the background type
    // decides which colour counts. Type 1 looks at the bottom left colour, white, and gives black
    // text; type 0 looks at the centre, a dark blue, and gives white text. In each case the other
    // colour would lead to the opposite answer. The red text colour of the view is not used,
    // because the legend asks for a contrast colour.
    for (Case const& c : {Case{1, XQByteColor(255, 255, 255), XQByteColor(0, 0, 0), zrf::Color3f(0.0f, 0.0f, 0.0f)},
                          Case{0, XQByteColor(255, 255, 255), XQByteColor(0, 0, 40), zrf::Color3f(1.0f, 1.0f, 1.0f)}})
    {
        SCOPED_TRACE(c.backgroundType);
        LpcTree tree;
        XQLegacyPropertyGroupAPI* view = tree.Add(XQ_CT_VIEW_SETTINGS);
        view->AddByteColor(XQ_PC_VS_DS_TEXT_COLOR, XQByteColor(255, 0, 0), true);
        // The view hides its legend, yet "always" is expected below: display mode 1 of the legend
        // itself decides.
        view->AddBool(XQ_PB_VS_SHOW_LEGEND, false, true);
        XQLegacyPropertyGroupAPI* background = tree.Add(XQ_CT_BACKGROUND);
        background->AddInt(XQ_PI_BG_TYPE, c.backgroundType, true);
        background->AddByteColor(XQ_PC_BG_BOTTOM_LEFT_COLOR, c.bottom, true);
        background->AddByteColor(XQ_PC_BG_CENTER_COLOR, c.center, true);
        XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 1);
        // Mode 2 with 150 levels makes no colour mapper, so what is checked here comes from the
        // overlay set alone.
        legend->AddInt(XQ_PI_CL_LEGEND_MODE, 2, true);
        legend->AddInt(XQ_PI_CL_NUM_INTERP_CONT_LEVELS, 150, true);
        legend->AddBool(XQ_PB_CL_DRAW_TEXT_CONTRAST_COLOR, true, true);
        legend->AddInt(XQ_PI_CL_DISPLAY_MODE, 1, true);
        legend->AddFloat(XQ_PF_CL_SCALE_CONSTANT_TERM, 2.0f, true);
        legend->AddFloat(XQ_PF_CL_SCALE_FIRST_DEGREE_TERM, 0.5f, true);
        legend->AddString(XQ_PS_CL_DESCRIPTION, XQString("Stress"), true);
        // With the automatic description off the text given above becomes the custom title of the
        // legend.
        legend->AddBool(XQ_PB_CL_AUTO_DESCRIPTION, false, true);
        legend->AddInt(XQ_PI_CL_DRAW_ABOVE_BELOW_COLORS, 2, true);

        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();

        zrf::PropertySet const* overlay = LpcOnly(*converted, "overlay_color_legend");
        EXPECT_EQ(LpcValue(overlay, "text_color"), zrf::Variant(c.text));
        EXPECT_EQ(LpcValue(overlay, "line_color"), zrf::Variant(c.text));
        EXPECT_EQ(LpcValue(overlay, "visibility_mode").getString().toUtf8String(), "always");
        EXPECT_EQ(LpcValue(overlay, "user_scaling_constant"), zrf::Variant(2.0));
        EXPECT_EQ(LpcValue(overlay, "user_scaling_first_degree"), zrf::Variant(0.5));
        EXPECT_EQ(LpcValue(overlay, "custom_legend_title").getString().toUtf8String(), "Stress");
        EXPECT_EQ(LpcValue(overlay, "above_below_range_marker_mode").getString().toUtf8String(), "auto");
        EXPECT_EQ(LpcValue(overlay, "force_uniform_level_spacing"), zrf::Variant(false));
    }
}

// ---- View, part and derived-object groups ----

TEST(XQFxLegacyPropertyConverter, PartSettingsDrawStyles)
{
    struct Case { int drawStyle; int mesh; int outline; int expected; };  // -1: absent
    // The mesh flags count only for style 0 or for no style; style 3 keeps its value with both of
    // them set. For style 0 the mesh goes before the outline, so both flags give 5, whereas
    // without a style the outline goes first and both give 6. Legacy styles 5 and 6 are converted
    // to 0. If neither style nor flags are present, the key is left out.
    for (Case const& c : {Case{0, 1, 1, 5}, Case{-1, 1, 1, 6}, Case{0, 0, 1, 6}, Case{0, -1, -1, 0}, Case{3, 1, 1, 3},
                          Case{5, -1, -1, 0}, Case{6, -1, -1, 0}, Case{-1, 1, 0, 5}, Case{-1, -1, -1, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.drawStyle << " " << c.mesh << " " << c.outline);
        LpcTree tree;
        // For a part, index 1 of the context becomes the geometry index and index 3 the part id.
        // Both are checked below for each case, together with the style.
        XQLegacyPropertyGroupAPI* part = tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 0}, {3, 12}});
        if (c.drawStyle >= 0) part->AddInt(XQ_PI_PA_DRAW_STYLE, c.drawStyle, true);
        if (c.mesh >= 0) part->AddBool(XQ_PB_PA_MESH, c.mesh == 1, true);
        if (c.outline >= 0) part->AddBool(XQ_PB_PA_OUTLINE_MESH, c.outline == 1, true);
        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
        zrf::PropertySet const* set = LpcOnly(*converted, "part_settings");
        EXPECT_EQ(LpcValue(set, "context_geometry_index"), zrf::Variant(0u));
        EXPECT_EQ(LpcValue(set, "context_part_id"), zrf::Variant(12));
        EXPECT_EQ(LpcHas(set, "draw_style"), c.expected >= 0);
        if (c.expected >= 0) { EXPECT_EQ(LpcValue(set, "draw_style"), zrf::Variant(c.expected)); }
    }
}

TEST(XQFxLegacyPropertyConverter, PartSettingsValues)
{
    LpcTree tree;
    XQLegacyPropertyGroupAPI* fg = tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS);
    fg->AddResultID(XQ_PR_FG_CONTOUR_RESULT_ID, XQResultID(-1, -1), true);  // no contour-lines result
    // This part collects the cases in which one property changes what another one means; the
    // opaque part further down holds the counterparts.
    XQLegacyPropertyGroupAPI* transparent = tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 0}, {3, 1}});
    transparent->AddBool(XQ_PB_PA_TRANSPARENT, true, true);
    transparent->AddInt(XQ_PI_PA_ALPHA_FRONT, 127, true);
    transparent->AddBool(XQ_PB_PA_CONTOUR_LINES, false, true);
    // Line width and point size are unsigned in the converted set, and -1 stands for unset. The
    // line width has nothing to fall back on and is left out, whereas the point size takes the
    // polygon point size of 3 set just above.
    transparent->AddInt(XQ_PI_PA_LINE_WIDTH, -1, true);
    transparent->AddInt(XQ_PI_PA_POLYGON_POINT_SIZE, 3, true);
    transparent->AddInt(XQ_PI_PA_POINT_SIZE, -1, true);
    transparent->AddBool(XQ_PB_PA_VISUAL_PRIORITY, true, true);
    transparent->AddBool(XQ_PB_PA_TX_ENABLE_TM, true, true);
    // A decal covers the surface instead of being blended with it. It therefore sets
    // texture_modulate to false and also switches the lighting of the part off.
    transparent->AddBool(XQ_PB_PA_TX_TEXTURE_DECAL, true, true);
    transparent->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR, XQString("Wood"), true);
    transparent->AddBool(XQ_PB_PA_TX_TEXTURE_TILE, false, true);
    // Tiling was switched off above, so this factor of 3 is not used and the repeat factor is
    // written as 1.
    transparent->AddFloat(XQ_PF_PA_TX_TILE_FACTOR, 3.0f, true);
    XQLegacyPropertyGroupAPI* opaque = tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 0}, {3, 2}});
    opaque->AddBool(XQ_PB_PA_TRANSPARENT, false, true);
    // The same alpha as in the first part, but without the transparent flag it has no effect and
    // the opacity is 1.
    opaque->AddInt(XQ_PI_PA_ALPHA_FRONT, 127, true);
    opaque->AddBool(XQ_PB_PA_DRAW_FRINGE_COLORS, true, true);
    opaque->AddInt(XQ_PI_PA_POLYGON_LINE_WIDTH, 2, true);
    // A line width that is set goes before the polygon line width, so 4 is expected and not 2.
    opaque->AddInt(XQ_PI_PA_LINE_WIDTH, 4, true);

    zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
    ASSERT_EQ(sets->countOfType("part_settings"), 2u);
    zrf::PropertySet const* first = sets->propertySetOfType("part_settings", 0);
    // 127 / 255 is about 0.498. It is divided as a double and then narrowed to float, because the
    // comparison is exact and the opacity is held as a float.
    EXPECT_EQ(LpcValue(first, "opacity"), zrf::Variant(static_cast<float>(127 / 255.0)));
    EXPECT_EQ(LpcValue(first, "fringes_visible"), zrf::Variant(false));
    // The frame generator names no contour lines result, and in that case the value is true even
    // though the part itself says false.
    EXPECT_EQ(LpcValue(first, "contour_lines_visible"), zrf::Variant(true));
    EXPECT_FALSE(LpcHas(first, "line_width"));
    EXPECT_EQ(LpcValue(first, "point_size"), zrf::Variant(3u));
    EXPECT_EQ(LpcValue(first, "eye_lift_factor"), zrf::Variant(0.5f));
    EXPECT_EQ(LpcValue(first, "texture_image_name").getString().toUtf8String(), "Wood");
    EXPECT_EQ(LpcValue(first, "texture_modulate"), zrf::Variant(false));
    EXPECT_EQ(LpcValue(first, "lighting"), zrf::Variant(false));
    EXPECT_EQ(LpcValue(first, "texture_repeat_factor"), zrf::Variant(1.0f));

    zrf::PropertySet const* second = sets->propertySetOfType("part_settings", 1);
    EXPECT_EQ(LpcValue(second, "opacity"), zrf::Variant(1.0f));
    EXPECT_EQ(LpcValue(second, "fringes_visible"), zrf::Variant(true));
    EXPECT_EQ(LpcValue(second, "line_width"), zrf::Variant(4u));
    EXPECT_EQ(LpcValue(second, "lighting"), zrf::Variant(true));
}

TEST(XQFxLegacyPropertyConverter, DerivedObjectsTakeVisibilityAndColourFromTheirPartAttributes)
{
    LpcTree tree;
    XQLegacyPropertyGroupAPI* plane = tree.Add(XQ_CT_CUTPLANE, {{1, 4}});
    plane->AddVector(XQ_PV_CP_POSITION, XQVector(1, 2, 3), true);
    // A spacing by itself is written together with the mode "relative".
    plane->AddFloat(XQ_PF_CP_GRID_SPACING, 0.5f, true);
    plane->AddResultID(XQ_PR_CP_MAP_VECTOR_RES_ID, XQResultID(3, -1), true);  // grid not computed: left out
    // Plane id 0 is a valid id and counts as an associated clip plane, so clip_model becomes true.
    plane->AddInt(XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID, 0, true);
    // Index 1 of the context tells what the attributes belong to: in this test 2 goes with the
    // cutting plane, 1 with the isosurface and 4 with the isovolume, and index 3 repeats the
    // object's own id. Such attributes are merged into the set of their object, so no
    // part_settings may appear.
    XQLegacyPropertyGroupAPI* planePart = tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 2}, {3, 4}});
    planePart->AddInt(XQ_PI_PA_DRAW_STYLE, 0, true);
    planePart->AddBool(XQ_PB_PA_OUTLINE_MESH, true, true);
    planePart->AddByteColor(XQ_PC_PA_PART_COLOR, XQByteColor(255, 0, 0), true);
    // A second group for the same plane. Its style 5 leaves the surface hidden, while the colour
    // and the outline draw style of the first group remain, so both groups take effect one after
    // the other.
    tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 2}, {3, 4}})->AddInt(XQ_PI_PA_DRAW_STYLE, 5, true);

    XQLegacyPropertyGroupAPI* iso = tree.Add(XQ_CT_ISO_SURFACE, {{1, 6}});
    iso->AddResultID(XQ_PR_IS_ISO_SCALAR_RESULT_ID, XQResultID(2, -1), true);
    // There is no result to map. Because the part attributes below draw fringes, the isosurface
    // falls back to its own scalar result, 2. The isovolume further down has no fringes, so its
    // value stays at -1.
    iso->AddResultID(XQ_PR_IS_MAP_SCALAR_RESULT_ID, XQResultID(-1, -1), true);
    XQLegacyPropertyGroupAPI* isoPart = tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 1}, {3, 6}});
    isoPart->AddInt(XQ_PI_PA_DRAW_STYLE, 5, true);
    isoPart->AddBool(XQ_PB_PA_DRAW_FRINGE_COLORS, true, true);
    isoPart->AddByteColor(XQ_PC_PA_PART_COLOR, XQByteColor(0, 0, 255), true);

    XQLegacyPropertyGroupAPI* volume = tree.Add(XQ_CT_ISO_VOLUME, {{1, 6}});
    volume->AddResultID(XQ_PR_IV_ISO_SCALAR_RESULT_ID, XQResultID(1, -1), true);
    volume->AddResultID(XQ_PR_IV_MAP_SCALAR_RESULT_ID, XQResultID(-1, -1), true);
    // Style 7 hides the volume. No part colour is given, so the volume gets a medium grey.
    tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 4}, {3, 6}})->AddInt(XQ_PI_PA_DRAW_STYLE, 7, true);

    zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
    EXPECT_EQ(sets->countOfType("part_settings"), 0u);
    zrf::PropertySet const* planeSet = LpcOnly(*sets, "cutting_plane");
    EXPECT_EQ(LpcValue(planeSet, "point"), zrf::Variant(zrf::Vector3<double>(1, 2, 3)));
    EXPECT_EQ(LpcValue(planeSet, "vector_grid_spacing_mode").getString().toUtf8String(), "relative");
    EXPECT_EQ(LpcValue(planeSet, "vector_grid_spacing"), zrf::Variant(0.5));
    EXPECT_FALSE(LpcHas(planeSet, "map_vector_result_id"));
    EXPECT_EQ(LpcValue(planeSet, "surface_visible"), zrf::Variant(false));
    EXPECT_EQ(LpcValue(planeSet, "surface_color"), zrf::Variant(zrf::Color3f(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(LpcValue(planeSet, "draw_style").getString().toUtf8String(), "surface_outline_mesh");
    EXPECT_EQ(LpcValue(planeSet, "clip_model"), zrf::Variant(true));

    zrf::PropertySet const* isoSet = LpcOnly(*sets, "isosurface");
    EXPECT_EQ(LpcValue(isoSet, "surface_visible"), zrf::Variant(true));
    EXPECT_EQ(LpcValue(isoSet, "surface_color"), zrf::Variant(zrf::Color3f(0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(LpcValue(isoSet, "map_scalar_result_id"), zrf::Variant(2));

    zrf::PropertySet const* volumeSet = LpcOnly(*sets, "isovolume");
    EXPECT_EQ(LpcValue(volumeSet, "volume_visible"), zrf::Variant(false));
    EXPECT_EQ(LpcValue(volumeSet, "volume_color"), zrf::Variant(zrf::Color3f(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(LpcValue(volumeSet, "map_scalar_result_id"), zrf::Variant(-1));  // no fringes
}

TEST(XQFxLegacyPropertyConverter, ViewSettingsLogoAnimationAndBackground)
{
    // The two values lie on either side of 0.999. At 0.9985 the logo is blended and its alpha is
    // written; 0.9995 counts as opaque and the key is left out.
    for (float alpha : {0.9985f, 0.9995f})
    {
        SCOPED_TRACE(alpha);
        LpcTree tree;
        XQLegacyPropertyGroupAPI* animation = tree.Add(XQ_CT_ANIMATION_CONTROL);
        // The delay between frames is turned into a rate: 1000 / 40 gives 25 frames per second.
        // The first frame delay of 0 leaves no key behind.
        animation->AddInt(XQ_PI_AC_FRAME_CHANGE_DELAY, 40, true);
        animation->AddInt(XQ_PI_AC_FIRST_FRAME_DELAY, 0, true);
        animation->AddBool(XQ_PB_AC_ANIMATION_RUNNING, true, true);
        // A negative delay gives no rate, and since this group has nothing else to offer it makes
        // no viewer set. Only two are counted below, one for the animation and one for the title.
        tree.Add(XQ_CT_ANIMATION_CONTROL)->AddInt(XQ_PI_AC_FRAME_CHANGE_DELAY, -3, true);
        XQLegacyPropertyGroupAPI* view = tree.Add(XQ_CT_VIEW_SETTINGS);
        view->AddBool(XQ_PB_VS_LO_LOGO_SHOW, true, true);
        view->AddString(XQ_PG_VS_LO_LOGO_IMAGE, XQString("Logo.raw"), true);
        view->AddInt(XQ_PI_VS_LO_LOGO_POSITION, 1, true);
        view->AddFloat(XQ_PF_VS_LO_LOGO_ALPHA, alpha, true);
        // Only the horizontal scale is given, so only image_scale_width is written and the height
        // is not derived from it.
        view->AddFloat(XQ_PF_VS_LO_LOGO_XSCALE, 0.5f, true);
        view->AddBool(XQ_PB_VS_SHOW_DESCRIPTION, true, true);
        view->AddString(XQ_PS_VS_VIEW_DESCRIPTION, XQString("Front"), true);
        // A background of type 2 still gives a background set, but one without keys.
        tree.Add(XQ_CT_BACKGROUND)->AddInt(XQ_PI_BG_TYPE, 2, true);
        XQLegacyPropertyGroupAPI* blank = tree.Add(XQ_CT_VIEW_SETTINGS);  // blank texts make no sets
        blank->AddBool(XQ_PB_VS_LO_LOGO_SHOW, true, true);
        blank->AddString(XQ_PG_VS_LO_LOGO_IMAGE, XQString("  "), true);
        blank->AddBool(XQ_PB_VS_SHOW_DESCRIPTION, true, true);
        blank->AddString(XQ_PS_VS_VIEW_DESCRIPTION, XQString(""), true);

        zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
        ASSERT_EQ(sets->countOfType("viewer"), 2u);
        zrf::PropertySet const* animationSet = sets->propertySetOfType("viewer", 0);
        EXPECT_EQ(LpcKeys(animationSet), (std::vector<std::string>{"animation_fps", "start_animation"}));
        EXPECT_EQ(LpcValue(animationSet, "animation_fps"), zrf::Variant(25.0));
        EXPECT_EQ(LpcKeys(sets->propertySetOfType("viewer", 1)), std::vector<std::string>{"view_title"});

        zrf::PropertySet const* logo = LpcOnly(*sets, "overlay_image");
        EXPECT_EQ(LpcValue(logo, "image_name").getString().toUtf8String(), "Logo.raw");
        EXPECT_EQ(LpcValue(logo, "layout_corner").getString().toUtf8String(), "bottom_left");
        EXPECT_EQ(LpcValue(logo, "image_scale_width"), zrf::Variant(0.5));
        EXPECT_FALSE(LpcHas(logo, "image_scale_height"));
        bool const blended = alpha < 0.999f;
        EXPECT_EQ(LpcHas(logo, "global_alpha"), blended);
        if (blended) { EXPECT_EQ(LpcValue(logo, "global_alpha"), zrf::Variant(alpha)); }

        EXPECT_TRUE(LpcOnly(*sets, "background")->isEmpty());
    }
}

TEST(XQFxLegacyPropertyConverter, CameraFromVectorsOrNavigationMatrixAndProjection)
{
    // The vectors as they stand.
    {
        LpcTree tree;
        tree.Add(XQ_CT_VIEW_SETTINGS)->AddBool(XQ_PB_VS_PERSPECTIVE_PROJECTION, true, true);
        XQLegacyPropertyGroupAPI* nav = tree.Add(XQ_CT_NAVIGATION_SETUP);
        nav->AddVector(XQ_PV_NS_EYE_POINT, XQVector(0, 0, 10), true);
        nav->AddVector(XQ_PV_NS_VIEW_REF_POINT, XQVector(0, 0, 0), true);
        nav->AddVector(XQ_PV_NS_UP_VECTOR, XQVector(0, 1, 0), true);
        // A zoom of 1 leaves the field of view at its basic 40 degrees, which the next part of the
        // test uses as its starting point.
        nav->AddFloat(XQ_PF_NS_ZOOM_FACTOR, 1.0f, true);
        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
        zrf::PropertySet const* camera = LpcOnly(*converted, "camera");
        EXPECT_EQ(LpcValue(camera, "eye"), zrf::Variant(zrf::Vector3<double>(0, 0, 10)));
        EXPECT_EQ(LpcValue(camera, "vup"), zrf::Variant(zrf::Vector3<double>(0, 1, 0)));
        EXPECT_EQ(LpcValue(camera, "projection_type").getString().toUtf8String(), "perspective");
        EXPECT_NEAR(LpcValue(camera, "field_of_view_y_degrees").getDouble(), 40.0, 1e-12);
    }

    // An undefined up vector: the look-at of a camera with the navigation matrix.
    struct Case { float zoom; double fieldOfView; };  // fieldOfView < 0: no projection
    // The zoom divides the tangent of half the angle, not the angle. Half of 40 degrees is 20, its
    // tangent is about 0.364, divided by the zoom of 2 it is 0.182, and the arc tangent of that is
    // about 10.3 degrees. Doubled, this gives about 20.6 degrees, where halving the angle would
    // give 20.
    double const twoTimesAtan = 2.0 * zrf::Math::toDegrees(std::atan(std::tan(zrf::Math::toRadians(20.0)) / 2.0));
    // The second case has a zoom of 0, which cannot be divided by. The projection is then left out
    // entirely, while the three camera vectors are still written.
    for (Case const& c : {Case{2.0f, twoTimesAtan}, Case{0.0f, -1.0}})
    {
        SCOPED_TRACE(c.zoom);
        zrf::Matrix4<double> view;
        // A view that only moves by (1, -2, -8) has its eye at (-1, 2, 8). The group below gives
        // (0, 0, 10) as its eye point, so the check can tell whether the matrix or the vectors
        // were used.
        view.setTranslation(zrf::Vector3<double>(1.0, -2.0, -8.0));
        XQMatrix4 const legacyMatrix = XQZrfConvertApi::toXQMatrix4(view);
        zrf::ref<zrf::Camera> reference = new zrf::Camera;
        reference->setViewMatrix(view);
        zrf::Vector3<double> eye, vrp, up;
        // The expected vectors come from a camera with the same matrix, so the test follows the
        // way the renderer derives them and does not repeat the formula.
        reference->toLookAt(&eye, &vrp, &up);

        LpcTree tree;
        tree.Add(XQ_CT_VIEW_SETTINGS)->AddBool(XQ_PB_VS_PERSPECTIVE_PROJECTION, true, true);
        XQLegacyPropertyGroupAPI* nav = tree.Add(XQ_CT_NAVIGATION_SETUP);
        nav->AddVector(XQ_PV_NS_EYE_POINT, XQVector(0, 0, 10), true);
        nav->AddVector(XQ_PV_NS_VIEW_REF_POINT, XQVector(0, 0, 0), true);
        nav->AddMatrix4(XQ_PM_NS_NAVIGATION_MATRIX, legacyMatrix, true);
        nav->AddFloat(XQ_PF_NS_ZOOM_FACTOR, c.zoom, true);
        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
        zrf::PropertySet const* camera = LpcOnly(*converted, "camera");
        EXPECT_EQ(LpcValue(camera, "eye"), zrf::Variant(eye));
        EXPECT_EQ(LpcValue(camera, "vrp"), zrf::Variant(vrp));
        EXPECT_EQ(LpcValue(camera, "vup"), zrf::Variant(up));
        EXPECT_EQ(LpcHas(camera, "projection_type"), c.fieldOfView > 0.0);
        if (c.fieldOfView > 0.0)
        {
            EXPECT_NEAR(LpcValue(camera, "field_of_view_y_degrees").getDouble(), c.fieldOfView, 1e-12);
            EXPECT_NEAR(c.fieldOfView, 20.6, 0.05);
        }
    }

    // Orthographic; no camera group, no projection.
    {
        LpcTree tree;
        tree.Add(XQ_CT_VIEW_SETTINGS)->AddBool(XQ_PB_VS_PERSPECTIVE_PROJECTION, false, true);
        // This group has no properties but is enough to create the camera set, which then holds
        // the projection type alone. Without it, as in the second tree, the projection has no set
        // to go into.
        tree.Add(XQ_CT_NAVIGATION_SETUP);
        zrf::ref<zrf::PropertySetCollection> const converted = tree.Convert();
        zrf::PropertySet const* camera = LpcOnly(*converted, "camera");
        EXPECT_EQ(LpcKeys(camera), std::vector<std::string>{"projection_type"});
        EXPECT_EQ(LpcValue(camera, "projection_type").getString().toUtf8String(), "ortho");

        LpcTree noCamera;
        noCamera.Add(XQ_CT_VIEW_SETTINGS)->AddBool(XQ_PB_VS_PERSPECTIVE_PROJECTION, false, true);
        EXPECT_EQ(noCamera.Convert()->countOfType("camera"), 0u);
    }
}

// ---- Shared operations ----

TEST(XQFxLegacyPropertyConverter, GetOrCreateFindsTheFirstSetOfTheClass)
{
    zrf::ref<zrf::PropertySetCollection> collection = new zrf::PropertySetCollection;
    // The first call adds the set and the second gives back the same pointer, so the count stays
    // at 1. A class that is not there yet is appended after the existing ones. The returned
    // pointer belongs to the collection.
    zrf::PropertySet* created = XQFxLegacyPropertyConverter::gocPropertySetOfClass("viewer", collection.p());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(collection->count(), 1u);
    EXPECT_EQ(XQFxLegacyPropertyConverter::gocPropertySetOfClass("viewer", collection.p()), created);
    EXPECT_EQ(collection->count(), 1u);
    XQFxLegacyPropertyConverter::gocPropertySetOfClass("camera", collection.p());
    EXPECT_EQ(LpcClassTypes(*collection), (std::vector<std::string>{"viewer", "camera"}));
}

TEST(XQFxLegacyPropertyConverter, LegacyValuesConvertByTheDefinitionsKind)
{
    // Each value is used with definitions of one or more kinds, and the integer of -7 serves three
    // times: as a signed number, as an unsigned one, which is refused, and for a colour, which is
    // not supported.
    XQPropertyValue integer;
    integer.SetInt(-7);
    XQPropertyValue width;
    width.SetInt(3);
    XQPropertyValue real;
    real.SetFloat(0.25f);
    XQPropertyValue flag;
    flag.SetBool(true);
    XQPropertyValue vector;
    vector.SetVector(XQVector(1.0, 2.0, 3.0));
    XQFxPropDef const intDef("i", zrf::Variant::INT, "", "", "", false);
    XQFxPropDef const uintDef("u", zrf::Variant::UINT, "", "", "", false);
    XQFxPropDef const negativeUintDef("n", zrf::Variant::UINT, "", "", "", false);
    XQFxPropDef const doubleDef("d", zrf::Variant::DOUBLE, "", "", "", false);
    XQFxPropDef const floatDef("f", zrf::Variant::FLOAT, "", "", "", false);
    XQFxPropDef const boolDef("b", zrf::Variant::BOOL, "", "", "", false);
    XQFxPropDef const vectorDef("v", zrf::Variant::VEC3D, "", "", "", false);
    XQFxPropDef const colorDef("c", zrf::Variant::COLOR3F, "", "", "", false);

    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet("test");
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), intDef, &integer);
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), uintDef, &width);
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), negativeUintDef, &integer);  // -1 style: unset
    // The kind of the definition decides the stored type, not the value: the same float of 0.25 is
    // stored as a double under "d" and as a float under "f".
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), doubleDef, &real);
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), floatDef, &real);
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), boolDef, &flag);
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), vectorDef, &vector);
    // A null value stands for a property that the legacy group does not have. It leaves the set
    // alone, so "i" keeps the -7 from above.
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), intDef, nullptr);
    EXPECT_EQ(LpcKeys(set.p()), (std::vector<std::string>{"b", "d", "f", "i", "u", "v"}));
    EXPECT_EQ(set->value("i"), zrf::Variant(-7));
    EXPECT_EQ(set->value("u"), zrf::Variant(3u));
    EXPECT_EQ(set->value("d"), zrf::Variant(0.25));
    EXPECT_EQ(set->value("f"), zrf::Variant(0.25f));
    EXPECT_EQ(set->value("b"), zrf::Variant(true));
    EXPECT_EQ(set->value("v"), zrf::Variant(zrf::Vector3<double>(1.0, 2.0, 3.0)));

    // A kind that is not supported ends in an assertion. Setting the failed action to CONTINUE
    // lets the call return instead of stopping the test, and the capture opened after it picks up
    // the message to look for.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set.p(), colorDef, &integer);
    EXPECT_FALSE(set->contains("c"));
    bool reported = false;
    for (zrf::String const& message : capture.messages()) reported = reported || message.toUtf8String().find("Variant type not supported") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST(XQFxLegacyPropertyConverter, ResultIdsDropTheirSection)
{
    XQPropertyValue resultId;
    resultId.SetResultID(XQResultID(12, 3));
    XQPropertyValue integer;
    integer.SetInt(8);
    XQPropertyValue real;
    real.SetFloat(2.0f);
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet("result_selection");
    // The pair (12, 3) gives 12, and a plain integer passes as it is. The float in the third call
    // is neither of the two, so its key stays absent and the value is not rounded to an id.
    XQFxLegacyPropertyConverter::setIntFromXqPropertyValueResultId(set.p(), XQFxPC_ResultSelection::FRINGES_RESULT_ID, &resultId);
    XQFxLegacyPropertyConverter::setIntFromXqPropertyValueResultId(set.p(), XQFxPC_ResultSelection::DISPLACEMENT_RESULT_ID, &integer);
    XQFxLegacyPropertyConverter::setIntFromXqPropertyValueResultId(set.p(), XQFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID, &real);
    EXPECT_EQ(set->value("fringes_result_id"), zrf::Variant(12));
    EXPECT_EQ(set->value("displacement_result_id"), zrf::Variant(8));
    EXPECT_FALSE(set->contains("contour_lines_result_id"));
}

// ---- End to end ----

namespace
{

// A tree with groups of every class the conversion reads.
void LpcFillRichTree(LpcTree& tree)
{
    // The function adds fourteen groups, counting the legend and its two levels. The test that
    // uses it checks this number, so a group added here has to be counted there too.
    XQLegacyPropertyGroupAPI* fg = tree.Add(XQ_CT_FRAME_GENERATOR_SETTINGS);
    fg->AddResultID(XQ_PR_FG_FRINGE_RESULT_ID, XQResultID(1, -1), true);
    fg->AddInt(XQ_PI_FG_NUM_MODE_SHAPE_FRAMES, 8, true);
    fg->AddInt(XQ_PI_FG_SET_MODE, 1, true);
    tree.Add(XQ_CT_SCALAR_SETTINGS, {{1, 1}});
    XQLegacyPropertyGroupAPI* legend = LpcLegend(tree, 1);
    legend->AddInt(XQ_PI_CL_NUM_LEVELS, 2, true);
    legend->AddInt(XQ_PI_CL_LEGEND_COLORING, 17, true);
    // These greys are not the colours of the scheme chosen above, so the tree also covers levels
    // with custom colours.
    LpcLevel(tree, 1, 0, 0.0f, 1.0f, XQByteColor(1, 1, 1), XQByteColor(1, 1, 1));
    LpcLevel(tree, 1, 1, 1.0f, 2.0f, XQByteColor(2, 2, 2), XQByteColor(2, 2, 2));
    tree.Add(XQ_CT_VECTOR_SETTINGS, {{1, 3}})->AddBool(XQ_PB_VA_AUTO_SCALE, true, true);
    tree.Add(XQ_CT_PART_ATTRIBUTES, {{1, 0}, {3, 1}})->AddInt(XQ_PI_PA_DRAW_STYLE, 2, true);
    tree.Add(XQ_CT_CUTPLANE, {{1, 1}});
    tree.Add(XQ_CT_ISO_SURFACE, {{1, 1}});
    tree.Add(XQ_CT_ISO_VOLUME, {{1, 1}});
    tree.Add(XQ_CT_MIRROR_SETTINGS)->AddBool(XQ_PB_MI_ENABLE_MIRRORING, true, true);
    tree.Add(XQ_CT_NAVIGATION_SETUP)->AddFloat(XQ_PF_NS_ZOOM_FACTOR, 1.0f, true);
    tree.Add(XQ_CT_VIEW_SETTINGS)->AddBool(XQ_PB_VS_PERSPECTIVE_PROJECTION, true, true);
    tree.Add(XQ_CT_BACKGROUND)->AddInt(XQ_PI_BG_TYPE, 0, true);
}

} // namespace

TEST(XQFxLegacyPropertyConverter, ConvertingTwiceGivesEqualSetsAndChangesNothing)
{
    LpcTree tree;
    LpcFillRichTree(tree);
    // Holds each property of each group as text, taken before the conversion and again after it,
    // so that a change to the source tree shows up even where the number of groups stays the same.
    std::vector<std::string> before;
    for (int i = 0; i < tree.root->GetNumGroups(); ++i)
        for (int p = 0; p < tree.root->GetGroup(i)->GetNumProperties(); ++p)
            before.push_back(zrf::String(tree.root->GetGroup(i)->GetProperty(p)->GetAsString()).toUtf8String());

    XQFxLegacyPropertyConverter const converter(*tree.root, tree.meta);
    zrf::ref<zrf::PropertySetCollection> first = converter.convertToXQFx3Properties();
    zrf::ref<zrf::PropertySetCollection> second = converter.convertToXQFx3Properties();
    // Two separate collection objects are wanted, so that the comparison after this one looks at
    // contents and not at one object twice.
    EXPECT_NE(first.p(), second.p());
    LpcExpectSameCollections(*first, *second);
    EXPECT_GT(first->count(), 12u);

    std::vector<std::string> after;
    for (int i = 0; i < tree.root->GetNumGroups(); ++i)
        for (int p = 0; p < tree.root->GetGroup(i)->GetNumProperties(); ++p)
            after.push_back(zrf::String(tree.root->GetGroup(i)->GetProperty(p)->GetAsString()).toUtf8String());
    EXPECT_EQ(before, after);
    EXPECT_EQ(tree.root->GetNumGroups(), 14);
    EXPECT_EQ(tree.meta.m_scalarInfos.GetSize(), 2);
    EXPECT_TRUE(LpcUnexpectedValidationMessages(*first).empty());
}

TEST(XQFxLegacyPropertyConverter, OlderGenerationBlockFileValidatesButForTheKeptForms)
{
    using namespace XqfSwiftelTestFiles;
    XqfSwiftelTestFiles::Record const lumarq = LumarqRecord();
    // The callback receives the parser that writes the model and appends the blocks as raw bytes.
    // The records name results of their own, which is why the metadata has to be completed further
    // down. An empty path means that the file could not be made.
    std::string const path = TwoPartSwiftelModel(false, 1, [&lumarq](XQFParser& writer) {
        std::string blocks = OlderBlock(XQF_SETTINGS, 1002, {1, 1, 1, 0},
                                        lumarq.Bytes() + ScalarRecord().Bytes() + VectorRecord().Bytes());
        blocks += OlderBlock(XQF_ITEMS, 1001, {0, 0, 0, 0, 0}, "");
        blocks += OlderBlock(XQF_PARTATTRIBUTES, 0, {1}, PartAttributesRecord().Bytes());
        return AppendRaw(writer, blocks);
    });
    ASSERT_FALSE(path.empty());

    XQDataXQFSwiftelInterface reader;
    XQStringArray files;
    files.AddGrow(XQString(path.c_str()));
    XQError error;
    ASSERT_TRUE(reader.Open(files, nullptr, &error));
    zrf::ref<XQDatabaseMetaData> meta = new XQDatabaseMetaData;
    ASSERT_TRUE(reader.GetMetaData(meta.p(), nullptr, &error));
    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI;
    zrf::ref<XQImageCollection> images = new XQImageCollection;
    ASSERT_TRUE(reader.GetLegacyProperties(root.p(), images.p()));
    // The reference model holds no result blocks; its settings records name scalar and vector result 1.
    for (XQDataResultInfoINPArray* infos : {&meta->m_scalarInfos, &meta->m_vectorInfos})
    {
        // Without these entries the settings for result 1 would be treated as those of an unknown
        // result and left out, and the counts of scalar_settings and vector_settings below would
        // be 0.
        auto* info = new XQDataResultInfo();
        info->m_id = 1;
        infos->Add(info);
    }
    ASSERT_GT(root->GetNumGroups(), 0);

    XQFxLegacyPropertyConverter const converter(*root, *meta);
    zrf::ref<zrf::PropertySetCollection> sets = converter.convertToXQFx3Properties();
    for (char const* classType : {"part_settings", "scalar_settings", "vector_settings", "overlay_color_legend", "camera"})
    {
        EXPECT_EQ(sets->countOfType(classType), 1u) << classType;
    }
    EXPECT_EQ(LpcUnexpectedValidationMessages(*sets), std::vector<std::string>{});
    // Converts once more from the same converter: with groups that come from a reader, too, two
    // runs have to agree.
    LpcExpectSameCollections(*sets, *converter.convertToXQFx3Properties());
}

TEST(XQFxLegacyPropertyConverter, ContainerCaseLegacyDocumentValidatesButForTheKeptForms)
{
    // A legacy document of a container case, read as the container reader reads it.
    std::string const text =
        "<XQPropertyGroupAPICollection>"
        "<XQPropertyGroupAPI XQClassType=\"XQ_CT_FRAME_GENERATOR_SETTINGS\" ID=\"1\">"
        "<Property ID=\"XQ_PR_FG_FRINGE_RESULT_ID\" Value=\"1 -1\"/><Property ID=\"XQ_PI_FG_SET_MODE\" Value=\"0\"/></XQPropertyGroupAPI>"
        "<XQPropertyGroupAPI XQClassType=\"XQ_CT_COLOR_LEGEND_SETTINGS\" ID=\"2\"><Contextlist><A>0</A><A>0</A><A>1</A><A>0</A></Contextlist>"
        "<Property ID=\"XQ_PI_CL_LEGEND_MODE\" Value=\"1\"/><Property ID=\"XQ_PI_CL_NUM_INTERP_CONT_LEVELS\" Value=\"12\"/>"
        "<Property ID=\"XQ_PI_CL_LEGEND_COLORING\" Value=\"17\"/><Property ID=\"XQ_PF_CL_RANGE_MIN\" Value=\"0\"/>"
        "<Property ID=\"XQ_PF_CL_RANGE_MAX\" Value=\"5.5\"/></XQPropertyGroupAPI>"
        "<XQPropertyGroupAPI XQClassType=\"XQ_CT_PART_ATTRIBUTES\" ID=\"3\"><Contextlist><A>0</A><A>0</A><A>0</A><A>2</A></Contextlist>"
        "<Property ID=\"XQ_PI_PA_DRAW_STYLE\" Value=\"0\"/><Property ID=\"XQ_PB_PA_MESH\" Value=\"1\"/>"
        "<Property ID=\"XQ_PC_PA_PART_COLOR\" Value=\"10 20 30\"/><Property ID=\"XQ_PI_PA_LINE_WIDTH\" Value=\"-1\"/></XQPropertyGroupAPI>"
        "<XQPropertyGroupAPI XQClassType=\"XQ_CT_NAVIGATION_SETUP\" ID=\"4\">"
        "<Property ID=\"XQ_PV_NS_EYE_POINT\" Value=\"0 0 5\"/><Property ID=\"XQ_PV_NS_VIEW_REF_POINT\" Value=\"0 0 0\"/>"
        "<Property ID=\"XQ_PV_NS_UP_VECTOR\" Value=\"0 1 0\"/></XQPropertyGroupAPI>"
        "<XQPropertyGroupAPI XQClassType=\"XQ_CT_ANIMATION_CONTROL\" ID=\"5\"><Property ID=\"XQ_PI_AC_FRAME_CHANGE_DELAY\" Value=\"100\"/></XQPropertyGroupAPI>"
        "</XQPropertyGroupAPICollection>";
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::Array<unsigned char> bytes;
    // The document takes its input as a byte array. The size is that of the text alone, so no
    // closing zero gets into the XML.
    bytes.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<unsigned char>(text[i]);
    ASSERT_TRUE(document->setFromRawData(bytes));
    // Only scalar result 1 is known here. The legend names it in the third entry of its context
    // list, which is index 2; with another id in the metadata the legend group would be passed
    // over and no mapper made.
    LpcTree tree({1}, {});
    ASSERT_TRUE(XQXQFxLegacyProperties().CreateProperties(*document, tree.root.p()));
    ASSERT_EQ(tree.root->GetNumGroups(), 5);

    zrf::ref<zrf::PropertySetCollection> sets = tree.Convert();
    std::vector<std::string> const expected = {"result_selection", "color_mapper_filled_contours_uniform", "overlay_color_legend",
                                               "set_selection", "part_settings", "camera", "viewer"};
    EXPECT_EQ(LpcClassTypes(*sets), expected);
    zrf::PropertySet const* part = LpcOnly(*sets, "part_settings");
    // Style 0 with the mesh flag set gives 5, as in the test of the draw styles, and the line
    // width of -1 is left out.
    EXPECT_EQ(LpcValue(part, "draw_style"), zrf::Variant(5));
    EXPECT_FALSE(LpcHas(part, "line_width"));
    // A delay of 100 between frames gives 1000 / 100, that is 10 frames per second.
    EXPECT_EQ(LpcValue(LpcOnly(*sets, "viewer"), "animation_fps"), zrf::Variant(10.0));

    // Only the kept forms are reported: the part's integer draw style and the scheme outside the legal values.
    std::vector<zrf::String> messages;
    EXPECT_FALSE(XQFxPropDefCollection::validate(*sets, &messages));
    // Besides the two forms named above, the third message is about the set_selection group, which
    // validation does not know.
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(LpcUnexpectedValidationMessages(*sets), std::vector<std::string>{});
}

TEST(XQFxLegacyPropertyConverter, ContainerReaderCaseConverts)
{
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("b.xqfx");
    ASSERT_TRUE(xqfxfixture::SaveFixture(xqfxfixture::WriteFixtureB(xqfxfixture::FixtureOptions()), path));
    XQDataXQFxInterface reader;
    XQStringArray names;
    // The name handed to the reader is the path of the container followed by a bar and a number.
    // The image name checked below has a similar form, the path, a bar and the place of the image
    // inside the container.
    names.AddGrow(XQString((path + "|2").c_str()));
    ASSERT_TRUE(reader.Open(names, nullptr, nullptr));
    zrf::ref<XQDatabaseMetaData> meta = new XQDatabaseMetaData;
    ASSERT_TRUE(reader.GetMetaData(meta.p(), nullptr, nullptr));
    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI;
    zrf::ref<XQImageCollection> images = new XQImageCollection;
    ASSERT_TRUE(reader.GetLegacyCaseProperties(xqfxfixture::B_SECOND_CASE_ID, root.p(), images.p()));

    // The converter is a temporary and is gone after this statement. The collection it returns is
    // held by its own reference and does not need it any longer.
    zrf::ref<zrf::PropertySetCollection> sets = XQFxLegacyPropertyConverter(*root, *meta).convertToXQFx3Properties();
    zrf::PropertySet const* logo = LpcOnly(*sets, "overlay_image");
    EXPECT_EQ(LpcValue(logo, "image_name").getString().toUtf8String(), path + "|Case002\\Logo.raw");
    EXPECT_EQ(LpcValue(logo, "layout_corner").getString().toUtf8String(), "bottom_right");
    EXPECT_EQ(LpcUnexpectedValidationMessages(*sets), std::vector<std::string>{});
}
