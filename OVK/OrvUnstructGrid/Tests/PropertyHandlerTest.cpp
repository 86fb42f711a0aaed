// The property handlers: class types compared exactly, the key tables and set access, the contexts, the
// edge cases of the scalar-settings, vector-settings, part-settings and cutting-plane apply operations,
// build followed by apply on a fresh target for these four, and values from a file that the targets would
// refuse by assertion (wrong types, colours and intensities out of range, a line width of 0, numbers that
// are not finite), which are skipped with their warning while the rest of the set applies.

#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"
#include "OrvUnstructGrid/ContourLines.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlanePropertyHandler.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsPropertyHandler.h"
#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettingsPropertyHandler.h"
#include "OrvUnstructGrid/SetPropertyHandler.h"
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/VectorSettings.h"
#include "OrvUnstructGrid/VectorSettingsPropertyHandler.h"

#include "GridModelTestSupport.h"
#include "UgObjectTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using orv::Color3f;
using orv::PropertySet;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using orv::Vec3d;
using namespace orv::ug;

namespace {

// The not-a-number is kept as a double and the infinity as a float, and a case casts them to the
// width its key expects. The width matters because a handler looks at the value type before the
// value. A NaN of the wrong width would bring the "Wrong value type" warning and never reach the
// check for finite numbers. The cast to float keeps a NaN a NaN.
const double HANDLER_TEST_NAN = std::numeric_limits<double>::quiet_NaN();
const float HANDLER_TEST_INF = std::numeric_limits<float>::infinity();

// A model over the first-picture block file: fresh scalar, vector and part settings of its results and
// parts.
struct HandlerTestModel
{
    // The source is declared before the model, so it is opened first and released last. When the
    // file cannot be opened the model is left without a data source and the constructor reports
    // nothing. The tests notice this themselves by asserting that scalar() is not null before they
    // use the targets.
    HandlerTestModel() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        if (source.notNull()) model->setDataSource(source.get());
    }

    // Each call asks the model again instead of keeping the pointer. The tests set a value through
    // one call and read it back through another, so they depend on the model handing out the same
    // settings object for the same result or part.
    ScalarSettings* scalar() { return model->scalarSettings(first_picture::NODE_SCALAR); }
    VectorSettings* vector() { return model->vectorSettings(first_picture::VECTOR); }
    PartSettings* part() { return model->partSettings(0, first_picture::BLOCK_PART); }

    // Both references live as long as the fixture. The raw pointers from scalar(), vector() and
    // part() are used only while the fixture is in scope.
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

// Every key whose value differs between two sets, with the value type of each side ("" when equal).
std::string handlerTestDifferences(const PropertySet& expected, const PropertySet& actual)
{
    // The keys of both sets are gathered so that a key written on one side only is reported too.
    // For such a key value() gives the other side an invalid Variant, which differs from a stored
    // one.
    std::vector<Str> keys = expected.allKeys();
    for (const Str& key : actual.allKeys())
        keys.push_back(key);
    std::string text;
    for (const Str& key : keys)
    {
        const Variant a = expected.value(key);
        const Variant b = actual.value(key);
        if (a == b) continue;
        // The type numbers are printed because two values can look alike and still differ in type,
        // such as an int 5 and an unsigned 5. The text is meant for a failure message only and no
        // test compares it.
        const std::string entry =
            key.toStdString() + "(" + std::to_string(a.type()) + "/" + std::to_string(b.type()) + ") ";
        // A key held by both sets is in the list twice, once from each set. The search in the text
        // gathered so far keeps its entry from being added a second time.
        if (text.find(entry) == std::string::npos) text += entry;
    }
    return text;
}

// Failed assertions leave a line holding "ASSERT: " in the captured log. Looking for that text
// catches an assertion that was logged, whatever the action set for failed assertions did
// afterwards.
bool handlerTestHasAssertLine(zrf::LogCaptureScope& capture)
{
    for (const zrf::String& line : capture.lines())
    {
        if (line.toStdString().find("ASSERT: ") != std::string::npos) return true;
    }
    return false;
}

// The four full handlers, each over its own kind of target, built, applied and compared the same way.
struct HandlerTestTargets
{
    // The grid model is built by its own default constructor, and the plane stands alone without
    // being added to that model. Each instance opens the block file again, so changes made by one
    // case cannot reach the next.
    HandlerTestTargets() : plane(new CuttingPlane), images(new orv::ImageResources) {}

    HandlerTestModel grid;
    PtrRef<CuttingPlane> plane;
    PtrRef<orv::ImageResources> images;
};

// The values are used as indices into HANDLER_TEST_KIND_NAMES and into the table of good keys in
// RefusedValuesAreSkippedWithAWarning. A new kind needs an entry at the same position in both, and
// a branch in handlerTestBuild and handlerTestApply.
enum HandlerTestKind
{
    HANDLER_SCALAR,
    HANDLER_VECTOR,
    HANDLER_PART,
    HANDLER_PLANE
};

// These are the class types themselves, not just labels for the trace. They are passed to the
// PropertySet constructor, and a handler asserts on a set whose class type is not its own.
// HANDLER_PART, for example, has the value 2 and picks "part_settings".
const char* const HANDLER_TEST_KIND_NAMES[] = {"scalar_settings", "vector_settings", "part_settings", "cutting_plane"};

// Returns a new set of the kind's class type, filled by the matching handler from the current
// state of the target. The tests use it as a snapshot: two targets count as equal when the sets
// built from them are equal, so a setting that the build leaves out is not covered by such a
// comparison.
PtrRef<PropertySet> handlerTestBuild(HandlerTestKind kind, HandlerTestTargets& targets)
{
    PtrRef<PropertySet> set = new PropertySet(Str(HANDLER_TEST_KIND_NAMES[kind]));
    switch (kind)
    {
    case HANDLER_SCALAR: ScalarSettingsPropertyHandler(set.get()).buildProperties(*targets.grid.scalar()); break;
    case HANDLER_VECTOR: VectorSettingsPropertyHandler(set.get()).buildProperties(*targets.grid.vector()); break;
    // The part handler is the one that also needs the image resources. A texture is written to the
    // set as a name, and the image behind that name is kept in the resources.
    case HANDLER_PART:
        PartSettingsPropertyHandler(set.get(), targets.images.get()).buildProperties(*targets.grid.part());
        break;
    case HANDLER_PLANE: CuttingPlanePropertyHandler(set.get()).buildProperties(*targets.plane); break;
    }
    return set;
}

// The counterpart of handlerTestBuild. The set is handed over as it is, with no check here that
// its class type fits the kind, so the caller has to create it with the matching entry of
// HANDLER_TEST_KIND_NAMES.
void handlerTestApply(HandlerTestKind kind, PropertySet* set, HandlerTestTargets& targets)
{
    switch (kind)
    {
    case HANDLER_SCALAR: ScalarSettingsPropertyHandler(set).applyToScalarSettings(targets.grid.scalar()); break;
    case HANDLER_VECTOR: VectorSettingsPropertyHandler(set).applyToVectorSettings(targets.grid.vector()); break;
    // The resources must be the ones that hold the image named in the set. A name they do not know
    // leaves the part without a texture image and brings no warning.
    case HANDLER_PART:
        PartSettingsPropertyHandler(set, targets.images.get()).applyToPartSettings(targets.grid.part());
        break;
    case HANDLER_PLANE: CuttingPlanePropertyHandler(set).applyToCuttingPlane(targets.plane.get()); break;
    }
}

// Settings other than the defaults for each key the builds write (the texture image included).
void handlerTestChangeEverything(HandlerTestTargets& targets)
{
    // The numbers in this function, such as 7.5, 0.125 and 0.375, are exact in binary in both
    // float and double. The tests can therefore compare what comes back for equality, with no
    // tolerance.
    ScalarSettings& scalar = *targets.grid.scalar();
    // Setting a range also switches the filtering on, and only then does the build have a
    // filter_min and a filter_max to write. BuildThenApplyReproducesTheSettings reads the 7.5 back
    // from filter_max.
    scalar.setFringesElementFilteringVisibleRange(0.5, 7.5);
    scalar.setNodeAveragedValues(true);
    scalar.setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS);
    scalar.contourLines()->setLevelCount(7);
    scalar.contourLines()->setLineWidth(3);
    scalar.contourLines()->setColorMode(ContourLines::COLOR_BY_SCALAR);
    scalar.contourLines()->setSingleColor(Color3f(0.0f, 1.0f, 0.0f));

    VectorSettings& vector = *targets.grid.vector();
    // Mode and factor are set together, and the mode differs from the fresh one as well as the
    // number. A round trip that lost the mode would otherwise pass unnoticed.
    vector.setScaleFactor(VectorSettings::ABSOLUTE, 2.5);
    vector.setColorMode(VectorSettings::SINGLE);
    vector.setSingleVectorColor(Color3f(1.0f, 0.0f, 1.0f));
    // The clamping range and the length filtering range get different bounds, 0.25 to 3.0 against
    // 0.5 to 4.0. Were the handler to swap the two pairs of keys, the sets compared after the
    // round trip would differ.
    vector.setClampingRange(0.25, 3.0);
    vector.setLengthFilteringRange(0.5, 4.0);
    vector.setArrowShaftRelativeRadius(0.125);
    vector.setArrowHeadRelativeRadius(0.375);
    vector.setArrowHeadRelativeLength(0.625);
    vector.setResultInLocalCoordinates(false);
    vector.setShowInteriorVectors(true);
    vector.setSimpleVectorLineWidth(4);
    vector.setDrawMode(VectorSettings::SIMPLE);
    vector.setDrawSkipBy(2);
    vector.setDrawMaximumCount(500);

    PartSettings& part = *targets.grid.part();
    part.setVisible(false);
    part.setDrawStyle(PartSettings::SURFACE_OUTLINE_MESH);
    part.setColor(Color3f(1.0f, 0.0f, 0.0f));
    // An opacity of 0 is at the end of the range and must come back as a stored value, not be
    // taken for a missing one.
    part.setOpacity(0.0f);
    part.setSpecularIntensity(0.25f);
    part.setLighting(false);
    part.setSmoothShading(true);
    part.setLineWidth(3);
    part.setPointSize(5);
    part.setFringesVisible(false);
    part.setContourLinesVisible(false);
    part.setVectorsVisible(false);
    part.setDisplacementVisible(true);
    part.setElementSetFilteringEnabled(false);
    // The build must carry this factor through eye_lift_factor. The visual_priority key alone
    // gives 0.5 when applied, so a value of 0.75 can only return by way of the factor itself.
    part.setEyeLiftFactor(0.75f);
    PtrRef<orv::Image> image = new orv::Image;
    // The size follows from the picture: 2 by 2 pixels with 3 bytes each make 12 bytes. Changing
    // the width or height passed to setFromRgb means changing the array with it.
    const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    image->setFromRgb(rgb, 2, 2);
    // The part is given an image that was never added to the image resources. Building the part
    // set has to register it there under a name, or the later apply would find nothing to look up.
    part.textureSettings()->setImage(image.get());
    part.textureSettings()->setEnvironmentMapping(true);
    part.textureSettings()->setRepeatFactor(2.0f);
    part.textureSettings()->setAutoScaling(false);
    part.textureSettings()->setModulate(true);
    part.textureSettings()->setFilterNearest(true);

    CuttingPlane& plane = *targets.plane;
    plane.setVisible(false);
    plane.setPoint(Vec3d(1.0, 5.0, 2.0));
    plane.setNormal(Vec3d(0.0, 1.0, 0.0));
    plane.setMapScalarResultId(first_picture::NODE_SCALAR);
    plane.setMapVectorResultId(first_picture::VECTOR);
    // The mode is absolute here, whereas a fresh plane has relative spacing of 0.025. Applying the
    // set must therefore bring back both the mode and the number, and the handler accepts them
    // only as a pair.
    plane.setVectorGridSpacing(CuttingPlane::ABSOLUTE, 0.5);
    plane.setPlaneSurfaceVisible(false);
    plane.setSurfaceColor(Color3f(0.0f, 0.0f, 1.0f));
    plane.setClipping(true);
    plane.setComputeFromVisibleParts(true);
    plane.setDrawStyle(CuttingPlane::OUTLINE);
    plane.setOpacity(0.5f);
    plane.setSpecularIntensity(0.75f);
    plane.setUseSourcePartColor(true);
    plane.setGridLinesVisible(true);
    plane.setProjectVectorsOnPlane(true);
    plane.setCrinkleCutSurface(true);
}

} // namespace

// The class type is compared whole and with letter case; no key is looked at.
TEST(PropertyHandlerTest, ClassTypesAreComparedExactly)
{
    // The two functions are static members of each handler, so they can be called without a
    // property set. Holding them in std::function lets one loop cover handlers that share no base
    // class here.
    struct ClassTypeCase
    {
        const char* classType;
        std::function<Str()> type;
        std::function<bool(const PropertySet&)> isValid;
    };
    const std::vector<ClassTypeCase> cases = {
        {"scalar_settings", ScalarSettingsPropertyHandler::propertySetClassType,
         ScalarSettingsPropertyHandler::isValidPropertySet},
        {"vector_settings", VectorSettingsPropertyHandler::propertySetClassType,
         VectorSettingsPropertyHandler::isValidPropertySet},
        {"part_settings", PartSettingsPropertyHandler::propertySetClassType,
         PartSettingsPropertyHandler::isValidPropertySet},
        {"cutting_plane", CuttingPlanePropertyHandler::propertySetClassType,
         CuttingPlanePropertyHandler::isValidPropertySet},
        {"result_selection", ResultSelectionPropertyHandler::propertySetClassType,
         ResultSelectionPropertyHandler::isValidPropertySet},
        {"set_selection", SetPropertyHandler::propertySetClassType, SetPropertyHandler::isValidPropertySet},
        {"state_selection", StateSelectionPropertyHandler::propertySetClassType,
         StateSelectionPropertyHandler::isValidPropertySet},
        {"color_mapper_filled_contours_uniform", ColorMapperFilledContoursUniformPropertyHandler::propertySetClassType,
         ColorMapperFilledContoursUniformPropertyHandler::isValidPropertySet},
        {"color_mapper_filled_contours", ColorMapperFilledContoursPropertyHandler::propertySetClassType,
         ColorMapperFilledContoursPropertyHandler::isValidPropertySet},
        {"color_mapper_continuous", ColorMapperContinuousPropertyHandler::propertySetClassType,
         ColorMapperContinuousPropertyHandler::isValidPropertySet},
        {"overlay_color_legend", OverlayColorLegendPropertyHandler::propertySetClassType,
         OverlayColorLegendPropertyHandler::isValidPropertySet},
    };
    for (const ClassTypeCase& c : cases)
    {
        SCOPED_TRACE(c.classType);
        EXPECT_EQ(Str(c.classType), c.type());
        // Only the first letter is changed, for example "scalar_settings" into "Scalar_settings".
        // The arithmetic works for a lower-case ASCII letter alone, so a class type added to the
        // table must begin with one.
        std::string capitalised = c.classType;
        capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
        const PtrRef<PropertySet> exact = new PropertySet(Str(c.classType));
        const PtrRef<PropertySet> otherCase = new PropertySet(Str(capitalised.c_str()));
        // A trailing blank makes a name that starts with the right class type but is longer. It
        // fails the test of a comparison that looks only at the beginning or trims its input.
        const PtrRef<PropertySet> longer = new PropertySet(Str((std::string(c.classType) + " ").c_str()));
        EXPECT_TRUE(c.isValid(*exact));
        EXPECT_FALSE(c.isValid(*otherCase));
        EXPECT_FALSE(c.isValid(*longer));
    }
}

// Set access goes through the key tables: the keyword and the type of each key, the very set the caller
// handed in, and the assertions for a key outside a table and a value of another type.
TEST(PropertyHandlerTest, SetAccessUsesTheKeyTables)
{
    PtrRef<PropertySet> part = new PropertySet(Str("part_settings"));
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    {
        // The handler lives in a block of its own and is gone before the set is read by keyword
        // below. The values found there were therefore written into the caller's set, not into a
        // copy or a buffer inside the handler.
        PartSettingsPropertyHandler handler(part.get(), images.get());
        // The value is unsigned because the key table asks for that type for the geometry index. A
        // plain 3 would be reported as a value of another type.
        handler.setPropertyValue(PartSettingsPropertyHandler::CONTEXT_GEOMETRY_INDEX, Variant(3u));
        handler.setPropertyValue(PartSettingsPropertyHandler::TEXTURE_FILTER_NEAREST, Variant(true));
        EXPECT_EQ(Variant(3u), handler.propertyValue(PartSettingsPropertyHandler::CONTEXT_GEOMETRY_INDEX));
        // A key that is in the table but was never written gives an invalid Variant. This is the
        // normal answer for an absent setting, unlike a key outside the table, which is an
        // assertion further down.
        EXPECT_FALSE(handler.propertyValue(PartSettingsPropertyHandler::OPACITY).isValid());
    }
    EXPECT_EQ(Variant(3u), part->value(Str("context_geometry_index")));
    EXPECT_EQ(Variant(true), part->value(Str("texture_filter_nearest")));

    // Each case writes a value under the literal keyword and reads it through the enum key of the
    // handler. It passes only when the key table joins the two, so a changed keyword that would
    // break saved sets shows up here.
    struct KeyCase
    {
        const char* keyword;
        Variant value;
        std::function<Variant(PropertySet*)> read;
    };
    // Several keywords differ from the name of their enum key: SET_MODE is stored as
    // "show_complement", CONTOUR_LINES_COLOR_MODE as "contour_lines_mode" and
    // COLOR_MARKER_POSITIONS as "marker_position". The keyword is what a set contains, so the enum
    // can be renamed freely but the text cannot.
    const std::vector<KeyCase> keyCases = {
        {"visible", Variant(false),
         [](PropertySet* s) {
             return CuttingPlanePropertyHandler(s).propertyValue(CuttingPlanePropertyHandler::VISIBLE);
         }},
        {"normal", Variant(Vec3d(0, 0, 1)),
         [](PropertySet* s) {
             return CuttingPlanePropertyHandler(s).propertyValue(CuttingPlanePropertyHandler::NORMAL);
         }},
        {"crinkle_cut_surface", Variant(true),
         [](PropertySet* s) {
             return CuttingPlanePropertyHandler(s).propertyValue(CuttingPlanePropertyHandler::CRINKLE_CUT_SURFACE);
         }},
        {"draw_max_count", Variant(7u),
         [](PropertySet* s) {
             return VectorSettingsPropertyHandler(s).propertyValue(VectorSettingsPropertyHandler::DRAW_MAX_COUNT);
         }},
        {"contour_lines_mode", Variant("single"),
         [](PropertySet* s) {
             return ScalarSettingsPropertyHandler(s).propertyValue(
                 ScalarSettingsPropertyHandler::CONTOUR_LINES_COLOR_MODE);
         }},
        {"show_complement", Variant(true),
         [](PropertySet* s) { return SetPropertyHandler(s).propertyValue(SetPropertyHandler::SET_MODE); }},
        {"marker_position", Variant(std::vector<Variant>{Variant("above")}),
         [](PropertySet* s) {
             return OverlayColorLegendPropertyHandler(s).propertyValue(
                 OverlayColorLegendPropertyHandler::COLOR_MARKER_POSITIONS);
         }},
        {"visible", Variant(true),
         [](PropertySet* s) {
             return OverlayColorLegendPropertyHandler(s).propertyValue(OverlayColorLegendPropertyHandler::VISIBLE);
         }},
        {"mode_shape_interpolate_scalars", Variant(true),
         [](PropertySet* s) {
             return StateSelectionPropertyHandler(s).propertyValue(
                 StateSelectionPropertyHandler::MODE_SHAPE_INTERPOLATE_SCALARS);
         }},
        {"per_part_fringes_result_ids", Variant(std::vector<Variant>{}),
         [](PropertySet* s) {
             return ResultSelectionPropertyHandler(s).propertyValue(
                 ResultSelectionPropertyHandler::PER_PART_FRINGES_RESULT_IDS);
         }},
        {"num_colors", Variant(5),
         [](PropertySet* s) {
             return ColorMapperFilledContoursUniformPropertyHandler(s).propertyValue(
                 ColorMapperFilledContoursUniformPropertyHandler::NUM_COLORS);
         }},
        {"level_values", Variant(std::vector<Variant>{Variant(1.0)}),
         [](PropertySet* s) {
             return ColorMapperFilledContoursPropertyHandler(s).propertyValue(
                 ColorMapperFilledContoursPropertyHandler::LEVEL_VALUES);
         }},
        {"colors_at_values", Variant(std::vector<Variant>{}),
         [](PropertySet* s) {
             return ColorMapperContinuousPropertyHandler(s).propertyValue(
                 ColorMapperContinuousPropertyHandler::COLORS_AT_VALUES);
         }},
    };
    // Runs parallel to keyCases by index, 13 entries each. Case 5, "show_complement", is read by
    // SetPropertyHandler and so has "set_selection" at position 5. A case inserted above needs its
    // class type at the same position here, or the handlers after it are given a set of the wrong
    // type.
    const char* const classTypes[] = {"cutting_plane",
                                      "cutting_plane",
                                      "cutting_plane",
                                      "vector_settings",
                                      "scalar_settings",
                                      "set_selection",
                                      "overlay_color_legend",
                                      "overlay_color_legend",
                                      "state_selection",
                                      "result_selection",
                                      "color_mapper_filled_contours_uniform",
                                      "color_mapper_filled_contours",
                                      "color_mapper_continuous"};
    for (size_t i = 0; i < keyCases.size(); ++i)
    {
        SCOPED_TRACE(keyCases[i].keyword);
        PtrRef<PropertySet> set = new PropertySet(Str(classTypes[i]));
        // The value goes straight into the set, past the handler, so the read is tested without
        // help from the handler's own write.
        set->setValue(Str(keyCases[i].keyword), keyCases[i].value);
        EXPECT_EQ(keyCases[i].value, keyCases[i].read(set.get()));
    }

    // From here to the end of the test a failed assertion is logged and execution goes on. The
    // assertions below are provoked on purpose, and the checks after each one need the call to
    // return.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Only the logger that assertions report to is captured. The scope is opened once, so the
    // messages of the three cases below pile up in it and each check looks for its own text.
    zrf::LogCaptureScope capture("orv.zrf");
    PtrRef<PropertySet> plane = new PropertySet(Str("cutting_plane"));
    CuttingPlanePropertyHandler handler(plane.get());
    // The number 18 has no entry in the cutting plane's key table, as the expected message shows.
    // Should the enum grow to include it, this case needs a higher number.
    EXPECT_FALSE(handler.propertyValue(static_cast<CuttingPlanePropertyHandler::PropertyKey>(18)).isValid());
    EXPECT_TRUE(ugLogged(capture, "Unhandled property enum"));
    // A value of another type is reported and still stored.
    handler.setPropertyValue(CuttingPlanePropertyHandler::OPACITY, Variant(0.5));
    // The text is the asserted expression as it is written in the handler, so rewording that
    // condition changes the message and breaks this check. The assertion fires because opacity is
    // a float key and 0.5 is a double.
    EXPECT_TRUE(ugLogged(capture, "data.type() == PropertyConvert::toVariantType(propDef.valueType())"));
    EXPECT_EQ(Variant(0.5), plane->value(Str("opacity")));
    // A set of another class type is reported at construction.
    PtrRef<PropertySet> other = new PropertySet(Str("Cutting_plane"));
    // Construction itself makes the check, so the object is not used any further. The set differs
    // from "cutting_plane" in its capital C alone.
    CuttingPlanePropertyHandler wrong(other.get());
    EXPECT_TRUE(ugLogged(capture, "propSet && isValidPropertySet(*propSet)"));
}

// Result ids decode from an int only; part contexts need an unsigned geometry index and an int part id, the
// older "contextpart_id" standing in for an absent "context_part_id".
TEST(PropertyHandlerTest, ContextsDecodeOnlyFromTheirTypes)
{
    // The four handlers share the keyword "context_result_id", so one table of values serves for
    // each of them.
    struct ResultContextCase
    {
        const char* name;
        Variant value;
        bool decodes;
    };
    const std::vector<ResultContextCase> resultCases = {{"int", Variant(42), true},
                                                        {"absent", Variant(), false},
                                                        {"unsigned", Variant(42u), false},
                                                        {"string", Variant("42"), false}};
    for (const ResultContextCase& c : resultCases)
    {
        SCOPED_TRACE(c.name);
        const char* const types[] = {"scalar_settings", "vector_settings", "color_mapper_continuous",
                                     "overlay_color_legend"};
        for (const char* type : types)
        {
            PtrRef<PropertySet> set = new PropertySet(Str(type));
            // The absent case leaves the key out of the set altogether, which is not the same as
            // storing an invalid value under it.
            if (c.value.isValid()) set->setValue(Str("context_result_id"), c.value);
            // The start value -7 is not the 42 of the cases, so it shows whether the output was
            // touched. A failed decode must leave the caller's variable as it was.
            int resultId = -7;
            bool decoded = false;
            // The handler is picked by the same text that gave the set its class type. The last
            // branch takes whatever is left, so a fifth type in the list needs a branch of its own
            // before it.
            if (std::string(type) == "scalar_settings")
                decoded = ScalarSettingsPropertyHandler(set.get()).decodeContext(&resultId);
            else if (std::string(type) == "vector_settings")
                decoded = VectorSettingsPropertyHandler(set.get()).decodeContext(&resultId);
            else if (std::string(type) == "color_mapper_continuous")
                decoded = ColorMapperContinuousPropertyHandler(set.get()).decodeContext(&resultId);
            else decoded = OverlayColorLegendPropertyHandler(set.get()).decodeContext(&resultId);
            EXPECT_EQ(c.decodes, decoded) << type;
            EXPECT_EQ(c.decodes ? 42 : -7, resultId) << type;
        }
    }

    // The key for the part id is part of the case, because the point of some cases is where the id
    // is stored and not what it is.
    struct PartContextCase
    {
        const char* name;
        Variant geometryIndex;
        const char* partKey;
        Variant partId;
        bool decodes;
    };
    // The geometry index must be unsigned and the part id signed, so the cases swap one type at a
    // time. The last one stores its 5 under "other", which leaves both spellings of the part key
    // absent.
    const std::vector<PartContextCase> partCases = {
        {"current keys", Variant(1u), "context_part_id", Variant(5), true},
        {"older part key", Variant(1u), "contextpart_id", Variant(5), true},
        {"geometry index as int", Variant(1), "context_part_id", Variant(5), false},
        {"part id as unsigned", Variant(1u), "context_part_id", Variant(5u), false},
        {"no part id", Variant(1u), "other", Variant(5), false},
    };
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    for (const PartContextCase& c : partCases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<PropertySet> set = new PropertySet(Str("part_settings"));
        set->setValue(Str("context_geometry_index"), c.geometryIndex);
        set->setValue(Str(c.partKey), c.partId);
        // Both outputs start with values no case contains. With the part id stored as unsigned,
        // the geometry index 1 could be decoded on its own, yet 9 is expected to remain: the
        // outputs are written together or not at all.
        size_t geometryIndex = 9;
        int partId = -7;
        EXPECT_EQ(c.decodes,
                  PartSettingsPropertyHandler(set.get(), images.get()).decodeContext(&geometryIndex, &partId));
        EXPECT_EQ(c.decodes ? 1u : 9u, geometryIndex);
        EXPECT_EQ(c.decodes ? 5 : -7, partId);
    }

    // Encoding writes the types decoding needs; the geometry index keeps its low 32 bits.
    PtrRef<PropertySet> set = new PropertySet(Str("part_settings"));
    PartSettingsPropertyHandler handler(set.get(), images.get());
    // The index passed is 4294967298, that is 2 to the power of 32 plus 2. Its low 32 bits are 2,
    // which is what comes back below. The shift needs a size_t wider than 32 bits.
    handler.encodeContext((static_cast<size_t>(1) << 32) + 2, 3);
    size_t geometryIndex = 0;
    int partId = 0;
    EXPECT_TRUE(handler.decodeContext(&geometryIndex, &partId));
    EXPECT_EQ(2u, geometryIndex);
    EXPECT_EQ(3, partId);
}

// The edge cases of the four apply operations, each on fresh targets.
TEST(PropertyHandlerTest, ApplyEdgeCases)
{
    // The before step puts the target in a state that the expected result differs from where a
    // fresh target would not tell the two apart. The check then reads the target, and the warning
    // is compared as a whole message.
    struct ApplyCase
    {
        const char* name;
        HandlerTestKind kind;
        UgTestValues values;
        std::function<void(HandlerTestTargets&)> before;
        std::function<void(HandlerTestTargets&)> check;
        const char* warning; // expected warning, or null for none
    };
    // Text is matched by different rules from key to key. The part draw style "Outline" is not
    // recognised and falls back to SURFACE without a warning, while the plane accepts
    // "Surface_Mesh" in any case. An unknown auto range mode turns the mode OFF and does warn.
    // Numeric draw styles outside the known codes, such as 9, also give SURFACE. These differences
    // are expected results, so making the handlers uniform would break cases here.
    const std::vector<ApplyCase> cases = {
        {"filter_min alone",
         HANDLER_SCALAR,
         {{"filter_min", Variant(1.0)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_FALSE(t.grid.scalar()->isFringesElementFilteringEnabled()); },
         "Both FILTER_MIN and FILTER_MAX must be set"},
        {"auto range mode compared exactly",
         HANDLER_SCALAR,
         {{"auto_range_mode", Variant("All_items")}},
         [](HandlerTestTargets& t) { t.grid.scalar()->setAutoRangeMode(ScalarSettings::ALL_ITEMS); },
         [](HandlerTestTargets& t) { EXPECT_EQ(ScalarSettings::OFF, t.grid.scalar()->autoRangeMode()); },
         "Unknown value for AUTO_RANGE_MODE."},
        {"contour lines mode lower-cased",
         HANDLER_SCALAR,
         {{"contour_lines_mode", Variant("SINGLE")}},
         [](HandlerTestTargets& t) { t.grid.scalar()->contourLines()->setColorMode(ContourLines::COLOR_BY_SCALAR); },
         [](HandlerTestTargets& t) { EXPECT_EQ(ContourLines::SINGLE, t.grid.scalar()->contourLines()->colorMode()); },
         nullptr},
        {"level count as int",
         HANDLER_SCALAR,
         {{"num_contour_levels", Variant(5)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_EQ(5u, t.grid.scalar()->contourLines()->levelCount()); },
         nullptr},
        {"level count as unsigned int",
         HANDLER_SCALAR,
         {{"num_contour_levels", Variant(5u)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_EQ(5u, t.grid.scalar()->contourLines()->levelCount()); },
         nullptr},
        {"clamp maximum alone",
         HANDLER_VECTOR,
         {{"clamp_max_length", Variant(2.0)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) {
             // One bound is enough to switch clamping on. The missing minimum is filled in as 0,
             // the smallest length a vector can have.
             EXPECT_TRUE(t.grid.vector()->isClampingEnabled());
             EXPECT_EQ(0.0, t.grid.vector()->clampingRangeMinimum());
             EXPECT_EQ(2.0, t.grid.vector()->clampingRangeMaximum());
         },
         nullptr},
        {"clamp minimum alone",
         HANDLER_VECTOR,
         {{"clamp_min_length", Variant(1.0)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) {
             EXPECT_EQ(1.0, t.grid.vector()->clampingRangeMinimum());
             // With no maximum in the set, 1e300 stands in as an upper bound that practical
             // lengths do not reach. It is a finite number, so it differs from the infinity that
             // the handler refuses for this key.
             EXPECT_EQ(1e300, t.grid.vector()->clampingRangeMaximum());
         },
         nullptr},
        {"referenced nodes only negated",
         HANDLER_VECTOR,
         {{"show_on_referenced_nodes_only", Variant(true)}},
         [](HandlerTestTargets& t) { t.grid.vector()->setShowInteriorVectors(true); },
         [](HandlerTestTargets& t) { EXPECT_FALSE(t.grid.vector()->showInteriorVectors()); },
         nullptr},
        {"draw style code 4",
         HANDLER_PART,
         {{"draw_style", Variant(4)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_EQ(PartSettings::HIDDEN_LINE_REMOVED, t.grid.part()->drawStyle()); },
         nullptr},
        {"draw style code 0",
         HANDLER_PART,
         {{"draw_style", Variant(0)}},
         [](HandlerTestTargets& t) { t.grid.part()->setDrawStyle(PartSettings::LINES); },
         [](HandlerTestTargets& t) { EXPECT_EQ(PartSettings::SURFACE, t.grid.part()->drawStyle()); },
         nullptr},
        {"draw style code 9",
         HANDLER_PART,
         {{"draw_style", Variant(9)}},
         [](HandlerTestTargets& t) { t.grid.part()->setDrawStyle(PartSettings::LINES); },
         [](HandlerTestTargets& t) { EXPECT_EQ(PartSettings::SURFACE, t.grid.part()->drawStyle()); },
         nullptr},
        {"draw style text compared exactly",
         HANDLER_PART,
         {{"draw_style", Variant("Outline")}},
         [](HandlerTestTargets& t) { t.grid.part()->setDrawStyle(PartSettings::LINES); },
         [](HandlerTestTargets& t) { EXPECT_EQ(PartSettings::SURFACE, t.grid.part()->drawStyle()); },
         nullptr},
        {"draw style text",
         HANDLER_PART,
         {{"draw_style", Variant("outline")}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_EQ(PartSettings::OUTLINE, t.grid.part()->drawStyle()); },
         nullptr},
        {"visual priority alone",
         HANDLER_PART,
         {{"visual_priority", Variant(true)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_EQ(0.5f, t.grid.part()->eyeLiftFactor()); },
         nullptr},
        {"eye lift factor wins",
         HANDLER_PART,
         {{"visual_priority", Variant(true)}, {"eye_lift_factor", Variant(0.25f)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_EQ(0.25f, t.grid.part()->eyeLiftFactor()); },
         nullptr},
        {"texture name without image",
         HANDLER_PART,
         {{"texture_image_name", Variant("missing")}},
         [](HandlerTestTargets& t) {
             // An image is registered under another name, so the resources are not empty and the
             // lookup of "missing" has to fail on the name. The part then has no image, and no
             // warning is expected.
             PtrRef<orv::Image> image = new orv::Image;
             t.images->addImageResource(Str("present"), image.get());
         },
         [](HandlerTestTargets& t) { EXPECT_EQ(nullptr, t.grid.part()->textureSettings()->image()); },
         nullptr},
        {"texture name with image",
         HANDLER_PART,
         {{"texture_image_name", Variant("present")}},
         [](HandlerTestTargets& t) {
             PtrRef<orv::Image> image = new orv::Image;
             t.images->addImageResource(Str("present"), image.get());
         },
         [](HandlerTestTargets& t) {
             // The pointers are compared, not the pictures: the part must hold the very image kept
             // in the resources, without a copy being made.
             EXPECT_EQ(t.images->imageResource(Str("present")), t.grid.part()->textureSettings()->image());
         },
         nullptr},
        {"plane draw style point",
         HANDLER_PLANE,
         {{"draw_style", Variant("point")}},
         [](HandlerTestTargets& t) { t.plane->setDrawStyle(CuttingPlane::LINES); },
         [](HandlerTestTargets& t) { EXPECT_EQ(CuttingPlane::LINES, t.plane->drawStyle()); },
         nullptr},
        {"plane draw style lower-cased",
         HANDLER_PLANE,
         {{"draw_style", Variant("Surface_Mesh")}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) { EXPECT_EQ(CuttingPlane::SURFACE_MESH, t.plane->drawStyle()); },
         nullptr},
        {"plane vector flags",
         HANDLER_PLANE,
         {{"show_vectors", Variant(true)}, {"show_grid_vectors", Variant(false)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) {
             // The flags are read from the plane's private attributes. A fresh plane has
             // showGridVectors true, as the refused case for that key relies on, so the false
             // found below comes from the set.
             EXPECT_TRUE(t.plane->internal_private()->m_xqAttributes->showVectors);
             EXPECT_FALSE(t.plane->internal_private()->m_xqAttributes->showGridVectors);
         },
         nullptr},
        {"plane vector flags after the map vector",
         HANDLER_PLANE,
         {{"map_vector_result_id", Variant(first_picture::VECTOR)}, {"show_grid_vectors", Variant(false)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) {
             // The set holds both the mapped vector result and the flag. Both must have taken
             // effect afterwards, so applying the result id must not bring the grid vectors back.
             EXPECT_EQ(first_picture::VECTOR, t.plane->mapVectorResultId());
             EXPECT_FALSE(t.plane->internal_private()->m_xqAttributes->showGridVectors);
         },
         nullptr},
        {"plane grid spacing alone",
         HANDLER_PLANE,
         {{"vector_grid_spacing", Variant(0.5)}},
         [](HandlerTestTargets&) {},
         [](HandlerTestTargets& t) {
             // The spacing of 0.5 is dropped because the mode is missing, and the plane keeps the
             // relative 0.025 it started with. Taking the number alone would give it a meaning
             // that depends on whatever mode the plane happened to have.
             EXPECT_EQ(CuttingPlane::RELATIVE, t.plane->vectorGridSpacingMode());
             EXPECT_EQ(0.025, t.plane->vectorGridSpacing());
         },
         "Both VECTOR_GRID_SPACING_MODE and VECTOR_GRID_SPACING must be set"},
    };
    for (const ApplyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HandlerTestTargets targets;
        // Stops the test when the block file could not be opened. The steps below dereference the
        // settings without a check of their own.
        ASSERT_NE(nullptr, targets.grid.scalar());
        // Must run before the capture is opened, so that anything logged while preparing the
        // target is not counted as a message of the apply.
        c.before(targets);
        PtrRef<PropertySet> set = ugTestSet(HANDLER_TEST_KIND_NAMES[c.kind], c.values);
        // No logger name is given here, so the capture is not limited to the assertion logger as
        // in SetAccessUsesTheKeyTables. The property warnings come from "orv.comp.UnstructGrid"
        // and would be missed otherwise.
        zrf::LogCaptureScope capture;
        handlerTestApply(c.kind, set.get(), targets);
        c.check(targets);
        const std::vector<zrf::LogEvent> events = capture.capture()->events();
        if (c.warning)
        {
            // This has to be an ASSERT, since the lines below read the first event and an empty
            // list has none. It also demands that nothing else was logged beside the expected
            // warning.
            ASSERT_EQ(1u, events.size());
            EXPECT_EQ(std::string(c.warning), events[0].message().toStdString());
            EXPECT_EQ(zrf::Logger::LEVEL_WARNING, events[0].level());
            EXPECT_EQ(std::string("orv.comp.UnstructGrid"), events[0].source().toStdString());
            EXPECT_EQ(std::string("OrvUnstructGrid/PropertyHandlers"), events[0].location().fileName());
        }
        else
        {
            // A fallback that is not meant to warn is checked as strictly as a warning: a message
            // of any level fails the case.
            EXPECT_TRUE(events.empty());
        }
    }
}

// Building from a target and applying onto a fresh one reproduces every setting the build wrote: a build
// from the fresh target gives the same set. Both the targets' first settings and changed ones.
TEST(PropertyHandlerTest, BuildThenApplyReproducesTheSettings)
{
    // The first pass takes the targets as they are created, the second after
    // handlerTestChangeEverything. The first one shows that initial values survive the trip, the
    // second that they are really carried over and not just equal because nothing was applied.
    for (int changed = 0; changed < 2; ++changed)
    {
        HandlerTestTargets original;
        ASSERT_NE(nullptr, original.grid.scalar());
        if (changed) handlerTestChangeEverything(original);
        for (HandlerTestKind kind : {HANDLER_SCALAR, HANDLER_VECTOR, HANDLER_PART, HANDLER_PLANE})
        {
            SCOPED_TRACE(std::string(HANDLER_TEST_KIND_NAMES[kind]) + (changed ? " changed" : " first"));
            // The target is new for each kind, so what one handler applied cannot hide a setting
            // that another one failed to carry.
            HandlerTestTargets fresh;
            // Both sides must share one ImageResources. Building registers the texture image
            // there, and the set holds only its name. With resources of its own the fresh part
            // would not find the name and would silently end up without an image, and the rebuilt
            // set would differ.
            fresh.images = original.images;
            PtrRef<PropertySet> built = handlerTestBuild(kind, original);
            zrf::LogCaptureScope capture;
            handlerTestApply(kind, built.get(), fresh);
            // A handler must accept everything it wrote itself. A warning here would mean that the
            // build produced a type or a value that the apply refuses.
            EXPECT_TRUE(capture.messages().empty());
            PtrRef<PropertySet> rebuilt = handlerTestBuild(kind, fresh);
            // The whole sets are compared, so a key missing from either side counts as a
            // difference too. The texture name can match because both parts refer to the same
            // image and the name is made from its address.
            EXPECT_TRUE(*built == *rebuilt) << handlerTestDifferences(*built, *rebuilt);
        }
    }
    // The changed builds wrote the keys that only some settings write.
    HandlerTestTargets targets;
    // There is no null check because the loop above has already asserted that the same block file
    // opens. These targets are separate, so the values read below come straight from a build and
    // have not been through an apply.
    handlerTestChangeEverything(targets);
    PtrRef<PropertySet> scalar = handlerTestBuild(HANDLER_SCALAR, targets);
    // Looked up by keyword because the comparison of two sets would also succeed if both lacked
    // the key. These checks make sure that the ranges, the texture and the absolute spacing were
    // part of the round trip at all.
    EXPECT_EQ(Variant(7.5), scalar->value(Str("filter_max")));
    PtrRef<PropertySet> vector = handlerTestBuild(HANDLER_VECTOR, targets);
    EXPECT_EQ(Variant(3.0), vector->value(Str("clamp_max_length")));
    EXPECT_EQ(Variant(0.5), vector->value(Str("filter_min_length")));
    PtrRef<PropertySet> part = handlerTestBuild(HANDLER_PART, targets);
    EXPECT_EQ(Variant("surface_outline_mesh"), part->value(Str("draw_style")));
    // The name is the address of the image written as a number. It is unique while the image lives
    // but differs from run to run, so it has to be computed here and cannot be a fixed text.
    EXPECT_EQ(Variant(Str::numberFromAddress(targets.grid.part()->textureSettings()->image())),
              part->value(Str("texture_image_name")));
    PtrRef<PropertySet> plane = handlerTestBuild(HANDLER_PLANE, targets);
    EXPECT_EQ(Variant("absolute"), plane->value(Str("vector_grid_spacing_mode")));
    // The apply reads show_vectors but the build does not write it. A comparison of built sets
    // therefore says nothing about this flag, and tests that need it must look at the plane's
    // attributes.
    EXPECT_FALSE(plane->value(Str("show_vectors")).isValid());
}

// Values from a file that a target would refuse by assertion: each is skipped with its warning, the target
// keeps its value, the rest of the set applies, and no assertion is reached (it would throw here).
TEST(PropertyHandlerTest, RefusedValuesAreSkippedWithAWarning)
{
    using RefusedCase = UgKeyWarningCase<HandlerTestKind>;
    // Each of these colours has one bad component and two good ones, so a check that looked at a
    // single channel would let at least one of them pass. The range is 0 to 1, and the NaN needs
    // care since it fails every ordered comparison.
    const Color3f outOfRange = ugTestRawColor(0.0f, 1.5f, 0.0f);
    const Color3f negative = ugTestRawColor(-0.25f, 0.0f, 0.0f);
    const Color3f notANumber = ugTestRawColor(static_cast<float>(HANDLER_TEST_NAN), 0.0f, 0.0f);
    // The wording tells two steps apart. A value of another type gives "Wrong value type", such as
    // the int 1 for filter_min, which needs a double. A value of the right type that the target
    // cannot take gives "Invalid value", such as the int -5 for the level count. The tiny normal
    // of 5e-324 is not zero in any component, but each square underflows to 0, and so does a
    // length taken from their sum.
    const std::vector<RefusedCase> cases = {
        {HANDLER_SCALAR, "filter_min", Variant(1), "Wrong value type for filter_min."},
        {HANDLER_SCALAR, "num_contour_levels", Variant("5"), "Wrong value type for num_contour_levels."},
        {HANDLER_SCALAR, "num_contour_levels", Variant(-5), "Invalid value for num_contour_levels."},
        {HANDLER_SCALAR, "contour_lines_single_color", Variant(outOfRange),
         "Invalid value for contour_lines_single_color."},
        {HANDLER_SCALAR, "contour_lines_single_color", Variant(notANumber),
         "Invalid value for contour_lines_single_color."},
        {HANDLER_SCALAR, "filter_max", Variant(HANDLER_TEST_NAN), "Invalid value for filter_max."},
        {HANDLER_VECTOR, "single_color", Variant(negative), "Invalid value for single_color."},
        {HANDLER_VECTOR, "simple_vector_line_width", Variant(0), "Invalid value for simple_vector_line_width."},
        {HANDLER_VECTOR, "simple_vector_line_width", Variant(2u), "Wrong value type for simple_vector_line_width."},
        {HANDLER_VECTOR, "arrow_head_relative_length", Variant(HANDLER_TEST_NAN),
         "Invalid value for arrow_head_relative_length."},
        {HANDLER_VECTOR, "clamp_max_length", Variant(static_cast<double>(HANDLER_TEST_INF)),
         "Invalid value for clamp_max_length."},
        {HANDLER_VECTOR, "scale_factor", Variant(2.0f), "Wrong value type for scale_factor."},
        {HANDLER_PART, "color", Variant(outOfRange), "Invalid value for color."},
        {HANDLER_PART, "specular_intensity", Variant(1.5f), "Invalid value for specular_intensity."},
        {HANDLER_PART, "specular_intensity", Variant(static_cast<float>(HANDLER_TEST_NAN)),
         "Invalid value for specular_intensity."},
        {HANDLER_PART, "opacity", Variant(static_cast<float>(HANDLER_TEST_NAN)), "Invalid value for opacity."},
        {HANDLER_PART, "eye_lift_factor", Variant(HANDLER_TEST_INF), "Invalid value for eye_lift_factor."},
        {HANDLER_PART, "draw_style", Variant(true), "Wrong value type for draw_style."},
        {HANDLER_PART, "visible", Variant(1), "Wrong value type for visible."},
        {HANDLER_PART, "visual_priority", Variant(1.0f), "Wrong value type for visual_priority."},
        {HANDLER_PART, "texture_repeat_factor", Variant(static_cast<float>(HANDLER_TEST_NAN)),
         "Invalid value for texture_repeat_factor."},
        {HANDLER_PLANE, "surface_color", Variant(outOfRange), "Invalid value for surface_color."},
        {HANDLER_PLANE, "specular_intensity", Variant(-0.5f), "Invalid value for specular_intensity."},
        {HANDLER_PLANE, "normal", Variant(Vec3d(HANDLER_TEST_NAN, 0.0, 1.0)), "Invalid value for normal."},
        // No length a double holds: no plane.
        {HANDLER_PLANE, "normal", Variant(Vec3d(0.0, 0.0, 0.0)), "Invalid value for normal."},
        {HANDLER_PLANE, "normal", Variant(Vec3d(5e-324, 5e-324, 5e-324)), "Invalid value for normal."},
        {HANDLER_PLANE, "opacity", Variant(HANDLER_TEST_INF), "Invalid value for opacity."},
        {HANDLER_PLANE, "point", Variant(Color3f(0.0f, 0.0f, 0.0f)), "Wrong value type for point."},
        {HANDLER_PLANE, "show_grid_vectors", Variant(0), "Wrong value type for show_grid_vectors."},
    };
    // One good key per kind, applied beside the refused one.
    const std::pair<const char*, Variant> goodKeys[] = {{"node_average", Variant(true)},
                                                        {"local_coordinates", Variant(false)},
                                                        {"lighting", Variant(false)},
                                                        {"clip_model", Variant(true)}};

    // An assertion reached during an apply becomes an exception, which the EXPECT_NO_THROW below
    // reports as a failure of that case. The action stays in force for the builds as well.
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.warning);
        HandlerTestTargets targets;
        ASSERT_NE(nullptr, targets.grid.scalar());
        // The snapshot is taken before the apply, since the same targets are changed by it. It
        // describes the target's own values, including the one under the refused key.
        PtrRef<PropertySet> expected = handlerTestBuild(c.target, targets);
        // The good key is the only change the apply may make. Its value is one that
        // handlerTestChangeEverything also uses as different from the initial setting, so a
        // handler that gave up after the refused key would be noticed.
        expected->setValue(Str(goodKeys[c.target].first), goodKeys[c.target].second);
        // The grid vectors flag is also read from the plane's attributes, so this case does not
        // rest on the built sets alone, which leave show_vectors out.
        const bool planeFlag = c.target == HANDLER_PLANE && std::string(c.keyword) == "show_grid_vectors";

        PtrRef<PropertySet> set = new PropertySet(Str(HANDLER_TEST_KIND_NAMES[c.target]));
        set->setValue(Str(c.keyword), c.value);
        set->setValue(Str(goodKeys[c.target].first), goodKeys[c.target].second);
        zrf::LogCaptureScope capture;
        // The set holds just two keys, the refused one and the good one. The other settings are
        // absent and must be left as they are, which the comparison with the snapshot confirms.
        EXPECT_NO_THROW(handlerTestApply(c.target, set.get(), targets));

        PtrRef<PropertySet> after = handlerTestBuild(c.target, targets);
        EXPECT_TRUE(*expected == *after) << handlerTestDifferences(*expected, *after);
        if (planeFlag)
        {
            // The refused value is the int 0, which a loose conversion would turn into false. The
            // flag staying true shows that no such conversion took place.
            EXPECT_TRUE(targets.plane->internal_private()->m_xqAttributes->showGridVectors);
        }
        const std::vector<zrf::String> messages = capture.messages();
        // One message means that a refused value is not reported twice. For filter_min and
        // filter_max it also means that the warning about an incomplete pair stays out: that one
        // is for a key given alone with a good value.
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(std::string(c.warning), messages[0].toStdString());
        // Covers an assertion that was logged without its exception reaching the test, for example
        // because it was caught on the way.
        EXPECT_FALSE(handlerTestHasAssertLine(capture));
    }
}

// A precomputed plane keeps its position, normal, grid and mapped results: values equal to its own pass
// silently, others are refused with a warning, and dropping a mapped result (-1) is accepted.
TEST(PropertyHandlerTest, PrecomputedPlaneKeepsWhatItsSettersRefuse)
{
    // The warning also says which outcome is expected: null means that the value is accepted in
    // silence. The keyword appears in several cases, so the trace adds the outcome to tell them
    // apart.
    struct PrecomputedCase
    {
        const char* keyword;
        Variant value;
        const char* warning;
    };
    // The first two cases form a pair around the plane's own point, the origin: the same point
    // passes and (1, 0, 0) is refused. For the mapped scalar result, 3 would need data the plane
    // cannot compute and is refused, while -1 passes.
    const std::vector<PrecomputedCase> cases = {
        {"point", Variant(Vec3d(0.0, 0.0, 0.0)), nullptr},
        {"point", Variant(Vec3d(1.0, 0.0, 0.0)), "Invalid value for point."},
        {"normal", Variant(Vec3d(0.0, 1.0, 1.0)), "Invalid value for normal."},
        {"map_scalar_result_id", Variant(3), "Invalid value for map_scalar_result_id."},
        {"map_scalar_result_id", Variant(-1), nullptr},
        {"map_vector_result_id", Variant(1), "Invalid value for map_vector_result_id."},
        {"vector_grid_spacing", Variant(0.5), "Invalid value for vector_grid_spacing."},
    };
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const PrecomputedCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.keyword) + (c.warning ? " refused" : " accepted"));
        HandlerTestTargets targets;
        // The point has to be set before the plane is marked as precomputed, because after that it
        // can no longer be moved. It fixes the origin as the position the first two cases are
        // compared with.
        targets.plane->setPoint(Vec3d(0.0, 0.0, 0.0));
        // The mark is set directly on the private parameters, which turns an ordinary plane into a
        // precomputed one without any data being loaded for it.
        targets.plane->internal_private()->m_xqParameters->SetPrecomputed(true);
        PtrRef<PropertySet> expected = handlerTestBuild(HANDLER_PLANE, targets);
        // Opacity is not among the things a precomputed plane holds fast, so it is expected to
        // change in every case, also beside a refused key.
        expected->setValue(Str("opacity"), Variant(0.5f));
        PtrRef<PropertySet> set = new PropertySet(Str("cutting_plane"));
        set->setValue(Str(c.keyword), c.value);
        // The spacing is looked at only when its mode is there too. Without this line the handler
        // would warn about the incomplete pair, and the refusal by the precomputed plane would not
        // be tested.
        if (std::string(c.keyword) == "vector_grid_spacing")
            set->setValue(Str("vector_grid_spacing_mode"), Variant("absolute"));
        set->setValue(Str("opacity"), Variant(0.5f));
        zrf::LogCaptureScope capture;
        EXPECT_NO_THROW(CuttingPlanePropertyHandler(set.get()).applyToCuttingPlane(targets.plane.get()));
        PtrRef<PropertySet> after = handlerTestBuild(HANDLER_PLANE, targets);
        // The one comparison serves both outcomes. A refused value leaves the plane alone, and the
        // accepted ones do not alter it either: the point is its own, and -1 drops a result this
        // plane does not have mapped.
        EXPECT_TRUE(*expected == *after) << handlerTestDifferences(*expected, *after);
        if (c.warning)
        {
            // Only the presence of the warning is asked for, unlike the refused values above,
            // where it has to be the sole message.
            EXPECT_TRUE(ugLogged(capture, c.warning));
        }
        else
        {
            EXPECT_TRUE(capture.messages().empty());
        }
        EXPECT_FALSE(handlerTestHasAssertLine(capture));
    }
}
