// Scalar settings with their colour mapper, vector, displacement and mirror settings of the grid model:
// the edge cases of each, the settings bound by the display model's generation, the colour-mapper calls
// refused after their assertion, the logarithmic mapping of a filled-contours mapper and the displacement
// factors that are ignored.

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/ColorMapper_p.h"
#include "OrvUnstructGrid/ContourLines.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettings_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/VectorSettings.h"
#include "OrvUnstructGrid/VectorSettings_p.h"

#include "GridModelTestSupport.h"
#include "UgPeakBytes.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using orv::Color3f;
using orv::PtrRef;
using namespace orv::ug;

namespace {

// Pairs a data source with a model that shows it. If the source cannot be opened the model stays
// without one, so each test asserts that the source is not null before it goes on.
struct ResultSettingsTestScene
{
    ResultSettingsTestScene() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        if (source.notNull()) model->setDataSource(source.get());
    }

    // Dereferences the source, so it may be called only after that assertion.
    XQDatabase* database() { return source->internal_database(); }

    // Declared before the model because the constructor body needs both, and so that the model is
    // destroyed first, while this reference still holds the source.
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

// Everything a colour-mapper call could change in the legend and the mapper.
struct ResultSettingsLegendState
{
    // The state is written into one string, so two snapshots compare with a single expectation and
    // a failure prints both in full. std::to_string writes six decimals, so a smaller change in a
    // range would not show.
    explicit ResultSettingsLegendState(const ColorMapper& mapper)
    {
        const XQColorLegend& legend = *mapper.internal_private()->legend();
        text = std::to_string(legend.GetMode()) + " " + std::to_string(legend.GetNumLevels()) + " " +
               std::to_string(legend.GetRange().GetMin()) + " " + std::to_string(legend.GetRange().GetMax());
        // Range and top colour are recorded for each level, because a call could recolour or move
        // levels without changing their number.
        for (int i = 0; i < legend.GetNumLevels(); ++i)
        {
            const XQLegendLevel& level = legend.GetLevel(i);
            const XQByteColor& c = level.GetTopColor();
            text += " [" + std::to_string(level.GetRange().GetMin()) + " " + std::to_string(level.GetRange().GetMax()) +
                    " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]";
        }
        const XQByteColor& above = legend.GetAboveColor();
        const XQByteColor& below = legend.GetBelowColor();
        text += " above " + std::to_string(above.r) + "," + std::to_string(above.g) + "," + std::to_string(above.b) + "/" +
                std::to_string(legend.GetAboveAlpha()) + " below " + std::to_string(below.r) + "," +
                std::to_string(below.g) + "," + std::to_string(below.b) + "/" + std::to_string(legend.GetBelowAlpha());
        // The scheme and the number of custom values are asked of the mapper, so a call that left
        // the legend alone but changed these would be noticed too.
        text += " scheme " + std::to_string(mapper.colorScheme()) + " values " +
                std::to_string(mapper.customContinuousValues().size());
    }

    std::string text;
};

// The x offset of the first displaced node of the block part in a state.
double resultSettingsDisplacedX(XQDatabase* database, int stateId)
{
    const XQDataFEMModel* femModel = database->GetFEMModel(stateId, 0);
    // NaN compares unequal to everything, itself included, so missing data fails an
    // EXPECT_DOUBLE_EQ instead of passing as an offset of 0.
    if (!femModel || !femModel->GetGeometry()) return std::numeric_limits<double>::quiet_NaN();
    const XQDataDisplacements* displacements = femModel->GetDisplacementsByID(first_picture::DISPLACEMENT);
    const XQDataPartDisplacements* part = displacements ? displacements->GetPart(0) : nullptr;
    // Displacement part 0 and geometry part 0 belong together by index, so the same index is used
    // on both sides.
    const XQDataFEMPart* geometryPart = femModel->GetGeometry()->GetPart(0);
    if (!part || !part->GetNodes() || !geometryPart || !geometryPart->GetNodes()) return std::numeric_limits<double>::quiet_NaN();
    // The displacement result stores displaced positions, not offsets, so the node's own position
    // is subtracted. Both parts need at least one node.
    return part->GetNodes()->GetNodePtr()[0].x - geometryPart->GetNodes()->GetNodePtr()[0].x;
}

} // namespace

TEST(ScalarSettings, EdgeCases)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    ScalarSettings* settings = model.scalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, settings);
    // The first request made the settings. From then on both the lookup that makes nothing and a
    // repeated request return the same object.
    EXPECT_EQ(settings, model.existingScalarSettings(first_picture::NODE_SCALAR));
    EXPECT_EQ(settings, model.scalarSettings(first_picture::NODE_SCALAR));
    const XQScalarSettings* display = settings->internal_private()->settings();
    const XQColorLegend* legend = settings->internal_private()->legend();
    ASSERT_NE(nullptr, display);
    ASSERT_NE(nullptr, legend);
    // The settings work on the display objects that the frame set keeps under this id, with -1 as
    // the section id, and not on copies. Otherwise a change made here would not reach the picture.
    EXPECT_EQ(display, model.internal_xqFrameSet()->GetScalarSettings(XQResultID(first_picture::NODE_SCALAR, -1)));
    EXPECT_EQ(legend, model.internal_xqFrameSet()->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(first_picture::NODE_SCALAR, -1)));

    // Defaults of settings made by the model.
    EXPECT_EQ(ScalarSettings::ALL_ITEMS, settings->autoRangeMode());
    EXPECT_EQ(ScalarSettings::AUTO, settings->legendVisibilityMode());
    EXPECT_EQ(ScalarSettings::NEVER, settings->aboveBelowRangeColorMarkerVisibilityMode());
    EXPECT_EQ(ScalarSettings::FOLLOW_LAYOUT, settings->tickMarksPosition());
    EXPECT_EQ(Color3f(1.0f, 1.0f, 1.0f), settings->legendTextColor());
    EXPECT_EQ(25u, settings->legendBarWidth());
    EXPECT_EQ('g', settings->numericFormat());
    EXPECT_EQ(-1, settings->numericPrecision());
    EXPECT_EQ(10u, settings->contourLines()->levelCount());
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, settings->colorMapper()->type());
    EXPECT_EQ(10u, settings->colorMapper()->numberOfFilledContoursColors());

    // A fixed range and an automatic one exclude each other, so setting the range also switches
    // the automatic mode from ALL_ITEMS to OFF.
    settings->setRange(2.0, 5.0);
    EXPECT_EQ(ScalarSettings::OFF, settings->autoRangeMode());
    EXPECT_EQ(2.0, settings->rangeMinimum());
    EXPECT_EQ(5.0, settings->rangeMaximum());

    settings->setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS);
    EXPECT_EQ(ScalarSettings::VISIBLE_ITEMS, settings->autoRangeMode());
    // The way from VISIBLE_ITEMS to ALL_ITEMS leads through OFF on purpose. The display keeps a
    // separate flag for visible items, and it must not survive the detour and turn ALL_ITEMS back
    // into VISIBLE_ITEMS.
    settings->setAutoRangeMode(ScalarSettings::OFF);
    settings->setAutoRangeMode(ScalarSettings::ALL_ITEMS);
    EXPECT_EQ(ScalarSettings::ALL_ITEMS, settings->autoRangeMode());
    EXPECT_FALSE(display->GetComputeMinMaxFromVisibleItems());
    {
        const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope capture("orv.zrf");
        // The value 3 is not a mode. The assertion reports it, and with CONTINUE in force the call
        // returns with the mode as it was.
        settings->setAutoRangeMode(static_cast<ScalarSettings::AutoRangeMode>(3));
        EXPECT_FALSE(capture.messages().empty());
        EXPECT_EQ(ScalarSettings::ALL_ITEMS, settings->autoRangeMode());
    }

    settings->setLegendVisibilityMode(ScalarSettings::NEVER);
    EXPECT_EQ(XQ_LEGEND_DISPLAY_NEVER, legend->GetDisplay());
    EXPECT_EQ(ScalarSettings::NEVER, settings->legendVisibilityMode());
    // An unknown value leaves the mode at NEVER. This call runs outside the block above and so
    // without its CONTINUE action.
    settings->setLegendVisibilityMode(static_cast<ScalarSettings::LegendVisibilityMode>(7));
    EXPECT_EQ(ScalarSettings::NEVER, settings->legendVisibilityMode());

    settings->setCustomLegendTitle("Temperature");
    EXPECT_EQ(orv::Str("Temperature"), settings->customLegendTitle());
    // With a title of its own the legend must stop describing itself from the result, or the
    // custom text would not be shown.
    EXPECT_FALSE(legend->GetAutoDescription());
    settings->setCustomLegendTitle("");
    EXPECT_EQ(orv::Str(""), settings->customLegendTitle());
    EXPECT_TRUE(legend->GetAutoDescription());

    settings->setNumericPrecision(3);
    settings->setNumericFormat('f');
    EXPECT_EQ(3, settings->numericPrecision());
    EXPECT_EQ('f', settings->numericFormat());
    // Format and precision are set in turn to show that neither resets the other: 'f' stays when
    // the precision goes from 3 to 5.
    settings->setNumericPrecision(5);
    EXPECT_EQ('f', settings->numericFormat());

    settings->addColorMarker(ScalarSettings::BELOW, Color3f(0.0f, 1.0f, 0.0f), "Contact");
    ASSERT_EQ(1u, settings->colorMarkerCount());
    EXPECT_EQ(ScalarSettings::BELOW, settings->colorMarkerPosition(0));
    EXPECT_EQ(Color3f(0.0f, 1.0f, 0.0f), settings->colorMarkerColor(0));
    EXPECT_EQ(orv::Str("Contact"), settings->colorMarkerDescription(0));

    settings->setFringesElementFilteringVisibleRange(1.0, 3.0);
    EXPECT_TRUE(settings->isFringesElementFilteringEnabled());
    // Disabling switches the filter off but keeps its limits, so the maximum of 3.0 can still be
    // read.
    settings->disableFringesElementFiltering();
    EXPECT_FALSE(settings->isFringesElementFilteringEnabled());
    EXPECT_EQ(3.0, settings->fringesElementFilteringVisibleRangeMaximum());

    // A result that is only a vector, and a result no frame has computed.
    XQDataResultInfo* vectorOnly = new XQDataResultInfo;
    vectorOnly->m_id = 7;
    vectorOnly->m_resultType = XQ_RESTYPE_VECTOR;
    // The id 7 is listed among the vectors only. Settings are looked up by kind as well as by id,
    // so asking for scalar settings with 7 gives null.
    scene.database()->GetMetaData()->m_vectorInfos.Add(vectorOnly);
    EXPECT_EQ(nullptr, model.scalarSettings(7));
    EXPECT_EQ(nullptr, model.vectorSettings(first_picture::ELEMENT_SCALAR));
    // The odd start values show whether the query writes anything. For a result without a computed
    // range both must come back untouched, so callers have to initialise them.
    double min = 123.0;
    double max = 456.0;
    model.scalarRange(first_picture::ELEMENT_SCALAR, &min, &max);
    EXPECT_EQ(123.0, min);
    EXPECT_EQ(456.0, max);

    // A range query without somewhere to put the range says so.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // One round leaves out the minimum and the other the maximum, so both halves of the condition
    // are covered, once for scalars and once for vectors.
    for (bool vector : {false, true})
    {
        zrf::LogCaptureScope capture("orv.zrf");
        if (vector) model.vectorRange(first_picture::VECTOR, &min, nullptr);
        else model.scalarRange(first_picture::NODE_SCALAR, nullptr, &max);
        // Exactly one message is expected: the query stops after its assertion and does not go on
        // to report anything else.
        ASSERT_EQ(1u, capture.messages().size());
        EXPECT_EQ("ASSERT:  (min && max) 'Min and max cannot be NULL'", capture.messages()[0].toStdString());
    }
}

TEST(ScalarSettings, LegendMadeByGenerationIsBoundWithoutARequest)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    // The frames are generated before any settings are requested, so the legend and display
    // settings come from the generation itself.
    ASSERT_TRUE(gridmodeltest::generateFrames(model));

    const XQResultID id(first_picture::NODE_SCALAR, -1);
    // Both pointers are taken from the frame set before the model is asked for settings. Equal
    // pointers later on mean that the existing objects were bound and not replaced.
    XQColorLegend* legend = model.internal_xqFrameSet()->GetColorLegend(XQ_LEGEND_TYPE_RESULT, id);
    XQScalarSettings* display = model.internal_xqFrameSet()->GetScalarSettings(id);
    ASSERT_NE(nullptr, legend);
    ASSERT_NE(nullptr, display);
    // These are the same defaults as for settings made by a request: ten levels, ten contour lines
    // and no colours above or below the range.
    EXPECT_EQ(XQ_LEGEND_LEVELS, legend->GetMode());
    EXPECT_EQ(10, legend->GetNumLevels());
    EXPECT_EQ(XQ_OFF, legend->GetDrawAboveBelowColors());
    EXPECT_EQ(10, display->GetContourLines().GetNumLevels());

    // No request has been made up to here, so a result other than null shows that the generation
    // created and bound the settings.
    const ScalarSettings* existing = model.existingScalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, existing);
    EXPECT_EQ(legend, existing->internal_private()->legend());
    EXPECT_EQ(display, existing->internal_private()->settings());
    ScalarSettings* settings = model.scalarSettings(first_picture::NODE_SCALAR);
    EXPECT_EQ(existing, settings);
    // Writing through the wrapper must change the objects fetched from the frame set: their range
    // becomes 2 to 5 and the automatic range goes off.
    settings->setRange(2.0, 5.0);
    EXPECT_EQ(2.0, legend->GetRange().GetMin());
    EXPECT_EQ(5.0, legend->GetRange().GetMax());
    EXPECT_FALSE(display->GetAutoFullRange());

    double min = 123.0;
    double max = 456.0;
    // This is the range of the result's values, 0 to 10. The range of 2 to 5 set above belongs to
    // the legend and does not affect it.
    model.scalarRange(first_picture::NODE_SCALAR, &min, &max);
    EXPECT_EQ(0.0, min);
    EXPECT_EQ(10.0, max);
}

TEST(ScalarSettings, LogarithmicMappingPlacesCustomColoursOnlyWhileContinuous)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    ScalarSettings* settings = scene.model->scalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, settings);
    ColorMapper* mapper = settings->colorMapper();
    // The range equals the first and last custom value, so the outer colours sit exactly on its
    // ends and just the middle one has to be placed.
    settings->setRange(1.0, 100.0);
    mapper->setTypeContinuous();
    mapper->setCustomContinuousColorsAtValues({1.0, 10.0, 100.0}, {Color3f(0.0f, 0.0f, 1.0f), Color3f(0.0f, 1.0f, 0.0f),
                                                                  Color3f(1.0f, 0.0f, 0.0f)});
    const XQColorLegend* legend = mapper->internal_private()->legend();

    // While continuous, the colours are placed again for the new mapping: one stays at 10.
    settings->setLogarithmicMapping(true);
    EXPECT_TRUE(settings->logarithmicMapping());
    // Three colours enclose two levels, 1 to 10 and 10 to 100. On the logarithmic scale 10 lies
    // halfway, since the logarithms are 0, 1 and 2, while on a linear scale it lies at about 9
    // percent. The shared border must still be 10.
    ASSERT_EQ(2, legend->GetNumLevels());
    EXPECT_DOUBLE_EQ(10.0, legend->GetLevel(0).GetRange().GetMax());
    // Back to linear, so that switching to logarithmic again below is a real change.
    settings->setLogarithmicMapping(false);

    // Switched to filled contours, the mapper keeps its custom lists but nothing is placed.
    mapper->setTypeFilledContoursUniform(4);
    // The three custom values must still be there. Without them nothing could be placed wrongly
    // and the rest of the test would prove nothing.
    ASSERT_EQ(3u, mapper->customContinuousValues().size());
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Opened after the change of type, so it holds messages of the mapping call alone. Placing
    // colours on a mapper that is not continuous would fail an assertion and show up here.
    zrf::LogCaptureScope capture("orv.zrf");
    settings->setLogarithmicMapping(true);
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_NE(ColorMapper::CONTINUOUS, mapper->type());
    // The four uniform levels are intact. Placing the three custom colours would have left two
    // levels.
    EXPECT_EQ(4u, mapper->numberOfFilledContoursColors());
    EXPECT_EQ(4, legend->GetNumLevels());
}

// The settings of a result are made for a result that the directory lists, found by its id alone: a long name of
// the result, or of every result of its kind, is not copied on the way, and an id not listed gets none.
TEST(ResultSettings, MadeForAListedResultWithoutCopyingItsName)
{
    // The name is 2 to the power of 20, or 1,048,576, characters long, so even one copy of it
    // stands out from what making the settings allocates otherwise.
    const std::string longName(std::size_t(1) << 20, 'r');
    struct Kind
    {
        const char* name;
        XQFEMResultType type;
        int id;
        // Tells whether settings were returned, which lets one function serve both the listed id
        // and the unlisted one.
        std::function<bool(UnstructGridModel&, int)> make;
    };
    const Kind kinds[] = {
        {"scalar", XQ_RESTYPE_SCALAR, first_picture::NODE_SCALAR, [](UnstructGridModel& m, int id) { return m.scalarSettings(id) != nullptr; }},
        {"vector", XQ_RESTYPE_VECTOR, first_picture::VECTOR, [](UnstructGridModel& m, int id) { return m.vectorSettings(id) != nullptr; }},
        {"displacement", XQ_RESTYPE_DISPLACEMENT, first_picture::DISPLACEMENT,
         [](UnstructGridModel& m, int id) { return m.displacementSettings(id) != nullptr; }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        // Each kind gets a new scene, so its settings do not exist yet and the measured request
        // has to make them.
        ResultSettingsTestScene scene;
        ASSERT_TRUE(scene.source.notNull());
        XQDataResultInfoINPArray* infos = scene.database()->GetMetaData()->GetResults(kind.type);
        ASSERT_GT(infos->GetSize(), 0);
        // Every result of the kind gets the long name, not just the one asked for, so a search
        // that copies the infos it passes over is caught as well.
        for (int i = 0; i < infos->GetSize(); ++i) (*infos)[i]->m_name = XQString(longName.c_str());
        bool made = false;
        // Only the request is measured. Opening the source and filling in the long names happened
        // before and do not count towards the peak.
        const int64_t peak = PeakBytes::during([&] { made = kind.make(*scene.model, kind.id); });
        EXPECT_TRUE(made);
        // Less than the name's bytes: not one copy of it.
        EXPECT_LT(peak, static_cast<int64_t>(longName.size()));
        EXPECT_FALSE(kind.make(*scene.model, 987654));
    }
}

TEST(ColorMapper, EdgeCases)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    ScalarSettings* settings = scene.model->scalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, settings);
    ColorMapper* mapper = settings->colorMapper();

    EXPECT_EQ(ColorMapper::NORMAL, mapper->colorScheme());
    EXPECT_EQ(Color3f(1.0f, 0.0f, 0.0f), mapper->aboveRangeColor());
    EXPECT_EQ(Color3f(0.0f, 0.0f, 1.0f), mapper->belowRangeColor());
    EXPECT_EQ(Color3f(150 / 255.0f, 150 / 255.0f, 150 / 255.0f), mapper->undefinedColor());
    EXPECT_FALSE(mapper->isAboveRangeMaskingEnabled());
    EXPECT_EQ(1024, mapper->internal_private()->legend()->GetMaxTextureSize());

    mapper->setTypeFilledContoursUniform(5);
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, mapper->type());
    EXPECT_EQ(5u, mapper->numberOfFilledContoursColors());
    EXPECT_EQ(5u, mapper->filledContoursColors().size());

    // Three values enclose two levels, 0 to 1 and 1 to 5, hence two colours.
    mapper->setTypeFilledContours({0.0, 1.0, 5.0});
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS, mapper->type());
    EXPECT_EQ(2u, mapper->numberOfFilledContoursColors());
    EXPECT_EQ(std::vector<double>({0.0, 1.0, 5.0}), mapper->filledContoursLevelValues());
    // The level values now define the range, so the automatic mode is switched off.
    EXPECT_EQ(ScalarSettings::OFF, settings->autoRangeMode());

    const std::vector<Color3f> colors = {Color3f(0.2f, 0.4f, 0.6f), Color3f(1.0f, 1.0f, 0.0f)};
    // The list needs one colour per level, two here. The first is also used below the range and
    // the last above it, and the scheme becomes CUSTOM.
    mapper->setCustomFilledContoursColors(colors);
    EXPECT_EQ(ColorMapper::CUSTOM, mapper->colorScheme());
    EXPECT_EQ(colors, mapper->filledContoursColors());
    EXPECT_EQ(colors.front(), mapper->belowRangeColor());
    EXPECT_EQ(colors.back(), mapper->aboveRangeColor());

    mapper->setColorScheme(ColorMapper::THERMAL_2);
    EXPECT_EQ(ColorMapper::THERMAL_2, mapper->colorScheme());
    // CUSTOM is reached by giving colours, not by selecting it. Selecting it leads to NORMAL and
    // does not leave THERMAL_2 in place.
    mapper->setColorScheme(ColorMapper::CUSTOM);
    EXPECT_EQ(ColorMapper::NORMAL, mapper->colorScheme());

    mapper->setTypeContinuous();
    EXPECT_EQ(ColorMapper::CONTINUOUS, mapper->type());
    // A continuous mapper has no levels, so the questions about filled contours are answered with
    // zero or an empty list.
    EXPECT_EQ(0u, mapper->numberOfFilledContoursColors());
    EXPECT_TRUE(mapper->filledContoursColors().empty());
    EXPECT_TRUE(mapper->filledContoursLevelValues().empty());
    mapper->setCustomContinuousTickMarks({0.5, 2.0});
    EXPECT_EQ(std::vector<double>({0.5, 2.0}), mapper->customContinuousTickMarks());

    settings->setRange(0.0, 10.0);
    const std::vector<Color3f> three = {Color3f(0.0f, 0.0f, 1.0f), Color3f(0.0f, 1.0f, 0.0f), Color3f(1.0f, 0.0f, 0.0f)};
    // The values 2 to 8 lie inside the range of 0 to 10, which stays as it is.
    mapper->setCustomContinuousColorsAtValues({2.0, 5.0, 8.0}, three);
    EXPECT_EQ(0.0, settings->rangeMinimum());
    EXPECT_EQ(10.0, settings->rangeMaximum());
    // These values reach beyond both ends, so the range grows from 0 to 10 into -5 to 20.
    mapper->setCustomContinuousColorsAtValues({-5.0, 0.0, 20.0}, three);
    EXPECT_EQ(-5.0, settings->rangeMinimum());
    EXPECT_EQ(20.0, settings->rangeMaximum());
    EXPECT_EQ(std::vector<double>({-5.0, 0.0, 20.0}), mapper->customContinuousValues());
    EXPECT_EQ(three, mapper->customContinuousColors());
    EXPECT_EQ(ColorMapper::CUSTOM, mapper->colorScheme());

    mapper->enableAboveRangeMasking(true);
    // Giving a colour while the masking is on leaves the masking on.
    mapper->setAboveRangeColor(Color3f(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(mapper->isAboveRangeMaskingEnabled());
    EXPECT_EQ(Color3f(0.0f, 1.0f, 0.0f), mapper->aboveRangeColor());
    mapper->enableBelowRangeMasking(true);
    EXPECT_TRUE(mapper->isBelowRangeMaskingEnabled());
    mapper->enableUndefinedMasking(true);
    EXPECT_TRUE(mapper->isUndefinedMaskingEnabled());
    // For undefined values it is the other way round: setting their colour switches the masking
    // off. Code that wants both has to set the colour first.
    mapper->setUndefinedColor(Color3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(mapper->isUndefinedMaskingEnabled());
    // Choosing a scheme starts over: it clears the masking on both sides and drops the custom
    // values.
    mapper->setColorScheme(ColorMapper::NORMAL);
    EXPECT_FALSE(mapper->isAboveRangeMaskingEnabled());
    EXPECT_FALSE(mapper->isBelowRangeMaskingEnabled());
    EXPECT_TRUE(mapper->customContinuousValues().empty());
}

TEST(ColorMapper, MisuseChangesNothingAfterItsAssertion)
{
    // Each row names the kind of mapper it starts from, a call that breaks a precondition, and the
    // condition the log must show. Several rows use the value 20, which lies outside the range of
    // 0 to 10, so a call that widened the range before refusing would be noticed.
    const struct
    {
        const char* name;
        bool continuous;
        std::function<void(ColorMapper&)> call;
        const char* assertion;
    } cases[] = {
        {"too few level colours", false,
         [](ColorMapper& m) { m.setCustomFilledContoursColors({Color3f(1.0f, 0.0f, 0.0f)}); },
         "numberOfFilledContoursColors() == (unsigned int)levelColors.size()"},
        {"no level colours", false, [](ColorMapper& m) { m.setCustomFilledContoursColors({}); },
         "numberOfFilledContoursColors() == (unsigned int)levelColors.size()"},
        {"level colours on a continuous mapper", true,
         [](ColorMapper& m) { m.setCustomFilledContoursColors({}); },
         "type() == FILLED_CONTOURS_UNIFORM || type() == FILLED_CONTOURS"},
        {"lists of unequal length", true,
         [](ColorMapper& m) { m.setCustomContinuousColorsAtValues({0.0, 20.0}, {Color3f(1.0f, 0.0f, 0.0f)}); },
         "values.size() == colorAtValues.size()"},
        {"empty lists", true, [](ColorMapper& m) { m.setCustomContinuousColorsAtValues({}, {}); }, "!values.empty()"},
        {"colours at values on filled contours", false,
         [](ColorMapper& m) { m.setCustomContinuousColorsAtValues({20.0}, {Color3f(1.0f, 0.0f, 0.0f)}); },
         "type() == CONTINUOUS"},
        {"one level value", false, [](ColorMapper& m) { m.setTypeFilledContours({3.0}); }, "values.size() > 1"},
        {"no level value", true, [](ColorMapper& m) { m.setTypeFilledContours({}); }, "values.size() > 1"},
        {"no uniform colour", false, [](ColorMapper& m) { m.setTypeFilledContoursUniform(0); }, "numColors > 0"},
    };
    // All calls in the table fail an assertion. CONTINUE lets them return, so that what they left
    // behind can be examined.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A scene for each case, so nothing left by one call can hide or cause a difference in the
        // next.
        ResultSettingsTestScene scene;
        ASSERT_TRUE(scene.source.notNull());
        ScalarSettings* settings = scene.model->scalarSettings(first_picture::NODE_SCALAR);
        ASSERT_NE(nullptr, settings);
        ColorMapper& mapper = *settings->colorMapper();
        settings->setRange(0.0, 10.0);
        // The mapper starts with filled contours, so only the rows that need a continuous one
        // switch it.
        if (c.continuous) mapper.setTypeContinuous();
        const ResultSettingsLegendState before(mapper);
        // Read before the next line changes it. The check at the end that it was OFF confirms that
        // switching to ALL_ITEMS really changed the mode.
        const ScalarSettings::AutoRangeMode rangeMode = settings->autoRangeMode();
        // Calls that set a range switch the automatic mode off. Starting from ALL_ITEMS makes such
        // a side effect visible even when the range itself ends up the same.
        settings->setAutoRangeMode(ScalarSettings::ALL_ITEMS);

        // Opened for each case, so the expected text cannot be found in a message of an earlier
        // one.
        zrf::LogCaptureScope capture("orv.zrf");
        c.call(mapper);
        EXPECT_TRUE(ugLogged(capture, c.assertion));
        EXPECT_EQ(before.text, ResultSettingsLegendState(mapper).text);
        EXPECT_EQ(ScalarSettings::ALL_ITEMS, settings->autoRangeMode());
        EXPECT_EQ(ScalarSettings::OFF, rangeMode);
    }
}

TEST(VectorSettings, EdgeCasesAndTheGenerationHook)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    VectorSettings* settings = model.vectorSettings(first_picture::VECTOR);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(settings, model.existingVectorSettings(first_picture::VECTOR));
    const XQVectorSettings* display = settings->internal_private()->settings();
    EXPECT_EQ(display, model.internal_xqFrameSet()->GetVectorSettings(XQResultID(first_picture::VECTOR, -1)));

    EXPECT_EQ(VectorSettings::RELATIVE, settings->scaleMode());
    // This is 0.2 stored as a float and widened to double. The literal 0.2 would not compare
    // equal.
    EXPECT_EQ(0.20000000298023224, settings->scaleFactor());
    EXPECT_EQ(static_cast<double>(0.025f), settings->arrowShaftRelativeRadius());
    EXPECT_EQ(static_cast<double>(0.085f), settings->arrowHeadRelativeRadius());
    EXPECT_EQ(Color3f(1.0f, 1.0f, 1.0f), settings->singleVectorColor());
    EXPECT_FALSE(settings->showInteriorVectors());

    settings->setScaleFactor(VectorSettings::ABSOLUTE, 3.0);
    EXPECT_EQ(VectorSettings::ABSOLUTE, settings->scaleMode());
    EXPECT_EQ(3.0, settings->scaleFactor());
    // Each mode keeps its own factor. After 0.5 for relative and 2.0 for absolute, the current
    // factor is 2.0 while the display still holds the relative 0.5.
    settings->setScaleFactor(VectorSettings::RELATIVE, 0.5);
    settings->setScaleFactor(VectorSettings::ABSOLUTE, 2.0);
    EXPECT_EQ(2.0, settings->scaleFactor());
    EXPECT_EQ(0.5, display->GetMaxVectorModelExtentRatio());

    settings->setShowInteriorVectors(true);
    // The display's flag has the opposite sense: showing interior vectors means not being limited
    // to referenced nodes.
    EXPECT_FALSE(display->GetShowReferencedNodesOnly());
    // The value 7 is not a colour mode, and both display and settings report the single colour.
    settings->setColorMode(static_cast<VectorSettings::ColorMode>(7));
    EXPECT_EQ(XQ_VECTOR_SINGLE_COLOR, display->GetColorMode());
    EXPECT_EQ(VectorSettings::SINGLE, settings->colorMode());
    settings->setDrawMode(VectorSettings::SIMPLE);
    EXPECT_EQ(VectorSettings::SIMPLE, settings->drawMode());
    settings->setClampingRange(0.5, 2.0);
    // As with the element filter of the scalar settings, disabling keeps the limits readable.
    settings->disableClamping();
    EXPECT_FALSE(settings->isClampingEnabled());
    EXPECT_EQ(2.0, settings->clampingRangeMaximum());
    // The count of 2 to the power of 40 does not fit into an int and is limited to the largest
    // one, 2147483647, instead of being cut to its low bits, which would give 0.
    settings->setDrawMaximumCount(static_cast<size_t>(1) << 40);
    EXPECT_EQ(2147483647u, settings->drawMaximumCount());
    {
        const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope capture("orv.zrf");
        // The assertion reports the width but does not refuse it: with CONTINUE the 0 is stored.
        // This differs from the colour mapper, where a failed assertion leaves everything
        // unchanged.
        settings->setSimpleVectorLineWidth(0);
        EXPECT_TRUE(ugLogged(capture, "Invalid simple vector line width specified. Need to be greater than 0."));
        EXPECT_EQ(0, settings->simpleVectorLineWidth());
    }

    // Display settings the generation makes for a shown vector result get settings of their own.
    PtrRef<DataSourceXQF> other = gridmodeltest::openFirstPictureSource(2);
    ASSERT_TRUE(other.notNull());
    // Changing the source drops the settings made so far, so the pointers obtained above are not
    // used beyond this point.
    model.setDataSource(other.get());
    EXPECT_EQ(nullptr, model.existingVectorSettings(first_picture::VECTOR));
    gridmodeltest::Generation generation;
    // The vector has to be shown in the generated frames, as that is what makes the generation
    // create display settings for it.
    generation.vectorResultId = first_picture::VECTOR;
    ASSERT_TRUE(gridmodeltest::generateFrames(model, generation));
    const VectorSettings* bound = model.existingVectorSettings(first_picture::VECTOR);
    ASSERT_NE(nullptr, bound);
    // The settings exist without a request and are bound to the very object that the generation
    // put into the frame set.
    EXPECT_EQ(model.internal_xqFrameSet()->GetVectorSettings(XQResultID(first_picture::VECTOR, -1)),
              bound->internal_private()->settings());
}

TEST(DisplacementSettings, ScaleFactor)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    // The displacements have to be in the database before they can be measured, so the frames are
    // generated first.
    ASSERT_TRUE(gridmodeltest::generateFrames(model));
    DisplacementSettings* settings = model.displacementSettings(first_picture::DISPLACEMENT);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(settings, model.existingDisplacementSettings(first_picture::DISPLACEMENT));
    EXPECT_EQ(1.0, settings->scaleFactor());
    // The starting point for all numbers below: in state 2 the node is moved by 0.5 at factor 1.
    // If this did not hold, the later values would mean nothing.
    ASSERT_DOUBLE_EQ(0.5, resultSettingsDisplacedX(scene.database(), 2));

    // Zero is ignored and the factor stays 1. The stored positions are scaled in place, and an
    // offset multiplied by 0 could not be brought back by a later factor.
    settings->setScaleFactor(0.0);
    EXPECT_EQ(1.0, settings->scaleFactor());
    // Negative factors are allowed and reverse the direction: 0.5 times -2 gives -1.0 in state 2.
    settings->setScaleFactor(-2.0);
    EXPECT_EQ(-2.0, settings->scaleFactor());
    // Without a vector result of its name the displacements themselves are scaled.
    EXPECT_DOUBLE_EQ(-1.0, resultSettingsDisplacedX(scene.database(), 2));
    // The node is not moved in state 1, so no factor changes its offset.
    EXPECT_DOUBLE_EQ(0.0, resultSettingsDisplacedX(scene.database(), 1));

    // The last two values are finite as doubles but not usable as floats, where 1e-70 becomes 0
    // and the largest double becomes infinity. All five must leave both the factor and the
    // positions alone.
    for (double ignored : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1e-70, 1.7976931348623157e308})
    {
        SCOPED_TRACE(ignored);
        settings->setScaleFactor(ignored);
        EXPECT_EQ(-2.0, settings->scaleFactor());
        EXPECT_DOUBLE_EQ(-1.0, resultSettingsDisplacedX(scene.database(), 2));
    }

    // New settings of the same result report the factor at once and do not scale again.
    PtrRef<DataSourceXQF> source = scene.source;
    // Setting the same source again drops the settings, while the database keeps the positions
    // that are already scaled.
    model.setDataSource(source.get());
    EXPECT_EQ(nullptr, model.existingDisplacementSettings(first_picture::DISPLACEMENT));
    DisplacementSettings* again = model.displacementSettings(first_picture::DISPLACEMENT);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(-2.0, again->scaleFactor());
    // A second scaling would turn -1.0 into 2.0, so the unchanged offset shows that the new
    // settings took the factor over without applying it.
    EXPECT_DOUBLE_EQ(-1.0, resultSettingsDisplacedX(scene.database(), 2));

    EXPECT_EQ(nullptr, model.displacementSettings(first_picture::ELEMENT_SCALAR));
}

TEST(DisplacementSettings, CompanionVectorOfTheSameNameIsScaled)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    // The vector (1, 0, 0) per node takes the displacement's name.
    XQDatabaseMetaData* metaData = scene.database()->GetMetaData();
    // With exactly one vector listed, entry 0 is sure to be the one that the generation shows
    // below.
    ASSERT_EQ(1, metaData->m_vectorInfos.GetSize());
    // The shared name is the only link between the two results. It is set before the frames are
    // generated and before the settings are made.
    metaData->m_vectorInfos[0]->m_name = metaData->m_displacementInfos[0]->m_name;
    gridmodeltest::Generation generation;
    generation.vectorResultId = first_picture::VECTOR;
    ASSERT_TRUE(gridmodeltest::generateFrames(model, generation));

    DisplacementSettings* settings = model.displacementSettings(first_picture::DISPLACEMENT);
    ASSERT_NE(nullptr, settings);
    settings->setScaleFactor(2.0);
    // Twice the vector (1, 0, 0) gives 2.0 in both states. Scaling the displacements' own offsets
    // of 0 and 0.5 would have given 0 and 1.0, so the offsets come from the vector.
    EXPECT_DOUBLE_EQ(2.0, resultSettingsDisplacedX(scene.database(), 1));
    EXPECT_DOUBLE_EQ(2.0, resultSettingsDisplacedX(scene.database(), 2));
    EXPECT_EQ(2.0, settings->scaleFactor());
}

TEST(MirrorSettings, DefaultsAndResetWithTheDataSource)
{
    ResultSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    // The reference is kept across the change of source at the end, so it is this same object that
    // has to return to its defaults.
    MirrorSettings& mirror = model.mirrorSettings();
    EXPECT_FALSE(mirror.isMirrorEnabled());
    EXPECT_EQ(0u, mirror.numberOfMirrorPasses());
    // Two planes allow three mirrored copies: one for each plane and one for both together.
    EXPECT_EQ(3u, mirror.maximumNumberOfMirrorPasses());
    EXPECT_EQ(orv::Plane(1, 0, 0, 0), mirror.firstPlane());
    EXPECT_EQ(orv::Plane(0, 0, 1, 0), mirror.secondPlane());
    EXPECT_EQ(orv::Plane(0, 0, 0, 0), mirror.masterPlane());
    EXPECT_TRUE(mirror.isReflective());

    mirror.enableMirroring(true);
    mirror.setFirstPlane(orv::Plane(0, 1, 0, -2));
    // A plane with a zero normal counts as not set. Only the first plane is left, which brings the
    // maximum number of passes down from 3 to 1.
    mirror.setSecondPlane(orv::Plane(0, 0, 0, 0));
    mirror.setMasterPlane(orv::Plane(0, 0, 1, 0));
    // Set after the second plane was taken out, so 1 is also the largest number allowed at this
    // point.
    mirror.setNumberOfMirrorPasses(1);
    mirror.setReflective(false);
    EXPECT_TRUE(mirror.isMirrorEnabled());
    EXPECT_EQ(orv::Plane(0, 1, 0, -2), mirror.firstPlane());
    EXPECT_EQ(1u, mirror.maximumNumberOfMirrorPasses());
    EXPECT_EQ(1u, mirror.numberOfMirrorPasses());
    EXPECT_FALSE(mirror.isReflective());

    PtrRef<DataSourceXQF> other = gridmodeltest::openFirstPictureSource(2);
    ASSERT_TRUE(other.notNull());
    // Mirroring belongs to the data shown, so a new source turns it off and restores both planes.
    // The second plane being back also raises the maximum to 3 again.
    model.setDataSource(other.get());
    EXPECT_FALSE(mirror.isMirrorEnabled());
    EXPECT_EQ(orv::Plane(1, 0, 0, 0), mirror.firstPlane());
    EXPECT_EQ(orv::Plane(0, 0, 1, 0), mirror.secondPlane());
    EXPECT_EQ(3u, mirror.maximumNumberOfMirrorPasses());
}
