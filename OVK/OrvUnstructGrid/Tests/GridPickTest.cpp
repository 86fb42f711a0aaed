// Picking in the grid model: ray hits and their hit items, the nearest-hits reduction of a collection,
// and region and polygon picks of parts and elements, on the first-picture block file seen from above
// through an orthographic camera.

#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/PartHitItems.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Vec2f.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"

#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using orv::PtrRef;
using orv::UNDEFINED_SIZE_T;
using namespace orv::ug;

namespace {

// The window is 200 x 200 pixels and shows x, y in [-5, 15] from above: 10 pixels per unit, the window
// centre over (5, 5).
const unsigned int PICK_WINDOW = 200;

float pickWindowX(double x) { return static_cast<float>(100.0 + (x - 5.0) * 10.0); }
float pickWindowY(double y) { return static_cast<float>(100.0 + (y - 5.0) * 10.0); }
orv::Vec2f pickWindowPoint(double x, double y) { return orv::Vec2f(pickWindowX(x), pickWindowY(y)); }

// A ray straight down from height z over (x, y).
orv::Ray pickDownRay(double x, double y, double z)
{
    orv::Ray ray;
    ray.setOrigin(orv::Vec3d(x, y, z));
    ray.setDirection(orv::Vec3d(0, 0, -1));
    return ray;
}

// A model over the first-picture file with frames for states 1 and 2, shown in a view whose camera looks
// down -z orthographically.
struct GridPickScene
{
    GridPickScene() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel), shown(model.get())
    {
        if (source.notNull()) model->setDataSource(source.get());
        orv::vis::Camera* camera = shown.view->camera();
        camera->setViewport(0, 0, PICK_WINDOW, PICK_WINDOW);
        camera->disableAutoClip();
        camera->setProjectionAsOrtho(20.0, 1.0, 100.0);
        camera->setFromLookAt(orv::Vec3d(5, 5, 50), orv::Vec3d(5, 5, 0), orv::Vec3d(0, 1, 0));
    }

    bool build() { return source.notNull() && gridmodeltest::generateFrames(*model); }
    PartSettings& block() { return *model->partSettings(0, first_picture::BLOCK_PART); }
    PartSettings& shell() { return *model->partSettings(0, first_picture::SHELL_PART); }
    const XQPart& displayPart(int partIndex) const { return *model->internal_xqFrameSet()->GetFrame(0)->GetPart(partIndex); }

    // The element indices of the frame-0 part whose drawn centroids pass the test, ascending.
    template <class Test>
    std::vector<unsigned int> elementsWhere(int partIndex, Test test) const
    {
        std::vector<unsigned int> found;
        const XQPart& part = displayPart(partIndex);
        for (int e = 0; e < part.GetNumElements(); ++e)
        {
            if (test(part.GetElementCentroid(e, true))) found.push_back(static_cast<unsigned int>(e));
        }
        return found;
    }

    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    gridmodeltest::GridModelTestView shown;
};

HitItem pickItemAt(double distance, int partId)
{
    HitItem item;
    item.setDistanceAlongRay(distance);
    item.setPartId(partId);
    return item;
}

} // namespace

TEST(GridPick, DefaultHitItemHasGeometryIndexZeroAndEveryOtherIndexUndefined)
{
    const HitItem item;
    EXPECT_EQ(HitItem::PART, item.itemType());
    EXPECT_EQ(-1, item.stateId());
    EXPECT_EQ(-1, item.partId());
    EXPECT_EQ(-1, item.itemId());
    EXPECT_EQ(0u, item.geometryIndex());
    for (size_t index : {item.frameIndex(), item.itemIndex(), item.elementIndex(), item.nodeIndex(),
                         item.elementLocalNodeIndex(), item.elementLocalSurfaceIndex(), item.edgeNodeStartIndex(),
                         item.edgeNodeEndIndex(), item.triangleIndex()})
    {
        EXPECT_EQ(UNDEFINED_SIZE_T, index);
    }
    EXPECT_EQ(orv::Vec3d(0, 0, 0), item.intersectionPoint());
    EXPECT_EQ(std::numeric_limits<double>::max(), item.distanceAlongRay());

    const PartHitItems part;
    EXPECT_EQ(-1, part.stateId());
    EXPECT_EQ(UNDEFINED_SIZE_T, part.frameIndex());
    EXPECT_EQ(0u, part.geometryIndex());
    EXPECT_EQ(UNDEFINED_SIZE_T, part.partIndex());
    EXPECT_EQ(0u, part.elementCount());
}

TEST(GridPick, FirstItemsKeepTheNearestInInsertionOrderAndSortTheCollection)
{
    struct Case
    {
        std::vector<double> distances;
        double tolerance;
        std::vector<int> firstIds; // ids are insertion positions
        std::vector<double> sortedAfter;
    };
    const Case cases[] = {
        {{5, 2, 2, 3}, 0.0, {1, 2}, {2, 2, 3, 5}},
        {{5, 2, 2, 3}, 1.0, {1, 2, 3}, {2, 2, 3, 5}},
        {{4, 1, 9}, 100.0, {1, 0, 2}, {1, 4, 9}},
        {{}, 1.0, {}, {}},
    };
    for (const Case& c : cases)
    {
        HitItemCollection collection;
        for (size_t i = 0; i < c.distances.size(); ++i) collection.add(pickItemAt(c.distances[i], static_cast<int>(i)));
        const HitItemCollection first = collection.firstItems(c.tolerance);
        ASSERT_EQ(c.firstIds.size(), first.count());
        for (size_t i = 0; i < first.count(); ++i) EXPECT_EQ(c.firstIds[i], first.item(i).partId());
        ASSERT_EQ(c.sortedAfter.size(), collection.count());
        for (size_t i = 0; i < collection.count(); ++i) EXPECT_EQ(c.sortedAfter[i], collection.item(i).distanceAlongRay());
    }

    HitItemCollection original;
    original.add(pickItemAt(1, 7));
    HitItemCollection copy(original);
    copy.add(pickItemAt(2, 8));
    EXPECT_EQ(1u, original.count());
    EXPECT_EQ(2u, copy.count());
}

TEST(GridPick, ElementHitItemOfAPartCarriesThePartAndOneElement)
{
    PartHitItems part;
    part.setStateId(2);
    part.setFrameIndex(1);
    part.setGeometryIndex(3);
    part.setPartId(7);
    part.setPartIndex(4);
    part.setElementIndices({5, 9});
    PartHitItems copy(part);
    part.elementIndices().push_back(11);
    EXPECT_EQ(2u, copy.elementCount());

    const HitItem hit = copy.elementHitItem(1);
    EXPECT_EQ(HitItem::PART, hit.itemType());
    EXPECT_EQ(4u, hit.itemIndex());
    EXPECT_EQ(7, hit.itemId());
    EXPECT_EQ(7, hit.partId());
    EXPECT_EQ(2, hit.stateId());
    EXPECT_EQ(1u, hit.frameIndex());
    EXPECT_EQ(3u, hit.geometryIndex());
    EXPECT_EQ(9u, hit.elementIndex());
    EXPECT_EQ(UNDEFINED_SIZE_T, hit.nodeIndex());
    EXPECT_EQ(UNDEFINED_SIZE_T, hit.triangleIndex());
}

TEST(GridPick, AModelNeverUpdatedPicksNothing)
{
    GridPickScene scene;
    HitItem hit;
    hit.setPartId(42);
    EXPECT_FALSE(scene.model->rayIntersect(pickDownRay(5, 5, 50), &hit));
    EXPECT_FALSE(scene.model->rayIntersect(100, 100, *scene.shown.view, &hit));
    EXPECT_EQ(42, hit.partId());
    HitItemCollection hits;
    EXPECT_FALSE(scene.model->rayIntersectAllHits(pickDownRay(5, 5, 50), &hits));
    EXPECT_EQ(0u, hits.count());

    std::vector<PartHitItems> parts;
    EXPECT_FALSE(scene.model->regionIntersect(0, 0, PICK_WINDOW, PICK_WINDOW, *scene.shown.view, true, false, &parts));
    EXPECT_FALSE(scene.model->regionIntersect(0, 0, PICK_WINDOW, PICK_WINDOW, *scene.shown.view, true, true, &parts));
    const std::vector<orv::Vec2f> triangle = {pickWindowPoint(-1, -1), pickWindowPoint(11, -1), pickWindowPoint(5, 11)};
    EXPECT_FALSE(scene.model->polygonIntersect(triangle, *scene.shown.view, true, true, &parts));
    EXPECT_TRUE(parts.empty());
}

TEST(GridPick, AHitInTheBlocksTopFaceFillsTheHitItem)
{
    GridPickScene scene;
    ASSERT_TRUE(scene.build());
    scene.shell().setVisible(false);
    scene.model->setCurrentFrameIndex(0);

    HitItem hit;
    ASSERT_TRUE(scene.model->rayIntersect(pickDownRay(2.45, 3.3, 50), &hit));
    EXPECT_EQ(HitItem::PART, hit.itemType());
    EXPECT_EQ(1, hit.stateId());
    EXPECT_EQ(0u, hit.frameIndex());
    EXPECT_EQ(0u, hit.geometryIndex());
    EXPECT_EQ(first_picture::BLOCK_PART, hit.partId());
    EXPECT_EQ(first_picture::BLOCK_PART, hit.itemId());
    EXPECT_EQ(0u, hit.itemIndex());
    // Top layer, column 2, row 3.
    EXPECT_EQ(132u, hit.elementIndex());
    EXPECT_NE(UNDEFINED_SIZE_T, hit.nodeIndex());
    EXPECT_NE(UNDEFINED_SIZE_T, hit.triangleIndex());
    EXPECT_NEAR(2.45, hit.intersectionPoint().x(), 1e-5);
    EXPECT_NEAR(3.3, hit.intersectionPoint().y(), 1e-5);
    EXPECT_NEAR(2.0, hit.intersectionPoint().z(), 1e-5);
    EXPECT_NEAR(1.0, hit.intersectionPointNormal().z(), 1e-5);
    EXPECT_NEAR(48.0, hit.distanceAlongRay(), 1e-4);
    // The display library names the polygon edge and the element node nearest to every face hit: here
    // the face's diagonal from node (3, 4, 2) to node (2, 3, 2), and the element's local node 4.
    EXPECT_EQ(2u * 121 + 4 * 11 + 3, hit.edgeNodeStartIndex());
    EXPECT_EQ(2u * 121 + 3 * 11 + 2, hit.edgeNodeEndIndex());
    EXPECT_EQ(4u, hit.elementLocalNodeIndex());
    // Both edge nodes are nodes of the hit element, and the local node is the named node's place in it.
    const XQDataFEMElements* elements = scene.displayPart(0).GetDataPart()->GetElements();
    const int* elementNodes = elements->GetElementNodes(static_cast<int>(hit.elementIndex()));
    const std::vector<size_t> corners(elementNodes, elementNodes + elements->GetNumElementNodes(static_cast<int>(hit.elementIndex())));
    EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), hit.edgeNodeStartIndex()));
    EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), hit.edgeNodeEndIndex()));
    ASSERT_LT(hit.elementLocalNodeIndex(), corners.size());
    EXPECT_EQ(hit.nodeIndex(), corners[hit.elementLocalNodeIndex()]);

    // On the mesh line x = 3 of the top face: the edge from node (3, 3, 2) to node (3, 4, 2).
    HitItem edgeHit;
    ASSERT_TRUE(scene.model->rayIntersect(pickDownRay(3.0, 3.5, 50), &edgeHit));
    const size_t lower = 2 * 121 + 3 * 11 + 3;
    const size_t upper = 2 * 121 + 4 * 11 + 3;
    EXPECT_TRUE((edgeHit.edgeNodeStartIndex() == lower && edgeHit.edgeNodeEndIndex() == upper) ||
                (edgeHit.edgeNodeStartIndex() == upper && edgeHit.edgeNodeEndIndex() == lower))
        << edgeHit.edgeNodeStartIndex() << " " << edgeHit.edgeNodeEndIndex();

    // The same point through the view's camera, in the second frame (state 2 moves the block by 0.5).
    scene.model->setCurrentFrameIndex(1);
    HitItem viewHit;
    ASSERT_TRUE(scene.model->rayIntersect(static_cast<int>(pickWindowX(3.0)), static_cast<int>(pickWindowY(3.5)),
                                          *scene.shown.view, &viewHit));
    EXPECT_EQ(2, viewHit.stateId());
    EXPECT_EQ(1u, viewHit.frameIndex());
    EXPECT_EQ(132u, viewHit.elementIndex());
}

// A hit whose pick names no mesh edge and no element node, here on a cutting plane through the block,
// keeps both edge node indices undefined and reports local node and face 255.
TEST(GridPick, AHitThatNamesNoEdgeOrNodeLeavesThemUndefined)
{
    GridPickScene scene;
    ASSERT_TRUE(scene.build());
    scene.shell().setVisible(false);
    scene.block().setVisible(false);
    scene.model->setCurrentFrameIndex(0);
    XQFrameSet* frameSet = scene.model->internal_xqFrameSet();
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    const int index = planes->Add(-1, false);
    planes->SetPos(index, XQVector(5, 5, 0.5));
    planes->SetNormal(index, XQVector(0, 0, 1));
    frameSet->UpdateCutIsoParticle(0);

    HitItem hit;
    ASSERT_TRUE(scene.model->rayIntersect(pickDownRay(2.45, 3.3, 50), &hit));
    EXPECT_EQ(HitItem::CUTTING_PLANE, hit.itemType());
    EXPECT_EQ(0u, hit.itemIndex());
    EXPECT_EQ(1, hit.stateId());
    EXPECT_EQ(first_picture::BLOCK_PART, hit.partId());
    // Bottom layer, column 2, row 3.
    EXPECT_EQ(32u, hit.elementIndex());
    EXPECT_NEAR(49.5, hit.distanceAlongRay(), 1e-4);
    EXPECT_EQ(UNDEFINED_SIZE_T, hit.edgeNodeStartIndex());
    EXPECT_EQ(UNDEFINED_SIZE_T, hit.edgeNodeEndIndex());
    EXPECT_EQ(255u, hit.elementLocalNodeIndex());
    EXPECT_EQ(255u, hit.elementLocalSurfaceIndex());
}

TEST(GridPick, ALinePartInFrontOfASurfacePartGivesWayToTheSurface)
{
    GridPickScene scene;
    ASSERT_TRUE(scene.build());
    scene.shell().setDrawStyle(PartSettings::LINES);
    scene.model->setCurrentFrameIndex(0);

    // From z = 8 down the mesh line x = 3: the shell's lines at distance 5, the block's top at 6.
    HitItem hit;
    ASSERT_TRUE(scene.model->rayIntersect(pickDownRay(3.0, 3.5, 8), &hit));
    EXPECT_EQ(first_picture::BLOCK_PART, hit.partId());
    EXPECT_NEAR(6.0, hit.distanceAlongRay(), 1e-4);

    scene.block().setVisible(false);
    HitItem lineHit;
    ASSERT_TRUE(scene.model->rayIntersect(pickDownRay(3.0, 3.5, 8), &lineHit));
    EXPECT_EQ(first_picture::SHELL_PART, lineHit.partId());
    EXPECT_NEAR(5.0, lineHit.distanceAlongRay(), 1e-4);
}

TEST(GridPick, AllHitsAppendAndCountWhatTheCollectionHeldBefore)
{
    GridPickScene scene;
    ASSERT_TRUE(scene.build());
    scene.model->setCurrentFrameIndex(0);

    HitItemCollection hits;
    ASSERT_TRUE(scene.model->rayIntersectAllHits(pickDownRay(2.45, 3.3, 50), &hits));
    const size_t found = hits.count();
    EXPECT_GE(found, 2u); // the shell and the block's top
    // A ray beside the model adds nothing, yet the collection holds items.
    EXPECT_TRUE(scene.model->rayIntersectAllHits(pickDownRay(40, 40, 50), &hits));
    EXPECT_EQ(found, hits.count());
    HitItemCollection empty;
    EXPECT_FALSE(scene.model->rayIntersectAllHits(pickDownRay(40, 40, 50), &empty));
    EXPECT_EQ(first_picture::SHELL_PART, hits.firstItems(0.0).item(0).partId());
}

TEST(GridPick, RegionOverHalfTheBlockReportsPartsAndElements)
{
    GridPickScene scene;
    ASSERT_TRUE(scene.build());
    scene.model->setCurrentFrameIndex(0);
    const orv::vis::View& view = *scene.shown.view;
    // x from -1 to 5.1, y from -1 to 11: the left half of both parts.
    const int x = static_cast<int>(pickWindowX(-1));
    const int y = static_cast<int>(pickWindowY(-1));
    const unsigned int w = static_cast<unsigned int>(pickWindowX(5.1) - pickWindowX(-1));
    const unsigned int h = static_cast<unsigned int>(pickWindowY(11) - pickWindowY(-1));

    std::vector<PartHitItems> hits;
    ASSERT_TRUE(scene.model->regionIntersect(x, y, w, h, view, false, false, &hits));
    EXPECT_TRUE(hits.empty()); // both parts stick out
    ASSERT_TRUE(scene.model->regionIntersect(x, y, w, h, view, true, false, &hits));
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(first_picture::BLOCK_PART, hits[0].partId());
    EXPECT_EQ(first_picture::SHELL_PART, hits[1].partId());
    EXPECT_EQ(1, hits[0].stateId());
    EXPECT_EQ(0u, hits[0].frameIndex());
    EXPECT_EQ(0u, hits[0].elementCount());

    hits.clear();
    ASSERT_TRUE(scene.model->regionIntersect(x, y, w, h, view, false, true, &hits));
    ASSERT_EQ(2u, hits.size());
    auto leftHalf = [](const XQVector& c) { return c.x < 5.0; };
    EXPECT_EQ(scene.elementsWhere(0, leftHalf), hits[0].elementIndices());
    EXPECT_EQ(scene.elementsWhere(1, leftHalf), hits[1].elementIndices());
    EXPECT_EQ(100u, hits[0].elementCount());
    EXPECT_EQ(std::make_pair(0u, first_picture::BLOCK_PART), std::make_pair(static_cast<unsigned>(hits[0].geometryIndex()), hits[0].partId()));
    EXPECT_EQ(first_picture::SHELL_PART, hits[1].partId());
    EXPECT_EQ(1u, hits[1].partIndex());

    // A second call appends again.
    ASSERT_TRUE(scene.model->regionIntersect(x, y, w, h, view, false, true, &hits));
    EXPECT_EQ(4u, hits.size());

    // Hidden and non-intersectable parts are never reported.
    scene.shell().setVisible(false);
    scene.block().setIntersectable(false);
    for (bool elements : {false, true})
    {
        std::vector<PartHitItems> none;
        EXPECT_TRUE(scene.model->regionIntersect(x, y, w, h, view, true, elements, &none));
        EXPECT_TRUE(none.empty()) << elements;
    }
}

TEST(GridPick, LShapedPolygonSelectsElementsAndEnclosedParts)
{
    GridPickScene scene;
    ASSERT_TRUE(scene.build());
    scene.model->setCurrentFrameIndex(0);
    const orv::vis::View& view = *scene.shown.view;

    // The L: x < 5.05 everywhere, plus y < 5.05 across the whole width.
    const std::vector<orv::Vec2f> cut = {pickWindowPoint(-1, -1), pickWindowPoint(11, -1), pickWindowPoint(11, 5.05),
                                         pickWindowPoint(5.05, 5.05), pickWindowPoint(5.05, 11), pickWindowPoint(-1, 11)};
    std::vector<PartHitItems> hits;
    ASSERT_TRUE(scene.model->polygonIntersect(cut, view, true, true, &hits));
    ASSERT_EQ(2u, hits.size());
    auto reachesIn = [](const XQVector& c) { return c.x < 5.55 || c.y < 5.55; };
    EXPECT_EQ(scene.elementsWhere(0, reachesIn), hits[0].elementIndices());
    EXPECT_EQ(scene.elementsWhere(1, reachesIn), hits[1].elementIndices());

    // Without partial, the L cuts through both parts: none is reported.
    hits.clear();
    ASSERT_TRUE(scene.model->polygonIntersect(cut, view, false, false, &hits));
    EXPECT_TRUE(hits.empty());

    // An L around the whole model (its notch beside it) encloses both parts: every element of each.
    const std::vector<orv::Vec2f> around = {pickWindowPoint(-1, -1), pickWindowPoint(14, -1), pickWindowPoint(14, 5),
                                            pickWindowPoint(11, 5), pickWindowPoint(11, 11), pickWindowPoint(-1, 11)};
    ASSERT_TRUE(scene.model->polygonIntersect(around, view, false, true, &hits));
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(scene.elementsWhere(0, [](const XQVector&) { return true; }), hits[0].elementIndices());
    EXPECT_EQ(100u, hits[1].elementCount());
}
