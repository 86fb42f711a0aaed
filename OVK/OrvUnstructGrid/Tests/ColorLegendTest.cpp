// Colour source (element types and sets as a category result), node averaging, and the overlay colour
// legends of the grid model, on the first-picture block file with frames built as the model's update builds
// them.

#include "GridModelTestSupport.h"
#include "GridSetsFixture.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/OverlayColorLegend.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/SetInfo.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvVisualization/Font.h"
#include "OrvVisualization/OverlayCategoryLegend.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace orv;
using namespace orv::ug;

namespace {

const int kLegendColorSourceId = 999999999;

// The tests' generation with the colour-source step between populating and setting up, then the
// node-averaging copy and the no-result texts, as the model's update runs them.
bool legendGenerate(UnstructGridModel& model, int fringesResultId, int contourResultId = -1)
{
    XQFrameSet* frameSet = model.internal_xqFrameSet();
    XQFrameGenerator* generator = frameSet->GetGenerator();
    UnstructGridModelPrivate* priv = model.internal_private();
    model.modelSpec().setStateIds({1, 2});
    model.modelSpec().setFringesResultId(fringesResultId);
    model.modelSpec().setContourLinesResultId(contourResultId);
    XQIntArray states;
    states.AddGrow(1);
    states.AddGrow(2);
    generator->SetStateIDs(states);
    XQIntArray models;
    frameSet->GetDatabase()->GetMetaData()->GetAllFEMModelIDs(&models);
    generator->SetFEMModelIDs(models);
    generator->SetFringeResultID(XQResultID(fringesResultId, -1));
    generator->SetContourLinesResultID(XQResultID(contourResultId, -1));
    if (!generator->PopulateDataModel(nullptr, -1, false, nullptr)) return false;
    priv->updateModelColorSource();
    if (!generator->SetupDisplayModelStructures(nullptr, -1, false, nullptr)) return false;
    if (!generator->UpdateVizModel(-1, nullptr, false)) return false;
    priv->updateNodeAveragingSettings();
    priv->updateColorLegendsNoValueText();
    return true;
}

struct LegendModel
{
    // withSets: the first-picture file with its two overlapping element sets.
    explicit LegendModel(bool withSets = false)
    {
        source = withSets ? first_picture_sets::openSource() : gridmodeltest::openFirstPictureSource();
        model = new UnstructGridModel;
        if (source.notNull()) model->setDataSource(source.get());
    }
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

size_t colorSourceResultCount(UnstructGridModel& model)
{
    size_t count = 0;
    XQDatabase* database = model.internal_xqFrameSet()->GetDatabase();
    for (int s = 0; s < database->GetNumStates(); ++s)
    {
        for (int m = 0; m < database->GetState(s)->GetNumFEMModels(); ++m)
        {
            if (database->GetState(s)->GetFEMModel(m)->GetScalarByID(XQResultID(kLegendColorSourceId, -1))) ++count;
        }
    }
    return count;
}

// The colour-source value of an element of a part (by part index) in the first state.
double colorSourceValue(UnstructGridModel& model, int partIndex, int element)
{
    XQDataFEMModel* femModel = model.internal_xqFrameSet()->GetDatabase()->GetState(0)->GetFEMModel(0);
    const XQDataScalarResult* result = femModel->GetScalarByID(XQResultID(kLegendColorSourceId, -1));
    const XQDataPartScalarResult* part = result ? result->GetPart(partIndex) : nullptr;
    return part ? part->GetValue(element) : -1.0;
}

Color3f legendTestColor(const XQByteColor& color)
{
    return Color3f(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f);
}

void contourLinesOff(UnstructGridModel& model)
{
    model.partSettings(0, first_picture::BLOCK_PART)->setContourLinesVisible(false);
    model.partSettings(0, first_picture::SHELL_PART)->setContourLinesVisible(false);
}

std::vector<OverlayColorLegend*> resultLegends(UnstructGridModel& model)
{
    std::vector<OverlayColorLegend*> legends;
    for (vis::OverlayItem* item : model.internal_overlayItems())
    {
        if (OverlayColorLegend* legend = dynamic_cast<OverlayColorLegend*>(item)) legends.push_back(legend);
    }
    return legends;
}

// The model's last overlay item as a category legend; null when there is none or it is another kind.
vis::OverlayCategoryLegend* legendTestCategoryLegend(UnstructGridModel& model)
{
    const std::vector<vis::OverlayItem*> items = model.internal_overlayItems();
    return items.empty() ? nullptr : dynamic_cast<vis::OverlayCategoryLegend*>(items.back());
}

} // namespace

TEST(ColorSourceTest, ElementTypesGiveOneLevelPerTypeAndACategoryLegendThenAFringesResultRemovesThem)
{
    LegendModel m;
    ASSERT_TRUE(m.source.notNull());
    m.model->modelSpec().setModelColorSource(ModelSpec::ELEMENT_TYPES);
    ASSERT_TRUE(legendGenerate(*m.model, -1));

    XQFrameSet* frameSet = m.model->internal_xqFrameSet();
    EXPECT_EQ(frameSet->GetGenerator()->GetFringeResultID(), XQResultID(kLegendColorSourceId, -1));
    EXPECT_EQ(colorSourceResultCount(*m.model), 2u);
    const XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(kLegendColorSourceId, -1));
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->GetNumLevels(), 2);
    // The block's hexahedra and the shell's quadrilaterals.
    const XQDataFEMGeometry* geometry = frameSet->GetDatabase()->GetState(0)->GetFEMModel(0)->GetGeometry();
    int types[2] = {static_cast<int>(geometry->GetPart(0)->GetElements()->GetElementType(0)),
                    static_cast<int>(geometry->GetPart(1)->GetElements()->GetElementType(0))};
    std::sort(types, types + 2);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_DOUBLE_EQ(legend->GetLevel(k).GetRange().GetMin(), types[k] - 0.5);
        EXPECT_DOUBLE_EQ(legend->GetLevel(k).GetRange().GetMax(), types[k] + 0.5);
        EXPECT_EQ(legend->GetLevel(k).GetBottomColor(), XQFrameSetPartAttributes::GetDefaultPartColor(k));
    }

    vis::OverlayCategoryLegend* categories = legendTestCategoryLegend(*m.model);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->title(), Str("Element Types"));
    ASSERT_EQ(categories->categoryCount(), 2u);
    EXPECT_EQ(categories->categoryText(0), Convert::toStr(XQFEMGetElementName(static_cast<XQFEMElementType>(types[1]))));

    // Choosing a fringes result drops the category result and its legend.
    ASSERT_TRUE(legendGenerate(*m.model, first_picture::NODE_SCALAR));
    EXPECT_EQ(colorSourceResultCount(*m.model), 0u);
    EXPECT_EQ(frameSet->GetGenerator()->GetFringeResultID(), XQResultID(first_picture::NODE_SCALAR, -1));
    for (vis::OverlayItem* item : m.model->internal_overlayItems()) EXPECT_EQ(dynamic_cast<vis::OverlayCategoryLegend*>(item), nullptr);
}

TEST(ColorSourceTest, OverlappingSetsGiveTheLastSetsIndexAndACategoryPerSet)
{
    LegendModel m(true);
    ASSERT_TRUE(m.source.notNull());
    m.model->modelSpec().setModelColorSource(ModelSpec::SETS);
    ASSERT_TRUE(legendGenerate(*m.model, -1));

    XQFrameSet* frameSet = m.model->internal_xqFrameSet();
    const XQDataSetManager* sets = frameSet->GetDatabase()->GetSetManager();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->GetNumSets(), 2);
    ASSERT_EQ(sets->GetSet(0)->GetID(), first_picture_sets::LEFT_SET_ID);
    ASSERT_EQ(sets->GetSet(1)->GetID(), first_picture_sets::NAMELESS_SET_ID);

    // Per element: the index of the last set holding it; undefined in none. Part 0 is the block, 1 the shell.
    const double undefined = std::numeric_limits<double>::max();
    struct Case
    {
        int part;
        int element;
        double value;
    };
    const Case cases[] = {
        {0, 0, 0.0}, {0, 39, 0.0},                          // the left set only
        {0, 40, 1.0}, {0, 59, 1.0},                         // both: the second set's index
        {0, 60, 1.0}, {0, 99, 1.0},                         // the nameless set only
        {0, 100, undefined}, {0, 199, undefined},           // the top layer: none
        {1, 0, 0.0}, {1, 4, 0.0}, {1, 5, undefined},        // the shell
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(colorSourceValue(*m.model, c.part, c.element), c.value) << "part " << c.part << " element " << c.element;
    }

    // One level per set index, coloured by the set's attributes; the range spans them.
    const XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(kLegendColorSourceId, -1));
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->GetNumLevels(), 2);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_DOUBLE_EQ(legend->GetLevel(k).GetRange().GetMin(), k - 0.5);
        EXPECT_DOUBLE_EQ(legend->GetLevel(k).GetRange().GetMax(), k + 0.5);
        EXPECT_EQ(legend->GetLevel(k).GetBottomColor(), frameSet->GetSetAttributes(k)->GetColor());
    }
    EXPECT_DOUBLE_EQ(legend->GetRange().GetMin(), -0.5);
    EXPECT_DOUBLE_EQ(legend->GetRange().GetMax(), 1.5);

    // "No Set" in the undefined colour, then each set by name, or by id when it has none.
    vis::OverlayCategoryLegend* categories = legendTestCategoryLegend(*m.model);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->title(), Str("Sets"));
    ASSERT_EQ(categories->categoryCount(), 3u);
    EXPECT_EQ(categories->categoryText(0), Str("No Set"));
    EXPECT_EQ(categories->categoryText(1), Str("Left"));
    EXPECT_EQ(categories->categoryText(2), Str("Set ID: 7"));
    EXPECT_EQ(categories->categoryColor(0), legendTestColor(legend->GetUndefinedColor()));
    EXPECT_EQ(categories->categoryColor(1), legendTestColor(frameSet->GetSetAttributes(0)->GetColor()));
    EXPECT_EQ(categories->categoryColor(2), legendTestColor(frameSet->GetSetAttributes(1)->GetColor()));
}

// A set's name comes from the file and may be of any length: the category legend, which shows one row per set, is
// handed the name's first line, cut once where the legend is filled; the directory keeps the whole name, and an
// export writes that.
TEST(ColorSourceTest, SetNamesReachTheCategoryLegendAsTheirFirstLine)
{
    LegendModel m(true);
    ASSERT_TRUE(m.source.notNull());
    // 2,048 lines of 4,095 characters: 8 Mi characters.
    std::wstring name;
    name.reserve(2048u * 4096u);
    for (int i = 0; i < 2048; ++i)
    {
        if (i > 0) name += L'\n';
        name.append(4095, static_cast<wchar_t>(L'a' + i % 26));
    }
    DataSourceDirectory* directory = m.source->directory();
    directory->setSetInfo(SetInfo(first_picture_sets::LEFT_SET_ID, Str(name), Str()));
    m.model->modelSpec().setModelColorSource(ModelSpec::SETS);
    ASSERT_TRUE(legendGenerate(*m.model, -1));

    vis::OverlayCategoryLegend* categories = legendTestCategoryLegend(*m.model);
    ASSERT_NE(categories, nullptr);
    ASSERT_EQ(categories->categoryCount(), 3u);
    EXPECT_TRUE(categories->categoryText(1).toStdWString() == std::wstring(1024, L'a') + L'\u2026');
    EXPECT_EQ(categories->categoryText(2), Str("Set ID: 7"));
    EXPECT_EQ(name.size(), directory->findSetInfo(first_picture_sets::LEFT_SET_ID).name().size());
}

TEST(ColorSourceTest, SetsWithoutSetsGiveOneLevelAndAnInvalidRangeUnderNoSet)
{
    LegendModel m;
    ASSERT_TRUE(m.source.notNull());
    m.model->modelSpec().setModelColorSource(ModelSpec::SETS);
    ASSERT_TRUE(legendGenerate(*m.model, -1));
    const XQColorLegend* legend = m.model->internal_xqFrameSet()->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(kLegendColorSourceId, -1));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->GetNumLevels(), 1);
    EXPECT_FALSE(legend->GetRange().IsValid());
    vis::OverlayCategoryLegend* categories = legendTestCategoryLegend(*m.model);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->title(), Str("Sets"));
    ASSERT_GE(categories->categoryCount(), 1u);
    EXPECT_EQ(categories->categoryText(0), Str("No Set"));
}

TEST(ColorSourceTest, ResultInUseAndNodeAveraging)
{
    LegendModel m;
    ASSERT_TRUE(m.source.notNull());
    UnstructGridModelPrivate* priv = m.model->internal_private();
    // Asking makes the settings.
    EXPECT_EQ(m.model->existingScalarSettings(first_picture::ELEMENT_SCALAR), nullptr);
    EXPECT_FALSE(priv->isScalarResultInUse(first_picture::ELEMENT_SCALAR));
    EXPECT_NE(m.model->existingScalarSettings(first_picture::ELEMENT_SCALAR), nullptr);

    // Contour lines are off on every part: the contour-only result is not in use.
    ASSERT_TRUE(legendGenerate(*m.model, first_picture::NODE_SCALAR, first_picture::ELEMENT_SCALAR));
    contourLinesOff(*m.model);
    EXPECT_FALSE(priv->isScalarResultInUse(first_picture::ELEMENT_SCALAR));
    EXPECT_TRUE(priv->isScalarResultInUse(first_picture::NODE_SCALAR));
    EXPECT_FALSE(priv->isScalarResultInUse(12345));
    m.model->partSettings(0, first_picture::BLOCK_PART)->setContourLinesVisible(true);
    EXPECT_TRUE(priv->isScalarResultInUse(first_picture::ELEMENT_SCALAR));

    m.model->scalarSettings(first_picture::NODE_SCALAR)->setNodeAveragedValues(true);
    priv->updateNodeAveragingSettings();
    XQFrameSet* frameSet = m.model->internal_xqFrameSet();
    ASSERT_GT(frameSet->GetNumParts(), 0);
    for (int i = 0; i < frameSet->GetNumParts(); ++i)
    {
        EXPECT_EQ(frameSet->GetPartAttributes(i)->GetScalarAttributes().GetFringesType(), XQ_FRINGES_SCALAR_NODE_AVERAGED);
    }
}

TEST(ColorLegendTest, ShownLegendsFollowTheVisibilityModeAndTheFonts)
{
    LegendModel m;
    ASSERT_TRUE(m.source.notNull());
    ASSERT_TRUE(legendGenerate(*m.model, first_picture::NODE_SCALAR, first_picture::ELEMENT_SCALAR));
    contourLinesOff(*m.model);

    // The contour result in AUTO with contour lines off is not listed; the fringes result is.
    std::vector<OverlayColorLegend*> legends = resultLegends(*m.model);
    ASSERT_EQ(legends.size(), 1u);
    EXPECT_EQ(legends[0]->resultId(), first_picture::NODE_SCALAR);
    legends[0]->setSize(200, 400);
    EXPECT_EQ(legends[0]->width(), 200u);
    EXPECT_EQ(legends[0]->height(), 400u);

    // Asking twice without a change gives the same objects; a new font new ones.
    EXPECT_EQ(resultLegends(*m.model)[0], legends[0]);
    m.model->modelSettings().setColorLegendDetailsFont(vis::Font::createLargeFont().get());
    std::vector<OverlayColorLegend*> renewed = resultLegends(*m.model);
    ASSERT_EQ(renewed.size(), 1u);
    EXPECT_NE(renewed[0], legends[0]);

    // NEVER shows no overlay legend, and none is kept for it.
    m.model->scalarSettings(first_picture::NODE_SCALAR)->setLegendVisibilityMode(ScalarSettings::NEVER);
    EXPECT_TRUE(resultLegends(*m.model).empty());
    for (const PtrRef<OverlayColorLegend>& kept : m.model->internal_private()->m_legends)
    {
        EXPECT_NE(kept->resultId(), first_picture::NODE_SCALAR);
    }
}

TEST(ColorLegendTest, NoResultTextFollowsTheDrawnValues)
{
    LegendModel m;
    ASSERT_TRUE(m.source.notNull());
    m.model->modelSettings().setColorLegendNoResultOverrideTickMarksText("No values");
    ScalarSettings* settings = m.model->scalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(settings, nullptr);
    settings->setRange(100.0, 200.0);
    ASSERT_TRUE(legendGenerate(*m.model, first_picture::NODE_SCALAR));
    const XQColorLegend* legend =
        m.model->internal_xqFrameSet()->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(first_picture::NODE_SCALAR, -1));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(Convert::toStr(legend->GetAllTickMarksOverrideText()), Str("No values"));

    settings->setRange(0.0, 10.0);
    ASSERT_TRUE(legendGenerate(*m.model, first_picture::NODE_SCALAR));
    EXPECT_EQ(Convert::toStr(legend->GetAllTickMarksOverrideText()), Str(""));

    settings->setRange(100.0, 200.0);
    ASSERT_TRUE(legendGenerate(*m.model, first_picture::NODE_SCALAR));
    EXPECT_EQ(Convert::toStr(legend->GetAllTickMarksOverrideText()), Str("No values"));
    m.model->modelSettings().setColorLegendNoResultOverrideTickMarksText("");
    m.model->internal_private()->updateColorLegendsNoValueText();
    EXPECT_EQ(Convert::toStr(legend->GetAllTickMarksOverrideText()), Str(""));

    // A legend whose result is not a fringes result always counts as within range.
    ScalarSettings* other = m.model->scalarSettings(first_picture::ELEMENT_SCALAR);
    ASSERT_NE(other, nullptr);
    other->setRange(100.0, 200.0);
    XQColorLegend* otherLegend =
        m.model->internal_xqFrameSet()->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(first_picture::ELEMENT_SCALAR, -1));
    ASSERT_NE(otherLegend, nullptr);
    EXPECT_TRUE(m.model->internal_private()->anyResultWithinRange(otherLegend));
}
