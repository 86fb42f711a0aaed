// The particle-trace-group and mirror-settings property handlers: the texts and key pairs their apply reads,
// seed-point arrays, the switching of mirroring by the pass count and the master plane, complete and
// incomplete planes, build followed by apply on fresh targets, and values from a file that the targets would
// refuse or that have another type than their key, which are skipped with a warning while the rest applies and
// nothing throws under the throwing assertion action.

#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/MirrorSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroupPropertyHandler.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "UgObjectTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using orv::Color3f;
using orv::Plane;
using orv::PropertySet;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using orv::Vec3d;
using namespace orv::ug;

namespace {

// Has the right type for a double key but is not finite, so it reaches the value check instead of
// the type check. As NaN never equals itself, the tests compare with the value the target should
// have kept.
const double TRACE_HANDLER_NAN = std::numeric_limits<double>::quiet_NaN();


// Keeps the order in which allKeys returns the keys. The expected lists below are written
// alphabetically and compared as whole vectors, so they depend on that order too.
std::vector<std::string> traceHandlerKeys(const PropertySet& set)
{
    std::vector<std::string> keys;
    for (const Str& key : set.allKeys())
        keys.push_back(key.toStdString());
    return keys;
}

// The messages of applying set to group under the throwing assertion action; fails the test on an exception.
std::vector<std::string> traceHandlerApplyToGroup(PropertySet* set, ParticleTraceGroup* group)
{
    // The action must stay in force for the whole apply call. A failed assertion inside a setter
    // then becomes an exception, which EXPECT_NO_THROW reports, so a handler that passes a refused
    // value on to the target fails the test.
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    return ugTestMessages([&] {
        EXPECT_NO_THROW(ParticleTraceGroupPropertyHandler(set).applyToParticleTraceGroup(group));
    });
}

// The counterpart of traceHandlerApplyToGroup for mirror settings, with the same throwing action
// and the same capture of messages.
std::vector<std::string> traceHandlerApplyToMirror(PropertySet* set, MirrorSettings* settings)
{
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    return ugTestMessages([&] { EXPECT_NO_THROW(MirrorSettingsPropertyHandler(set).applyToMirrorSettings(settings)); });
}

// The mirror settings of a model of its own.
struct TraceHandlerMirrorTarget
{
    // The settings are reached through a model, so each target creates one. Two targets share no
    // state, which lets a test copy settings from one to the other.
    TraceHandlerMirrorTarget() : model(new UnstructGridModel) {}
    MirrorSettings& settings() { return model->mirrorSettings(); }

    // Keeps the model alive while a test holds the reference returned by settings().
    PtrRef<UnstructGridModel> model;
};

} // namespace

TEST(TracePropertyHandlerTest, ClassTypesAreComparedExactly)
{
    EXPECT_EQ(Str("particle_trace_group"), ParticleTraceGroupPropertyHandler::propertySetClassType());
    EXPECT_EQ(Str("mirror_settings"), MirrorSettingsPropertyHandler::propertySetClassType());
    // The sets are empty, so validity here rests on the class type alone and needs no keys.
    EXPECT_TRUE(ParticleTraceGroupPropertyHandler::isValidPropertySet(*ugTestSet("particle_trace_group", {})));
    // Differs from the accepted name only in its first letter. Class types are case sensitive,
    // unlike the style and scale mode texts in the cases below.
    EXPECT_FALSE(ParticleTraceGroupPropertyHandler::isValidPropertySet(*ugTestSet("Particle_trace_group", {})));
    EXPECT_TRUE(MirrorSettingsPropertyHandler::isValidPropertySet(*ugTestSet("mirror_settings", {})));
    // The trailing blank must not be trimmed away before the comparison.
    EXPECT_FALSE(MirrorSettingsPropertyHandler::isValidPropertySet(*ugTestSet("mirror_settings ", {})));
}

// Each case applies its set to a group prepared by before, checks the group and the exact messages logged.
TEST(TracePropertyHandlerTest, TraceGroupApplyCases)
{
    struct TraceApplyCase
    {
        const char* name;
        UgTestValues values;
        // Puts the group into a known state before the apply. A case that expects a value to
        // survive needs a start that the rejected input would have changed.
        std::function<void(ParticleTraceGroup&)> before;
        std::function<void(const ParticleTraceGroup&)> check;
        // Compared as a whole vector, so number, order and wording must all match. An empty list
        // demands that nothing is logged.
        std::vector<std::string> messages;
    };
    const auto nothing = [](ParticleTraceGroup&) {};
    // Starts from a pair that differs from what the sets ask for. After a rejected relative 0.5
    // the group must still report absolute 2.0, and a half-applied pair would show up in
    // keepsRadius.
    const auto absoluteTwo = [](ParticleTraceGroup& g) { g.set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, 2.0); };
    const auto keepsRadius = [](const ParticleTraceGroup& g) {
        EXPECT_EQ(ParticleTraceGroup::ABSOLUTE, g.scaleMode());
        EXPECT_EQ(2.0, g.scaleFactor());
    };
    // Two seeds to lose: an empty array must clear them, while a rejected array must leave both in
    // place.
    const auto twoSeeds = [](ParticleTraceGroup& g) { g.setSeedPoints({Vec3d(1, 2, 3), Vec3d(4, 5, 6)}); };
    const auto keepsSeeds = [](const ParticleTraceGroup& g) { EXPECT_EQ(2u, g.seedPoints().size()); };
    // Mode and factor are applied as a pair. If one is absent, the other is dropped with this
    // message; if one is present but unusable, the message names that problem instead and the pair
    // is dropped as well.
    const std::string bothWarning = "Both RADIUS_SCALE_MODE and RADIUS_SCALE_FACTOR must be set";

    // Three outcomes are told apart. A value of another type logs "Wrong value type", a value of
    // the right type that cannot be used logs "Invalid value" or "Unknown value", and a key the
    // handler does not know is ignored silently. So "comet_length" leaves 0.1 without a message,
    // while "cometh_length" sets 0.7. A single bad element rejects the whole seed array with one
    // warning.
    const std::vector<TraceApplyCase> cases = {
        {"style capitalised",
         {{"visualization_style", Variant("Ribbons")}},
         nothing,
         [](const ParticleTraceGroup& g) { EXPECT_EQ(ParticleTraceGroup::RIBBONS, g.visualizationStyle()); },
         {}},
        {"style upper case",
         {{"visualization_style", Variant("RIBBONS")}},
         nothing,
         [](const ParticleTraceGroup& g) { EXPECT_EQ(ParticleTraceGroup::RIBBONS, g.visualizationStyle()); },
         {}},
        {"arrows not read",
         {{"visualization_style", Variant("arrows")}},
         [](ParticleTraceGroup& g) { g.setVisualizationStyle(ParticleTraceGroup::COMETS); },
         [](const ParticleTraceGroup& g) { EXPECT_EQ(ParticleTraceGroup::COMETS, g.visualizationStyle()); },
         {"Unknown value for VISUALIZATION_STYLE."}},
        {"relative radius",
         {{"radius_scale_mode", Variant("RELATIVE")}, {"radius_scale_factor", Variant(0.5)}},
         absoluteTwo,
         [](const ParticleTraceGroup& g) {
             // Both halves of the earlier absolute 2.0 must be replaced. The upper-case text also
             // shows that the mode is read without regard to case.
             EXPECT_EQ(ParticleTraceGroup::RELATIVE, g.scaleMode());
             EXPECT_EQ(0.5, g.scaleFactor());
         },
         {}},
        {"absolute radius",
         {{"radius_scale_mode", Variant("absolute")}, {"radius_scale_factor", Variant(3.0)}},
         nothing,
         [](const ParticleTraceGroup& g) {
             // The same path with a lower-case text and the other mode.
             EXPECT_EQ(ParticleTraceGroup::ABSOLUTE, g.scaleMode());
             EXPECT_EQ(3.0, g.scaleFactor());
         },
         {}},
        {"factor alone", {{"radius_scale_factor", Variant(0.5)}}, absoluteTwo, keepsRadius, {bothWarning}},
        {"mode alone", {{"radius_scale_mode", Variant("relative")}}, absoluteTwo, keepsRadius, {bothWarning}},
        {"unknown mode",
         {{"radius_scale_mode", Variant("diameter")}, {"radius_scale_factor", Variant(0.5)}},
         absoluteTwo,
         keepsRadius,
         {"Unknown value for RADIUS_SCALE_MODE."}},
        {"factor of another type beside a mode",
         {{"radius_scale_mode", Variant("relative")}, {"radius_scale_factor", Variant(1)}},
         absoluteTwo,
         keepsRadius,
         {"Wrong value type for radius_scale_factor."}},
        {"empty seed array",
         {{"seed_points", Variant(std::vector<Variant>())}},
         twoSeeds,
         [](const ParticleTraceGroup& g) { EXPECT_TRUE(g.seedPoints().empty()); },
         {}},
        {"seed points in order",
         {{"seed_points", Variant(std::vector<Variant>{Variant(Vec3d(0, 0, 1)), Variant(Vec3d(0, 2, 0))})}},
         nothing,
         [](const ParticleTraceGroup& g) {
             // The two points have their non-zero coordinate on different axes, so swapped
             // elements would fail both checks below.
             const std::vector<Vec3d> seeds = g.seedPoints();
             // A fatal check, because the next lines index the vector. It leaves only this lambda,
             // and the loop goes on with the remaining cases.
             ASSERT_EQ(2u, seeds.size());
             EXPECT_EQ(1.0, seeds[0].z());
             EXPECT_EQ(2.0, seeds[1].y());
         },
         {}},
        {"seed array with an element of another type",
         {{"seed_points", Variant(std::vector<Variant>{Variant(Vec3d(0, 0, 1)), Variant(7)})}},
         twoSeeds,
         keepsSeeds,
         {"Wrong value type for seed_points."}},
        {"seed array with a point that is not finite",
         {{"seed_points", Variant(std::vector<Variant>{Variant(Vec3d(TRACE_HANDLER_NAN, 0, 1))})}},
         twoSeeds,
         keepsSeeds,
         {"Invalid value for seed_points."}},
        {"seed points not an array", {{"seed_points", Variant(Vec3d(0, 0, 1))}}, twoSeeds, keepsSeeds,
         {"Wrong value type for seed_points."}},
        {"comet length without the h",
         {{"comet_length", Variant(0.7)}},
         nothing,
         [](const ParticleTraceGroup& g) { EXPECT_EQ(0.1, g.cometLength()); },
         {}},
        {"comet length with the h",
         {{"cometh_length", Variant(0.7)}},
         nothing,
         [](const ParticleTraceGroup& g) { EXPECT_EQ(0.7, g.cometLength()); },
         {}},
        {"comet length as an int, the rest applies",
         {{"cometh_length", Variant(2)}, {"arrow_length", Variant(0.3)}, {"visible", Variant(false)}},
         nothing,
         [](const ParticleTraceGroup& g) {
             // The int 2 is not converted to a double, so the default of 0.1 stays. The other two
             // keys of the set must still take effect, which shows that one bad key does not end
             // the apply.
             EXPECT_EQ(0.1, g.cometLength());
             EXPECT_EQ(0.3, g.arrowLength());
             EXPECT_FALSE(g.visible());
         },
         {"Wrong value type for cometh_length."}},
        {"colour out of range",
         {{"single_color", Variant(ugTestRawColor(1.5f, 0.0f, 0.0f))}, {"vector_result_id", Variant(4)}},
         nothing,
         [](const ParticleTraceGroup& g) {
             // The red component of 1.5 is outside the valid range, so the group keeps its default
             // white. The result id in the same set is applied all the same.
             EXPECT_EQ(Color3f(1.0f, 1.0f, 1.0f), g.color());
             EXPECT_EQ(4, g.vectorResultId());
         },
         {"Invalid value for single_color."}},
        {"pulses not finite",
         {{"point_sampling_num_pulses", Variant(TRACE_HANDLER_NAN)}},
         nothing,
         [](const ParticleTraceGroup& g) { EXPECT_EQ(100.0, g.pointSamplingNumberOfPulses()); },
         {"Invalid value for point_sampling_num_pulses."}},
        {"keys without a key of the handler",
         {{"id", Variant("x")},
          {"description", Variant(3)},
          {"trace_forward", Variant(false)},
          {"show_fringes", Variant(1.0)}},
         nothing,
         [](const ParticleTraceGroup& g) { EXPECT_TRUE(g.computeForward()); },
         {}},
    };
    for (const TraceApplyCase& c : cases)
    {
        // Adds the case name to any failure below, since all cases share the same checking lines.
        SCOPED_TRACE(c.name);
        // A new group per case, so the defaults that some checks rely on, such as comet length 0.1
        // or 100 pulses, are not changed by an earlier case.
        PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
        c.before(*group);
        PtrRef<PropertySet> set = ugTestSet("particle_trace_group", c.values);
        EXPECT_EQ(c.messages, traceHandlerApplyToGroup(set.get(), group.get()));
        c.check(*group);
    }
}

// Build writes the thirteen keys; applying them to a fresh group and building again gives the same set. A
// group drawn with arrows writes "arrows", which apply does not take back.
TEST(TracePropertyHandlerTest, TraceGroupBuildThenApply)
{
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    // The values are chosen away from the defaults where a round trip could hide a loss. If apply
    // dropped the comet length, the fresh group would keep 0.1 instead of 0.25 and the rebuilt set
    // would differ.
    group->setVisible(false);
    group->setVectorResultId(3);
    group->setMapScalarResultId(5);
    group->setSeedPoints({Vec3d(1, 2, 3), Vec3d(-1, 0, 0.5)});
    group->setVisualizationStyle(ParticleTraceGroup::COMETS);
    group->setColor(Color3f(1.0f, 0.0f, 0.0f));
    group->set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, 2.5);
    group->setPointSamplingNumberOfPulses(12.0);
    group->setCometLength(0.25);
    group->setRibbonRelativeWidth(3.0);
    group->setRibbonRelativeThickness(0.5);
    group->setArrowLength(0.75);

    PtrRef<PropertySet> built = new PropertySet(Str("particle_trace_group"));
    ParticleTraceGroupPropertyHandler(built.get()).buildProperties(*group);
    // In alphabetical order to match the key listing. A key added to the handler has to be entered
    // here at its sorted place.
    const std::vector<std::string> expectedKeys = {
        "arrow_length",   "cometh_length",         "map_scalar_result_id",      "point_sampling_num_pulses",
        "radius_scale_factor", "radius_scale_mode", "ribbon_relative_thickness", "ribbon_relative_width",
        "seed_points",    "single_color",          "vector_result_id",          "visible",
        "visualization_style"};
    EXPECT_EQ(expectedKeys, traceHandlerKeys(*built));
    // Enumerations are stored as lower-case texts, although apply accepts other cases too.
    EXPECT_EQ(Variant("comets"), built->value(Str("visualization_style")));
    EXPECT_EQ(Variant("absolute"), built->value(Str("radius_scale_mode")));

    PtrRef<ParticleTraceGroup> fresh = new ParticleTraceGroup;
    // No message may appear: whatever build writes for this group must have the type and range
    // that apply expects.
    EXPECT_TRUE(traceHandlerApplyToGroup(built.get(), fresh.get()).empty());
    PtrRef<PropertySet> rebuilt = new PropertySet(Str("particle_trace_group"));
    ParticleTraceGroupPropertyHandler(rebuilt.get()).buildProperties(*fresh);
    // Comparing the two sets covers all thirteen keys at once, without a check per getter.
    EXPECT_TRUE(*built == *rebuilt);

    group->setVisualizationStyle(ParticleTraceGroup::ARROWS);
    // Builds into the set that is already filled, so the new style text must replace "comets".
    ParticleTraceGroupPropertyHandler(built.get()).buildProperties(*group);
    EXPECT_EQ(Variant("arrows"), built->value(Str("visualization_style")));
    PtrRef<ParticleTraceGroup> another = new ParticleTraceGroup;
    // The text written for arrows is not accepted on reading, so this is the one style here that
    // does not survive the round trip.
    EXPECT_EQ(std::vector<std::string>{"Unknown value for VISUALIZATION_STYLE."},
              traceHandlerApplyToGroup(built.get(), another.get()));
    // The group keeps its default style, and the arrow length below shows that the other keys were
    // still applied.
    EXPECT_EQ(ParticleTraceGroup::CYLINDERS, another->visualizationStyle());
    EXPECT_EQ(0.75, another->arrowLength());
}

// Each case applies its set to the mirror settings of a fresh model prepared by before (the defaults: off,
// 0 passes, reflective, first plane (1, 0, 0, 0), second (0, 0, 1, 0), no master plane).
TEST(TracePropertyHandlerTest, MirrorApplyCases)
{
    struct MirrorApplyCase
    {
        const char* name;
        UgTestValues values;
        std::function<void(MirrorSettings&)> before;
        // This and the next five fields describe the complete state expected after the apply,
        // including values the set does not mention, so an unwanted change is caught too.
        bool enabled;
        unsigned int passes;
        Plane first;
        Plane second;
        Plane master;
        bool reflective;
        std::vector<std::string> messages;
    };
    const auto nothing = [](MirrorSettings&) {};
    // Starts switched on with a pass count that no case sets. A result of "off, 4" therefore means
    // that the apply switched mirroring off but did not touch the count.
    const auto onWithFour = [](MirrorSettings& m) {
        m.enableMirroring(true);
        m.setNumberOfMirrorPasses(4);
    };
    // These two equal the default first and second planes, so in the expected columns they usually
    // mean that the plane was not changed.
    const Plane yz(1, 0, 0, 0);
    const Plane xy(0, 0, 1, 0);
    // A default-constructed plane, which is what the settings report as long as no master plane is
    // set.
    const Plane none;
    // The same coefficients as yz, which is why the cases that apply this plane expect yz in the
    // master column.
    const UgTestValues masterX = {{"plane_master_a", Variant(1.0)},
                                        {"plane_master_b", Variant(0.0)},
                                        {"plane_master_c", Variant(0.0)},
                                        {"plane_master_d", Variant(0.0)}};
    // Takes the values by copy, so masterX stays as it is for the other cases. The additions go to
    // the end, and the last case relies on this: its int for plane_master_d has to prevail over
    // the 0.0 already in the list.
    const auto with = [](UgTestValues values, const UgTestValues& more) {
        values.insert(values.end(), more.begin(), more.end());
        return values;
    };

    // A positive pass count or a complete master plane with a usable normal switches mirroring on;
    // otherwise it goes off and the remaining keys are not read, not even to warn about their
    // types. An unusable count is skipped with a warning, so with four passes and -3 in the set a
    // valid master plane still switches on and the 4 stays. Once mirroring is on through the
    // count, even a master plane with a zero normal is taken over. A plane lacking a coefficient
    // is ignored silently.
    const std::vector<MirrorApplyCase> cases = {
        {"empty set", {}, onWithFour, false, 4, yz, xy, none, true, {}},
        {"no passes, no master plane", {{"num_mirror_passes", Variant(0)}}, onWithFour, false, 4, yz, xy, none, true,
         {}},
        {"no passes, complete master plane", with(masterX, {{"num_mirror_passes", Variant(0)}}), nothing, true, 0, yz,
         xy, yz, true, {}},
        {"master plane with a zero normal and two passes",
         {{"num_mirror_passes", Variant(2)},
          {"plane_master_a", Variant(0.0)},
          {"plane_master_b", Variant(0.0)},
          {"plane_master_c", Variant(0.0)},
          {"plane_master_d", Variant(5.0)}},
         nothing, true, 2, yz, xy, Plane(0, 0, 0, 5), true, {}},
        {"master plane with a zero normal alone",
         {{"plane_master_a", Variant(0.0)},
          {"plane_master_b", Variant(0.0)},
          {"plane_master_c", Variant(0.0)},
          {"plane_master_d", Variant(5.0)}},
         onWithFour, false, 4, yz, xy, none, true, {}},
        {"incomplete first plane, complete second plane",
         {{"num_mirror_passes", Variant(1)},
          {"plane_first_a", Variant(0.0)},
          {"plane_first_b", Variant(1.0)},
          {"plane_first_c", Variant(0.0)},
          {"plane_second_a", Variant(0.0)},
          {"plane_second_b", Variant(1.0)},
          {"plane_second_c", Variant(1.0)},
          {"plane_second_d", Variant(-2.0)}},
         nothing, true, 1, yz, Plane(0, 1, 1, -2), none, true, {}},
        {"negative passes, complete master plane", with(masterX, {{"num_mirror_passes", Variant(-3)}}), onWithFour,
         true, 4, yz, xy, yz, true, {"Invalid value for num_mirror_passes."}},
        {"negative passes alone", {{"num_mirror_passes", Variant(-3)}}, onWithFour, false, 4, yz, xy, none, true,
         {"Invalid value for num_mirror_passes."}},
        {"passes of another type", {{"num_mirror_passes", Variant(2.0)}}, onWithFour, false, 4, yz, xy, none, true,
         {"Wrong value type for num_mirror_passes."}},
        {"reflection", {{"num_mirror_passes", Variant(3)}, {"reflective", Variant(false)}}, nothing, true, 3, yz, xy,
         none, false, {}},
        {"nothing else read when switched off",
         {{"num_mirror_passes", Variant(0)}, {"reflective", Variant(false)}, {"plane_first_a", Variant(1)}},
         nothing, false, 0, yz, xy, none, true, {}},
        {"coefficient not finite",
         {{"num_mirror_passes", Variant(1)},
          {"plane_second_a", Variant(0.0)},
          {"plane_second_b", Variant(TRACE_HANDLER_NAN)},
          {"plane_second_c", Variant(1.0)},
          {"plane_second_d", Variant(0.0)}},
         nothing, true, 1, yz, xy, none, true, {"Invalid value for plane_second_b."}},
        {"master coefficient of another type", with(masterX, {{"plane_master_d", Variant(0)}}), nothing, false, 0, yz,
         xy, none, true, {"Wrong value type for plane_master_d."}},
    };
    for (const MirrorApplyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new model per case brings back the defaults that the expected columns assume.
        TraceHandlerMirrorTarget target;
        c.before(target.settings());
        PtrRef<PropertySet> set = ugTestSet("mirror_settings", c.values);
        // Runs the apply and checks its messages first; the lines below then inspect the state it
        // left behind.
        EXPECT_EQ(c.messages, traceHandlerApplyToMirror(set.get(), &target.settings()));
        EXPECT_EQ(c.enabled, target.settings().isMirrorEnabled());
        EXPECT_EQ(c.passes, target.settings().numberOfMirrorPasses());
        // Planes are compared through their equality operator inside EXPECT_TRUE, so a failure
        // does not show the coefficients. The case name from the trace identifies the entry.
        EXPECT_TRUE(c.first == target.settings().firstPlane());
        EXPECT_TRUE(c.second == target.settings().secondPlane());
        EXPECT_TRUE(c.master == target.settings().masterPlane());
        EXPECT_EQ(c.reflective, target.settings().isReflective());
    }
}

// Build writes nothing while mirroring is off, and only the valid planes while it is on; applying a built set
// to the settings of another model reproduces them.
TEST(TracePropertyHandlerTest, MirrorBuild)
{
    TraceHandlerMirrorTarget source;
    MirrorSettings& settings = source.settings();
    // The set already holds a key, so the check can tell that build with mirroring off neither
    // adds keys nor clears what is there.
    PtrRef<PropertySet> set = ugTestSet("mirror_settings", {{"reflective", Variant(true)}});
    MirrorSettingsPropertyHandler(set.get()).buildProperties(settings);
    EXPECT_EQ(std::vector<std::string>{"reflective"}, traceHandlerKeys(*set));

    settings.enableMirroring(true);
    settings.setNumberOfMirrorPasses(2);
    settings.setReflective(false);
    settings.setFirstPlane(Plane(0, 1, 0, -1.5));
    // A default-constructed plane is not valid, so its four keys must be missing below. The master
    // plane was never set and is missing for the same reason.
    settings.setSecondPlane(Plane());
    // A new set, so the key list shows only what this one build writes and not the leftover from
    // above.
    set = new PropertySet(Str("mirror_settings"));
    MirrorSettingsPropertyHandler(set.get()).buildProperties(settings);
    const std::vector<std::string> firstOnly = {"num_mirror_passes", "plane_first_a", "plane_first_b",
                                                "plane_first_c",     "plane_first_d", "reflective"};
    EXPECT_EQ(firstOnly, traceHandlerKeys(*set));
    // The count is stored as a signed int although the getter returns an unsigned one. Apply needs
    // this type, since it refuses a count stored as a double.
    EXPECT_EQ(Variant(2), set->value(Str("num_mirror_passes")));
    EXPECT_EQ(Variant(-1.5), set->value(Str("plane_first_d")));
    EXPECT_EQ(Variant(false), set->value(Str("reflective")));

    // With all three planes valid, the build into the same set adds the eight keys that were
    // missing: four for the second plane and four for the master plane.
    settings.setSecondPlane(Plane(0, 0, 1, 0));
    settings.setMasterPlane(Plane(0, 0, 2, 1));
    MirrorSettingsPropertyHandler(set.get()).buildProperties(settings);
    TraceHandlerMirrorTarget copy;
    // The copy starts from the defaults of its own model, so each value checked below must have
    // come through the set.
    EXPECT_TRUE(traceHandlerApplyToMirror(set.get(), &copy.settings()).empty());
    EXPECT_TRUE(copy.settings().isMirrorEnabled());
    EXPECT_EQ(2u, copy.settings().numberOfMirrorPasses());
    EXPECT_FALSE(copy.settings().isReflective());
    EXPECT_TRUE(Plane(0, 1, 0, -1.5) == copy.settings().firstPlane());
    EXPECT_TRUE(Plane(0, 0, 1, 0) == copy.settings().secondPlane());
    EXPECT_TRUE(Plane(0, 0, 2, 1) == copy.settings().masterPlane());
}

// Every key of both handlers stored with another type: one warning per key read, no exception, and the targets
// keep their values.
TEST(TracePropertyHandlerTest, EveryKeyOfAnotherTypeIsSkipped)
{
    // The thirteen keys that build writes. A key missing from this list would go untested here, as
    // nothing compares it with the handler's own keys.
    const char* const traceKeys[] = {"visible",
                                     "seed_points",
                                     "vector_result_id",
                                     "map_scalar_result_id",
                                     "visualization_style",
                                     "single_color",
                                     "radius_scale_mode",
                                     "radius_scale_factor",
                                     "point_sampling_num_pulses",
                                     "cometh_length",
                                     "ribbon_relative_width",
                                     "ribbon_relative_thickness",
                                     "arrow_length"};
    // A text for every key but the two text keys, which get a vector.
    PtrRef<PropertySet> traceSet = new PropertySet(Str("particle_trace_group"));
    std::vector<std::string> traceWarnings;
    for (const char* key : traceKeys)
    {
        // A std::string, so that the comparisons below look at the text; comparing const char
        // pointers would compare addresses.
        const std::string keyword = key;
        const bool textKey = keyword == "visualization_style" || keyword == "radius_scale_mode";
        // The text "1" could be parsed as a number, so this also shows that texts are not
        // converted. The text keys need another type, as any text would pass their type check and
        // fail later with a different message.
        traceSet->setValue(Str(key), textKey ? Variant(Vec3d(1, 0, 0)) : Variant("1"));
        traceWarnings.push_back("Wrong value type for " + keyword + ".");
    }
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    // Records the untouched group through build, as a baseline for the comparison after the apply.
    PtrRef<PropertySet> before = new PropertySet(Str("particle_trace_group"));
    ParticleTraceGroupPropertyHandler(before.get()).buildProperties(*group);
    const std::vector<std::string> messages = traceHandlerApplyToGroup(traceSet.get(), group.get());
    // The expected warnings are all different, so equal counts together with finding each one
    // prove an exact match without fixing the order. It also excludes an additional message about
    // the incomplete radius pair.
    EXPECT_EQ(traceWarnings.size(), messages.size());
    for (const std::string& warning : traceWarnings)
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), warning)) << warning;
    PtrRef<PropertySet> after = new PropertySet(Str("particle_trace_group"));
    ParticleTraceGroupPropertyHandler(after.get()).buildProperties(*group);
    // Equal sets mean that none of the thirteen values moved.
    EXPECT_TRUE(*before == *after);

    // With a valid pass count every other key of the mirror set is read.
    PtrRef<PropertySet> mirrorSet = new PropertySet(Str("mirror_settings"));
    // The only usable value in this set. Without it mirroring would be switched off and the other
    // keys would not be read.
    mirrorSet->setValue(Str("num_mirror_passes"), Variant(1));
    const char* const planeKeys[] = {"plane_first_a",  "plane_first_b",  "plane_first_c",  "plane_first_d",
                                     "plane_second_a", "plane_second_b", "plane_second_c", "plane_second_d",
                                     "plane_master_a", "plane_master_b", "plane_master_c", "plane_master_d"};
    // A float where a double is expected. The value 1 itself would be fine, so only the type can
    // cause the rejection.
    for (const char* key : planeKeys)
        mirrorSet->setValue(Str(key), Variant(1.0f));
    // An int in place of a bool; if it were converted, reflection would be switched off and the
    // check below would fail.
    mirrorSet->setValue(Str("reflective"), Variant(0));
    TraceHandlerMirrorTarget target;
    // Twelve plane coefficients plus the reflective key. Each bad coefficient gets its own
    // warning, so reading a plane does not stop at its first one.
    EXPECT_EQ(13u, traceHandlerApplyToMirror(mirrorSet.get(), &target.settings()).size());
    // The valid count still takes effect next to thirteen rejected keys, while reflection and the
    // planes checked below keep their defaults.
    EXPECT_TRUE(target.settings().isMirrorEnabled());
    EXPECT_EQ(1u, target.settings().numberOfMirrorPasses());
    EXPECT_TRUE(target.settings().isReflective());
    EXPECT_TRUE(Plane(1, 0, 0, 0) == target.settings().firstPlane());
    EXPECT_TRUE(Plane() == target.settings().masterPlane());
}
