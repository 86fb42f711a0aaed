/*
 * Pins down in exact pixels how an overlay lists, places, resizes and finds its own items together
 * with the items its models bring. Fake items of fixed size go in through addItem() or a fake
 * model, the overlay passes them to its framework rendering, and the tests read back counts, order
 * and laid out rectangles. Most tests share a fixture that wires camera, model collection and
 * overlay by hand, so a change to a model or to the viewport is followed by an explicit rebuild or
 * resize where the test needs one. The last test runs the same path through a whole view, where
 * setting the viewport is enough.
 */
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Model.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayItem.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/View.h"

#include "Support/TestQuadModel.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfOverlayItem.h"
#include "LibRender/zrfOverlayTextBox.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRendering.h"

#include <gtest/gtest.h>

#include <vector>

// The overlay is tested over its own framework camera and a model list of its own, as the view
// initialises it; what needs a whole view is tested with the view.

namespace {

// A framework item with a fixed preferred and minimum size that draws nothing.
class OverlayTestZrfBox : public zrf::OverlayItem
{
public:
    // The minimum width is fixed at 1, so just the minimum height can push a laid out rectangle
    // above what the overlay asks for.
    OverlayTestZrfBox(unsigned int width, unsigned int height, unsigned int minimumHeight)
        : m_size(width, height), m_minimum(1, minimumHeight)
    {
    }
    zrf::Vector2<unsigned int> sizeHint() override { return m_size; }
    zrf::Vector2<unsigned int> maximumSize() override { return zrf::Vector2<unsigned int>(10000, 10000); }
    zrf::Vector2<unsigned int> minimumSize() override { return m_minimum; }
    void render(zrf::OpenGLContext*, const zrf::Vector2<int>&, const zrf::Vector2<unsigned int>&, LayoutCorner) override {}
    void renderSoftware(zrf::OpenGLContext*, const zrf::Vector2<int>&, const zrf::Vector2<unsigned int>&, LayoutCorner) override {}

    // Public because the wrapping OverlayTestItem reads and overwrites it directly; sizeHint()
    // returns the current value, so a change is seen by the next layout query without any
    // notification.
    zrf::Vector2<unsigned int> m_size;
    zrf::Vector2<unsigned int> m_minimum;
};

// Pairs the overlay's item interface with one framework box and keeps no size or priority of its
// own. Both sides therefore report the same values, whichever of them is asked.
class OverlayTestItem : public orv::vis::OverlayItem
{
public:
    OverlayTestItem(unsigned int width, unsigned int height, unsigned int minimumHeight = 1)
        : m_zrfItem(new OverlayTestZrfBox(width, height, minimumHeight))
    {
    }
    unsigned int width() const override { return m_zrfItem->m_size.x(); }
    unsigned int height() const override { return m_zrfItem->m_size.y(); }
    // Replaces the preferred size without checking it against the box's minimum. An item built
    // with minimum height 300 accepts a height of 40 here, and the larger minimum takes effect in
    // the layout.
    void setSize(unsigned int width, unsigned int height) override { m_zrfItem->m_size = zrf::Vector2<unsigned int>(width, height); }
    int priority() const override { return m_zrfItem->priority(); }
    void setPriority(int priority) override { m_zrfItem->setPriority(priority); }
    zrf::OverlayItem* internal_zrfOverlayItem() override { return m_zrfItem.p(); }

private:
    zrf::ref<OverlayTestZrfBox> m_zrfItem;
};

// A model that only brings overlay items (its legends).
class OverlayTestLegendModel : public orv::vis::Model
{
public:
    orv::BoundingBox boundingBox() override { return orv::BoundingBox(); }
    zrf::Model* internal_zrfModel() override { return m_zrfModel.p(); }
    // Builds a fresh list of raw pointers on each call. The references in legends keep the items
    // alive, so an entry must not be dropped from legends while the overlay may still use its
    // pointer.
    std::vector<orv::vis::OverlayItem*> internal_overlayItems() override
    {
        ++asked;
        std::vector<orv::vis::OverlayItem*> items;
        for (const orv::PtrRef<OverlayTestItem>& legend : legends) items.push_back(legend.get());
        return items;
    }
    bool internal_detectAndConfigureViewClippingInModel(const orv::vis::View&, zrf::OpenGLContext*) override { return false; }
    void internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet*, const zrf::Plane*) override {}
    void internal_applyCameraTransformationToClippingPlanes(const zrf::Camera&) override {}

    std::vector<orv::PtrRef<OverlayTestItem>> legends;
    // How often the overlay asked for the items: a grid model configures its legends on each call.
    int asked = 0;

private:
    zrf::ref<zrf::ModelBasicList> m_zrfModel = new zrf::ModelBasicList;
};

// An overlay initialised as a view does, over a 600 x 600 viewport.
class OverlayTest : public ::testing::Test
{
protected:
    OverlayTest() : m_camera(new zrf::Camera), overlay(new orv::vis::Overlay)
    {
        // The expected coordinates in the fixture's tests derive from this 600 x 600 viewport and
        // a 3 pixel gap to its edges. An item 50 high in a top corner, for example, has its lower
        // edge at 600 - 3 - 50 = 547, as y grows upwards.
        m_camera->setViewport(0, 0, 600, 600);
        // The overlay gets the address of the fixture's collection, so models added later are seen
        // without another init().
        overlay->internal_private()->init(&models, m_camera.p());
    }

    // A model with legends of the given heights (100 pixels wide).
    orv::PtrRef<OverlayTestLegendModel> addLegendModel(const std::vector<unsigned int>& heights, unsigned int minimumHeight = 1)
    {
        // The new model is put into the collection without a rebuild. A test has to trigger one,
        // directly or through an overlay call that does so, before the legends show up in the
        // rendering.
        orv::PtrRef<OverlayTestLegendModel> model = new OverlayTestLegendModel;
        for (unsigned int height : heights) model->legends.push_back(new OverlayTestItem(100, height, minimumHeight));
        models.push_back(model.get());
        return model;
    }

    // The rectangle the framework layout gives the item: x, y, width, height.
    std::vector<int> laidOut(orv::vis::OverlayItem* item)
    {
        zrf::Vector2<int> position;
        zrf::Vector2<unsigned int> size;
        overlay->internal_private()->itemPosAndSize(item, &position, &size);
        // The casts are needed because a braced list does not allow the narrowing from unsigned
        // int to int.
        return {position.x(), position.y(), static_cast<int>(size.x()), static_cast<int>(size.y())};
    }

    zrf::Rendering* rendering() { return overlay->internal_private()->rendering(); }
    void rebuild() { overlay->internal_private()->updateZrfOverlayItems(); }

    zrf::ref<zrf::Camera> m_camera;
    zrf::Collection<orv::vis::Model> models;
    // Declared after the camera and the collection, so this reference is released before them on
    // destruction; init() has handed the overlay pointers to both.
    orv::PtrRef<orv::vis::Overlay> overlay;
};

} // namespace

TEST(OverlayDefaultsTest, NewOverlayHasNoItemsAndTheDocumentedSettings)
{
    orv::PtrRef<orv::vis::Overlay> overlay = new orv::vis::Overlay;
    EXPECT_EQ(0u, overlay->itemCount());
    EXPECT_EQ(600u, overlay->maximumHeightAutomaticLayout());
    EXPECT_EQ(orv::vis::OverlayItem::BOTTOM_LEFT, overlay->modelItemsLayoutCorner());
    EXPECT_EQ(orv::vis::OverlayItem::VERTICAL, overlay->modelItemsLayoutDirection());
    EXPECT_FALSE(overlay->automaticLayoutOfModelItems());
    EXPECT_FALSE(overlay->disableModelItems());
    EXPECT_FALSE(overlay->showDebugInfo());
    // init() has not been called here, so there is no rendering yet. The fixture's overlays do
    // have one.
    EXPECT_EQ(nullptr, overlay->internal_private()->rendering());
}

TEST_F(OverlayTest, InitNamesTheRenderingAndKeepsTheScene)
{
    ASSERT_NE(nullptr, rendering());
    EXPECT_TRUE(rendering()->renderingName() == zrf::String("m_overlayItemRendering"));
    EXPECT_EQ(m_camera.p(), rendering()->camera());
    EXPECT_EQ(zrf::Viewport::DO_NOT_CLEAR, rendering()->clearMode());
    EXPECT_EQ(0u, rendering()->overlayItemCount());
}

TEST_F(OverlayTest, ModelItemsFollowTheOwnItemsInModelOrder)
{
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(50, 50);
    orv::PtrRef<OverlayTestLegendModel> first = addLegendModel({40, 41});
    orv::PtrRef<OverlayTestLegendModel> second = addLegendModel({42});
    // The model layout differs from that of the own item in both corner and direction, so the
    // checks below can tell which setting each index reports: index 0 keeps TOP_LEFT and VERTICAL,
    // index 3 gives TOP_RIGHT and HORIZONTAL.
    overlay->setModelItemsLayout(orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::HORIZONTAL);
    overlay->addItem(own.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);

    ASSERT_EQ(4u, overlay->itemCount());
    EXPECT_EQ(own.get(), overlay->item(0));
    EXPECT_EQ(first->legends[0].get(), overlay->item(1));
    EXPECT_EQ(first->legends[1].get(), overlay->item(2));
    EXPECT_EQ(second->legends[0].get(), overlay->item(3));
    EXPECT_EQ(orv::vis::OverlayItem::TOP_LEFT, overlay->itemCorner(0));
    EXPECT_EQ(orv::vis::OverlayItem::VERTICAL, overlay->itemDirection(0));
    EXPECT_EQ(orv::vis::OverlayItem::TOP_RIGHT, overlay->itemCorner(3));
    EXPECT_EQ(orv::vis::OverlayItem::HORIZONTAL, overlay->itemDirection(3));
    EXPECT_EQ(0u, overlay->itemIndex(own.get()));
    // Lookup by item covers the own items only, although item() and itemCount() also run over the
    // model items. The same legend is found at index 1 but has no index of its own.
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, overlay->itemIndex(first->legends[0].get()));
    EXPECT_EQ(4u, rendering()->overlayItemCount());

    // Disabling counts at once; the rendering drops the model items at the next rebuild.
    overlay->setDisableModelItems(true);
    EXPECT_EQ(1u, overlay->itemCount());
    EXPECT_EQ(4u, rendering()->overlayItemCount());
    rebuild();
    EXPECT_EQ(1u, rendering()->overlayItemCount());
}

TEST_F(OverlayTest, ItemAddedTwiceIsListedTwiceAndRemovedOnceAtATime)
{
    orv::PtrRef<OverlayTestItem> a = new OverlayTestItem(30, 30);
    orv::PtrRef<OverlayTestItem> b = new OverlayTestItem(30, 30);
    overlay->addItem(a.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);
    overlay->addItem(b.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);
    overlay->addItem(a.get(), orv::vis::OverlayItem::BOTTOM_RIGHT, orv::vis::OverlayItem::HORIZONTAL);
    // Each listing holds a reference: two entries plus the local variable make 3. Removing one
    // entry brings the count down to 2.
    EXPECT_EQ(3, a->refCount());
    ASSERT_EQ(3u, overlay->itemCount());

    // The first matching entry goes. The list a, b, a becomes b, a, and the remaining a is
    // recognised by its BOTTOM_RIGHT corner, which belonged to the third call.
    overlay->removeItem(a.get());
    ASSERT_EQ(2u, overlay->itemCount());
    EXPECT_EQ(b.get(), overlay->item(0));
    EXPECT_EQ(a.get(), overlay->item(1));
    EXPECT_EQ(orv::vis::OverlayItem::BOTTOM_RIGHT, overlay->itemCorner(1));
    EXPECT_EQ(2, a->refCount());
    EXPECT_EQ(2u, rendering()->overlayItemCount());
}

TEST_F(OverlayTest, RemovingAnItemThatIsNotListedChangesNothing)
{
    // The removals below fail an assertion on purpose. With this action in scope the failure is
    // logged and the test carries on.
    zrf::Assert::ScopedFailedAction continueAfterAssert(zrf::Assert::CONTINUE);
    orv::PtrRef<OverlayTestItem> listed = new OverlayTestItem(30, 30);
    orv::PtrRef<OverlayTestItem> stranger = new OverlayTestItem(30, 30);
    orv::PtrRef<OverlayTestLegendModel> model = addLegendModel({40});
    overlay->addItem(listed.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);
    overlay->setOverlayItemOverrideSize(listed.get(), 70, 20);

    zrf::LogCaptureScope logs;
    overlay->removeItem(stranger.get());
    // A legend shown through a model counts as not listed, since removeItem() looks at the own
    // items. It stays in place, which is why itemCount() is still 2: one own item and one legend.
    overlay->removeItem(model->legends[0].get());
    ASSERT_EQ(2u, logs.capture()->count());
    EXPECT_TRUE(logs.capture()->containsMessage("index != orv::UNDEFINED_SIZE_T"));
    EXPECT_TRUE(logs.capture()->containsMessage("overlayItem not found."));
    EXPECT_EQ(2u, overlay->itemCount());
    EXPECT_EQ(listed.get(), overlay->item(0));
    rebuild();
    // Width 70 instead of the preferred 30 shows that the failed removals did not take the
    // override of the listed item with them, even after a rebuild.
    EXPECT_EQ(70, laidOut(listed.get())[2]);
}

TEST_F(OverlayTest, IndexOutOfRangeAndNullOutputsAreReportedAndLeaveTheOutputs)
{
    zrf::Assert::ScopedFailedAction continueAfterAssert(zrf::Assert::CONTINUE);
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(30, 30);
    overlay->addItem(own.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::VERTICAL);

    zrf::LogCaptureScope logs;
    EXPECT_EQ(nullptr, overlay->item(1));
    // Odd negative start values make any write visible, as the layout would give 3 for both
    // coordinates.
    int x = -7;
    int y = -8;
    overlay->itemPosition(1, &x, &y);
    EXPECT_EQ(-7, x);
    EXPECT_EQ(-8, y);
    // One null output is enough to make the call write nothing: y keeps -8 here although its own
    // pointer is valid, and x keeps -7 in the next call.
    overlay->itemPosition(0, nullptr, &y);
    overlay->itemPosition(0, &x, nullptr);
    EXPECT_EQ(-7, x);
    EXPECT_EQ(-8, y);
    const std::vector<zrf::String> messages = logs.messages();
    // The order of the messages follows the calls: item(1) and itemPosition(1) report the index,
    // then the two null outputs report x and y. Another logging call placed in between would shift
    // the indices used below.
    ASSERT_EQ(4u, messages.size());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(std::string::npos, messages[i].toStdString().find("itemIndex < itemCount()")) << i;
        EXPECT_NE(std::string::npos, messages[i].toStdString().find("Illegal index specified")) << i;
    }
    EXPECT_NE(std::string::npos, messages[2].toStdString().find("(x)"));
    EXPECT_NE(std::string::npos, messages[3].toStdString().find("(y)"));

    overlay->itemPosition(0, &x, &y);
    EXPECT_EQ(3, x);
    EXPECT_EQ(3, y);
}

TEST_F(OverlayTest, AutomaticLayoutSharesTheHeightLeftByTheOwnItems)
{
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(80, 100);
    orv::PtrRef<OverlayTestLegendModel> small = addLegendModel({40});
    // The second argument is the framework minimum height. It is larger than the share of 238
    // worked out below, so this legend ends up at 300 while the other one keeps its share.
    orv::PtrRef<OverlayTestLegendModel> tall = addLegendModel({40}, 300);
    overlay->setAutomaticLayoutOfModelItems(true);
    overlay->addItem(own.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::VERTICAL);

    // (600 - (100 + 3) - 20) / 2 = 238; the framework item's larger minimum height wins.
    EXPECT_EQ(238, laidOut(small->legends[0].get())[3]);
    EXPECT_EQ(100, laidOut(small->legends[0].get())[2]);
    EXPECT_EQ(300, laidOut(tall->legends[0].get())[3]);
    EXPECT_EQ(100, laidOut(own.get())[3]);

    // The maximum caps each share rather than the sum: the computed 238 becomes 200.
    overlay->setMaximumHeightAutomaticLayout(200);
    overlay->internal_private()->resizeColorLegends();
    EXPECT_EQ(200, laidOut(small->legends[0].get())[3]);

    // No room left: every model item gets its minimum height.
    m_camera->setViewport(0, 0, 600, 123);
    overlay->internal_private()->resizeColorLegends();
    EXPECT_EQ(1, laidOut(small->legends[0].get())[3]);
    EXPECT_EQ(300, laidOut(tall->legends[0].get())[3]);
}

// A model configures its items each time it is asked for them (a grid model its colour legends, titles and all), so
// a rebuild asks each model once, its automatic layout included, and a layout of its own once.
TEST_F(OverlayTest, ARebuildAsksEachModelForItsItemsOnce)
{
    orv::PtrRef<OverlayTestLegendModel> first = addLegendModel({40, 50});
    orv::PtrRef<OverlayTestLegendModel> second = addLegendModel({60});
    overlay->setAutomaticLayoutOfModelItems(true);
    rebuild();
    // A count of 1 also covers what came before the rebuild: adding the models and switching the
    // automatic layout on must not ask for the items either. No helper that queries the items may
    // be called ahead of this line.
    EXPECT_EQ(1, first->asked);
    EXPECT_EQ(1, second->asked);
    // Three legends in two models share the height equally, whatever their preferred heights: 580
    // / 3 gives 193 in integer arithmetic.
    EXPECT_EQ((600 - 20) / 3, laidOut(second->legends[0].get())[3]);

    overlay->internal_private()->resizeColorLegends();
    EXPECT_EQ(2, first->asked);
    EXPECT_EQ(2, second->asked);
}

TEST_F(OverlayTest, LeftCornerRowCountsItsFirstItemAndStackCountsAll)
{
    struct Case
    {
        orv::vis::OverlayItem::LayoutDirection direction;
        unsigned int usedHeight;
    };
    // The items a and b are 50 and 70 high, with 3 pixels of spacing added to each that counts. A
    // row takes 50 + 3 = 53, although b is taller, and a stack takes 53 + 73 = 126. The legend
    // then gets 600 - 53 - 20 = 527 or 600 - 126 - 20 = 454.
    const Case cases[] = {{orv::vis::OverlayItem::HORIZONTAL, 53}, {orv::vis::OverlayItem::VERTICAL, 126}};
    orv::PtrRef<OverlayTestLegendModel> model = addLegendModel({40});
    overlay->setAutomaticLayoutOfModelItems(true);
    overlay->setMaximumHeightAutomaticLayout(10000);
    for (const Case& c : cases)
    {
        // Clears the own items of the previous case. The legend belongs to the model and stays, so
        // both cases measure the same item.
        overlay->removeAllItems();
        orv::PtrRef<OverlayTestItem> a = new OverlayTestItem(60, 50);
        orv::PtrRef<OverlayTestItem> b = new OverlayTestItem(60, 70);
        // Sits in a right corner and must not reduce the height for the legends; if it counted,
        // its 90 + 3 pixels would be missing from both results.
        orv::PtrRef<OverlayTestItem> elsewhere = new OverlayTestItem(60, 90);
        overlay->addItem(a.get(), orv::vis::OverlayItem::TOP_LEFT, c.direction);
        overlay->addItem(b.get(), orv::vis::OverlayItem::TOP_LEFT, c.direction);
        overlay->addItem(elsewhere.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
        EXPECT_EQ(static_cast<int>(600 - c.usedHeight - 20), laidOut(model->legends[0].get())[3]) << c.usedHeight;
    }
}

TEST_F(OverlayTest, OverrideSizesOfOwnItemsSurviveRebuildsUntilRemoveAll)
{
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(50, 40);
    orv::PtrRef<OverlayTestLegendModel> model = addLegendModel({40});
    overlay->addItem(own.get(), orv::vis::OverlayItem::BOTTOM_RIGHT, orv::vis::OverlayItem::VERTICAL);
    overlay->setOverlayItemOverrideSize(own.get(), 90, 60);
    overlay->setOverlayItemOverrideSize(model->legends[0].get(), 90, 60);
    // The parentheses around the braced list keep the macro from splitting it at its commas. The
    // rectangle is {507, 3, 90, 60}, measured from the lower left corner of the viewport.
    EXPECT_EQ(std::vector<int>({600 - 3 - 90, 3, 90, 60}), laidOut(own.get()));
    EXPECT_EQ(60, laidOut(model->legends[0].get())[3]);

    rebuild();
    EXPECT_EQ(60, laidOut(own.get())[3]);
    // The rebuild returns the legend to its preferred height of 40, while the own item above keeps
    // its override. An override on a model item therefore has to be set again after a rebuild.
    EXPECT_EQ(40, laidOut(model->legends[0].get())[3]);

    overlay->clearOverlayItemOverrideSize(own.get());
    EXPECT_EQ(40, laidOut(own.get())[3]);
    overlay->setOverlayItemOverrideSize(own.get(), 90, 60);
    // Clears the overrides along with the list. The same item added again is laid out at its
    // preferred 50 x 40, so its left edge moves from 507 to 547.
    overlay->removeAllItems();
    overlay->addItem(own.get(), orv::vis::OverlayItem::BOTTOM_RIGHT, orv::vis::OverlayItem::VERTICAL);
    EXPECT_EQ(std::vector<int>({600 - 3 - 50, 3, 50, 40}), laidOut(own.get()));
}

TEST_F(OverlayTest, ItemUnderAWindowPointIsFoundAmongOwnAndModelItems)
{
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(100, 50);
    orv::PtrRef<OverlayTestItem> hidden = new OverlayTestItem(100, 50);
    orv::PtrRef<OverlayTestLegendModel> model = addLegendModel({60});
    overlay->addItem(own.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);
    overlay->addItem(hidden.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
    // Hiding keeps the item in the list, so index 1 stays valid, but it gets no place in the
    // layout: its position reads 0, 0 and picking passes it by.
    hidden->setVisible(false);
    EXPECT_FALSE(hidden->visible());

    int x = 0;
    int y = 0;
    overlay->itemPosition(0, &x, &y);
    EXPECT_EQ(3, x);
    EXPECT_EQ(600 - 3 - 50, y);
    overlay->itemPosition(1, &x, &y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);

    // The own item spans y 547 to 597 at the top left, the legend 3 to 63 at the bottom left. The
    // point (550, 570) lies where the hidden item would be, and (300, 300) is in empty space.
    EXPECT_EQ(own.get(), overlay->itemFromWindowCoordinates(50, 570));
    EXPECT_EQ(model->legends[0].get(), overlay->itemFromWindowCoordinates(50, 30));
    EXPECT_EQ(nullptr, overlay->itemFromWindowCoordinates(550, 570));
    EXPECT_EQ(nullptr, overlay->itemFromWindowCoordinates(300, 300));
    overlay->setDisableModelItems(true);
    // Takes effect without a rebuild: picking ignores the legend as soon as model items are
    // disabled, even if the rendering still holds it.
    EXPECT_EQ(nullptr, overlay->itemFromWindowCoordinates(50, 30));
}

TEST_F(OverlayTest, AbsolutePositionGoesToTheFrameworkItem)
{
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(20, 10);
    own->setAbsolutePosition(40, 30);
    EXPECT_EQ(40, own->absolutePositionX());
    EXPECT_EQ(30, own->absolutePositionY());
    overlay->addItem(own.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::ABSOLUTE_POSITION);
    // An absolute position is used as given, without the 3 pixel gap that corner layouts add, and
    // the corner passed to addItem() has no influence on it.
    EXPECT_EQ(std::vector<int>({40, 30, 20, 10}), laidOut(own.get()));

    // Unknown corners go on as the top left corner, unknown directions as vertical.
    overlay->removeAllItems();
    overlay->addItem(own.get(), static_cast<orv::vis::OverlayItem::LayoutCorner>(9), static_cast<orv::vis::OverlayItem::LayoutDirection>(7));
    // Start values that differ from the expected ones, so the checks fail if the query leaves the
    // outputs untouched.
    zrf::OverlayItem::LayoutCorner corner = zrf::OverlayItem::CENTER;
    zrf::OverlayItem::LayoutDirection direction = zrf::OverlayItem::HORIZONTAL;
    rendering()->overlayItem(0, &corner, &direction);
    EXPECT_EQ(zrf::OverlayItem::TOP_LEFT, corner);
    EXPECT_EQ(zrf::OverlayItem::VERTICAL, direction);
}

TEST_F(OverlayTest, DebugBoxIsAWideBlueBoxInTheTopRightCorner)
{
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(30, 30);
    overlay->addItem(own.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);
    orv::vis::OverlayPrivate* overlayPrivate = overlay->internal_private();
    // Text set before the box exists neither creates the box nor switches the debug display on.
    overlayPrivate->setDebugInfo("ignored without a box");
    EXPECT_FALSE(overlayPrivate->debugInfoEnabled());

    overlay->setShowDebugInfo(true);
    EXPECT_TRUE(overlay->showDebugInfo());
    zrf::OverlayTextBox* box = overlayPrivate->debugTextBox();
    ASSERT_NE(nullptr, box);
    const zrf::Color4f background = box->backgroundColor();
    EXPECT_FLOAT_EQ(0.2f, background.r());
    EXPECT_FLOAT_EQ(0.2f, background.g());
    EXPECT_FLOAT_EQ(1.0f, background.b());
    EXPECT_FLOAT_EQ(0.7f, background.a());
    EXPECT_EQ(2u, rendering()->overlayItemCount());

    overlayPrivate->setDebugInfo("Line one\nLine two\nLine three");
    EXPECT_TRUE(box->text() == zrf::String("Line one\nLine two\nLine three"));
    // A copy, so it still holds the size from before setSizeToFitText() further down changes the
    // box.
    const zrf::Vector2<unsigned int> size = box->sizeHint();
    EXPECT_EQ(325u, size.x());
    const zrf::Vector4<int> rect = rendering()->overlayItemRect(box);
    EXPECT_EQ(600 - 3 - 325, rect.x());
    EXPECT_EQ(600 - 3 - static_cast<int>(size.y()), rect.y());
    // Fitting the box to its text keeps the height and reduces the width. So 325 is a width set
    // wider than these three lines need, while the height already follows the text.
    box->setSizeToFitText();
    EXPECT_EQ(box->sizeHint().y(), size.y());
    EXPECT_LT(box->sizeHint().x(), 325u);

    // Showing again replaces the box and loses its text; hiding drops it.
    overlay->setShowDebugInfo(true);
    EXPECT_NE(box, overlayPrivate->debugTextBox());
    EXPECT_TRUE(overlayPrivate->debugTextBox()->text().isEmpty());
    overlay->setShowDebugInfo(false);
    EXPECT_FALSE(overlay->showDebugInfo());
    EXPECT_EQ(1u, rendering()->overlayItemCount());
}

TEST(OverlayInViewTest, ViewportOfTheViewLaysOutTheModelItemsAndPicksThem)
{
    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    orv::vis::Overlay* overlay = view->overlay();
    orv::PtrRef<orv::vis::test::TestQuadModel> model = new orv::vis::test::TestQuadModel;
    orv::PtrRef<OverlayTestItem> lower = new OverlayTestItem(200, 40);
    orv::PtrRef<OverlayTestItem> upper = new OverlayTestItem(200, 40);
    model->addOverlayItem(lower.get());
    model->addOverlayItem(upper.get());
    orv::PtrRef<OverlayTestItem> own = new OverlayTestItem(200, 100);
    overlay->setAutomaticLayoutOfModelItems(true);
    overlay->addItem(own.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::VERTICAL);
    view->addModel(model.get());
    EXPECT_EQ(3u, overlay->itemCount());
    EXPECT_EQ(lower.get(), overlay->item(1));

    // The view's viewport runs the automatic layout: (600 - 103 - 20) / 2 = 238 each.
    view->camera()->setViewport(0, 0, 600, 600);
    int x = 0;
    int y = 0;
    overlay->itemPosition(1, &x, &y);
    EXPECT_EQ(3, x);
    // The own item fills y 3 to 103, and another 3 pixels of spacing put the first legend at 106.
    // It ends at 344, so the second one starts at 347 and ends at 585.
    EXPECT_EQ(106, y);
    overlay->itemPosition(2, &x, &y);
    EXPECT_EQ(106 + 238 + 3, y);

    // The three points fall into the spans 3 to 103, 106 to 344 and 347 to 585. The last point
    // misses because the items end at x = 203.
    EXPECT_EQ(own.get(), overlay->itemFromWindowCoordinates(100, 50));
    EXPECT_EQ(lower.get(), overlay->itemFromWindowCoordinates(100, 200));
    EXPECT_EQ(upper.get(), overlay->itemFromWindowCoordinates(100, 400));
    EXPECT_EQ(nullptr, overlay->itemFromWindowCoordinates(400, 300));

    view->removeModel(model.get());
    EXPECT_EQ(1u, overlay->itemCount());
    // Picking must no longer find the legend once its model has left the view, although the test
    // still holds references to both.
    EXPECT_EQ(nullptr, overlay->itemFromWindowCoordinates(100, 200));
}
