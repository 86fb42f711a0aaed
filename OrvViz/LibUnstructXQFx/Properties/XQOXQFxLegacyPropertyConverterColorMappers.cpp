// Colour mappers and overlay colour legends of the legacy scalar settings, colour legends and legend levels.

#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQLegendTypes.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructXQFx/Properties/XQFxLPC_ScalarSettingsBundleAPI.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContours.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayColorLegend.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace
{

// Scheme text of a legacy legend colouring; the colourings without a container scheme give "normal".
char const* lpcmColorSchemeText(int coloring)
{
    // The case labels are the integers stored in the legacy property, so they cannot be
    // renumbered. Values between the listed ones (4 to 7, 9, 10, 14), negative ones and those
    // above 17 take the default.
    switch (coloring)
    {
    case 0: return "normal";
    case 1: return "normal_inverted";
    case 2: return "black_to_white";
    case 3: return "white_to_black";
    case 8: return "metal_casting";
    case 11: return "thermal_1";
    case 12: return "thermal_2";
    case 13: return "thermal_3";
    case 15: return "green_to_brown";
    case 16: return "white_to_brown";
    case 17: return "blue_to_white_to_red";
    default: return "normal";
    }
}

// Tests presence only: a property that is stored as false or 0 still counts as there.
bool lpcmHas(XQLegacyPropertyGroupAPI const& group, int id)
{
    return group.GetPropertyByID(id) != nullptr;
}

// Dereferences the property without a test, so a caller must first have seen lpcmHas() return true
// for the same group and ID.
zrf::Color3f lpcmColor(XQLegacyPropertyGroupAPI const& group, int id)
{
    return XQZrfConvertApi::toColor3f(group.GetPropertyByID(id)->GetByteColor());
}

// The level index of a legend-level group, or -1 when it lies outside 0 to count - 1.
int lpcmLevelIndex(XQLegacyPropertyGroupAPI const& level, size_t count)
{
    int const index = level.GetContext(4);
    // With a count of 5, indices 0 to 4 come back unchanged, while 5 and -3 both give -1. Callers
    // use the result to index arrays, so they must test for the negative value first.
    return (index >= 0 && static_cast<size_t>(index) < count) ? index : -1;
}

// The legend's level count when it equals the number of level groups; -1 without a legend or count, or when
// they differ.
int lpcmMatchingLevelCount(XQFxLPC_ScalarSettingsBundleAPI const& bundle)
{
    XQPropertyValue const* count = bundle.colorLegend ? bundle.colorLegend->GetPropertyByID(XQ_PI_CL_NUM_LEVELS) : nullptr;
    // A stored count of 0 with no level groups is a match and returns 0, not -1. Callers that
    // cannot work with an empty legend have to test for that themselves. A result of 0 or more
    // also guarantees that bundle.colorLegend is not null.
    if (!count || count->GetInt() < 0 || static_cast<size_t>(count->GetInt()) != bundle.levels.size())
    {
        return -1;
    }
    return count->GetInt();
}

// The working values of one scalar result's legend.
struct LpcmLegendValues
{
    // The default range is inverted (0 to -1), so hasRange() stays false until both ends have been
    // read from the legend.
    double rangeMin = 0.0;
    double rangeMax = -1.0;
    zrf::String schemeText;
    bool logarithmic = false;
    // Components of -1 mark the colour as not given; lpcmWriteAboveBelow() tests for this through
    // isValid().
    zrf::Color3f aboveColor{-1.0f, -1.0f, -1.0f};
    zrf::Color3f belowColor{-1.0f, -1.0f, -1.0f};

    // Equal ends count as a range, so a result with one constant value still gets both keys.
    bool hasRange() const { return rangeMax >= rangeMin; }
};

// The keys that every mapper class shares under the same keywords.
void lpcmWriteRange(zrf::PropertySet* set, LpcmLegendValues const& legend, XQFxPropDef const& minDef,
                    XQFxPropDef const& maxDef)
{
    // Both keys are written or neither. A stored range of 5 to 2 fails hasRange() and is left out
    // just like an absent one.
    if (legend.hasRange())
    {
        set->setValue(minDef.keyword(), legend.rangeMin);
        set->setValue(maxDef.keyword(), legend.rangeMax);
    }
}

// The two colours are independent: a legend with just one of them produces just that key.
void lpcmWriteAboveBelow(zrf::PropertySet* set, LpcmLegendValues const& legend, XQFxPropDef const& aboveDef,
                         XQFxPropDef const& belowDef)
{
    if (legend.aboveColor.isValid())
    {
        set->setValue(aboveDef.keyword(), legend.aboveColor);
    }
    if (legend.belowColor.isValid())
    {
        set->setValue(belowDef.keyword(), legend.belowColor);
    }
}

// The alpha is an integer of which the low byte counts, scaled to 0 to 1: 255 gives 1.0, 128 gives
// about 0.502, and 256 wraps to 0. Without the property no key is written.
void lpcmWriteUndefinedOpacity(zrf::PropertySet* set, XQLegacyPropertyGroupAPI const& legendGroup,
                               XQFxPropDef const& def)
{
    if (XQPropertyValue const* alpha = legendGroup.GetPropertyByID(XQ_PI_CL_UNDEFINED_ALPHA))
    {
        set->setValue(def.keyword(), static_cast<float>(alpha->GetInt() & 0xff) / 255.0f);
    }
}

// Appends without looking for an existing set of the class, because each scalar result needs its
// own, told apart by the context key. The local reference ends on return, so the raw pointer
// handed back relies on the collection to keep the set alive.
zrf::PropertySet* lpcmAppendNewSet(char const* classType, int resultId, XQFxPropDef const& contextDef,
                                   zrf::PropertySetCollection* collection)
{
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(classType));
    collection->addPropertySet(set.p());
    set->setValue(contextDef.keyword(), resultId);
    return set.p();
}

} // namespace

// Works in two passes. The first sorts the legacy groups into one bundle per scalar result, since
// settings, legend and levels are separate groups that may come in any order. The second writes at
// most one colour mapper set per bundle, followed by its overlay legend set.
void XQFxLegacyPropertyConverter::produceColorMappers(zrf::PropertySetCollection* collection) const
{
    ZRF_ASSERT_RETURN(collection);

    // Gather the groups of every scalar result, and the last view-settings and background groups.
    XQIntArray scalarIds;
    // These IDs act as a filter: groups that refer to a scalar result the database does not have
    // are dropped in the pass below.
    m_metaData.GetAllScalarIDs(&scalarIds);
    // The map is keyed by result ID, so sets come out in ascending ID order whatever the order of
    // the groups. A bundle is created by the first group of any of the three kinds, so its
    // scalarSettings or colorLegend may still be null afterwards.
    std::map<int, XQFxLPC_ScalarSettingsBundleAPI> bundles;
    XQLegacyPropertyGroupAPI const* viewSettings = nullptr;
    XQLegacyPropertyGroupAPI const* background = nullptr;
    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!group)
        {
            continue;
        }
        switch (group->GetClassType())
        {
        case XQ_CT_SCALAR_SETTINGS:
            // Scalar settings carry the result ID in context 1, whereas legends and levels carry
            // it in context 2. If two groups name the same result, the later one replaces the
            // earlier.
            if (scalarIds.Find(group->GetContext(1)) >= 0)
            {
                bundles[group->GetContext(1)].scalarSettings = group;
            }
            break;
        case XQ_CT_COLOR_LEGEND_SETTINGS:
            // Legends whose context 1 is not 0 are passed over, so they neither create a bundle
            // nor replace a legend found before.
            if (group->GetContext(1) == 0 && scalarIds.Find(group->GetContext(2)) >= 0)
            {
                bundles[group->GetContext(2)].colorLegend = group;
            }
            break;
        case XQ_CT_COLOR_LEGEND_LEVEL:
            if (scalarIds.Find(group->GetContext(2)) >= 0)
            {
                // Levels are kept in the order of the root's groups. The filled contour branches,
                // hasUniformLevels() and hasEqualSizeLevels() go by this order, while the code
                // that needs the level index reads it from context 4.
                bundles[group->GetContext(2)].levels.push_back(group);
            }
            break;
        case XQ_CT_VIEW_SETTINGS:
            viewSettings = group;
            break;
        case XQ_CT_BACKGROUND:
            background = group;
            break;
        default:
            break;
        }
    }

    for (auto& entry : bundles)
    {
        int const resultId = entry.first;
        XQFxLPC_ScalarSettingsBundleAPI* bundle = &entry.second;
        XQLegacyPropertyGroupAPI const* scalarSettings = bundle->scalarSettings;
        XQLegacyPropertyGroupAPI const* legendGroup = bundle->colorLegend;
        size_t const numLevels = bundle->levels.size();

        LpcmLegendValues legend;
        // With automatic full range on, the stored limits are ignored and the inverted default
        // remains, so no minimum or maximum reaches the mapper. A missing flag counts as off.
        bool const autoFullRange = scalarSettings && scalarSettings->GetPropertyByID(XQ_PB_SA_AUTO_FULL_RANGE) &&
                                   scalarSettings->GetPropertyByID(XQ_PB_SA_AUTO_FULL_RANGE)->GetBool();
        // Both limits must be present; one alone would be paired with a default and give a false
        // range.
        if (!autoFullRange && legendGroup && lpcmHas(*legendGroup, XQ_PF_CL_RANGE_MIN) &&
            lpcmHas(*legendGroup, XQ_PF_CL_RANGE_MAX))
        {
            legend.rangeMin = legendGroup->GetPropertyByID(XQ_PF_CL_RANGE_MIN)->GetFloat();
            legend.rangeMax = legendGroup->GetPropertyByID(XQ_PF_CL_RANGE_MAX)->GetFloat();
        }

        if (legendGroup)
        {
            XQLegacyPropertyGroupAPI const& L = *legendGroup;
            // Without a colouring property the scheme text stays empty, and the mappers below then
            // leave out the scheme key instead of writing "normal".
            if (XQPropertyValue const* coloring = L.GetPropertyByID(XQ_PI_CL_LEGEND_COLORING))
            {
                legend.schemeText = zrf::String(lpcmColorSchemeText(coloring->GetInt()));
            }
            int const mode = L.GetIntByID(XQ_PI_CL_LEGEND_MODE, 0);
            int const numInterpolatedLevels = L.GetIntByID(XQ_PI_CL_NUM_INTERP_CONT_LEVELS, 0);
            legend.logarithmic = L.GetBoolByID(XQ_PB_CL_LOGARITHMIC_MODE, false);
            if (lpcmHas(L, XQ_PC_CL_ABOVE_COLOR))
            {
                legend.aboveColor = lpcmColor(L, XQ_PC_CL_ABOVE_COLOR);
            }
            if (lpcmHas(L, XQ_PC_CL_BELOW_COLOR))
            {
                legend.belowColor = lpcmColor(L, XQ_PC_CL_BELOW_COLOR);
            }

            enum class Mapper { NONE, CONTINUOUS, CONTINUOUS_AT_VALUES, UNIFORM_INTERPOLATED, UNIFORM_LEVELS, CUSTOM_LEVELS };
            Mapper mapper = Mapper::NONE;
            if (mode != XQ_LEGEND_LEVELS)
            {
                // Below 100 interpolated levels the colours are treated as separate bands: 20
                // gives a uniform mapper with 20 colours. From 100 up, XQ_LEGEND_INTERPOLATED
                // gives a continuous mapper, and any other mode leaves NONE, so that only the
                // overlay legend is written.
                if (numInterpolatedLevels < 100)
                {
                    mapper = Mapper::UNIFORM_INTERPOLATED;
                }
                else if (mode == XQ_LEGEND_INTERPOLATED)
                {
                    mapper = Mapper::CONTINUOUS;
                }
            }
            else if (hasDifferentTopAndBottomColorLevels(bundle))
            {
                // This test has to come before the one for uniform levels. The filled contour
                // mappers take a single colour per level, the top one, so levels that blend from
                // bottom to top would lose their bottom colour there, even when evenly spaced.
                mapper = Mapper::CONTINUOUS_AT_VALUES;
            }
            else if (hasUniformLevels(bundle))
            {
                // Legends without level groups, or with a count that does not match them, also end
                // up here, because hasUniformLevels() returns true for them.
                mapper = Mapper::UNIFORM_LEVELS;
            }
            else
            {
                mapper = Mapper::CUSTOM_LEVELS;
            }

            if (mapper == Mapper::CONTINUOUS)
            {
                using PC = XQFxPC_ColorMapperContinuous;
                zrf::PropertySet* set = lpcmAppendNewSet(PC::sm_classTypeString, resultId, PC::CONTEXT_RESULT_ID, collection);
                lpcmWriteRange(set, legend, PC::RANGE_MIN, PC::RANGE_MAX);
                if (legend.logarithmic)
                {
                    // The key is written only when the scale is logarithmic; a linear legend
                    // leaves it out.
                    set->setValue(PC::LOGARITHMIC_SCALE.keyword(), true);
                }
                lpcmWriteAboveBelow(set, legend, PC::ABOVE_RANGE_COLOR, PC::BELOW_RANGE_COLOR);
                if (!legend.schemeText.isEmpty())
                {
                    set->setValue(PC::COLOR_SCHEME.keyword(), legend.schemeText);
                }
                lpcmWriteUndefinedOpacity(set, L, PC::UNDEFINED_OPACITY);
            }
            else if (mapper == Mapper::CONTINUOUS_AT_VALUES)
            {
                using PC = XQFxPC_ColorMapperContinuous;
                zrf::PropertySet* set = lpcmAppendNewSet(PC::sm_classTypeString, resultId, PC::CONTEXT_RESULT_ID, collection);
                lpcmWriteRange(set, legend, PC::RANGE_MIN, PC::RANGE_MAX);
                lpcmWriteAboveBelow(set, legend, PC::ABOVE_RANGE_COLOR, PC::BELOW_RANGE_COLOR);

                // One (colour, value) pair per level boundary: n + 1 entries for n levels.
                std::vector<zrf::Variant> colorsAtValues(numLevels + 1);
                // Entries are placed by the level index from context 4, so the order of the groups
                // does not matter here. A level without all four properties, or with an index out
                // of range, is skipped.
                for (XQLegacyPropertyGroupAPI const* level : bundle->levels)
                {
                    if (!lpcmHas(*level, XQ_PC_LL_TOP_COLOR) || !lpcmHas(*level, XQ_PC_LL_BOTTOM_COLOR) ||
                        !lpcmHas(*level, XQ_PF_LL_RANGE_MIN) || !lpcmHas(*level, XQ_PF_LL_RANGE_MAX))
                    {
                        continue;
                    }
                    int const index = lpcmLevelIndex(*level, numLevels);
                    if (index < 0)
                    {
                        continue;
                    }
                    // Level 0 also supplies the lower end of the scale. For levels 0-10, 10-20 and
                    // 20-30, entry 0 is the bottom colour of level 0 at 0, and entries 1 to 3 are
                    // the top colours at 10, 20 and 30. The bottom colours of the other levels are
                    // not used.
                    if (index == 0)
                    {
                        colorsAtValues[0] = zrf::Variant(std::vector<zrf::Variant>{
                            zrf::Variant(lpcmColor(*level, XQ_PC_LL_BOTTOM_COLOR)),
                            zrf::Variant(static_cast<double>(level->GetPropertyByID(XQ_PF_LL_RANGE_MIN)->GetFloat()))});
                    }
                    colorsAtValues[static_cast<size_t>(index) + 1] = zrf::Variant(std::vector<zrf::Variant>{
                        zrf::Variant(lpcmColor(*level, XQ_PC_LL_TOP_COLOR)),
                        zrf::Variant(static_cast<double>(level->GetPropertyByID(XQ_PF_LL_RANGE_MAX)->GetFloat()))});
                }
                // The scheme "custom" and the colour list belong together, which is why the
                // legend's own scheme text is not written in this branch.
                set->setValue(PC::COLOR_SCHEME.keyword(), "custom");
                set->setValue(PC::COLORS_AT_VALUES.keyword(), zrf::Variant(colorsAtValues));
                lpcmWriteUndefinedOpacity(set, L, PC::UNDEFINED_OPACITY);
            }
            else if (mapper == Mapper::CUSTOM_LEVELS)
            {
                using PC = XQFxPC_ColorMapperFilledContours;
                zrf::PropertySet* set = lpcmAppendNewSet(PC::sm_classTypeString, resultId, PC::CONTEXT_RESULT_ID, collection);
                lpcmWriteUndefinedOpacity(set, L, PC::UNDEFINED_OPACITY);
                if (legend.logarithmic)
                {
                    set->setValue(PC::LOGARITHMIC_SCALE.keyword(), true);
                }
                lpcmWriteAboveBelow(set, legend, PC::ABOVE_RANGE_COLOR, PC::BELOW_RANGE_COLOR);
                // This holds whenever CUSTOM_LEVELS was chosen: hasUniformLevels() returns false
                // only for a legend with a stored count that matches at least one level group.
                if (lpcmHas(L, XQ_PI_CL_NUM_LEVELS))
                {
                    std::vector<zrf::Variant> colors;
                    std::vector<zrf::Variant> values;
                    // The lower limit of the first level opens the list, and each level then adds
                    // its upper limit, so n levels give n + 1 values.
                    if (numLevels > 0 && lpcmHas(*bundle->levels[0], XQ_PF_LL_RANGE_MIN))
                    {
                        values.emplace_back(static_cast<double>(bundle->levels[0]->GetPropertyByID(XQ_PF_LL_RANGE_MIN)->GetFloat()));
                    }
                    for (XQLegacyPropertyGroupAPI const* level : bundle->levels)
                    {
                        if (lpcmHas(*level, XQ_PC_LL_TOP_COLOR))
                        {
                            colors.emplace_back(lpcmColor(*level, XQ_PC_LL_TOP_COLOR));
                        }
                        if (lpcmHas(*level, XQ_PF_LL_RANGE_MAX))
                        {
                            values.emplace_back(static_cast<double>(level->GetPropertyByID(XQ_PF_LL_RANGE_MAX)->GetFloat()));
                        }
                    }
                    // Levels 0-5, 5-10 and 10-50 give the values 0, 5, 10, 50 and three colours,
                    // so the keys are written. If one level lacked its top colour, four values
                    // would face two colours; no colour could then be matched to its band, and all
                    // three keys are left out.
                    if (values.size() == colors.size() + 1)
                    {
                        set->setValue(PC::COLOR_SCHEME.keyword(), "custom");
                        set->setValue(PC::LEVEL_COLORS.keyword(), zrf::Variant(colors));
                        set->setValue(PC::LEVEL_VALUES.keyword(), zrf::Variant(values));
                    }
                }
            }
            else if (mapper == Mapper::UNIFORM_INTERPOLATED || mapper == Mapper::UNIFORM_LEVELS)
            {
                using PC = XQFxPC_ColorMapperFilledContoursUniform;
                zrf::PropertySet* set = lpcmAppendNewSet(PC::sm_classTypeString, resultId, PC::CONTEXT_RESULT_ID, collection);
                lpcmWriteRange(set, legend, PC::RANGE_MIN, PC::RANGE_MAX);
                if (!legend.schemeText.isEmpty())
                {
                    set->setValue(PC::COLOR_SCHEME.keyword(), legend.schemeText);
                }
                if (legend.logarithmic)
                {
                    set->setValue(PC::LOGARITHMIC_SCALE.keyword(), true);
                }
                lpcmWriteAboveBelow(set, legend, PC::ABOVE_RANGE_COLOR, PC::BELOW_RANGE_COLOR);
                lpcmWriteUndefinedOpacity(set, L, PC::UNDEFINED_OPACITY);

                if (mapper == Mapper::UNIFORM_INTERPOLATED)
                {
                    // The number of bands comes from the interpolated count that selected this
                    // mapper, not from the level groups.
                    set->setValue(PC::NUM_COLORS.keyword(), numInterpolatedLevels);
                }
                else if (XQPropertyValue const* count = L.GetPropertyByID(XQ_PI_CL_NUM_LEVELS))
                {
                    set->setValue(PC::NUM_COLORS.keyword(), count->GetInt());
                    // This returns false when the count differs from the number of level groups,
                    // so a colour list is never written beside a NUM_COLORS that disagrees with
                    // the groups.
                    if (hasCustomLevelsColorScheme(bundle))
                    {
                        std::vector<zrf::Variant> colors;
                        for (XQLegacyPropertyGroupAPI const* level : bundle->levels)
                        {
                            if (lpcmHas(*level, XQ_PC_LL_TOP_COLOR))
                            {
                                colors.emplace_back(lpcmColor(*level, XQ_PC_LL_TOP_COLOR));
                            }
                        }
                        // Must come after the scheme text written above, which it replaces under
                        // the same keyword.
                        set->setValue(PC::COLOR_SCHEME.keyword(), "custom");
                        set->setValue(PC::LEVEL_COLORS.keyword(), zrf::Variant(colors));
                    }
                }
            }
        }

        // The overlay legend, for every result that has any legend group.
        using OL = XQFxPC_OverlayColorLegend;
        // A bundle created by scalar settings or levels alone gets this set too, though it has no
        // mapper. It then receives only the spacing key and whatever the view settings provide.
        zrf::PropertySet* overlay = lpcmAppendNewSet(OL::sm_classTypeString, resultId, OL::CONTEXT_RESULT_ID, collection);
        // A logarithmic legend gets uniform spacing whatever its level sizes are; otherwise the
        // relative sizes of the levels decide.
        overlay->setValue(OL::FORCE_UNIFORM_LEVEL_SPACING.keyword(), legend.logarithmic || hasEqualSizeLevels(bundle));

        if (viewSettings)
        {
            if (lpcmHas(*viewSettings, XQ_PC_VS_DS_TEXT_COLOR))
            {
                zrf::Color3f const textColor = lpcmColor(*viewSettings, XQ_PC_VS_DS_TEXT_COLOR);
                overlay->setValue(OL::TEXT_COLOR.keyword(), textColor);
                overlay->setValue(OL::LINE_COLOR.keyword(), textColor);
            }
            XQPropertyValue const* showLegend = viewSettings->GetPropertyByID(XQ_PB_VS_SHOW_LEGEND);
            // Only an explicit false hides the legend. A missing property writes nothing, and
            // neither does true.
            if (showLegend && !showLegend->GetBool())
            {
                overlay->setValue(OL::VISIBILITY_MODE.keyword(), "never");
            }
        }

        if (legendGroup)
        {
            XQLegacyPropertyGroupAPI const& L = *legendGroup;
            // Comes after the view settings so that the legend's own mode wins: 1 replaces a
            // "never" written above by "always". Values other than 1 and 2 leave the earlier
            // outcome in place.
            if (XQPropertyValue const* displayMode = L.GetPropertyByID(XQ_PI_CL_DISPLAY_MODE))
            {
                if (displayMode->GetInt() == 1)
                {
                    overlay->setValue(OL::VISIBILITY_MODE.keyword(), "always");
                }
                else if (displayMode->GetInt() == 2)
                {
                    overlay->setValue(OL::VISIBILITY_MODE.keyword(), "never");
                }
            }

            XQPropertyValue const* contrast = L.GetPropertyByID(XQ_PB_CL_DRAW_TEXT_CONTRAST_COLOR);
            // Replaces the text and line colours taken from the view settings, so it has to follow
            // them. Without a background group there is nothing to contrast with, and the earlier
            // colours stay.
            if (contrast && contrast->GetBool() && background)
            {
                XQByteColor const black(0, 0, 0);
                // Type 1 is judged by its bottom left colour, every other type by its centre
                // colour. INT_MAX stands in for a missing type so that it cannot be taken for 1,
                // and a missing colour counts as black.
                XQByteColor const backgroundColor = background->GetIntByID(XQ_PI_BG_TYPE, INT_MAX) == 1
                                                        ? background->GetByteColorByID(XQ_PC_BG_BOTTOM_LEFT_COLOR, black)
                                                        : background->GetByteColorByID(XQ_PC_BG_CENTER_COLOR, black);
                // A white background gives black text and a black one white text; a brightness of
                // exactly 0.5 still gives white.
                zrf::Color3f const contrastColor = XQRGBColor(backgroundColor).GetBrightness() > 0.5f
                                                       ? zrf::Color3f(0.0f, 0.0f, 0.0f)
                                                       : zrf::Color3f(1.0f, 1.0f, 1.0f);
                overlay->setValue(OL::TEXT_COLOR.keyword(), contrastColor);
                overlay->setValue(OL::LINE_COLOR.keyword(), contrastColor);
            }

            if (XQPropertyValue const* constant = L.GetPropertyByID(XQ_PF_CL_SCALE_CONSTANT_TERM))
            {
                overlay->setValue(OL::USER_SCALING_CONSTANT.keyword(), static_cast<double>(constant->GetFloat()));
            }
            if (XQPropertyValue const* factor = L.GetPropertyByID(XQ_PF_CL_SCALE_FIRST_DEGREE_TERM))
            {
                overlay->setValue(OL::USER_SCALING_FIRST_DEGREE.keyword(), static_cast<double>(factor->GetFloat()));
            }

            XQPropertyValue const* description = L.GetPropertyByID(XQ_PS_CL_DESCRIPTION);
            XQPropertyValue const* autoDescription = L.GetPropertyByID(XQ_PB_CL_AUTO_DESCRIPTION);
            // The description becomes the title only when the automatic flag is present and false.
            // If the flag is missing, the stored text is ignored.
            if (description && autoDescription && !autoDescription->GetBool())
            {
                overlay->setValue(OL::CUSTOM_LEGEND_TITLE.keyword(), XQZrfConvertApi::toString(description->GetString()));
            }

            if (XQPropertyValue const* markers = L.GetPropertyByID(XQ_PI_CL_DRAW_ABOVE_BELOW_COLORS))
            {
                static char const* const markerModes[] = {"never", "always", "auto"};
                int const markerMode = markers->GetInt();
                // Guards the index into the table of three modes; a value such as 3 writes no key.
                // The numbering differs from the display mode above, where 2 means "never", not
                // "auto".
                if (markerMode >= 0 && markerMode <= 2)
                {
                    overlay->setValue(OL::ABOVE_BELOW_RANGE_MARKER_MODE.keyword(), markerModes[markerMode]);
                }
            }
        }
    }
}

// Compares the stored byte colours exactly, so a difference of one step in one channel is enough.
// Levels lacking either colour are passed over.
bool XQFxLegacyPropertyConverter::hasDifferentTopAndBottomColorLevels(XQFxLPC_ScalarSettingsBundleAPI* bundle) const
{
    ZRF_ASSERT_RETURN_VALUE(bundle, false);
    for (XQLegacyPropertyGroupAPI const* level : bundle->levels)
    {
        XQPropertyValue const* top = level->GetPropertyByID(XQ_PC_LL_TOP_COLOR);
        XQPropertyValue const* bottom = level->GetPropertyByID(XQ_PC_LL_BOTTOM_COLOR);
        if (top && bottom && top->GetByteColor() != bottom->GetByteColor())
        {
            return true;
        }
    }
    return false;
}

// Builds a temporary legend with the same level count and colouring and compares its top colours
// with the stored ones. Comparing top colours is enough, as produceColorMappers() calls this only
// after hasDifferentTopAndBottomColorLevels() has returned false.
bool XQFxLegacyPropertyConverter::hasCustomLevelsColorScheme(XQFxLPC_ScalarSettingsBundleAPI* bundle) const
{
    ZRF_ASSERT_RETURN_VALUE(bundle, false);
    int const count = lpcmMatchingLevelCount(*bundle);
    if (count < 0)
    {
        return false;
    }

    // The colours the scheme gives a legend of that many evenly spaced levels. A colouring the legend does not
    // know is taken as the normal one, as the legend itself would.
    int coloring = bundle->colorLegend->GetIntByID(XQ_PI_CL_LEGEND_COLORING, 0);
    // The stored integer is checked before the cast to XQLegendColoring below, since a file may
    // hold a value outside the enumeration.
    if (coloring < 0 || coloring >= XQ_NUM_LEGEND_COLORINGS)
    {
        coloring = XQ_LEGEND_COLORING_NORMAL;
    }
    zrf::ref<XQColorLegend> schemeLegend = new XQColorLegend;
    schemeLegend->SetMode(XQ_LEGEND_LEVELS);
    schemeLegend->SetNumLevels(count, true);
    schemeLegend->SetLegendColoring(static_cast<XQLegendColoring>(coloring), true);

    for (XQLegacyPropertyGroupAPI const* level : bundle->levels)
    {
        XQPropertyValue const* top = level->GetPropertyByID(XQ_PC_LL_TOP_COLOR);
        if (!top || !level->GetPropertyByID(XQ_PC_LL_BOTTOM_COLOR))
        {
            continue;
        }
        int const index = lpcmLevelIndex(*level, static_cast<size_t>(schemeLegend->GetNumLevels()));
        // The index test has to stand first: lpcmLevelIndex() gives -1 for a level the temporary
        // legend does not have, and GetLevel() must not be called with that.
        if (index >= 0 && schemeLegend->GetLevel(index).GetTopColor() != top->GetByteColor())
        {
            return true;
        }
    }
    return false;
}

bool XQFxLegacyPropertyConverter::hasUniformLevels(XQFxLPC_ScalarSettingsBundleAPI* bundle) const
{
    ZRF_ASSERT_RETURN_VALUE(bundle, true);
    size_t const numLevels = bundle->levels.size();
    // Returning true here steers produceColorMappers() to the uniform mapper, which can do with a
    // colour count alone, whereas the custom one needs the limits of each level.
    if (lpcmMatchingLevelCount(*bundle) < 0 || numLevels == 0)
    {
        return true;
    }

    // The reference is the size of level 0. If that level lacks a limit, DBL_MAX remains, and the
    // first later level with both limits makes the result false.
    double reference = DBL_MAX;
    for (size_t i = 0; i < numLevels; ++i)
    {
        XQPropertyValue const* min = bundle->levels[i]->GetPropertyByID(XQ_PF_LL_RANGE_MIN);
        XQPropertyValue const* max = bundle->levels[i]->GetPropertyByID(XQ_PF_LL_RANGE_MAX);
        if (!min || !max)
        {
            continue;
        }
        // Each size is compared with the first level's, not its neighbour's, so small deviations
        // cannot add up. The tolerance is one per cent of the current size: against a reference of
        // 10, a size of 10.05 passes (0.05 is below 0.1005), while 10.2 fails (0.2 is above
        // 0.102).
        double const size = static_cast<double>(max->GetFloat()) - static_cast<double>(min->GetFloat());
        if (i == 0)
        {
            reference = size;
        }
        else if (std::fabs(reference - size) > size / 100.0)
        {
            return false;
        }
    }
    return true;
}

bool XQFxLegacyPropertyConverter::hasEqualSizeLevels(XQFxLPC_ScalarSettingsBundleAPI* bundle) const
{
    ZRF_ASSERT_RETURN_VALUE(bundle, false);
    size_t const numLevels = bundle->levels.size();
    // A stored count of 0 with no level groups passes this test; the loop then does nothing and
    // the result is true.
    if (lpcmMatchingLevelCount(*bundle) < 0)
    {
        return false;
    }

    double reference = 0.0;
    for (size_t i = 0; i < numLevels; ++i)
    {
        // This is the stored relative size of the level, not the width of its value range, so the
        // answer can differ from that of hasUniformLevels(). A missing size also ends the check
        // here, where the other method skips the level.
        XQPropertyValue const* sizeValue = bundle->levels[i]->GetPropertyByID(XQ_PF_LL_SIZE);
        if (!sizeValue)
        {
            return false;
        }
        double const size = sizeValue->GetFloat();
        if (i == 0)
        {
            reference = size;
            if (size < 0.0)
            {
                return false;
            }
        }
        else if (!zrf::Math::areAlmostEqual(reference, size))
        {
            return false;
        }
    }
    return true;
}
