// Pixels of the grid model: the first-picture block file (and the protected container exported from it)
// shown by a grid model in a view, updated on the public road and rendered 256 x 256 from above through an
// orthographic camera (GridPixelTestSupport.h). Every case runs in a process of its own.

#include "GridPixelTestSupport.h"
#include "UgObjectTestSupport.h"

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/ContourLines.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace gridpixeltest;
using orv::Vec3d;
using orv::ug::ModelSpec;
using orv::ug::PartSettings;
using orv::ug::ScalarSettings;
using orv::ug::UnstructGridModel;

namespace {

// The height of the block's top face and of the shell.
const double PIXEL_BLOCK_TOP = 2.0;
const double PIXEL_SHELL_Z = 3.0;

GridPixelRgb pixelRgbOf(const orv::Color3f& color)
{
    return {static_cast<int>(std::lround(color.r() * 255.0f)), static_cast<int>(std::lround(color.g() * 255.0f)),
            static_cast<int>(std::lround(color.b() * 255.0f))};
}

GridPixelRgb pixelRgbOf(const XQByteColor& color)
{
    return {color.r, color.g, color.b};
}

// The block's fringes in 5 uniform levels over [0, 10] (the shell hidden); the level colours.
std::vector<GridPixelRgb> showFiveUniformLevels(GridPixelScene& scene)
{
    scene.shell().setVisible(false);
    ScalarSettings* settings = scene.model().scalarSettings(first_picture::NODE_SCALAR);
    if (!settings) return {};
    settings->colorMapper()->setTypeFilledContoursUniform(5);
    settings->setRange(0.0, 10.0);
    std::vector<GridPixelRgb> colors;
    for (const orv::Color3f& color : settings->colorMapper()->filledContoursColors()) colors.push_back(pixelRgbOf(color));
    return colors;
}

// Checks that each level's colour shows at the middle of its level (s = x, levels 2 units wide) on the
// block's top face, away from the undefined cell, and the undefined colour at that cell's centre.
void expectFiveLevelsAndUndefined(GridPixelScene& scene, const zrf::TestImage& image, const std::vector<GridPixelRgb>& colors)
{
    ASSERT_EQ(5u, colors.size());
    for (int level = 0; level < 5; ++level)
    {
        for (double y : {1.5, 2.5, 9.5})
        {
            const Vec3d point(2.0 * level + 1.0, y, PIXEL_BLOCK_TOP);
            EXPECT_TRUE(gridPixelNear(image, scene.pixelOf(point), colors[static_cast<size_t>(level)])) << "level " << level << " at y " << y;
        }
    }
    const Vec3d undefinedCentre(first_picture::UNDEFINED_COLUMN + 0.5, first_picture::UNDEFINED_ROW + 0.5, PIXEL_BLOCK_TOP);
    EXPECT_TRUE(gridPixelNear(image, scene.pixelOf(undefinedCentre), GRID_PIXEL_UNDEFINED));
}

// The ink pixels of a picture as a box.
zrf::ImageCompare::Box pixelInkBox(const zrf::TestImage& image)
{
    return zrf::ImageCompare::differingBox(image, {GRID_PIXEL_BACKGROUND[0], GRID_PIXEL_BACKGROUND[1], GRID_PIXEL_BACKGROUND[2], 255}, 8);
}

// Ink within one pixel of the position.
bool pixelInkNear(const zrf::TestImage& image, GridPixelPosition position)
{
    return gridPixelInkCount(image, position.x - 1, position.y - 1, position.x + 2, position.y + 2) > 0;
}

} // namespace

TEST_F(GridPixelTest, FiveUniformLevelsShowTheirColoursAtMidLevelAndTheUndefinedCellShowsGrey)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    const std::vector<GridPixelRgb> colors = showFiveUniformLevels(scene);
    ASSERT_TRUE(scene.update());
    const zrf::TestImage image = scene.render();
    ASSERT_EQ(GRID_PIXEL_SIZE, image.width());
    expectFiveLevelsAndUndefined(scene, image, colors);
    // The five colours differ, so each point really shows its own level.
    for (size_t i = 0; i + 1 < colors.size(); ++i) EXPECT_NE(colors[i], colors[i + 1]);
    // The shell is hidden: nothing but the block, whose top face fills [0, 10] x [0, 10].
    const zrf::ImageCompare::Box ink = pixelInkBox(image);
    const GridPixelPosition low = scene.pixelOf(Vec3d(0, 0, PIXEL_BLOCK_TOP));
    const GridPixelPosition high = scene.pixelOf(Vec3d(10, 10, PIXEL_BLOCK_TOP));
    EXPECT_NEAR(low.x, ink.minX, 1);
    EXPECT_NEAR(low.y, ink.minY, 1);
    EXPECT_NEAR(high.x - 1, ink.maxX, 1);
    EXPECT_NEAR(high.y - 1, ink.maxY, 1);
}

TEST_F(GridPixelTest, UnlitShellWithoutFringesShowsItsExactPartColourAlsoAfterTheQuickPartUpdate)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.shell().setFringesVisible(false);
    scene.shell().setColor(orv::Color3f(0.2f, 0.6f, 0.4f));
    ASSERT_TRUE(scene.update());
    struct Step
    {
        const char* what;
        orv::Color3f color;
        UnstructGridModel::UpdateAction action;
        GridPixelRgb expected;
    };
    const Step steps[] = {
        {"full update", orv::Color3f(0.2f, 0.6f, 0.4f), UnstructGridModel::FULL, {51, 153, 102}},
        {"quick part update", orv::Color3f(0.8f, 0.2f, 0.6f), UnstructGridModel::QUICK_PART_RENDER_PARTS, {204, 51, 153}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        scene.shell().setColor(step.color);
        ASSERT_TRUE(scene.update(step.action));
        const zrf::TestImage image = scene.render();
        ASSERT_EQ(GRID_PIXEL_SIZE, image.width());
        // The shell lies over the whole block, the undefined cell included.
        for (const Vec3d& point : {Vec3d(0.5, 0.5, PIXEL_SHELL_Z), Vec3d(6.5, 6.5, PIXEL_SHELL_Z), Vec3d(9.5, 2.5, PIXEL_SHELL_Z)})
        {
            EXPECT_TRUE(gridPixelNear(image, scene.pixelOf(point), step.expected, 1));
        }
    }
}

TEST_F(GridPixelTest, OutlineOfTheBlockLeavesInkOnlyOnItsFeatureEdges)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.shell().setVisible(false);
    scene.block().setDrawStyle(PartSettings::OUTLINE);
    ASSERT_TRUE(scene.update());
    const zrf::TestImage image = scene.render();
    ASSERT_EQ(GRID_PIXEL_SIZE, image.width());

    // Seen from above, the block's feature edges are the square's sides (top and bottom edges over each
    // other, the vertical edges in its corners).
    for (const Vec3d& point : {Vec3d(2.5, 0, PIXEL_BLOCK_TOP), Vec3d(0, 7.5, PIXEL_BLOCK_TOP), Vec3d(10, 3.5, PIXEL_BLOCK_TOP),
                               Vec3d(6.5, 10, PIXEL_BLOCK_TOP), Vec3d(0, 0, PIXEL_BLOCK_TOP), Vec3d(10, 10, PIXEL_BLOCK_TOP)})
    {
        EXPECT_TRUE(pixelInkNear(image, scene.pixelOf(point))) << point.x() << ", " << point.y();
    }
    // Nothing inside (no mesh line, no face, no fringe) and nothing outside.
    const GridPixelPosition low = scene.pixelOf(Vec3d(0, 0, PIXEL_BLOCK_TOP));
    const GridPixelPosition high = scene.pixelOf(Vec3d(10, 10, PIXEL_BLOCK_TOP));
    EXPECT_EQ(0, gridPixelInkCount(image, low.x + 2, low.y + 2, high.x - 2, high.y - 2));
    const zrf::ImageCompare::Box ink = pixelInkBox(image);
    EXPECT_GE(ink.minX, low.x - 2);
    EXPECT_GE(ink.minY, low.y - 2);
    EXPECT_LE(ink.maxX, high.x + 1);
    EXPECT_LE(ink.maxY, high.y + 1);
    // The sides are drawn along their whole length: ink on every tenth of each side.
    int sideHits = 0;
    for (int i = 0; i < 10; ++i)
    {
        const double t = i + 0.5;
        for (const Vec3d& point : {Vec3d(t, 0, PIXEL_BLOCK_TOP), Vec3d(t, 10, PIXEL_BLOCK_TOP), Vec3d(0, t, PIXEL_BLOCK_TOP), Vec3d(10, t, PIXEL_BLOCK_TOP)})
        {
            if (pixelInkNear(image, scene.pixelOf(point))) ++sideHits;
        }
    }
    EXPECT_EQ(40, sideHits);
}

TEST_F(GridPixelTest, FrameOfStateTwoShiftsTheInkByHalfAUnitAlongX)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.shell().setVisible(false);
    ASSERT_TRUE(scene.update());
    ASSERT_EQ(2u, scene.model().frameCount());

    scene.model().setCurrentFrameIndex(0);
    const zrf::TestImage first = scene.render();
    scene.model().setCurrentFrameIndex(1);
    EXPECT_EQ(2, scene.model().currentStateId());
    const zrf::TestImage second = scene.render();
    ASSERT_EQ(GRID_PIXEL_SIZE, first.width());
    ASSERT_EQ(GRID_PIXEL_SIZE, second.width());

    const int shift = scene.pixelOf(Vec3d(0.5, 0, 0)).x - scene.pixelOf(Vec3d(0, 0, 0)).x;
    EXPECT_EQ(10, shift);
    const zrf::ImageCompare::Box before = pixelInkBox(first);
    const zrf::ImageCompare::Box after = pixelInkBox(second);
    EXPECT_NEAR(before.minX + shift, after.minX, 1);
    EXPECT_NEAR(before.maxX + shift, after.maxX, 1);
    EXPECT_EQ(before.minY, after.minY);
    EXPECT_EQ(before.maxY, after.maxY);
    // The fringes travel with the nodes: what showed at x shows at x + 0.5.
    for (const Vec3d& point : {Vec3d(0.5, 2.5, PIXEL_BLOCK_TOP), Vec3d(3.25, 4.5, PIXEL_BLOCK_TOP), Vec3d(8.75, 9.5, PIXEL_BLOCK_TOP)})
    {
        const Vec3d moved(point.x() + 0.5, point.y(), point.z());
        EXPECT_TRUE(gridPixelNear(second, scene.pixelOf(moved), gridPixelColor(first, scene.pixelOf(point)), 3)) << point.x();
    }
}

TEST_F(GridPixelTest, ElementTypesColourSourceGivesEachPartItsTypeCategoryColour)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.model().modelSpec().setFringesResultId(-1);
    scene.model().modelSpec().setModelColorSource(ModelSpec::ELEMENT_TYPES);
    ASSERT_TRUE(scene.update());

    // The category levels run over the element types in ascending order, in the default part colours.
    const XQDataFEMGeometry* geometry = scene.model().internal_xqFrameSet()->GetDatabase()->GetState(0)->GetFEMModel(0)->GetGeometry();
    ASSERT_NE(nullptr, geometry);
    const int blockType = static_cast<int>(geometry->GetPart(0)->GetElements()->GetElementType(0));
    const int shellType = static_cast<int>(geometry->GetPart(1)->GetElements()->GetElementType(0));
    ASSERT_NE(blockType, shellType);
    const int blockLevel = blockType < shellType ? 0 : 1;

    struct Case
    {
        const char* what;
        bool shellVisible;
        int level;
        double z;
    };
    const Case cases[] = {
        {"the shell over the block", true, 1 - blockLevel, PIXEL_SHELL_Z},
        {"the block alone", false, blockLevel, PIXEL_BLOCK_TOP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene.shell().setVisible(c.shellVisible);
        ASSERT_TRUE(scene.update());
        const zrf::TestImage image = scene.render();
        ASSERT_EQ(GRID_PIXEL_SIZE, image.width());
        const GridPixelRgb expected = pixelRgbOf(XQFrameSetPartAttributes::GetDefaultPartColor(c.level));
        for (const Vec3d& point : {Vec3d(2.5, 2.5, c.z), Vec3d(6.5, 6.5, c.z), Vec3d(8.5, 1.5, c.z)})
        {
            EXPECT_TRUE(gridPixelNear(image, scene.pixelOf(point), expected));
        }
    }
}

TEST_F(GridPixelTest, ColourLegendOverlayPutsInkInItsCornerUnlessNever)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.shell().setVisible(false);
    scene.showColorLegends(true);
    ASSERT_TRUE(scene.update());
    ScalarSettings* settings = scene.model().scalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, settings);

    const GridPixelPosition blockLow = scene.pixelOf(Vec3d(0, 0, PIXEL_BLOCK_TOP));
    const GridPixelPosition blockHigh = scene.pixelOf(Vec3d(10, 10, PIXEL_BLOCK_TOP));
    struct Case
    {
        ScalarSettings::LegendVisibilityMode mode;
        bool legendShown;
    };
    const Case cases[] = {{ScalarSettings::AUTO, true}, {ScalarSettings::ALWAYS, true}, {ScalarSettings::NEVER, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        settings->setLegendVisibilityMode(c.mode);
        ASSERT_TRUE(scene.update(UnstructGridModel::QUICK_COLOR_LEGENDS));
        const zrf::TestImage image = scene.render();
        ASSERT_EQ(GRID_PIXEL_SIZE, image.width());
        // The model's legends are laid out in the bottom left corner, left of the block.
        const int cornerInk = gridPixelInkCount(image, 0, 0, blockLow.x - 2, GRID_PIXEL_SIZE / 2);
        if (c.legendShown)
        {
            EXPECT_GT(cornerInk, 200);
        }
        else
        {
            EXPECT_EQ(0, cornerInk);
        }
        // Nothing in the other margins.
        EXPECT_EQ(0, gridPixelInkCount(image, blockHigh.x + 2, 0, GRID_PIXEL_SIZE, GRID_PIXEL_SIZE));
        EXPECT_EQ(0, gridPixelInkCount(image, blockLow.x + 60, 0, blockHigh.x, blockLow.y - 2));
    }
}

TEST_F(GridPixelTest, SameFringeImageThroughFixedFunctionShadersAndTheProtectedContainer)
{
    struct Case
    {
        const char* what;
        GridPixelRoad road;
        bool container;
        bool shaderPrograms;
    };
    const Case cases[] = {
        {"block file, shader programs", GridPixelRoad::SHADERS, false, true},
        {"block file, fixed-function OpenGL 1.1", GridPixelRoad::FIXED_FUNCTION, false, false},
        {"protected container, shader programs", GridPixelRoad::SHADERS, true, true},
    };
    zrf::TestImage reference;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        orv::PtrRef<orv::ug::DataSource> source = c.container ? openGridPixelContainer() : openGridPixelBlockFile();
        ASSERT_TRUE(source.notNull());
        GridPixelScene scene(group(c.road), source.get());
        ASSERT_TRUE(scene.isValid());
        const std::vector<GridPixelRgb> colors = showFiveUniformLevels(scene);
        ASSERT_TRUE(scene.update());
        EXPECT_EQ(c.shaderPrograms, scene.model().modelSettings().useShaderPrograms());
        const zrf::TestImage image = scene.render();
        ASSERT_EQ(GRID_PIXEL_SIZE, image.width());
        expectFiveLevelsAndUndefined(scene, image, colors);
        if (reference.width() == 0)
        {
            reference = image;
            continue;
        }
        // The pictures agree but around the undefined nodes: the fixed-function pipeline shows the undefined
        // colour over every triangle that touches one, the shader's fringe lookup only up to halfway.
        const GridPixelPosition low = scene.pixelOf(Vec3d(first_picture::UNDEFINED_COLUMN - 1.1, first_picture::UNDEFINED_ROW - 1.1, 0));
        const GridPixelPosition high = scene.pixelOf(Vec3d(first_picture::UNDEFINED_COLUMN + 2.1, first_picture::UNDEFINED_ROW + 2.1, 0));
        zrf::TestImage masked = image;
        zrf::TestImage maskedReference = reference;
        for (int y = low.y; y <= high.y; ++y)
        {
            for (int x = low.x; x <= high.x; ++x)
            {
                std::copy(reference.pixel(x, y), reference.pixel(x, y) + 4, masked.pixel(x, y));
            }
        }
        const int differing = gridPixelDifferingCount(masked, maskedReference, 3);
        EXPECT_LE(differing, 20) << gridPixelWritePng(image, "image") << " " << gridPixelWritePng(reference, "reference");
    }
}

namespace {

// The frames of the mode-shape pictures: factors of both signs and none.
const size_t PIXEL_MODE_SHAPE_FRAMES = 8;
const size_t PIXEL_MODE_SHAPE_SHOWN[] = {0, 2, 5, 7};

// Mode shapes of state 2 alone (the block moves by up to 0.5 along x; the shell has no displacement values),
// drawn by the vertex program or computed on the processor; the pictures of the shown frames.
std::vector<zrf::TestImage> pixelModeShapeFrames(GridPixelScene& scene, bool vertexProgram)
{
    scene.model().modelSpec().setStateIds({2});
    scene.model().modelSpec().modeShapeAnimation().setFrameCount(PIXEL_MODE_SHAPE_FRAMES);
    scene.model().modelSettings().setUseShaderBasedModeShapeAnimation(vertexProgram);
    std::vector<zrf::TestImage> pictures;
    if (!scene.update() || scene.model().frameCount() != PIXEL_MODE_SHAPE_FRAMES ||
        scene.model().internal_xqFrameSet()->GetShaderBasedModeShapeAnimationActive() != vertexProgram)
    {
        ADD_FAILURE() << "no mode-shape frames on the " << (vertexProgram ? "vertex program" : "processor") << " road";
        return pictures;
    }
    for (const size_t frame : PIXEL_MODE_SHAPE_SHOWN)
    {
        scene.model().setCurrentFrameIndex(frame);
        pictures.push_back(scene.render());
    }
    return pictures;
}

} // namespace

TEST_F(GridPixelTest, ModeShapeFramesOfTheVertexProgramEqualThoseOfTheProcessor)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    // The block alone (the shell would cover it) shows its fringes in five levels, the undefined cell among them.
    enum Block
    {
        UNDER_THE_SHELL,
        FRINGES_FOLLOWING_THE_MODE_SHAPE,
        FRINGES_KEEPING_THEIR_VALUES,
    };
    struct Case
    {
        const char* what;
        int displacementResultId;
        bool optimizePartRendering;
        Block block;
        bool contourLines;
    };
    const Case cases[] = {
        {"with the displacement", first_picture::DISPLACEMENT, false, UNDER_THE_SHELL, false},
        {"without a displacement result", -1, false, UNDER_THE_SHELL, false},
        {"with the part optimizer", first_picture::DISPLACEMENT, true, UNDER_THE_SHELL, false},
        {"with contour lines", first_picture::DISPLACEMENT, false, FRINGES_FOLLOWING_THE_MODE_SHAPE, true},
        {"with fringes that keep their values", first_picture::DISPLACEMENT, false, FRINGES_KEEPING_THEIR_VALUES, false},
    };
    // Black contour lines at x = 0, 2, 4, 6, 8.
    const GridPixelRgb contourColor = {0, 0, 0};
    const auto showContourLines = [&] {
        scene.model().modelSpec().setContourLinesResultId(first_picture::NODE_SCALAR);
        orv::ug::ContourLines* lines = scene.model().scalarSettings(first_picture::NODE_SCALAR)->contourLines();
        lines->setLevelCount(5);
        lines->setLineWidth(3);
        lines->setSingleColor(orv::Color3f(0, 0, 0));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene.model().modelSpec().setDisplacementResultId(c.displacementResultId);
        scene.model().modelSettings().setOptimizePartRendering(c.optimizePartRendering);
        if (c.block != UNDER_THE_SHELL) showFiveUniformLevels(scene);
        scene.model().modelSpec().modeShapeAnimation().setInterpolateScalars(c.block != FRINGES_KEEPING_THEIR_VALUES);
        if (c.contourLines) showContourLines();
        scene.block().setContourLinesVisible(c.contourLines);
        const std::vector<zrf::TestImage> shader = pixelModeShapeFrames(scene, true);
        const std::vector<zrf::TestImage> processor = pixelModeShapeFrames(scene, false);
        ASSERT_EQ(shader.size(), processor.size());
        for (size_t k = 0; k < shader.size(); ++k)
        {
            SCOPED_TRACE(::testing::Message() << "frame " << PIXEL_MODE_SHAPE_SHOWN[k]);
            ASSERT_EQ(GRID_PIXEL_SIZE, shader[k].width());
            ASSERT_EQ(GRID_PIXEL_SIZE, processor[k].width());
            if (c.contourLines)
            {
                // The lines move with the block's top face: by the frame's factor times 0.5 along x, on both roads.
                const double shift =
                    0.5 * scene.model().internal_xqFrameSet()->GetFrame(static_cast<int>(PIXEL_MODE_SHAPE_SHOWN[k]))->GetModeShapeInterpolationFactor();
                for (const double x : {2.0, 4.0, 6.0, 8.0})
                {
                    const Vec3d point(x + shift, 2.5, PIXEL_BLOCK_TOP);
                    EXPECT_TRUE(gridPixelNear(processor[k], scene.pixelOf(point), contourColor)) << "processor, line at x " << x;
                    EXPECT_TRUE(gridPixelNear(shader[k], scene.pixelOf(point), contourColor)) << "vertex program, line at x " << x;
                }
            }
            else if (c.block == UNDER_THE_SHELL)
            {
                // The shell covers the block from above in every frame, on both roads.
                for (const Vec3d& point : {Vec3d(0.5, 0.5, PIXEL_SHELL_Z), Vec3d(5, 5, PIXEL_SHELL_Z), Vec3d(9.5, 9.5, PIXEL_SHELL_Z)})
                {
                    EXPECT_TRUE(gridPixelHasInk(processor[k], scene.pixelOf(point)));
                    EXPECT_TRUE(gridPixelHasInk(shader[k], scene.pixelOf(point)));
                }
            }
            // The pictures agree but for pixels on edges, where the rasteriser may decide either way.
            EXPECT_LE(gridPixelDifferingCount(shader[k], processor[k], 8), GRID_PIXEL_SIZE)
                << gridPixelWritePng(shader[k], "ModeShapeVertexProgram") << " "
                << gridPixelWritePng(processor[k], "ModeShapeProcessor");
        }
    }
}

TEST_F(GridPixelTest, ModeShapeFramesKeepTheCategoryColoursOfTheColourSource)
{
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.model().modelSpec().setFringesResultId(-1);
    scene.model().modelSpec().setModelColorSource(ModelSpec::ELEMENT_TYPES);
    ASSERT_TRUE(scene.model().modelSpec().modeShapeAnimation().interpolateScalars());

    struct Case
    {
        const char* what;
        bool shellVisible;
        double z;
    };
    const Case cases[] = {
        {"the shell over the block", true, PIXEL_SHELL_Z},
        {"the block alone", false, PIXEL_BLOCK_TOP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scene.shell().setVisible(c.shellVisible);
        // The static picture of state 2: each part in its category colour.
        scene.model().modelSpec().setStateIds({2});
        scene.model().modelSpec().modeShapeAnimation().setFrameCount(0);
        ASSERT_TRUE(scene.update());
        const zrf::TestImage still = scene.render();
        ASSERT_EQ(GRID_PIXEL_SIZE, still.width());
        // Points the block covers in every frame (it moves by at most 0.5 along x).
        const Vec3d points[] = {Vec3d(2.5, 2.5, c.z), Vec3d(6.5, 6.5, c.z), Vec3d(8.5, 1.5, c.z)};
        for (const bool vertexProgram : {true, false})
        {
            SCOPED_TRACE(vertexProgram ? "vertex program" : "processor");
            const std::vector<zrf::TestImage> frames = pixelModeShapeFrames(scene, vertexProgram);
            for (size_t k = 0; k < frames.size(); ++k)
            {
                ASSERT_EQ(GRID_PIXEL_SIZE, frames[k].width());
                for (const Vec3d& point : points)
                {
                    EXPECT_TRUE(gridPixelNear(frames[k], scene.pixelOf(point), gridPixelColor(still, scene.pixelOf(point))))
                        << "frame " << PIXEL_MODE_SHAPE_SHOWN[k];
                }
            }
        }
    }
}

// A polyhedron read from a container: the solid part of the reader fixture holds a tetrahedron over
// (10, 0, 0), (11, 0, 0), (10, 1, 0), (10, 0, 1) and a polyhedron of four triangles over (11, 0, 0), (10, 1, 0),
// (10, 0, 1), (11, 1, 1) sharing a face with it. Seen along -x, the tetrahedron covers y + z < 1 and the
// polyhedron the unit square: only the polyhedron can draw the corner at y + z > 1.
TEST_F(GridPixelTest, PolyhedronReadFromAContainerDrawsItsFaces)
{
    orv::ug::Error error;
    orv::PtrRef<orv::ug::DataSourceXQFx> source =
        ugTestOpenContainerCase(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()), "pixel-polyhedron", &error);
    ASSERT_TRUE(source.notNull()) << error.errorCode();
    GridPixelScene scene(group(GridPixelRoad::SHADERS), source.get());
    UnstructGridModel& model = scene.model();
    model.modelSpec().setStateIds({1});
    model.modelSpec().setFringesResultId(-1);
    model.modelSpec().setDisplacementResultId(-1);
    for (int part : {1, 2, 3})
    {
        if (PartSettings* settings = model.partSettings(0, part)) settings->setVisible(false);
    }
    PartSettings* solid = model.partSettings(0, 4);
    ASSERT_NE(nullptr, solid);
    solid->setLighting(false);
    solid->setColor(orv::Color3f(1.0f, 0.0f, 0.0f));
    scene.view().camera()->setFromLookAt(Vec3d(30, 0.5, 0.5), Vec3d(10.5, 0.5, 0.5), Vec3d(0, 0, 1));
    ASSERT_TRUE(scene.update());
    const zrf::TestImage picture = scene.render();

    const GridPixelRgb red = {255, 0, 0};
    for (const Vec3d& corner : {Vec3d(11, 0.8, 0.8), Vec3d(11, 0.6, 0.9), Vec3d(11, 0.2, 0.2)})
    {
        EXPECT_TRUE(gridPixelNear(picture, scene.pixelOf(corner), red, 8)) << corner.y() << " " << corner.z();
    }
    EXPECT_FALSE(gridPixelHasInk(picture, scene.pixelOf(Vec3d(11, 1.3, 1.3))));
}
