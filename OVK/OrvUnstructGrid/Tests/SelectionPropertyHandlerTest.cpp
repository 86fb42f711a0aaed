// The result, set and state selection handlers over a model specification: apply changes only the keys
// present, malformed per-part fringes entries are skipped, the overrides are written in map order, the
// mode-shape texts are exact, a frame count of 0 writes no mode-shape keys, build followed by apply
// reproduces the model specification, and values a file may hold that would reach an assertion (wrong types, a
// negative frame count) are skipped with a warning.

#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"
#include "OrvUnstructGrid/SetPropertyHandler.h"
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"

#include "UgObjectTestSupport.h"

#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

using orv::PropertySet;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using namespace orv::ug;

namespace {

using SelectionOverrides = std::map<std::pair<size_t, int>, int>;

Variant selectionTestInts(const std::vector<int>& values)
{
    std::vector<Variant> elements;
    for (int value : values) elements.push_back(Variant(value));
    return Variant(elements);
}

Variant selectionTestTexts(const std::vector<const char*>& texts)
{
    std::vector<Variant> elements;
    for (const char* text : texts) elements.push_back(Variant(text));
    return Variant(elements);
}

// Every field the three handlers carry, changed from a fresh specification's.
void selectionTestFill(ModelSpec* spec)
{
    spec->setFringesResultId(2);
    spec->setContourLinesResultId(4);
    spec->setVectorResultIds({5, 3});
    spec->setDisplacementResultId(6);
    spec->setTransformationResult(true);
    spec->setVisibilityResult(true);
    spec->setOverridePartFringesResultId(1, 3, 7);
    spec->setOverridePartFringesResultId(0, 9, 4);
    spec->setVisibleSetIds({8, 1});
    spec->setShowComplementOfVisibleSets(true);
    spec->setStateIds({3, 1, 2});
    ModeShapeAnimation& animation = spec->modeShapeAnimation();
    animation.setFrameCount(12);
    animation.setAnimationMode(ModeShapeAnimation::HALF);
    animation.setInterpolationMode(ModeShapeAnimation::LINEAR);
    animation.setInterpolateScalars(false);
}

// The fields of a specification as text, for comparing two of them with a readable difference.
std::string selectionTestDescribe(const ModelSpec& spec)
{
    std::string text = "fringes " + std::to_string(spec.fringesResultId()) + " contours " +
                       std::to_string(spec.contourLinesResultId()) + " displacement " +
                       std::to_string(spec.displacementResultId()) + " flags " +
                       std::to_string(spec.transformationResult()) + std::to_string(spec.visibilityResult()) +
                       " complement " + std::to_string(spec.showComplementOfVisibleSets());
    const auto list = [&text](const char* name, const std::vector<int>& ids) {
        text += std::string(" ") + name;
        for (int id : ids) text += " " + std::to_string(id);
    };
    list("vectors", spec.vectorResultIds());
    list("sets", spec.visibleSetIds());
    list("states", spec.stateIds());
    for (const auto& entry : spec.internal_partFringesResultIdMap())
    {
        text += " override " + std::to_string(entry.first.first) + "," + std::to_string(entry.first.second) + "," +
                std::to_string(entry.second);
    }
    const ModeShapeAnimation& animation = spec.modeShapeAnimation();
    text += " mode " + std::to_string(animation.frameCount()) + " " + std::to_string(animation.animationMode()) +
            " " + std::to_string(animation.interpolationMode()) + " " + std::to_string(animation.interpolateScalars());
    return text;
}

// The three sets built from spec, in the order the builder writes them.
std::vector<PtrRef<PropertySet>> selectionTestBuild(const ModelSpec& spec)
{
    PtrRef<PropertySet> results = new PropertySet(Str("result_selection"));
    PtrRef<PropertySet> sets = new PropertySet(Str("set_selection"));
    PtrRef<PropertySet> states = new PropertySet(Str("state_selection"));
    ResultSelectionPropertyHandler(results.get()).buildProperties(spec);
    SetPropertyHandler(sets.get()).buildProperties(spec);
    StateSelectionPropertyHandler(states.get()).buildProperties(spec);
    return {results, sets, states};
}

// Applies each set through the handler of its class type.
void selectionTestApply(const std::vector<PtrRef<PropertySet>>& sets, ModelSpec* spec)
{
    for (const PtrRef<PropertySet>& set : sets)
    {
        if (ResultSelectionPropertyHandler::isValidPropertySet(*set))
            ResultSelectionPropertyHandler(set.get()).applyToModelSpec(spec);
        if (SetPropertyHandler::isValidPropertySet(*set)) SetPropertyHandler(set.get()).applyToModelSpec(spec);
        if (StateSelectionPropertyHandler::isValidPropertySet(*set))
            StateSelectionPropertyHandler(set.get()).applyToModelSpec(spec);
    }
}

std::vector<std::string> selectionTestKeys(const PropertySet& set)
{
    std::vector<std::string> keys;
    for (const Str& key : set.allKeys()) keys.push_back(key.toStdString());
    return keys;
}

std::vector<std::string> selectionTestMessages(zrf::LogCaptureScope& capture)
{
    std::vector<std::string> texts;
    for (const zrf::String& message : capture.messages()) texts.push_back(message.toStdString());
    return texts;
}

} // namespace

// Apply changes exactly the keys present: an empty vector list clears the vectors and nothing else, a set
// selection keeps the order of its ids, and malformed per-part entries are skipped silently.
TEST(SelectionPropertyHandlerTest, ApplyChangesOnlyThePresentKeys)
{
    ModelSpec spec;
    selectionTestFill(&spec);
    ModelSpec expected;
    selectionTestFill(&expected);
    expected.setVectorResultIds({});
    PtrRef<PropertySet> vectorsOnly = new PropertySet(Str("result_selection"));
    vectorsOnly->setValue(Str("vector_result_ids"), Variant(std::vector<Variant>{}));
    ResultSelectionPropertyHandler(vectorsOnly.get()).applyToModelSpec(&spec);
    EXPECT_EQ(selectionTestDescribe(expected), selectionTestDescribe(spec));

    PtrRef<PropertySet> sets = new PropertySet(Str("set_selection"));
    sets->setValue(Str("show_complement"), Variant(false));
    sets->setValue(Str("visible_set_ids"), selectionTestInts({3, 1}));
    SetPropertyHandler(sets.get()).applyToModelSpec(&spec);
    EXPECT_EQ((std::vector<int>{3, 1}), spec.visibleSetIds());
    EXPECT_FALSE(spec.showComplementOfVisibleSets());

    // Entries of which four are whole: empty fields between commas do not count, a field is read as a number as
    // far as it is one (white space and a sign before it); a negative geometry index, a field past an int, a
    // fourth field, an invalid element and an empty text are skipped as well. Overrides already present stay.
    ModelSpec fresh;
    fresh.setOverridePartFringesResultId(4, 4, 4);
    PtrRef<PropertySet> overrides = new PropertySet(Str("result_selection"));
    std::vector<Variant> entries =
        selectionTestTexts({"0,5,12", "0,5", "x,5,12", "1,-1,3", "2,7,9", "-2,5,3", "", ",,3,,6,,2147483647,",
                            " +5,\t8x,1", "6,6,2147483648", "6,6,6,6", "6,-0"})
            .getArray();
    entries.insert(entries.begin() + 2, Variant());
    overrides->setValue(Str("per_part_fringes_result_ids"), Variant(entries));
    zrf::LogCaptureScope capture;
    ResultSelectionPropertyHandler(overrides.get()).applyToModelSpec(&fresh);
    const SelectionOverrides wanted = {{{0, 5}, 12}, {{2, 7}, 9}, {{3, 6}, 2147483647}, {{4, 4}, 4}, {{5, 8}, 1}};
    EXPECT_EQ(wanted, fresh.internal_partFringesResultIdMap());
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_EQ(-1, fresh.fringesResultId());
}

// Build writes every selection key; the overrides in ascending geometry index and part id, and the
// mode-shape keys only for a frame count that is not 0, so that applying such a set leaves the target's
// mode-shape settings alone.
TEST(SelectionPropertyHandlerTest, BuildWritesTheSpecification)
{
    ModelSpec spec;
    spec.setOverridePartFringesResultId(1, 3, 7);
    spec.setOverridePartFringesResultId(0, 9, 4);
    spec.setStateIds({2, 1});
    std::vector<PtrRef<PropertySet>> built = selectionTestBuild(spec);
    EXPECT_EQ(selectionTestTexts({"0,9,4", "1,3,7"}), built[0]->value(Str("per_part_fringes_result_ids")));
    EXPECT_EQ(7u, built[0]->allKeys().size());
    EXPECT_EQ(Variant(std::vector<Variant>{}), built[0]->value(Str("vector_result_ids")));
    EXPECT_EQ(selectionTestKeys(*built[1]), (std::vector<std::string>{"show_complement", "visible_set_ids"}));
    EXPECT_EQ(selectionTestKeys(*built[2]), (std::vector<std::string>{"state_ids"}));
    EXPECT_EQ(selectionTestInts({2, 1}), built[2]->value(Str("state_ids")));

    ModelSpec target;
    target.modeShapeAnimation().setFrameCount(8);
    target.modeShapeAnimation().setAnimationMode(ModeShapeAnimation::QUARTER);
    StateSelectionPropertyHandler(built[2].get()).applyToModelSpec(&target);
    EXPECT_EQ(8u, target.modeShapeAnimation().frameCount());
    EXPECT_EQ(ModeShapeAnimation::QUARTER, target.modeShapeAnimation().animationMode());
    EXPECT_EQ((std::vector<int>{2, 1}), target.stateIds());

    // Each animation and interpolation mode is written as its text.
    struct ModeCase
    {
        ModeShapeAnimation::AnimationType animation;
        ModeShapeAnimation::InterpolationType interpolation;
        const char* animationText;
        const char* interpolationText;
    };
    const ModeCase modes[] = {{ModeShapeAnimation::QUARTER, ModeShapeAnimation::LINEAR, "quarter", "linear"},
                              {ModeShapeAnimation::HALF, ModeShapeAnimation::SINE, "half", "sine"},
                              {ModeShapeAnimation::FULL, ModeShapeAnimation::SINE, "full", "sine"}};
    for (const ModeCase& m : modes)
    {
        SCOPED_TRACE(m.animationText);
        spec.modeShapeAnimation().setFrameCount(3);
        spec.modeShapeAnimation().setAnimationMode(m.animation);
        spec.modeShapeAnimation().setInterpolationMode(m.interpolation);
        const PtrRef<PropertySet> states = selectionTestBuild(spec)[2];
        EXPECT_EQ(Variant(3), states->value(Str("num_mode_shape_frames")));
        EXPECT_EQ(Variant(m.animationText), states->value(Str("mode_shape_animation_type")));
        EXPECT_EQ(Variant(m.interpolationText), states->value(Str("mode_shape_interpolation_type")));
        EXPECT_EQ(Variant(true), states->value(Str("mode_shape_interpolate_scalars")));
    }
}

// The mode-shape texts are compared exactly: any other text warns and selects the last value.
TEST(SelectionPropertyHandlerTest, ModeShapeTextsAreExact)
{
    struct TextCase
    {
        const char* keyword;
        const char* text;
        int animation;
        int interpolation;
        const char* warning;
    };
    const TextCase cases[] = {
        {"mode_shape_animation_type", "half", ModeShapeAnimation::HALF, ModeShapeAnimation::LINEAR, nullptr},
        {"mode_shape_animation_type", "quarter", ModeShapeAnimation::QUARTER, ModeShapeAnimation::LINEAR, nullptr},
        {"mode_shape_animation_type", "Half", ModeShapeAnimation::FULL, ModeShapeAnimation::LINEAR,
         "Unknown value for MODE_SHAPE_ANIMATION_TYPE."},
        {"mode_shape_interpolation_type", "sine", ModeShapeAnimation::QUARTER, ModeShapeAnimation::SINE, nullptr},
        {"mode_shape_interpolation_type", "Linear", ModeShapeAnimation::QUARTER, ModeShapeAnimation::SINE,
         "Unknown value for MODE_SHAPE_INTERPOLATION_TYPE."},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        ModelSpec spec;
        spec.modeShapeAnimation().setAnimationMode(ModeShapeAnimation::QUARTER);
        spec.modeShapeAnimation().setInterpolationMode(ModeShapeAnimation::LINEAR);
        PtrRef<PropertySet> set = new PropertySet(Str("state_selection"));
        set->setValue(Str(c.keyword), Variant(c.text));
        zrf::LogCaptureScope capture;
        StateSelectionPropertyHandler(set.get()).applyToModelSpec(&spec);
        EXPECT_EQ(c.animation, spec.modeShapeAnimation().animationMode());
        EXPECT_EQ(c.interpolation, spec.modeShapeAnimation().interpolationMode());
        const std::vector<std::string> wanted = c.warning ? std::vector<std::string>{c.warning}
                                                          : std::vector<std::string>{};
        EXPECT_EQ(wanted, selectionTestMessages(capture));
    }
}

// Build and then apply on a fresh specification gives back every field, also when applied in the builder's
// order over a specification that already holds other values.
TEST(SelectionPropertyHandlerTest, ApplyAfterBuildReproducesTheSpecification)
{
    ModelSpec spec;
    selectionTestFill(&spec);
    const std::vector<PtrRef<PropertySet>> built = selectionTestBuild(spec);

    ModelSpec fresh;
    selectionTestApply(built, &fresh);
    EXPECT_EQ(selectionTestDescribe(spec), selectionTestDescribe(fresh));

    // A second build of the applied specification writes the same sets.
    const std::vector<PtrRef<PropertySet>> again = selectionTestBuild(fresh);
    for (size_t i = 0; i < built.size(); ++i) EXPECT_TRUE(*built[i] == *again[i]) << i;
}

// Values a file may hold that would reach an assertion or ask for billions of frames are skipped with a
// warning, under the throwing assertion action; the other keys of the set still apply.
TEST(SelectionPropertyHandlerTest, RefusedValuesAreSkippedWithAWarning)
{
    using RefusedCase = UgKeyWarningCase<const char*>; // target: the class type
    const RefusedCase cases[] = {
        {"state_selection", "num_mode_shape_frames", Variant(-1), "Invalid value for num_mode_shape_frames."},
        {"state_selection", "num_mode_shape_frames", Variant(4u), "Wrong value type for num_mode_shape_frames."},
        {"state_selection", "state_ids", Variant(std::vector<Variant>{Variant(1), Variant(2.0)}),
         "Wrong value type for state_ids."},
        {"state_selection", "mode_shape_animation_type", Variant(1), "Wrong value type for mode_shape_animation_type."},
        {"result_selection", "fringes_result_id", Variant(2.0), "Wrong value type for fringes_result_id."},
        {"result_selection", "vector_result_ids", Variant(3), "Wrong value type for vector_result_ids."},
        {"result_selection", "vector_result_ids", selectionTestTexts({"3"}), "Wrong value type for vector_result_ids."},
        {"result_selection", "per_part_fringes_result_ids", Variant(std::vector<Variant>{Variant(1), Variant("1,2,3")}),
         "Wrong value type for per_part_fringes_result_ids."},
        {"set_selection", "show_complement", Variant(1), "Wrong value type for show_complement."},
        {"set_selection", "visible_set_ids", Variant(std::vector<Variant>{Variant(true)}),
         "Wrong value type for visible_set_ids."},
    };
    // One good key per class type, applied beside the refused one.
    const std::map<std::string, std::pair<const char*, Variant>> goodKeys = {
        {"state_selection", {"mode_shape_interpolate_scalars", Variant(false)}},
        {"result_selection", {"contour_lines_result_id", Variant(9)}},
        {"set_selection", {"visible_set_ids", selectionTestInts({6})}},
    };

    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.warning);
        const std::pair<const char*, Variant>& good = goodKeys.at(c.target);
        PtrRef<PropertySet> set = new PropertySet(Str(c.target));
        set->setValue(Str(c.keyword), c.value);
        if (std::string(good.first) != c.keyword) set->setValue(Str(good.first), good.second);
        PtrRef<PropertySet> goodOnly = new PropertySet(Str(c.target));
        if (std::string(good.first) != c.keyword) goodOnly->setValue(Str(good.first), good.second);
        // The per-part entry beside the non-text element still applies.
        if (std::string(c.keyword) == "per_part_fringes_result_ids")
        {
            goodOnly->setValue(Str(c.keyword), selectionTestTexts({"1,2,3"}));
        }

        ModelSpec spec;
        selectionTestFill(&spec);
        ModelSpec expected;
        selectionTestFill(&expected);
        selectionTestApply({goodOnly}, &expected);
        zrf::LogCaptureScope capture;
        EXPECT_NO_THROW(selectionTestApply({set}, &spec));
        EXPECT_EQ(selectionTestDescribe(expected), selectionTestDescribe(spec));
        EXPECT_EQ(std::vector<std::string>{c.warning}, selectionTestMessages(capture));
    }
}
