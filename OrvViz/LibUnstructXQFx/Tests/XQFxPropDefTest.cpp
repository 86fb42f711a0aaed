/*
 * Pins the static tables of property definitions: type string, number of definitions and of
 * internal ones for 22 classes, and chosen keywords, defaults, legal values and descriptions.
 * ClassInfoOf flattens the static members of a class into a PropClassInfo, so that AllClasses can
 * feed unrelated classes to one loop, while FindInClass looks a key up in a single class. The
 * expected figures are written by hand, so a definition that is added or dropped needs a change in
 * its row and in the totals.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_Background.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Camera.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContours.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"
#include "LibUnstructXQFx/Properties/XQFxPC_CuttingPlane.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isosurface.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isovolume.h"
#include "LibUnstructXQFx/Properties/XQFxPC_MirrorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayColorLegend.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayImage.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlot.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlotCurve.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ScalarSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_SetProperties.h"
#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_VectorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ViewClippingPlane.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ViewerProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{

// One class as plain data, with the expected figures beside those read from the class. The
// pointers lead to literals and static members, so copies of the struct stay valid.
struct PropClassInfo
{
    char const* typeString;
    size_t expectedCount;
    size_t expectedInternal;
    char const* classTypeString;
    char const* classDescription;
    // An array of count pointers; the tests compare the pointers by address to find a definition
    // that is entered twice.
    XQFxPropDef const* const* definitions;
    size_t count;
};

// Works for classes without a common base, as long as they offer static members of these four
// names.
template <typename T>
PropClassInfo ClassInfoOf(char const* typeString, size_t expectedCount, size_t expectedInternal)
{
    // The order must follow the fields of PropClassInfo. Both expected numbers are of type size_t,
    // so swapping them still compiles and shows up as failed counts.
    return {typeString, expectedCount, expectedInternal, T::sm_classTypeString, T::sm_classDescription,
            T::sm_propDefsArr, T::sm_propDefsCount};
}

// All classes in definition order.
std::vector<PropClassInfo> AllClasses()
{
    // The numbers in a row are the definitions in total and the internal ones among them. The
    // columns add up to 259 and 5, the sums checked in ClassesCountsAndArrays, so a changed row
    // needs a changed sum there.
    return {
        ClassInfoOf<XQFxPC_Background>("background", 3, 0),
        ClassInfoOf<XQFxPC_OverlayImage>("overlay_image", 7, 0),
        ClassInfoOf<XQFxPC_OverlayPlot>("overlay_plot", 24, 0),
        ClassInfoOf<XQFxPC_OverlayPlotCurve>("overlay_plot_curve", 6, 0),
        ClassInfoOf<XQFxPC_Camera>("camera", 6, 0),
        ClassInfoOf<XQFxPC_ViewClippingPlane>("view_clipping_plane", 2, 0),
        ClassInfoOf<XQFxPC_ResultSelection>("result_selection", 7, 0),
        ClassInfoOf<XQFxPC_SetProperties>("set_selection", 2, 0),
        ClassInfoOf<XQFxPC_StateSelection>("state_selection", 5, 0),
        ClassInfoOf<XQFxPC_ColorMapperFilledContoursUniform>("color_mapper_filled_contours_uniform", 11, 0),
        ClassInfoOf<XQFxPC_ColorMapperFilledContours>("color_mapper_filled_contours", 9, 0),
        ClassInfoOf<XQFxPC_ColorMapperContinuous>("color_mapper_continuous", 10, 0),
        ClassInfoOf<XQFxPC_OverlayColorLegend>("overlay_color_legend", 20, 1),
        ClassInfoOf<XQFxPC_ScalarSettings>("scalar_settings", 9, 0),
        ClassInfoOf<XQFxPC_VectorSettings>("vector_settings", 18, 0),
        ClassInfoOf<XQFxPC_PartSettings>("part_settings", 27, 4),
        ClassInfoOf<XQFxPC_CuttingPlane>("cutting_plane", 22, 0),
        ClassInfoOf<XQFxPC_Isosurface>("isosurface", 13, 0),
        ClassInfoOf<XQFxPC_Isovolume>("isovolume", 16, 0),
        ClassInfoOf<XQFxPC_ParticleTraceGroup>("particle_trace_group", 18, 0),
        ClassInfoOf<XQFxPC_MirrorSettings>("mirror_settings", 14, 0),
        ClassInfoOf<XQFxPC_ViewerProperties>("viewer", 10, 0),
    };
}

// First definition whose keyword equals the key exactly, as the users of the definitions match keys.
template <typename T>
XQFxPropDef const* FindInClass(char const* key)
{
    for (size_t i = 0; i < T::sm_propDefsCount; ++i)
    {
        // strcmp compares the whole text with its case, so 'Visible' or 'visible ' with a blank at
        // the end finds nothing. It also requires that keywords in the arrays are not null.
        if (std::strcmp(T::sm_propDefsArr[i]->keyword(), key) == 0)
        {
            return T::sm_propDefsArr[i];
        }
    }
    return nullptr;
}

} // namespace

TEST(XQFxPropDef, StoresFieldsUnchanged)
{
    // A named array, so that the check below can compare addresses: keyword() has to return the
    // pointer it was given, not a copy of the text.
    static char const keyword[] = "k";
    XQFxPropDef const definition(keyword, zrf::Variant::VEC3D, "1.0", "a, b", "d", true);
    EXPECT_EQ(definition.keyword(), keyword);
    EXPECT_EQ(definition.valueType(), zrf::Variant::VEC3D);
    EXPECT_STREQ(definition.defaultString(), "1.0");
    EXPECT_STREQ(definition.legalValues(), "a, b");
    EXPECT_STREQ(definition.description(), "d");
    EXPECT_TRUE(definition.internal());

    // The form that stands for a missing definition.
    XQFxPropDef const missing(nullptr, zrf::Variant::INVALID, nullptr, nullptr, nullptr, false);
    // Copying keeps null texts null and the kind INVALID. Entries of the class arrays must not
    // look like this, which ClassesCountsAndArrays checks through their kind.
    XQFxPropDef const copy = missing;
    EXPECT_EQ(copy.keyword(), nullptr);
    EXPECT_EQ(copy.description(), nullptr);
    EXPECT_EQ(copy.valueType(), zrf::Variant::INVALID);
    EXPECT_FALSE(copy.internal());
}

TEST(XQFxPropDef, ClassesCountsAndArrays)
{
    std::vector<PropClassInfo> const classes = AllClasses();
    ASSERT_EQ(classes.size(), 22u);

    // A closed set of default texts, compared as text and not as numbers: '0' and '0.0f' are two
    // entries. A definition with a new default needs an entry here.
    std::set<std::string> const knownDefaults = {"",    "true", "false",  "0",    "1",    "10",
                                                 "1.0", "0.5",  "4.0",    "0.0f", "surface", "normal",
                                                 "auto", "follow_layout", "perspective"};
    size_t total = 0;
    size_t internalTotal = 0;
    std::set<std::string> typeStrings;
    for (PropClassInfo const& info : classes)
    {
        SCOPED_TRACE(info.typeString);
        EXPECT_STREQ(info.classTypeString, info.typeString);
        EXPECT_TRUE(typeStrings.insert(info.classTypeString).second);
        EXPECT_GT(std::strlen(info.classDescription), 0u);
        // Fatal, since the loop below runs up to info.count and its findings mean little for a
        // table of the wrong length.
        ASSERT_EQ(info.count, info.expectedCount);

        // The first set holds addresses and catches one definition entered twice; the second holds
        // texts and catches two definitions that share a keyword.
        std::set<XQFxPropDef const*> seen;
        std::set<std::string> keywords;
        size_t internal = 0;
        for (size_t i = 0; i < info.count; ++i)
        {
            XQFxPropDef const* definition = info.definitions[i];
            ASSERT_NE(definition, nullptr);
            EXPECT_TRUE(seen.insert(definition).second) << i;
            std::string const keyword = definition->keyword();
            EXPECT_TRUE(keywords.insert(keyword).second) << keyword;
            // npos means that no character lies outside the small letters and the underscore. A
            // digit or a capital would yield its position and fail.
            EXPECT_EQ(keyword.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << keyword;
            EXPECT_NE(definition->valueType(), zrf::Variant::INVALID) << keyword;
            EXPECT_EQ(knownDefaults.count(definition->defaultString()), 1u) << keyword;
            ASSERT_NE(definition->legalValues(), nullptr);
            EXPECT_GT(std::strlen(definition->description()), 0u) << keyword;
            internal += definition->internal() ? 1 : 0;
        }
        EXPECT_EQ(internal, info.expectedInternal);
        total += info.count;
        internalTotal += internal;
    }
    EXPECT_EQ(total, 259u);
    EXPECT_EQ(internalTotal, 5u);
}

TEST(XQFxPropDef, ArraysFollowTheMembers)
{
    // Indices count from 0, so 26 is the last of the 27 definitions of part_settings, 19 the last
    // of 20 in overlay_color_legend and 9 the last of 10 in viewer. Inserting a definition shifts
    // those behind it and shows up here.
    EXPECT_EQ(XQFxPC_Background::sm_propDefsArr[0], &XQFxPC_Background::SINGLE_BACKGROUND_COLOR);
    EXPECT_EQ(XQFxPC_Camera::sm_propDefsArr[3], &XQFxPC_Camera::PROJECTION_TYPE);
    EXPECT_EQ(XQFxPC_PartSettings::sm_propDefsArr[0], &XQFxPC_PartSettings::CONTEXT_GEOMETRY_INDEX);
    EXPECT_EQ(XQFxPC_PartSettings::sm_propDefsArr[26], &XQFxPC_PartSettings::CONTOUR_LINES_SINGLE_COLOR);
    EXPECT_EQ(XQFxPC_OverlayColorLegend::sm_propDefsArr[19], &XQFxPC_OverlayColorLegend::MAX_NUM_TICK_MARKS);
    EXPECT_EQ(XQFxPC_ViewerProperties::sm_propDefsArr[9], &XQFxPC_ViewerProperties::VIEW_TITLE);
    // Member name and keyword differ in these three, so a keyword cannot be derived from the name
    // of its member.
    EXPECT_STREQ(XQFxPC_OverlayPlot::TITLE.keyword(), "plot_title");
    EXPECT_STREQ(XQFxPC_SetProperties::SET_MODE.keyword(), "show_complement");
    EXPECT_STREQ(XQFxPC_OverlayPlotCurve::XQFX_PLOT_VARIABLE_INDEX_Y.keyword(), "plot_data_variable_index_y");
}

TEST(XQFxPropDef, KeywordsThatAreEasyToGetWrong)
{
    // The keyword is spelled 'cometh_length'. Keys are matched by their exact text, so another
    // spelling would no longer find the definition.
    EXPECT_STREQ(XQFxPC_ParticleTraceGroup::COMET_LENGTH.keyword(), "cometh_length");
    EXPECT_STREQ(XQFxPC_ParticleTraceGroup::COLOR.keyword(), "single_color");
    // The words change places: NUM_ANIM in the member is anim_num in the keyword.
    EXPECT_STREQ(XQFxPC_ViewerProperties::CUTTING_PLANE_NUM_ANIM_FRAMES.keyword(), "cutting_plane_anim_num_frames");

    XQFxPropDef const& markers = XQFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS;
    EXPECT_STREQ(markers.keyword(), "marker_position");
    EXPECT_EQ(markers.valueType(), zrf::Variant::ARRAY);
    EXPECT_STREQ(markers.legalValues(), "above, below");

    // Defaults are stored as text, with the suffix here, and the kind is stated apart. The text
    // '10' of NUM_COLORS alone would not tell that the kind is INT.
    EXPECT_STREQ(XQFxPC_PartSettings::EYE_LIFT_FACTOR.defaultString(), "0.0f");
    EXPECT_EQ(XQFxPC_PartSettings::EYE_LIFT_FACTOR.valueType(), zrf::Variant::FLOAT);
    EXPECT_STREQ(XQFxPC_ColorMapperFilledContoursUniform::NUM_COLORS.defaultString(), "10");
    EXPECT_EQ(XQFxPC_ColorMapperFilledContoursUniform::NUM_COLORS.valueType(), zrf::Variant::INT);

    EXPECT_EQ(FindInClass<XQFxPC_PartSettings>("Visible"), nullptr);
    EXPECT_EQ(FindInClass<XQFxPC_PartSettings>("visible "), nullptr);
    // The look-up does not skip internal definitions; telling them apart is left to the caller
    // through internal().
    XQFxPropDef const* internal = FindInClass<XQFxPC_PartSettings>("contour_lines_type");
    ASSERT_NE(internal, nullptr);
    EXPECT_TRUE(internal->internal());
    EXPECT_EQ(internal, &XQFxPC_PartSettings::CONTOUR_LINES_TYPE);
}

TEST(XQFxPropDef, TextsWithOddBytes)
{
    std::string const scalar = XQFxPC_ScalarSettings::sm_classDescription;
    // C2 A0 is the no-break space in UTF-8. It stands between the two sentences, and the next
    // check rules out an ordinary blank after 'property.' in the whole text. The hex escape ends
    // before 'This' because T is not a hex digit.
    EXPECT_NE(scalar.find("property.\xC2\xA0This group"), std::string::npos);
    EXPECT_EQ(scalar.find("property. "), std::string::npos);

    std::string const direction = XQFxPC_OverlayImage::LAYOUT_DIRECTION.description();
    // The blank at the end belongs to the text; trimming the descriptions would fail here and for
    // the class description below.
    EXPECT_EQ(direction.back(), ' ');
    std::string const continuous = XQFxPC_ColorMapperContinuous::sm_classDescription;
    EXPECT_EQ(continuous.back(), ' ');
    // The entities for the angle brackets are part of the stored text, while the texture
    // description below holds the plain characters. Neither form is turned into the other.
    EXPECT_STREQ(XQFxPC_ColorMapperContinuous::COLORS_AT_VALUES.description(),
                 "Pairs of &lt;value,color&gt; to configure a custom color scheme");
    EXPECT_STREQ(XQFxPC_PartSettings::TEXTURE_IMAGE_NAME.description(),
                 "Name of the texture to use. The file name in the XQFx file must be "
                 "'PartTexture_<TextureName>.{raw|jpg}'");
}

TEST(XQFxPropDef, SharedKeywordsStandOnTheirOwn)
{
    // A keyword shared by several classes has a definition of its own in each. Here part_settings
    // takes eight styles; the three classes in the loop take five, without point,
    // hidden_line_removed and none.
    EXPECT_STREQ(XQFxPC_PartSettings::DRAW_STYLE.legalValues(),
                 "surface, surface_mesh, surface_outline_mesh, line, point, outline, hidden_line_removed, none");
    EXPECT_STREQ(XQFxPC_PartSettings::DRAW_STYLE.defaultString(), "surface");
    for (XQFxPropDef const* drawStyle : {FindInClass<XQFxPC_CuttingPlane>("draw_style"), FindInClass<XQFxPC_Isosurface>("draw_style"),
                                         FindInClass<XQFxPC_Isovolume>("draw_style")})
    {
        ASSERT_NE(drawStyle, nullptr);
        EXPECT_STREQ(drawStyle->legalValues(), "surface, surface_mesh, surface_outline_mesh, line, outline");
    }

    // "visible" is a BOOL in six classes; only "part_settings" states a default.
    size_t visibleCount = 0;
    // The range-for keeps the returned vector alive until the loop ends, so info may refer into
    // it.
    for (PropClassInfo const& info : AllClasses())
    {
        for (size_t i = 0; i < info.count; ++i)
        {
            XQFxPropDef const* definition = info.definitions[i];
            if (std::strcmp(definition->keyword(), "visible") != 0)
            {
                continue;
            }
            SCOPED_TRACE(info.typeString);
            ++visibleCount;
            EXPECT_EQ(definition->valueType(), zrf::Variant::BOOL);
            bool const isPartSettings = std::strcmp(info.typeString, "part_settings") == 0;
            EXPECT_STREQ(definition->defaultString(), isPartSettings ? "true" : "");
        }
    }
    // Without this count the loop would also pass if no class had the keyword at all.
    EXPECT_EQ(visibleCount, 6u);
}
