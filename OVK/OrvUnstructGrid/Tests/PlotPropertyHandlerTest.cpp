// The key tables of the overlay plot and plot curve handlers and of the vector-settings, part-settings,
// cutting-plane and selection handlers: each key reads its own keyword, takes only variants of its own type,
// and a value past the end of a table is refused. The two plot class types are each invalid for the other
// handler.

#include "OrvUnstructGrid/CuttingPlanePropertyHandler.h"
#include "OrvUnstructGrid/OverlayPlotCurvePropertyHandler.h"
#include "OrvUnstructGrid/OverlayPlotPropertyHandler.h"
#include "OrvUnstructGrid/PartSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"
#include "OrvUnstructGrid/SetPropertyHandler.h"
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"
#include "OrvUnstructGrid/VectorSettingsPropertyHandler.h"

#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <functional>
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

// A value of each type a key may have.
Variant plotTestValueOf(Variant::Type type)
{
    // Each type that occurs in the key tables has a case here. A new type in a table needs one
    // too, or the default hands out an invalid variant and the test writes that.
    switch (type)
    {
    case Variant::INT: return Variant(7);
    case Variant::UINT: return Variant(7u);
    // 0.25 has an exact binary form in both precisions, as do the colour parts below, so the tests
    // can compare with plain equality after a round trip.
    case Variant::DOUBLE: return Variant(0.25);
    case Variant::FLOAT: return Variant(0.25f);
    case Variant::BOOL: return Variant(true);
    case Variant::VEC3D: return Variant(Vec3d(1.0, 2.0, 3.0));
    case Variant::COLOR3F: return Variant(Color3f(0.5f, 0.25f, 1.0f));
    case Variant::STRING: return Variant("text");
    case Variant::ARRAY: return Variant(std::vector<Variant>{Variant(1)});
    default: return Variant();
    }
}

// A value of another type than type.
Variant plotTestOtherValue(Variant::Type type)
{
    // Only a signed integer key gets the unsigned 7; every other type, the unsigned one included,
    // gets the signed 7. The result therefore differs from the asked type in each case.
    return type == Variant::INT ? Variant(7u) : Variant(7);
}

// One handler's key table as it must be: the keywords and types by key value, the class type and the
// handler's set access.
struct PlotTestTable
{
    // Also used as the class type of the property sets the test creates, so it must be the one the
    // handler accepts.
    const char* classType;
    // The position in this list is the numeric value of the handler's PropertyKey. Entry 0 is
    // checked as key 0, entry 1 as key 1, and so on, so a key inserted in the middle of the enum
    // must be inserted at the same place here.
    std::vector<std::pair<const char*, Variant::Type>> keys;
    // The key travels as a plain int, so one test loop can drive handlers whose PropertyKey enums
    // are different types, and can also pass a value that the enum does not name.
    std::function<Variant(PropertySet*, int)> read;
    std::function<void(PropertySet*, int, const Variant&)> write;
};

// Hides the handler type behind two functions of the same shape. Both build a new handler round
// the given set on each call, so nothing but the set itself carries over from one call to the
// next. The lambdas capture nothing, so the table can be returned and copied without holding on to
// anything local.
template <class Handler>
PlotTestTable plotTestTable(const char* classType, std::vector<std::pair<const char*, Variant::Type>> keys)
{
    return {classType, std::move(keys),
            [](PropertySet* set, int key) {
                // The cast does not check the number, which the test relies on when it asks for
                // the key just past the table.
                return Handler(set).propertyValue(static_cast<typename Handler::PropertyKey>(key));
            },
            [](PropertySet* set, int key, const Variant& value) {
                Handler(set).setPropertyValue(static_cast<typename Handler::PropertyKey>(key), value);
            }};
}

// The part-settings handler takes image resources beside its set.
PlotTestTable plotTestPartTable(std::vector<std::pair<const char*, Variant::Type>> keys)
{
    // Written out separately because plotTestTable() builds its handlers from the set alone. The
    // class type is fixed here, so callers give only the keys.
    return {"part_settings", std::move(keys),
            [](PropertySet* set, int key) {
                // The local reference keeps the image resources alive until the value has been
                // read and returned; the handler is a temporary that ends before them.
                PtrRef<orv::ImageResources> images = new orv::ImageResources;
                return PartSettingsPropertyHandler(set, images.get())
                    .propertyValue(static_cast<PartSettingsPropertyHandler::PropertyKey>(key));
            },
            [](PropertySet* set, int key, const Variant& value) {
                // Each write gets resources of its own that are dropped afterwards, so a later
                // read can find the value only in the property set.
                PtrRef<orv::ImageResources> images = new orv::ImageResources;
                PartSettingsPropertyHandler(set, images.get())
                    .setPropertyValue(static_cast<PartSettingsPropertyHandler::PropertyKey>(key), value);
            }};
}

// Builds the eight tables afresh on each call. Entries laid out in several columns count from left
// to right and then down: in the overlay plot table "height" is entry 1, "width" entry 2 and
// "plot_title" entry 3. Moving an entry to tidy the layout therefore changes which key it is
// checked against.
std::vector<PlotTestTable> plotTestTables()
{
    const Variant::Type I = Variant::INT, U = Variant::UINT, D = Variant::DOUBLE, F = Variant::FLOAT,
                        B = Variant::BOOL, V = Variant::VEC3D, C = Variant::COLOR3F, S = Variant::STRING,
                        A = Variant::ARRAY;
    return {
        plotTestTable<OverlayPlotPropertyHandler>(
            "overlay_plot",
            {{"context_overlay_plot_id", I}, {"height", U},          {"width", U},
             {"plot_title", S},              {"draw_background", B}, {"background_color", C},
             {"background_opacity", F},      {"border_color", C},    {"border_width", F},
             {"draw_border", B},             {"x_axis_title", S},    {"y_axis_title", S},
             {"x_axis_range_min", D},        {"x_axis_range_max", D}, {"y_axis_range_min", D},
             {"y_axis_range_max", D},        {"draw_legend", B},     {"text_color", C},
             {"draw_grid_lines", B},         {"draw_marker_line", B}, {"marker_line_value", D},
             {"marker_line_color", C},       {"axis_color", C},      {"axis_grid_lines_color", C}}),
        plotTestTable<OverlayPlotCurvePropertyHandler>("overlay_plot_curve",
                                                       {{"context_overlay_plot_id", I},
                                                        {"plot_data_index", U},
                                                        {"plot_data_variable_index_x", U},
                                                        {"plot_data_variable_index_y", U},
                                                        {"plot_title", S},
                                                        {"color", C}}),
        plotTestTable<VectorSettingsPropertyHandler>(
            "vector_settings",
            {{"context_result_id", I},          {"scale_mode", S},
             {"scale_factor", D},               {"color_mode", S},
             {"single_color", C},               {"clamp_min_length", D},
             {"clamp_max_length", D},           {"filter_min_length", D},
             {"filter_max_length", D},          {"arrow_shaft_relative_radius", D},
             {"arrow_head_relative_radius", D}, {"arrow_head_relative_length", D},
             {"local_coordinates", B},          {"show_on_referenced_nodes_only", B},
             {"simple_vector_line_width", I},   {"draw_mode", S},
             {"draw_skipby", U},                {"draw_max_count", U}}),
        plotTestPartTable({{"context_geometry_index", U},
                           {"context_part_id", I},
                           {"visible", B},
                           {"draw_style", S},
                           {"color", C},
                           {"opacity", F},
                           {"specular_intensity", F},
                           {"lighting", B},
                           {"smooth_shading", B},
                           {"line_width", U},
                           {"point_size", U},
                           {"fringes_visible", B},
                           {"contour_lines_visible", B},
                           {"vectors_visible", B},
                           {"displacement_visible", B},
                           {"element_set_filtering_enabled", B},
                           {"eye_lift_factor", F},
                           {"texture_image_name", S},
                           {"texture_environment_mapping", B},
                           {"texture_repeat_factor", F},
                           {"texture_auto_image_scale", B},
                           {"texture_modulate", B},
                           {"texture_filter_nearest", B}}),
        plotTestTable<CuttingPlanePropertyHandler>("cutting_plane",
                                                   {{"visible", B},
                                                    {"point", V},
                                                    {"normal", V},
                                                    {"map_scalar_result_id", I},
                                                    {"map_vector_result_id", I},
                                                    {"vector_grid_spacing_mode", S},
                                                    {"vector_grid_spacing", D},
                                                    {"surface_visible", B},
                                                    {"surface_color", C},
                                                    {"clip_model", B},
                                                    {"compute_from_visible_parts", B},
                                                    {"draw_style", S},
                                                    {"opacity", F},
                                                    {"specular_intensity", F},
                                                    {"use_source_part_color", B},
                                                    {"grid_lines_visible", B},
                                                    {"project_vectors_on_plane", B},
                                                    {"crinkle_cut_surface", B}}),
        plotTestTable<ResultSelectionPropertyHandler>("result_selection",
                                                      {{"fringes_result_id", I},
                                                       {"contour_lines_result_id", I},
                                                       {"vector_result_ids", A},
                                                       {"displacement_result_id", I},
                                                       {"transformation_result", B},
                                                       {"visibility_result", B},
                                                       {"per_part_fringes_result_ids", A}}),
        plotTestTable<SetPropertyHandler>("set_selection", {{"show_complement", B}, {"visible_set_ids", A}}),
        plotTestTable<StateSelectionPropertyHandler>("state_selection",
                                                     {{"state_ids", A},
                                                      {"num_mode_shape_frames", I},
                                                      {"mode_shape_animation_type", S},
                                                      {"mode_shape_interpolation_type", S},
                                                      {"mode_shape_interpolate_scalars", B}}),
    };
}

// Each call has a capture of its own, so a message from an earlier step cannot satisfy a later
// check. The step has to run while the capture is open, which is why it is passed in as a function
// instead of being called beforehand.
bool plotTestLogged(const std::function<void()>& step, const char* text)
{
    zrf::LogCaptureScope capture("orv.zrf");
    step();
    return ugLogged(capture, text);
}

} // namespace

// Every key of each table reads and writes its own keyword with its own type; a value of another type breaks
// the precondition, and the value just past the table is an unhandled key.
TEST(PlotPropertyHandlerTest, KeyTablesMapEachKeyToItsKeywordAndType)
{
    // The writes of a wrong type and the reads past the end are failed assertions. With CONTINUE
    // they are logged and the loop goes on to the next key.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // This is the condition of the assertion as it appears in the log. If the condition is
    // reworded in the handlers, this text has to follow; the check that a wrong type is reported
    // will fail until it does.
    const char* const typeAssertion = "data.type() == PropertyConvert::toVariantType(propDef.valueType())";
    for (const PlotTestTable& table : plotTestTables())
    {
        SCOPED_TRACE(table.classType);
        // The index serves twice: it picks the table entry and, cast to the handler's enum, it is
        // the key under test.
        for (size_t key = 0; key < table.keys.size(); ++key)
        {
            const char* keyword = table.keys[key].first;
            SCOPED_TRACE(keyword);
            const Variant value = plotTestValueOf(table.keys[key].second);
            // The value is put in under its keyword without the handler, and only the read goes
            // through it. In this way a handler that read and wrote the same wrong keyword would
            // not pass, as it would in a plain round trip.
            PtrRef<PropertySet> read = new PropertySet(Str(table.classType));
            read->setValue(Str(keyword), value);
            EXPECT_EQ(value, table.read(read.get(), static_cast<int>(key)));

            // A second, empty set is used for writing, so whatever it holds afterwards came from
            // the handler.
            PtrRef<PropertySet> written = new PropertySet(Str(table.classType));
            // The counterpart of the last check in this loop: a value of the right type must not
            // raise the type assertion, so the assertion is shown to tell the two apart.
            EXPECT_FALSE(plotTestLogged([&] { table.write(written.get(), static_cast<int>(key), value); },
                                        typeAssertion));
            EXPECT_EQ(value, written->value(Str(keyword)));
            // One key exactly: the handler wrote under the expected keyword and left nothing under
            // another one beside it.
            EXPECT_EQ(1u, written->allKeys().size());
            // Comes last because the set is spent after it. The assertion only logs here, so the
            // write may or may not go on, and the contents are not looked at again.
            EXPECT_TRUE(plotTestLogged(
                [&] { table.write(written.get(), static_cast<int>(key), plotTestOtherValue(table.keys[key].second)); },
                typeAssertion));
        }
        PtrRef<PropertySet> set = new PropertySet(Str(table.classType));
        // Keys count from 0, so the number of entries is the first value without one: the curve
        // table has six entries, keys 0 to 5, and 6 is tried. A key added at the end of an enum
        // but not to its table is caught here, since the handler would then know the value and not
        // report it.
        const int pastEnd = static_cast<int>(table.keys.size());
        // Two checks in one: the inner one wants an invalid variant returned, the outer one wants
        // the report in the log.
        EXPECT_TRUE(plotTestLogged([&] { EXPECT_FALSE(table.read(set.get(), pastEnd).isValid()); },
                                   "Unhandled property enum"));
    }
}

// Each plot class type belongs to its own handler only; a curve without a title reads an invalid title.
TEST(PlotPropertyHandlerTest, PlotAndCurveSetsAreDistinct)
{
    // The const belongs to the reference and not to the set behind it; both sets are still changed
    // below.
    const PtrRef<PropertySet> plot = new PropertySet(Str("overlay_plot"));
    const PtrRef<PropertySet> curve = new PropertySet(Str("overlay_plot_curve"));
    EXPECT_EQ(Str("overlay_plot"), OverlayPlotPropertyHandler::propertySetClassType());
    EXPECT_EQ(Str("overlay_plot_curve"), OverlayPlotCurvePropertyHandler::propertySetClassType());
    // Both crossings are tested because one class name begins with the other: a comparison of the
    // first characters alone would take a curve set for a plot set.
    EXPECT_TRUE(OverlayPlotPropertyHandler::isValidPropertySet(*plot));
    EXPECT_FALSE(OverlayPlotPropertyHandler::isValidPropertySet(*curve));
    EXPECT_TRUE(OverlayPlotCurvePropertyHandler::isValidPropertySet(*curve));
    EXPECT_FALSE(OverlayPlotCurvePropertyHandler::isValidPropertySet(*plot));

    // Only the colour is stored, so the title read below is a missing key in a set that is not
    // empty. It has to come back as an invalid variant, which a caller can tell from a title that
    // is present but empty.
    curve->setValue(Str("color"), Variant(Color3f(1.0f, 0.0f, 0.0f)));
    const OverlayPlotCurvePropertyHandler curveHandler(curve.get());
    EXPECT_FALSE(curveHandler.propertyValue(OverlayPlotCurvePropertyHandler::TITLE).isValid());

    // The handler works on the very set it was given.
    OverlayPlotPropertyHandler plotHandler(plot.get());
    // Both handlers keep their TITLE under the keyword "plot_title"; the class type of the set is
    // what separates a plot's title from a curve's.
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::TITLE, Variant("Load"));
    EXPECT_EQ(Variant("Load"), plot->value(Str("plot_title")));

    // Set only now, so the valid uses above run under the default handling of failed assertions.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Constructing the handler is enough to trigger the check; no property has to be touched. The
    // condition covers a null set as well as a wrong class type, and the curve set exercises the
    // second half.
    EXPECT_TRUE(plotTestLogged([&] { OverlayPlotPropertyHandler wrong(curve.get()); },
                               "propSet && isValidPropertySet(*propSet)"));
}
