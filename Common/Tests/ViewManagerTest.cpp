/*
 * Checks how a view manager creates views, picks the active one, hands its settings down to them
 * and renders the active view into an image. Tests of the manager alone own it through a holder
 * that clears it on leaving; tests that need a rendered picture or an assigned case work on a
 * ready scene instead. Settings are kept in the manager, so they reach views that exist and views
 * created later. The fonts come into being with the first view, so a view has to be created before
 * they are read.
 */
#include "CaseTestModel.h"
#include "CommonTestSupport.h"
#include "ViewTestSupport.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvVisualization/Font.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/TransparencyMode.h"
#include "OrvVisualization/View.h"

#include "OrvCore/Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The point size tells the built-in normal font from the large one.
unsigned int managerFontHeight(orv::vis::Font* font)
{
    // A missing font counts as size 0 instead of being dereferenced.
    return font ? font->pointSize() : 0u;
}

// Unregisters the views on leaving, as they and their manager reference each other.
struct ManagerHolder
{
    ManagerHolder() : manager(new cmx::ViewManager) {}
    // The destructor body runs before the member is released, so the manager is still alive when
    // it lets go of its views.
    ~ManagerHolder() { manager->clear(); }
    orv::PtrRef<cmx::ViewManager> manager;
};

} // namespace

TEST(ViewManagerTest, FirstViewBecomesActiveAndAReplacedActiveIdStaysActive)
{
    cmxtest::startComponents();
    ManagerHolder holder;
    cmx::ViewManager* manager = holder.manager.get();
    EXPECT_EQ(manager->activeView(), nullptr);
    // Held here, so that the replaced view lives on beside its replacement: a new view cannot take its place
    // in memory.
    const orv::PtrRef<cmx::View> first = manager->createView(1);
    // Creating a second view does not take the active role from the first.
    cmx::View* second = manager->createView(2);
    EXPECT_EQ(manager->activeView(), first.get());
    EXPECT_EQ(manager->viewbyId(2), second);
    EXPECT_EQ(manager->firstAvailableView(), first.get());

    // A view made again under the same id is a fresh one with the manager's settings, and stays active.
    first->setUseZoomNavigation(!first->useZoomNavigation());
    // The old view's zoom navigation was flipped just before, so it now differs from the manager's
    // setting. A replacement that copied the old view would show the flipped value.
    cmx::View* replaced = manager->createView(1);
    EXPECT_NE(replaced, first.get());
    EXPECT_EQ(manager->viewbyId(1), replaced);
    EXPECT_NE(replaced->useZoomNavigation(), first->useZoomNavigation());
    EXPECT_EQ(manager->activeView(), replaced);
    EXPECT_EQ(replaced->id(), 1u);
    manager->setActiveView(second);
    EXPECT_EQ(manager->activeView(), second);
    manager->setActiveView(nullptr);
    EXPECT_EQ(manager->activeView(), nullptr);
}

TEST(ViewManagerTest, FontsFollowTheDevicePixelRatio)
{
    cmxtest::startComponents();
    ManagerHolder holder;
    cmx::ViewManager* manager = holder.manager.get();
    // There is no font before the first view is created.
    EXPECT_EQ(manager->normalFont(), nullptr);
    manager->createView(1);
    const unsigned int normalHeight = managerFontHeight(manager->normalFont());
    const unsigned int largeHeight = managerFontHeight(manager->largeFont());
    ASSERT_LT(normalHeight, largeHeight);

    // The switch to the large font lies between the ratios 1.9 and 1.91. At 1.9 both sizes are
    // unchanged; at 1.91 the normal font takes the large size, while the large font does not grow
    // further.
    manager->setDevicePixelRatio(1.9);
    EXPECT_EQ(managerFontHeight(manager->normalFont()), normalHeight);
    EXPECT_EQ(managerFontHeight(manager->largeFont()), largeHeight);
    manager->setDevicePixelRatio(1.91);
    EXPECT_EQ(managerFontHeight(manager->normalFont()), largeHeight);
    EXPECT_EQ(managerFontHeight(manager->largeFont()), largeHeight);
}

TEST(ViewManagerTest, TransparencySetBeforeAnyViewReachesLaterViews)
{
    cmxtest::startComponents();
    ManagerHolder holder;
    cmx::ViewManager* manager = holder.manager.get();
    EXPECT_EQ(manager->transparencyMode(), cmx::View::TRANSPARENCY_SIMPLE);
    EXPECT_EQ(manager->createView(1)->view()->transparencyMode().mode(), orv::vis::TransparencyMode::SIMPLE);
    // Reaches view 1, which exists already, and view 2, which is created afterwards.
    manager->setTransparencyMode(cmx::View::TRANSPARENCY_FRONT_PEELING_5);
    EXPECT_EQ(manager->viewbyId(1)->view()->transparencyMode(), orv::vis::TransparencyMode::createDepthPeelingFront(5));
    EXPECT_EQ(manager->createView(2)->view()->transparencyMode(), orv::vis::TransparencyMode::createDepthPeelingFront(5));

    // With no view to receive them, both settings have to wait in the manager until view 4 is
    // created.
    ManagerHolder fresh;
    fresh.manager->setTransparencyMode(cmx::View::TRANSPARENCY_WEIGHTED_AVERAGE);
    fresh.manager->setZoomNavigation(false);
    cmx::View* later = fresh.manager->createView(4);
    EXPECT_EQ(later->view()->transparencyMode().mode(), orv::vis::TransparencyMode::WEIGHTED_AVERAGE);
    EXPECT_FALSE(later->useZoomNavigation());
}

TEST(ViewManagerTest, CasesCountOnlyWhereAssignedAndRemoveCasesKeepsTheViews)
{
    cmxtest::ViewScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewManager* manager = scene.manager();
    cmx::View* second = manager->createView(2);
    orv::PtrRef<cmx::Case> shown = cmxtest::buildTestCase();
    orv::PtrRef<cmx::Case> overlaid = cmxtest::buildTestCase();
    ASSERT_TRUE(shown.notNull() && overlaid.notNull());
    scene.view()->assignCase(shown.get(), true, true, nullptr);
    second->assignCase(shown.get(), true, true, nullptr);
    scene.view()->superImposeCase(overlaid.get(), true, nullptr);
    // The case assigned to both views counts twice. The other one is merely superimposed, and that
    // does not count as being shown in a view.
    EXPECT_EQ(manager->numViews(*shown), 2u);
    EXPECT_EQ(manager->numViews(*overlaid), 0u);
    // Both views hold a case now, so none is available.
    EXPECT_EQ(manager->firstAvailableView(), nullptr);

    manager->removeCases();
    EXPECT_EQ(manager->viewbyId(1), scene.view());
    EXPECT_EQ(manager->viewbyId(2), second);
    EXPECT_EQ(manager->activeView(), scene.view());
    EXPECT_EQ(scene.view()->assignedCase(), nullptr);
    EXPECT_EQ(second->assignedCase(), nullptr);
    EXPECT_EQ(scene.view()->view()->modelCount(), 0u);
    EXPECT_EQ(manager->numViews(*shown), 0u);
}

TEST(ViewManagerTest, ActiveViewImageEqualsADirectRenderAndFallsBackToTheViewSize)
{
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    cmxtest::ViewScene& scene = shown.scene;

    orv::PtrRef<orv::Image> image = scene.manager()->getActiveViewAsImage(120, 90);
    ASSERT_EQ(image->width(), 120u);
    ASSERT_EQ(image->height(), 90u);
    orv::PtrRef<orv::Image> direct = new orv::Image;
    ASSERT_TRUE(scene.view()->view()->renderToImage(120, 90, direct.get()));
    ASSERT_EQ(direct->byteCount(), image->byteCount());
    EXPECT_EQ(std::memcmp(direct->rawPointer(), image->rawPointer(), image->byteCount()), 0);
    // Widths the renderer cannot take, and no size at all, give the view's own size, bottom row first:
    // the plate, low in the picture, shows in its own row and not in the mirrored one.
    scene.view()->view()->overlay()->setDisableModelItems(true);
    int x = 0, y = 0;
    ASSERT_TRUE(scene.windowPosition(orv::Vec3d(20.5, 0.5, 0), &x, &y));
    // Keeps row y and its mirror row VIEW_TEST_SIZE - 1 - y more than ten rows apart. Near the
    // middle of the picture both could show the plate, and a flipped image would go unnoticed.
    ASSERT_LT(y, cmxtest::VIEW_TEST_SIZE / 2 - 5);
    const cmxtest::ViewRgb background = {176, 196, 222};
    // The height of 90 was accepted with width 120 above; here the width alone is refused, and the
    // fallback replaces both sizes.
    for (size_t width : {size_t(1), size_t(0)})
    {
        orv::PtrRef<orv::Image> fallback = scene.manager()->getActiveViewAsImage(width, 90);
        ASSERT_EQ(fallback->width(), static_cast<unsigned int>(cmxtest::VIEW_TEST_SIZE)) << width;
        ASSERT_EQ(fallback->height(), static_cast<unsigned int>(cmxtest::VIEW_TEST_SIZE)) << width;
        EXPECT_FALSE(cmxtest::viewRgbNear(cmxtest::viewPixel(*fallback, x, y), background, 10)) << width;
        EXPECT_TRUE(cmxtest::viewRgbNear(cmxtest::viewPixel(*fallback, x, cmxtest::VIEW_TEST_SIZE - 1 - y), background, 10)) << width;
    }

    // Without an active view the result is still an image object, with width 0, so callers test
    // its size and not the pointer.
    scene.manager()->setActiveView(nullptr);
    EXPECT_EQ(scene.manager()->getActiveViewAsImage(120, 90)->width(), 0u);
}
