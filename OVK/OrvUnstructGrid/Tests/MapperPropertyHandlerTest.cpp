// The colour-mapper and colour-legend property handlers: the apply edge cases of the three mapper kinds and
// the legend, values the mapper would refuse by assertion (skipped with a warning while the rest of the set
// applies), what the build halves leave out, and build followed by apply on fresh settings.

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "UgObjectTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using orv::Color3f;
using orv::PropertySet;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using namespace orv::ug;

namespace {

// Components are only 0 or 1, so each colour lies inside the valid range, and the three differ
// from one another, so a check notices when two of them are swapped.
const Color3f MAPPER_TEST_RED(1.0f, 0.0f, 0.0f);
const Color3f MAPPER_TEST_GREEN(0.0f, 1.0f, 0.0f);
const Color3f MAPPER_TEST_BLUE(0.0f, 0.0f, 1.0f);

// The scalar settings of the first picture's node scalar, in a model of their own.
struct MapperTestSettings
{
    // The source may fail to open. The model then gets no data source, and the tests catch this by
    // asserting that scalar() is not null before they go on.
    MapperTestSettings() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        if (source.notNull()) model->setDataSource(source.get());
    }

    ScalarSettings* scalar() { return model->scalarSettings(first_picture::NODE_SCALAR); }
    // scalar() is dereferenced here without a check, so a test has to assert that scalar() is not
    // null before it calls mapper().
    ColorMapper* mapper() { return scalar()->colorMapper(); }

    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

// The values serve as array indexes, into MAPPER_TEST_CLASS_TYPES and into the changes array of
// BuildThenApplyReproducesTheSettings. Reordering them or adding one means editing both arrays and
// the two switches below in step.
enum MapperTestKind
{
    MAPPER_UNIFORM,
    MAPPER_LEVELS,
    MAPPER_CONTINUOUS,
    MAPPER_LEGEND
};

// Entries follow the order of MapperTestKind: MAPPER_LEVELS is 1 and so picks
// "color_mapper_filled_contours", without the "_uniform" ending that belongs to index 0.
const char* const MAPPER_TEST_CLASS_TYPES[] = {"color_mapper_filled_contours_uniform", "color_mapper_filled_contours",
                                               "color_mapper_continuous", "overlay_color_legend"};

PtrRef<PropertySet> mapperTestSet(MapperTestKind kind, const UgTestValues& values)
{
    return ugTestSet(MAPPER_TEST_CLASS_TYPES[kind], values);
}

// The handler is a temporary that lives for one call and receives a plain pointer, so the caller
// has to hold the set's PtrRef until this returns. The switch has no default: a kind without a
// case here would apply nothing, and its tests would look at unchanged settings.
void mapperTestApply(MapperTestKind kind, PropertySet* set, ScalarSettings* settings)
{
    switch (kind)
    {
    case MAPPER_UNIFORM: ColorMapperFilledContoursUniformPropertyHandler(set).applyToScalarSettings(settings); break;
    case MAPPER_LEVELS: ColorMapperFilledContoursPropertyHandler(set).applyToScalarSettings(settings); break;
    case MAPPER_CONTINUOUS: ColorMapperContinuousPropertyHandler(set).applyToScalarSettings(settings); break;
    case MAPPER_LEGEND: OverlayColorLegendPropertyHandler(set).applyToScalarSettings(settings); break;
    }
}

// The handler fills a set that was created without values, so a property key found in the result
// was put there by the build half. The tests for left-out keys depend on this.
PtrRef<PropertySet> mapperTestBuild(MapperTestKind kind, const ScalarSettings& settings)
{
    PtrRef<PropertySet> set = mapperTestSet(kind, {});
    switch (kind)
    {
    case MAPPER_UNIFORM: ColorMapperFilledContoursUniformPropertyHandler(set.get()).buildProperties(settings); break;
    case MAPPER_LEVELS: ColorMapperFilledContoursPropertyHandler(set.get()).buildProperties(settings); break;
    case MAPPER_CONTINUOUS: ColorMapperContinuousPropertyHandler(set.get()).buildProperties(settings); break;
    case MAPPER_LEGEND: OverlayColorLegendPropertyHandler(set.get()).buildProperties(settings); break;
    }
    return set;
}

// Every key whose value differs between two sets ("" when they are equal).
std::string mapperTestDifferences(const PropertySet& expected, const PropertySet& actual)
{
    std::vector<Str> keys = expected.allKeys();
    // The keys of both sets are joined because either one may hold a key that the other lacks.
    // Shared keys therefore occur twice in the list.
    for (const Str& key : actual.allKeys()) keys.push_back(key);
    std::string text;
    for (const Str& key : keys)
    {
        if (expected.value(key) == actual.value(key)) continue;
        const std::string entry = key.toStdString() + " ";
        // A differing key that both sets hold comes up twice in the loop; the search keeps its
        // second occurrence out of the text.
        if (text.find(entry) == std::string::npos) text += entry;
    }
    return text;
}

Variant mapperTestArray(const std::vector<Variant>& elements)
{
    return Variant(elements);
}

// One element of "colors_at_values": the colour comes first and the value second. The handler
// refuses the reverse order, which the "value before colour" case puts together by hand.
Variant mapperTestPair(const Color3f& color, double value)
{
    return mapperTestArray({Variant(color), Variant(value)});
}

// An apply step: the set's keys, the settings before it, what must hold after it, and the warnings it logs
// in order. Every case runs under the throwing assertion action: no value may reach an assertion.
struct MapperApplyCase
{
    const char* name;
    MapperTestKind kind;
    UgTestValues values;
    // Runs on the fresh settings before the apply. Cases use it to move a setting away from the
    // expected result, so that the check can't pass merely because nothing happened.
    std::function<void(ScalarSettings*)> before;
    std::function<void(ScalarSettings*)> check;
    // Compared as a whole list, so a missing, extra or reordered message fails the case. An empty
    // list demands that the apply logs nothing.
    std::vector<std::string> warnings;
};

// Each case gets its own model and settings, so no case sees what an earlier one changed. The
// steps are: prepare the settings, build the set, apply it while collecting messages, compare the
// messages, then check the settings.
void mapperTestRunApplyCases(const std::vector<MapperApplyCase>& cases)
{
    // A failed assertion becomes an exception for as long as this object lives, which lets
    // EXPECT_NO_THROW report it as a failure of the named case. It also covers the before and
    // check steps.
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const MapperApplyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapperTestSettings settings;
        // A fatal failure returns from this helper only, not from the calling test. The callers
        // therefore make this call their last statement.
        ASSERT_NE(nullptr, settings.scalar());
        c.before(settings.scalar());
        PtrRef<PropertySet> set = mapperTestSet(c.kind, c.values);
        // EXPECT_NO_THROW sits inside the lambda, so an exception ends there as a test failure,
        // and the comparison of messages and the check still run.
        const std::vector<std::string> logged =
            ugTestMessages([&] { EXPECT_NO_THROW(mapperTestApply(c.kind, set.get(), settings.scalar())); });
        EXPECT_EQ(c.warnings, logged);
        c.check(settings.scalar());
    }
}

// Fills the before step of cases that need no preparation. The step is called unconditionally, and
// an empty std::function would throw std::bad_function_call.
void mapperTestNothing(ScalarSettings*)
{
}

} // namespace

// An empty uniform set makes the mapper uniform with 10 colours and changes nothing else: the same settings
// reached by the mapper's own call build the same sets of all four kinds.
TEST(MapperPropertyHandlerTest, EmptyUniformSetOnlySetsTenColours)
{
    MapperTestSettings applied;
    MapperTestSettings expected;
    ASSERT_NE(nullptr, applied.scalar());
    // Both objects start from the same settings, chosen so that an unwanted reset by the apply
    // would show: a continuous type, the THERMAL_1 scheme, a range of 1 to 4 and masking switched
    // on.
    for (MapperTestSettings* settings : {&applied, &expected})
    {
        settings->mapper()->setTypeContinuous();
        settings->mapper()->setColorScheme(ColorMapper::THERMAL_1);
        settings->scalar()->setRange(1.0, 4.0);
        settings->mapper()->enableUndefinedMasking(true);
    }
    PtrRef<PropertySet> empty = mapperTestSet(MAPPER_UNIFORM, {});
    EXPECT_TRUE(ugTestMessages([&] { mapperTestApply(MAPPER_UNIFORM, empty.get(), applied.scalar()); }).empty());
    // The reference takes the direct route through the mapper, with the same 10 that the handler
    // has to use when "num_colors" is absent.
    expected.mapper()->setTypeFilledContoursUniform(10);

    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, applied.mapper()->type());
    EXPECT_EQ(10u, applied.mapper()->numberOfFilledContoursColors());
    // The comparison goes through the build halves of all four kinds, so it covers the legend and
    // level properties as well as the uniform ones. A setting that no build half writes would not
    // be noticed here.
    for (MapperTestKind kind : {MAPPER_UNIFORM, MAPPER_LEVELS, MAPPER_CONTINUOUS, MAPPER_LEGEND})
    {
        SCOPED_TRACE(MAPPER_TEST_CLASS_TYPES[kind]);
        PtrRef<PropertySet> want = mapperTestBuild(kind, *expected.scalar());
        PtrRef<PropertySet> got = mapperTestBuild(kind, *applied.scalar());
        EXPECT_TRUE(*want == *got) << mapperTestDifferences(*want, *got);
    }
}

// The mapper kinds' apply steps: the colour scheme in any letter case, the range bounds together, the
// undefined masking threshold, custom colours only under "custom", and the levels of "level_values".
TEST(MapperPropertyHandlerTest, MapperApplyEdgeCases)
{
    const std::vector<Variant> redAndBlue = {mapperTestPair(MAPPER_TEST_RED, 0.0), mapperTestPair(MAPPER_TEST_BLUE, 10.0)};
    // Makes one case for a given opacity. The masking flag first gets the opposite of the expected
    // state, so the check passes only if the apply really sets it. The three uses below place the
    // limit: 0.0005 turns masking on, while 0.001 itself and 0.5 turn it off.
    const auto masking = [](float opacity, bool masks) {
        return MapperApplyCase{"undefined opacity",
                               MAPPER_UNIFORM,
                               {{"undefined_opacity", Variant(opacity)}},
                               [masks](ScalarSettings* s) { s->colorMapper()->enableUndefinedMasking(!masks); },
                               [masks, opacity](ScalarSettings* s) {
                                   EXPECT_EQ(masks, s->colorMapper()->isUndefinedMaskingEnabled()) << opacity;
                               },
                               {}};
    };
    const std::vector<MapperApplyCase> cases = {
        {"five colours, scheme in another letter case",
         MAPPER_UNIFORM,
         {{"num_colors", Variant(5)}, {"color_scheme", Variant("Thermal_2")}},
         mapperTestNothing,
         [](ScalarSettings* s) {
             // The count is given as a signed int in the set and comes back from the mapper as an
             // unsigned number. "Thermal_2" matches although the scheme text is lower case when
             // built.
             EXPECT_EQ(5u, s->colorMapper()->numberOfFilledContoursColors());
             EXPECT_EQ(ColorMapper::THERMAL_2, s->colorMapper()->colorScheme());
         },
         {}},
        {"unknown scheme",
         MAPPER_CONTINUOUS,
         {{"color_scheme", Variant("rainbow")}, {"colors_at_values", Variant(redAndBlue)}},
         [](ScalarSettings* s) { s->colorMapper()->setColorScheme(ColorMapper::THERMAL_1); },
         [](ScalarSettings* s) {
             // An unknown text resets the scheme to NORMAL; the THERMAL_1 set beforehand is not
             // kept. The result is a named scheme, so the valid colours in the same set are not
             // taken over either.
             EXPECT_EQ(ColorMapper::NORMAL, s->colorMapper()->colorScheme());
             EXPECT_TRUE(s->colorMapper()->customContinuousValues().empty());
         },
         {"Unknown value for COLOR_SCHEME."}},
        {"range minimum alone",
         MAPPER_UNIFORM,
         {{"range_min", Variant(0.0)}},
         [](ScalarSettings* s) { s->setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS); },
         [](ScalarSettings* s) { EXPECT_EQ(ScalarSettings::VISIBLE_ITEMS, s->autoRangeMode()); },
         {"Both RANGE_MIN and RANGE_MAX must be set"}},
        {"both range bounds",
         MAPPER_CONTINUOUS,
         {{"range_min", Variant(2.0)}, {"range_max", Variant(8.0)}},
         mapperTestNothing,
         [](ScalarSettings* s) {
             // Giving both bounds also switches the automatic range off. In the case before this
             // one the minimum stands alone: it is dropped with a warning and the mode stays at
             // VISIBLE_ITEMS.
             EXPECT_EQ(ScalarSettings::OFF, s->autoRangeMode());
             EXPECT_EQ(2.0, s->rangeMinimum());
             EXPECT_EQ(8.0, s->rangeMaximum());
         },
         {}},
        masking(0.0005f, true),
        masking(0.001f, false),
        masking(0.5f, false),
        {"custom colours at values",
         MAPPER_CONTINUOUS,
         {{"color_scheme", Variant("custom")}, {"colors_at_values", Variant(redAndBlue)}},
         mapperTestNothing,
         [](ScalarSettings* s) {
             EXPECT_EQ(ColorMapper::CUSTOM, s->colorMapper()->colorScheme());
             // The pairs are split into two parallel lists in the same order: (red, 0) and (blue,
             // 10) become the values 0, 10 and the colours red, blue.
             EXPECT_EQ((std::vector<double>{0.0, 10.0}), s->colorMapper()->customContinuousValues());
             EXPECT_EQ((std::vector<Color3f>{MAPPER_TEST_RED, MAPPER_TEST_BLUE}), s->colorMapper()->customContinuousColors());
         },
         {}},
        {"colours at values under a named scheme",
         MAPPER_CONTINUOUS,
         {{"color_scheme", Variant("normal")}, {"colors_at_values", Variant(redAndBlue)}},
         mapperTestNothing,
         [](ScalarSettings* s) {
             // Colours at values under a named scheme are ignored without a message. This differs
             // from "level_colors", where the same situation logs a warning, as a case further
             // down expects.
             EXPECT_EQ(ColorMapper::NORMAL, s->colorMapper()->colorScheme());
             EXPECT_TRUE(s->colorMapper()->customContinuousColors().empty());
         },
         {}},
        {"level values",
         MAPPER_LEVELS,
         {{"level_values", mapperTestArray({Variant(0.0), Variant(1.0), Variant(5.0), Variant(10.0)})}},
         [](ScalarSettings* s) { s->colorMapper()->setTypeContinuous(); },
         [](ScalarSettings* s) {
             // The presence of "level_values" changes the type, here from continuous to filled
             // contours. The values are the borders of the bands, so 0, 1, 5, 10 give three
             // colours, and the first and last value become the range without any range keys.
             EXPECT_EQ(ColorMapper::FILLED_CONTOURS, s->colorMapper()->type());
             EXPECT_EQ(3u, s->colorMapper()->numberOfFilledContoursColors());
             EXPECT_EQ((std::vector<double>{0.0, 1.0, 5.0, 10.0}), s->colorMapper()->filledContoursLevelValues());
             EXPECT_EQ(0.0, s->rangeMinimum());
             EXPECT_EQ(10.0, s->rangeMaximum());
         },
         {}},
        {"no level values keep the type",
         MAPPER_LEVELS,
         {{"logarithmic_scale", Variant(true)}},
         [](ScalarSettings* s) { s->colorMapper()->setTypeContinuous(); },
         [](ScalarSettings* s) {
             // Without "level_values" the handler has no borders to set and leaves the mapper
             // continuous, but the other keys of the set, here the logarithmic scale, still apply.
             EXPECT_EQ(ColorMapper::CONTINUOUS, s->colorMapper()->type());
             EXPECT_TRUE(s->logarithmicMapping());
         },
         {}},
        {"level colours under a named scheme",
         MAPPER_LEVELS,
         {{"level_values", mapperTestArray({Variant(0.0), Variant(1.0), Variant(2.0)})},
          {"color_scheme", Variant("normal")},
          {"level_colors", mapperTestArray({Variant(MAPPER_TEST_RED), Variant(MAPPER_TEST_GREEN)})}},
         mapperTestNothing,
         [](ScalarSettings* s) { EXPECT_EQ(ColorMapper::NORMAL, s->colorMapper()->colorScheme()); },
         {"LEVEL_COLORS are specified, but color scheme not set to 'custom'"}},
        {"custom level colours",
         MAPPER_LEVELS,
         {{"level_values", mapperTestArray({Variant(0.0), Variant(1.0), Variant(2.0)})},
          {"color_scheme", Variant("CUSTOM")},
          {"level_colors", mapperTestArray({Variant(MAPPER_TEST_RED), Variant(MAPPER_TEST_GREEN)})}},
         mapperTestNothing,
         [](ScalarSettings* s) {
             // Three level values make two bands, so two colours are the right number. The same
             // colours under "normal" in the case above are ignored with a warning.
             EXPECT_EQ(ColorMapper::CUSTOM, s->colorMapper()->colorScheme());
             EXPECT_EQ((std::vector<Color3f>{MAPPER_TEST_RED, MAPPER_TEST_GREEN}), s->colorMapper()->filledContoursColors());
         },
         {}},
    };
    mapperTestRunApplyCases(cases);
}

// Values the mapper would refuse by assertion: each key is skipped with a warning, the mapper keeps what the
// key would have changed, and the rest of the set (here the undefined colour) still applies.
TEST(MapperPropertyHandlerTest, RefusedMapperValuesAreSkippedWithAWarning)
{
    // Each case below puts the valid green into its set and checks it here, directly or through
    // noCustomColors. This shows that a refused key does not stop the keys beside it.
    const auto undefinedGreen = [](ScalarSettings* s) { EXPECT_EQ(MAPPER_TEST_GREEN, s->colorMapper()->undefinedColor()); };
    // Five differs from the default of 10, which separates two outcomes: a refused "num_colors"
    // ends at 10 because the uniform type is still set, while refused "level_values" leave the
    // five untouched.
    const auto fiveLevels = [](ScalarSettings* s) { s->colorMapper()->setTypeFilledContoursUniform(5); };
    const std::pair<const char*, Variant> green = {"undefined_color", Variant(MAPPER_TEST_GREEN)};
    const Variant threeColors = mapperTestArray({Variant(MAPPER_TEST_RED), Variant(MAPPER_TEST_GREEN), Variant(MAPPER_TEST_BLUE)});
    // Shared by the colour cases: after a refusal the scheme must not be custom, even where the
    // set asks for "custom", and no values may have been stored.
    const auto noCustomColors = [undefinedGreen](ScalarSettings* s) {
        undefinedGreen(s);
        EXPECT_NE(ColorMapper::CUSTOM, s->colorMapper()->colorScheme());
        EXPECT_TRUE(s->colorMapper()->customContinuousValues().empty());
    };
    // In the colour cases a single fault refuses the whole list. Three colours for five bands fail
    // on the count; one colour for one band has the right count and fails on its component 2.0; a
    // good pair (red, 0) is dropped along with a faulty second element. Several sets carry no
    // "color_scheme", and their colours are examined all the same. An empty "colors_at_values"
    // array is skipped without a warning.
    const std::vector<MapperApplyCase> cases = {
        {"no colours",
         MAPPER_UNIFORM,
         {{"num_colors", Variant(0)}, green},
         fiveLevels,
         [undefinedGreen](ScalarSettings* s) {
             undefinedGreen(s);
             // The result is the default 10 and not the earlier 5: the handler still makes the
             // mapper uniform, just as it does for an empty set.
             EXPECT_EQ(10u, s->colorMapper()->numberOfFilledContoursColors());
         },
         {"Invalid value for num_colors."}},
        {"more colours than a legend can hold",
         MAPPER_UNIFORM,
         {{"num_colors", Variant(2147483647)}, green},
         fiveLevels,
         [undefinedGreen](ScalarSettings* s) {
             undefinedGreen(s);
             // 2147483647 is the largest 32-bit signed int, so it has the right type and is
             // refused for its size, with the same outcome as 0.
             EXPECT_EQ(10u, s->colorMapper()->numberOfFilledContoursColors());
         },
         {"Invalid value for num_colors."}},
        {"one level value",
         MAPPER_LEVELS,
         {{"level_values", mapperTestArray({Variant(1.0)})}, green},
         [](ScalarSettings* s) { s->colorMapper()->setTypeContinuous(); },
         [undefinedGreen](ScalarSettings* s) {
             undefinedGreen(s);
             // One value has no second border and so encloses no band. The type must stay
             // continuous, which shows that the refusal comes before any change of type.
             EXPECT_EQ(ColorMapper::CONTINUOUS, s->colorMapper()->type());
         },
         {"Invalid value for level_values."}},
        {"level value that is not a double",
         MAPPER_LEVELS,
         {{"level_values", mapperTestArray({Variant(1.0), Variant(2)})}, green},
         fiveLevels,
         [undefinedGreen](ScalarSettings* s) {
             undefinedGreen(s);
             // Variant(2) holds an int. One element of the wrong type refuses the whole list and
             // is not converted, so the earlier five colours remain.
             EXPECT_EQ(5u, s->colorMapper()->numberOfFilledContoursColors());
         },
         {"Wrong value type for level_values."}},
        {"three level colours for five levels",
         MAPPER_UNIFORM,
         {{"num_colors", Variant(5)}, {"color_scheme", Variant("custom")}, {"level_colors", threeColors}, green},
         mapperTestNothing,
         noCustomColors,
         {"Invalid value for level_colors."}},
        {"level colours for a continuous mapper",
         MAPPER_LEVELS,
         {{"color_scheme", Variant("custom")}, {"level_colors", threeColors}, green},
         [](ScalarSettings* s) { s->colorMapper()->setTypeContinuous(); },
         noCustomColors,
         {"Invalid value for level_colors."}},
        {"level colour outside 0 to 1",
         MAPPER_UNIFORM,
         {{"num_colors", Variant(1)}, {"level_colors", mapperTestArray({Variant(ugTestRawColor(0.0f, 2.0f, 0.0f))})}, green},
         mapperTestNothing,
         noCustomColors,
         {"Invalid value for level_colors."}},
        {"one-element colour at value",
         MAPPER_CONTINUOUS,
         {{"colors_at_values", mapperTestArray({mapperTestPair(MAPPER_TEST_RED, 0.0), mapperTestArray({Variant(MAPPER_TEST_BLUE)})})},
          green},
         mapperTestNothing,
         noCustomColors,
         {"Invalid value for colors_at_values."}},
        {"value before colour",
         MAPPER_CONTINUOUS,
         {{"colors_at_values", mapperTestArray({mapperTestArray({Variant(1.0), Variant(MAPPER_TEST_RED)})})}, green},
         mapperTestNothing,
         noCustomColors,
         {"Invalid value for colors_at_values."}},
        {"element that is no array",
         MAPPER_CONTINUOUS,
         {{"colors_at_values", mapperTestArray({Variant(MAPPER_TEST_RED)})}, green},
         mapperTestNothing,
         noCustomColors,
         {"Invalid value for colors_at_values."}},
        {"empty colours at values",
         MAPPER_CONTINUOUS,
         {{"colors_at_values", mapperTestArray({})}, green},
         mapperTestNothing,
         noCustomColors,
         {}},
        {"number of colours of another type",
         MAPPER_UNIFORM,
         {{"num_colors", Variant(5u)}, green},
         mapperTestNothing,
         [undefinedGreen](ScalarSettings* s) {
             undefinedGreen(s);
             // 5u is stored as unsigned, whereas the handler expects an int. The number would be
             // acceptable, but the type is not, so the default of 10 applies.
             EXPECT_EQ(10u, s->colorMapper()->numberOfFilledContoursColors());
         },
         {"Wrong value type for num_colors."}},
    };
    mapperTestRunApplyCases(cases);
}

// The legend's apply steps: the flag after the mode, the colour markers, the one-character format, and the
// scaling halves.
TEST(MapperPropertyHandlerTest, LegendApplyEdgeCases)
{
    // Turns plain texts into an array Variant with one string element each, the form the marker
    // position and description keys take.
    const auto strings = [](std::vector<const char*> texts) {
        std::vector<Variant> elements;
        for (const char* text : texts) elements.emplace_back(text);
        return Variant(elements);
    };
    const auto colors = [](std::vector<Color3f> list) {
        std::vector<Variant> elements;
        for (const Color3f& color : list) elements.emplace_back(color);
        return Variant(elements);
    };
    // Returns a check for use in the case table. The count is captured by value because this call
    // has ended long before the check runs.
    const auto markerCount = [](size_t count) {
        return [count](ScalarSettings* s) { EXPECT_EQ(count, s->colorMarkerCount()); };
    };
    // Makes one format case. The format starts as 'f', so a refused text shows by leaving 'f' in
    // place. Below, "ge" and the empty text are refused for their length, while "e" and "x" are
    // each taken over as they are.
    const auto format = [](const char* text, char expected, std::vector<std::string> warnings) {
        return MapperApplyCase{"numeric format",
                               MAPPER_LEGEND,
                               {{"numeric_format", Variant(text)}},
                               [](ScalarSettings* s) { s->setNumericFormat('f'); },
                               [expected, text](ScalarSettings* s) { EXPECT_EQ(expected, s->numericFormat()) << text; },
                               warnings};
    };
    // Some outcomes to know: "never" together with visible = true ends at AUTO, since the flag is
    // handled last and overrides the mode. Marker arrays of lengths 2, 2 and 1 add no marker at
    // all and log one warning, whereas a set with only two of the three arrays adds none and logs
    // nothing.
    const std::vector<MapperApplyCase> cases = {
        {"never, then visible",
         MAPPER_LEGEND,
         {{"visibility_mode", Variant("never")}, {"visible", Variant(true)}},
         [](ScalarSettings* s) { s->setLegendVisibilityMode(ScalarSettings::ALWAYS); },
         [](ScalarSettings* s) { EXPECT_EQ(ScalarSettings::AUTO, s->legendVisibilityMode()); },
         {}},
        {"modes and position compared exactly",
         MAPPER_LEGEND,
         {{"visibility_mode", Variant("Always")},
          {"above_below_range_marker_mode", Variant("always")},
          {"tickmarks_position", Variant("Left")}},
         [](ScalarSettings* s) {
             // The starting values differ from the fallbacks, so the check can tell a reset from a
             // key that was merely ignored.
             s->setLegendVisibilityMode(ScalarSettings::NEVER);
             s->setTickMarksPosition(ScalarSettings::LEFT);
         },
         [](ScalarSettings* s) {
             // Unlike the colour schemes, these texts are case-sensitive. "Always" and "Left"
             // match nothing and silently give AUTO and FOLLOW_LAYOUT, while the lower-case
             // "always" is recognised.
             EXPECT_EQ(ScalarSettings::AUTO, s->legendVisibilityMode());
             EXPECT_EQ(ScalarSettings::ALWAYS, s->aboveBelowRangeColorMarkerVisibilityMode());
             EXPECT_EQ(ScalarSettings::FOLLOW_LAYOUT, s->tickMarksPosition());
         },
         {}},
        {"marker arrays of different lengths",
         MAPPER_LEGEND,
         {{"marker_position", strings({"above", "below"})},
          {"marker_colors", colors({MAPPER_TEST_RED, MAPPER_TEST_BLUE})},
          {"marker_descriptions", strings({"hot"})}},
         mapperTestNothing,
         markerCount(0),
         {"Arrays defining color markers (COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS and COLOR_MARKER_DESCRIPTIONS) "
          "do not match."}},
        {"invalid second colour",
         MAPPER_LEGEND,
         {{"marker_position", strings({"above", "below"})},
          {"marker_colors", colors({MAPPER_TEST_RED, ugTestRawColor(0.0f, -1.0f, 0.0f)})},
          {"marker_descriptions", strings({"hot", "cold"})}},
         [](ScalarSettings* s) { s->addColorMarker(ScalarSettings::BELOW, MAPPER_TEST_GREEN, Str("kept")); },
         [](ScalarSettings* s) {
             // Markers are added behind the existing ones and taken over one at a time. "kept"
             // stays at index 0, the valid red marker lands at index 1, and the second new one is
             // refused for its component of -1, which makes two in total.
             ASSERT_EQ(2u, s->colorMarkerCount());
             EXPECT_EQ(Str("kept"), s->colorMarkerDescription(0));
             EXPECT_EQ(ScalarSettings::ABOVE, s->colorMarkerPosition(1));
             EXPECT_EQ(MAPPER_TEST_RED, s->colorMarkerColor(1));
             EXPECT_EQ(Str("hot"), s->colorMarkerDescription(1));
         },
         {"COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS or COLOR_MARKER_DESCRIPTIONS has an invalid value."}},
        {"position in another letter case",
         MAPPER_LEGEND,
         {{"marker_position", strings({"Above"})},
          {"marker_colors", colors({MAPPER_TEST_RED})},
          {"marker_descriptions", strings({"hot"})}},
         mapperTestNothing,
         [](ScalarSettings* s) {
             ASSERT_EQ(1u, s->colorMarkerCount());
             // Only the exact text "above" selects ABOVE. "Above" falls to BELOW without a
             // warning, and the marker is still added.
             EXPECT_EQ(ScalarSettings::BELOW, s->colorMarkerPosition(0));
         },
         {}},
        {"two marker arrays only",
         MAPPER_LEGEND,
         {{"marker_position", strings({"above"})}, {"marker_colors", colors({MAPPER_TEST_RED})}},
         mapperTestNothing,
         markerCount(0),
         {}},
        format("ge", 'f', {"TICK_MARK_NUMERIC_FORMAT: Illegal string. Should be a single character."}),
        format("", 'f', {"TICK_MARK_NUMERIC_FORMAT: Illegal string. Should be a single character."}),
        format("e", 'e', {}),
        format("x", 'x', {}),
        {"scaling constant alone",
         MAPPER_LEGEND,
         {{"user_scaling_constant", Variant(273.15)}},
         [](ScalarSettings* s) { s->setNumericScaling(1.0, 2.5); },
         [](ScalarSettings* s) {
             // Constant and factor are set by one call on the settings, but each has its own key.
             // When just the constant is given, the factor in force has to be passed through, so
             // 2.5 survives while the constant goes from 1.0 to 273.15.
             EXPECT_EQ(273.15, s->numericScalingConstant());
             EXPECT_EQ(2.5, s->numericScalingFirstDegreeFactor());
         },
         {}},
        {"text colour outside 0 to 1",
         MAPPER_LEGEND,
         {{"text_color", Variant(ugTestRawColor(1.5f, 0.0f, 0.0f))}, {"line_color", Variant(MAPPER_TEST_BLUE)}},
         [](ScalarSettings* s) { s->setLegendTextColor(MAPPER_TEST_GREEN); },
         [](ScalarSettings* s) {
             // The component 1.5 is above the limit of 1, so the text colour keeps its earlier
             // green. The line colour in the same set is valid and applies.
             EXPECT_EQ(MAPPER_TEST_GREEN, s->legendTextColor());
             EXPECT_EQ(MAPPER_TEST_BLUE, s->legendLineColor());
         },
         {"Invalid value for text_color."}},
    };
    mapperTestRunApplyCases(cases);
}

// The build halves leave out what the settings do not hold: the range under an automatic range, custom
// colours unless the scheme is custom, the marker keys without markers, an empty title, and "visible".
TEST(MapperPropertyHandlerTest, BuildLeavesOutWhatTheSettingsDoNotHold)
{
    MapperTestSettings settings;
    ASSERT_NE(nullptr, settings.scalar());
    ScalarSettings& scalar = *settings.scalar();
    ColorMapper& mapper = *settings.mapper();
    // First state: automatic range, four bands, a named scheme and no masking. The same settings
    // are changed further down, so the expectations depend on this order.
    scalar.setAutoRangeMode(ScalarSettings::ALL_ITEMS);
    mapper.setTypeFilledContoursUniform(4);
    mapper.setColorScheme(ColorMapper::BLUE_TO_WHITE_TO_RED);

    // Both handlers build from the same uniform mapper, so the continuous one must also cope with
    // a mapper that is not of its own type.
    for (MapperTestKind kind : {MAPPER_UNIFORM, MAPPER_CONTINUOUS})
    {
        PtrRef<PropertySet> set = mapperTestBuild(kind, scalar);
        EXPECT_FALSE(set->value(Str("range_min")).isValid());
        EXPECT_FALSE(set->value(Str("range_max")).isValid());
        EXPECT_EQ(Variant("blue_to_white_to_red"), set->value(Str("color_scheme")));
        EXPECT_FALSE(set->value(Str("level_colors")).isValid());
        EXPECT_FALSE(set->value(Str("colors_at_values")).isValid());
    }
    PtrRef<PropertySet> uniform = mapperTestBuild(MAPPER_UNIFORM, scalar);
    // The count is written as an int. This matters for the way back, because the apply half
    // refuses an unsigned number.
    EXPECT_EQ(Variant(4), uniform->value(Str("num_colors")));
    EXPECT_EQ(Variant(1.0f), uniform->value(Str("undefined_opacity")));

    // Second state: a fixed range, custom colours and masking, after which the keys that were
    // missing above have to appear.
    scalar.setRange(-1.0, 3.0);
    // One colour for each of the four bands set above.
    mapper.setCustomFilledContoursColors({MAPPER_TEST_RED, MAPPER_TEST_GREEN, MAPPER_TEST_BLUE, MAPPER_TEST_RED});
    mapper.enableUndefinedMasking(true);
    uniform = mapperTestBuild(MAPPER_UNIFORM, scalar);
    EXPECT_EQ(Variant(-1.0), uniform->value(Str("range_min")));
    EXPECT_EQ(Variant(3.0), uniform->value(Str("range_max")));
    EXPECT_EQ(Variant("custom"), uniform->value(Str("color_scheme")));
    EXPECT_EQ(4u, uniform->value(Str("level_colors")).getArray().size());
    // Masking has no key of its own and is stored as an opacity: 0.0 when on, 1.0 when off. Read
    // back, 0.0 lies under the apply half's limit and turns masking on again.
    EXPECT_EQ(Variant(0.0f), uniform->value(Str("undefined_opacity")));

    PtrRef<PropertySet> legend = mapperTestBuild(MAPPER_LEGEND, scalar);
    // No marker and no title has been set, so even the marker box height and margin, which are
    // single values and not lists, must be missing.
    for (const char* keyword : {"marker_position", "marker_colors", "marker_descriptions", "marker_box_height",
                                "marker_vertical_margin", "custom_legend_title", "visible", "context_result_id"})
    {
        EXPECT_FALSE(legend->value(Str(keyword)).isValid()) << keyword;
    }
    // The format character is written as a text of length one, the only length the apply half
    // accepts.
    EXPECT_EQ(Variant("g"), legend->value(Str("numeric_format")));
}

// Building a set and applying it to fresh settings of another model reproduces the settings, for each kind,
// from the first settings and from settings where every key differs from them.
TEST(MapperPropertyHandlerTest, BuildThenApplyReproducesTheSettings)
{
    // Indexed by MapperTestKind, so the order of the entries must follow the enum. Each entry
    // alters settings that its own handler writes; the others would not show up in the comparison.
    const std::function<void(ScalarSettings&)> changes[] = {
        [](ScalarSettings& s) {
            s.colorMapper()->setTypeFilledContoursUniform(7);
            s.setRange(-2.0, 12.0);
            s.setLogarithmicMapping(false);
            // Seven colours for the seven bands set at the top of this entry. The type has to be
            // set first, because the number of colours must match the number of bands.
            s.colorMapper()->setCustomFilledContoursColors(std::vector<Color3f>(7, MAPPER_TEST_GREEN));
            s.colorMapper()->setAboveRangeColor(MAPPER_TEST_BLUE);
            s.colorMapper()->setUndefinedColor(MAPPER_TEST_RED);
            s.colorMapper()->enableUndefinedMasking(true);
        },
        [](ScalarSettings& s) {
            // Four borders, so three bands; they also fix the range at 1 to 8, which is why this
            // entry sets no range itself.
            s.colorMapper()->setTypeFilledContours({1.0, 2.0, 4.0, 8.0});
            s.colorMapper()->setColorScheme(ColorMapper::METAL_CASTING);
            s.colorMapper()->setBelowRangeColor(MAPPER_TEST_GREEN);
        },
        [](ScalarSettings& s) {
            s.colorMapper()->setTypeContinuous();
            s.setRange(0.0, 4.0);
            // The outer values 0 and 4 coincide with the range set just before, and 1 lies off the
            // middle, so evenly respaced colours would be noticed.
            s.colorMapper()->setCustomContinuousColorsAtValues({0.0, 1.0, 4.0}, {MAPPER_TEST_RED, MAPPER_TEST_GREEN, MAPPER_TEST_BLUE});
        },
        [](ScalarSettings& s) {
            s.setLegendTextColor(MAPPER_TEST_RED);
            s.setLegendLineColor(MAPPER_TEST_BLUE);
            s.setLegendVisibilityMode(ScalarSettings::ALWAYS);
            // Two markers with different positions, colours and texts, so a change of order or a
            // mix-up between the three marker arrays breaks the equality.
            s.addColorMarker(ScalarSettings::ABOVE, MAPPER_TEST_GREEN, Str("high"));
            s.addColorMarker(ScalarSettings::BELOW, MAPPER_TEST_BLUE, Str("low"));
            s.setColorMarkerBoxHeight(12.0f);
            s.setColorMarkerVerticalMargin(3.0f);
            s.setCustomLegendTitle(Str("Temperature"));
            s.setNumericFormat('e');
            s.setNumericPrecision(3);
            s.setNumericScaling(273.15, 0.5);
            s.setForceUniformTickMarkSpacing(false);
            s.setAboveBelowRangeColorMarkerVisibilityMode(ScalarSettings::ALWAYS);
            s.setForceTickMarkLinesToCoverLegend(true);
            s.setTickMarksPosition(ScalarSettings::RIGHT);
        },
    };
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (MapperTestKind kind : {MAPPER_UNIFORM, MAPPER_LEVELS, MAPPER_CONTINUOUS, MAPPER_LEGEND})
    {
        // The first pass uses the settings nearly as the model creates them, the second those from
        // the changes array.
        for (bool changed : {false, true})
        {
            SCOPED_TRACE(std::string(MAPPER_TEST_CLASS_TYPES[kind]) + (changed ? " changed" : " first"));
            MapperTestSettings source;
            // The target belongs to another model and has not been changed, so whatever it has in
            // common with an altered source must have come through the set.
            MapperTestSettings target;
            ASSERT_NE(nullptr, source.scalar());
            // In the unchanged pass these two kinds first need a mapper of their own type.
            // Otherwise the set would be built from a mapper of another type and say little about
            // the kind under test.
            if (kind == MAPPER_LEVELS && !changed) source.mapper()->setTypeFilledContours({0.0, 0.5, 1.0});
            if (kind == MAPPER_CONTINUOUS && !changed) source.mapper()->setTypeContinuous();
            if (changed) changes[kind](*source.scalar());
            PtrRef<PropertySet> built = mapperTestBuild(kind, *source.scalar());
            const std::vector<std::string> logged =
                ugTestMessages([&] { EXPECT_NO_THROW(mapperTestApply(kind, built.get(), target.scalar())); });
            EXPECT_TRUE(logged.empty()) << (logged.empty() ? std::string() : logged[0]);
            // Target and source are compared through a second build: if the apply half drops or
            // alters a key that the build half wrote, the two sets differ and the message names
            // the key.
            PtrRef<PropertySet> rebuilt = mapperTestBuild(kind, *target.scalar());
            EXPECT_TRUE(*built == *rebuilt) << mapperTestDifferences(*built, *rebuilt);
        }
    }
}

// Each scheme text, in any letter case, selects its scheme, and the build writes it back in lower case.
TEST(MapperPropertyHandlerTest, SchemeTextsConvertBothWays)
{
    // Indexed by the scheme's enum value, so the order must follow the enum of ColorMapper. A
    // scheme added before CUSTOM needs its text at the same position here, or the loop pairs the
    // wrong ones or reads past the end.
    const char* const texts[] = {"normal",        "normal_inverted",      "black_to_white", "white_to_black",
                                 "green_to_brown", "white_to_brown",      "metal_casting",  "blue_to_white_to_red",
                                 "thermal_1",      "thermal_2",           "thermal_3"};
    // One settings object serves the whole loop, so each apply also has to replace the scheme left
    // by the previous round.
    MapperTestSettings settings;
    ASSERT_NE(nullptr, settings.scalar());
    // Stops before CUSTOM, which needs colours of its own and is covered by the apply cases above.
    for (int scheme = ColorMapper::NORMAL; scheme < ColorMapper::CUSTOM; ++scheme)
    {
        SCOPED_TRACE(texts[scheme]);
        // For example "thermal_1" is applied as "THERMAL_1", and the build has to return
        // "thermal_1", so the text can't simply have been stored and handed back.
        const Str upper = Str(texts[scheme]).toUpper();
        PtrRef<PropertySet> set = mapperTestSet(MAPPER_CONTINUOUS, {{"color_scheme", Variant(upper)}});
        EXPECT_TRUE(ugTestMessages([&] { mapperTestApply(MAPPER_CONTINUOUS, set.get(), settings.scalar()); }).empty());
        EXPECT_EQ(scheme, settings.mapper()->colorScheme());
        EXPECT_EQ(Variant(texts[scheme]), mapperTestBuild(MAPPER_CONTINUOUS, *settings.scalar())->value(Str("color_scheme")));
    }
}
