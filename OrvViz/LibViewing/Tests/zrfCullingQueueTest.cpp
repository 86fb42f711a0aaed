/*
 * Checks the way from a model's parts to a sorted render queue: culling picks the visible parts
 * into a hint collection, the builder turns the hints into queue items, and a sorter orders them.
 * Hints and items carry a projected pixel area and a distance, where -1 means not computed, and
 * the tests follow that value from stage to stage. Merging parts within a model is covered as
 * well. Culling, merging and sorting are called directly without an OpenGL context; only the
 * builder test needs one, since it links programs.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/Tests/Support/zrfTestGeometry.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfShader.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPartRenderHintCollection.h"
#include "LibViewing/zrfRenderQueue.h"
#include "LibViewing/zrfRenderQueueBuilder.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransform.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zrf;

namespace {

// The eye is at z = 10 and looks at the origin. The expected distances rest on this: a quad at z =
// 0 is 10 away, one at z = -5 is 15 away.
ref<Camera> makeCullingCamera()
{
    return makeLookAtCamera(200, 200, Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0));
}

// An effect with only the program set.
ref<Effect> makeSortTestEffect(ShaderProgram* program)
{
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(program);
    return effect;
}

// Items with the given priorities, distances and effects, in a queue of their own.
struct SortFixture
{
    // Holds references to the parts for as long as the fixture lives, so a test can read
    // item(i)->part() after sorting.
    std::vector<ref<Part>> parts;
    ref<RenderQueue> queue = new RenderQueue;
    // One quad serves all items; the sort cases differ only in priority, distance, effect and
    // area.
    ref<DrawableGeo> geo = makeViewingTestQuad(0, 0, 1, 1, 0);

    // Distance comes before area here, but RenderQueue::add takes the area first. An area left out
    // is passed on as -1, not computed.
    void add(int priority, float distance, Effect* effect, float area = -1.0f)
    {
        ref<Part> part = new Part;
        part->setPriority(priority);
        parts.push_back(part);
        queue->add(part.p(), geo.p(), effect, area, distance);
    }
    // Distances in queue order. The tests give each item of a queue a different distance, so the
    // value also tells which item it is.
    std::vector<float> distances()
    {
        std::vector<float> d;
        for (size_t i = 0; i < queue->count(); ++i) d.push_back(queue->item(i)->distance());
        return d;
    }
};

} // namespace

// Asks partVisible about single parts first, then sends the same parts through
// Scene::findVisibleParts, where the masks come in.
TEST(Culling, FrustumPixelSizeMasksAndEmptyGeometry)
{
    // Pins the defaults, because later steps rely on frustum culling being on without enabling it.
    ref<CullSettings> defaults = new CullSettings;
    EXPECT_TRUE(defaults->isViewFrustumCullingEnabled());
    EXPECT_FALSE(defaults->isPixelSizeCullingEnabled());
    EXPECT_DOUBLE_EQ(80.0, defaults->pixelSizeCullingAreaThreshold());

    ref<Camera> camera = makeCullingCamera();
    ref<ModelBasicList> model = new ModelBasicList;
    ref<Effect> effect = new Effect;
    ref<Part> inside = makeViewingTestPart(makeViewingTestQuad(-1, -1, 1, 1, 0).p(), effect.p(), "inside");
    ref<Part> outside = makeViewingTestPart(makeViewingTestQuad(100, 100, 101, 101, 0).p(), effect.p(), "outside");
    // An empty cut plane: a drawable without vertices has an invalid box.
    ref<Part> empty = makeViewingTestPart(new DrawableGeo, effect.p(), "empty");
    ASSERT_FALSE(empty->boundingBox().isValid());

    // Starts at 0 so that the -1 expected below must have been written by the call. With pixel
    // size culling off no area is computed.
    double area = 0.0;
    EXPECT_TRUE(model->partVisible(inside.p(), camera.p(), defaults.p(), 0xFFFFFFFFu, &area));
    EXPECT_EQ(-1.0, area);
    EXPECT_FALSE(model->partVisible(outside.p(), camera.p(), defaults.p(), 0xFFFFFFFFu, nullptr));
    // Without a camera there is no frustum to test against, so the part just culled now counts as
    // visible.
    EXPECT_TRUE(model->partVisible(outside.p(), nullptr, defaults.p(), 0xFFFFFFFFu, nullptr));
    {
        // Not visible, and no assertion is raised for it.
        LogCaptureScope capture;
        EXPECT_FALSE(model->partVisible(empty.p(), camera.p(), defaults.p(), 0xFFFFFFFFu, nullptr));
        // Frustum culling off and size culling on: the empty part must be rejected on this route
        // too, again without a logged message.
        ref<CullSettings> sizeOnly = new CullSettings;
        sizeOnly->enableViewFrustumCulling(false);
        sizeOnly->enablePixelSizeCulling(true);
        EXPECT_FALSE(model->partVisible(empty.p(), camera.p(), sizeOnly.p(), 0xFFFFFFFFu, nullptr));
        EXPECT_TRUE(capture.messages().empty());
    }

    // Pixel size: the exact area passes, a threshold one pixel above culls.
    ref<CullSettings> sizeCulling = new CullSettings;
    sizeCulling->enablePixelSizeCulling(true);
    const BoundingBox& bb = inside->boundingBox();
    // The expected area comes from the camera itself, so the checks hold at the exact limit
    // without a hard-coded pixel count.
    const double exactArea = camera->computeProjectedBoundingSpherePixelArea(bb.center(), bb.radius());
    sizeCulling->setPixelSizeCullingAreaThreshold(exactArea);
    // An area equal to the threshold passes, so only a smaller one is culled. The computed area is
    // also handed back to the caller.
    EXPECT_TRUE(model->partVisible(inside.p(), camera.p(), sizeCulling.p(), 0xFFFFFFFFu, &area));
    EXPECT_DOUBLE_EQ(exactArea, area);
    sizeCulling->setPixelSizeCullingAreaThreshold(exactArea + 1.0);
    EXPECT_FALSE(model->partVisible(inside.p(), camera.p(), sizeCulling.p(), 0xFFFFFFFFu, nullptr));
    ref<Camera> ortho = makeCullingCamera();
    ortho->setProjectionAsOrtho(4.0, 0.1, 100.0);
    // A limit no part could reach. The part still passes and the area goes from exactArea back to
    // -1, so under an orthographic projection the size test is not applied.
    sizeCulling->setPixelSizeCullingAreaThreshold(1e30);
    EXPECT_TRUE(model->partVisible(inside.p(), ortho.p(), sizeCulling.p(), 0xFFFFFFFFu, &area));
    EXPECT_EQ(-1.0, area);

    // Scene: hints carry the area; masks filter parts and whole models.
    model->addPart(inside.p());
    model->addPart(outside.p());
    model->addPart(empty.p());
    ref<Part> masked = makeViewingTestPart(makeViewingTestQuad(-1, -1, 1, 1, 0).p(), effect.p(), "masked");
    // Mask 2 shares no bit with the model's part mask 1 set below, so this part is dropped even
    // when the caller passes all bits.
    masked->setEnableMask(2);
    model->addPart(masked.p());
    model->setPartEnableMask(1);
    ref<Scene> scene = new Scene;
    scene->addModel(model.p());
    ref<PartRenderHintCollection> hints = new PartRenderHintCollection;
    // Replaces the 1e30 left from the orthographic check, which would cull the inside part under
    // the perspective camera.
    sizeCulling->setPixelSizeCullingAreaThreshold(1.0);
    scene->findVisibleParts(hints.p(), *camera, *sizeCulling, 0xFFFFFFFFu);
    // Of the four parts one is left: outside fails the frustum test, empty has no valid box, and
    // masked has no matching bit.
    ASSERT_EQ(1u, hints->count());
    EXPECT_EQ(inside.p(), hints->part(0));
    ASSERT_NE(nullptr, hints->renderHint(0));
    // The hint stores the area as float, hence the cast of the expected value. The distance is not
    // worked out during culling and stays at -1.
    EXPECT_FLOAT_EQ(static_cast<float>(exactArea), hints->renderHint(0)->projectedPixelArea());
    EXPECT_EQ(-1.0f, hints->renderHint(0)->distance());

    // The caller's mask 2 and the model's mask 1 have no common bit, so even the masked part,
    // whose own bit would match, is not listed. The count falling from 1 to 0 also shows that the
    // call clears earlier hints.
    scene->findVisibleParts(hints.p(), *camera, *sizeCulling, 2);
    EXPECT_EQ(0u, hints->count());
}

// setCountZero resets the count but keeps the entries for the next fill, so a slot must not show
// values from its earlier use.
TEST(Culling, HintCollectionReusesEntries)
{
    ref<Part> a = new Part;
    ref<Part> b = new Part;
    ref<PartRenderHintCollection> hints = new PartRenderHintCollection;
    hints->add(a.p(), 100.0f, -1.0f);
    PartRenderHint* hint = hints->renderHint(0);
    hints->setCountZero();
    // Refills slot 0, which had a hint before. Added without values, the part must report a null
    // hint and not the old area of 100.
    hints->add(b.p());
    EXPECT_EQ(1u, hints->count());
    EXPECT_EQ(b.p(), hints->part(0));
    EXPECT_EQ(nullptr, hints->renderHint(0));

    hints->setCountZero();
    hints->add(a.p(), 5.0f, 6.0f);
    hints->add(b.p(), 7.0f, 8.0f);
    hint = hints->renderHint(0);
    hints->setCountZero();
    hints->add(b.p(), 1.0f, 2.0f);
    // The same pointer as before the reset: the hint object is refilled in place, and the new area
    // 1 replaces the 5.
    EXPECT_EQ(hint, hints->renderHint(0));
    EXPECT_EQ(1.0f, hints->renderHint(0)->projectedPixelArea());
}

TEST(ModelBasicList, FindRemoveAndMergeParts)
{
    ref<ModelBasicList> model = new ModelBasicList;
    // Both parts carry ID 4 on purpose: a search by ID returns the first match in list order.
    ref<Part> first = new Part(4, "x");
    ref<Part> second = new Part(4, "y");
    model->addPart(first.p());
    model->addPart(second.p());
    EXPECT_EQ(first.p(), model->findPartByID(4));
    EXPECT_EQ(second.p(), model->findPartByName("y"));
    EXPECT_EQ(nullptr, model->findPartByName("z"));
    ref<Part> stranger = new Part;
    // Removing a part the model doesn't hold leaves the list as it is.
    model->removePart(stranger.p());
    EXPECT_EQ(2u, model->partCount());
    model->removeAllParts();
    EXPECT_EQ(0u, model->partCount());

    // One small part: nothing to merge.
    ref<Effect> effectA = new Effect;
    ref<Effect> effectB = new Effect;
    model->addPart(makeViewingTestPart(makeViewingTestQuad(0, 0, 1, 1, 0).p(), effectA.p()).p());
    model->mergeParts(10.0, 100);
    EXPECT_EQ(1u, model->partCount());

    // Three small neighbours: one merged part at the end with the first one's effect; a large part stays.
    // The model is the only owner of its parts, as merging leaves them.
    model->addPart(makeViewingTestPart(makeTestGrid(4, 4, 0, 0, 1, 1, Vector3<float>(0, 0, 1)).p(), effectB.p(), "big").p());
    model->addPart(makeViewingTestPart(makeViewingTestQuad(1, 0, 2, 1, 0).p(), effectB.p()).p());
    {
        // The quad covers x from 0 to 1 and the transform moves it by 2, so it ends up at 2 to 3,
        // next to the quad at 1 to 2. The block ends both local references before the merge.
        ref<Transform> shift = new Transform;
        shift->setLocalTransform(Matrix4<double>::fromTranslation(Vector3<double>(2, 0, 0)));
        ref<Part> moved = makeViewingTestPart(makeViewingTestQuad(0, 0, 1, 1, 0).p(), effectB.p());
        moved->setTransform(shift.p());
        model->addPart(moved.p());
    }
    // With a limit of 3 the quads of two triangles each are small enough, while the grid is not.
    // The grid stands between the first quad and the other two in the list but doesn't interrupt
    // their run.
    model->mergeParts(10.0, 3);
    ASSERT_EQ(2u, model->partCount());
    EXPECT_EQ(String("big"), model->part(0)->name());
    Part* merged = model->part(1);
    // The later quads had effectB, so a differing effect doesn't prevent merging; the first part's
    // effect wins.
    EXPECT_EQ(effectA.p(), merged->effect());
    // The merged part has no transform, so the shift must have gone into the vertices: the box
    // reaches x = 3 only if the third quad was moved there.
    EXPECT_EQ(nullptr, merged->transform());
    EXPECT_DOUBLE_EQ(0.0, merged->boundingBox().min().x());
    EXPECT_DOUBLE_EQ(3.0, merged->boundingBox().max().x());
    // Three quads of two triangles each.
    EXPECT_EQ(6u, merged->drawable()->triangleCount());

    // Groups 0, 1, 0 in list order: no run of two, nothing merged.
    ref<ModelBasicList> apart = new ModelBasicList;
    // The quads start at x = 0, 50 and 1. With the size 10 the first and third belong together,
    // but the second, small itself and from another group, stands between them and breaks the run.
    apart->addPart(makeViewingTestPart(makeViewingTestQuad(0, 0, 1, 1, 0).p(), effectA.p()).p());
    apart->addPart(makeViewingTestPart(makeViewingTestQuad(50, 0, 51, 1, 0).p(), effectA.p()).p());
    apart->addPart(makeViewingTestPart(makeViewingTestQuad(1, 0, 2, 1, 0).p(), effectA.p()).p());
    apart->mergeParts(10.0, 100);
    EXPECT_EQ(3u, apart->partCount());
}

TEST(RenderQueueSorter, StrategiesAndTargetFramerate)
{
    // Neither effect has a shader program, so e1 can stand for the missing program in the hash
    // case below.
    ref<Effect> e1 = new Effect;
    ref<Effect> e2 = new Effect;
    {
        SortFixture f;
        f.add(2, 1.0f, e1.p());
        f.add(0, 5.0f, e1.p());
        f.add(1, 3.0f, e1.p());
        ref<RenderQueueSorterBasic> sorter = new RenderQueueSorterBasic(RenderQueueSorterBasic::BACK_TO_FRONT);
        EXPECT_TRUE(sorter->requireDistance());
        sorter->sort(f.queue.p());
        // Farthest first: distance 5 with priority 0, then 3 with priority 1, then 1 with priority
        // 2.
        EXPECT_EQ((std::vector<float>{ 5.0f, 3.0f, 1.0f }), f.distances());
    }
    {
        // STANDARD: priority first even when the higher priority shares the first item's program.
        ref<Effect> withA = makeSortTestEffect(new ShaderProgram("a"));
        ref<Effect> withB = makeSortTestEffect(new ShaderProgram("b"));
        SortFixture f;
        // Grouping by program alone could place this item beside the other one using withA. Its
        // priority 1 must put it last instead.
        f.add(1, 1.0f, withA.p());
        f.add(0, 2.0f, withB.p());
        f.add(0, 3.0f, withA.p());
        ref<RenderQueueSorterBasic> sorter = new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD);
        EXPECT_FALSE(sorter->requireDistance());
        sorter->sort(f.queue.p());
        // The order of the two items with priority 0 depends on their programs' sort keys, so only
        // their priority is checked.
        EXPECT_EQ(0, f.queue->item(0)->part()->priority());
        EXPECT_EQ(0, f.queue->item(1)->part()->priority());
        EXPECT_EQ(1.0f, f.queue->item(2)->distance());
    }
    {
        // SHADER_PROGRAM_ONLY: no program (hash 0) between negative and positive hashes.
        ref<ShaderProgram> pos = new ShaderProgram("a");
        ref<ShaderProgram> neg = new ShaderProgram("overflowing program name");
        // The hash is signed, and which names give a negative one isn't known beforehand, so up to
        // 1,000 numbered names are tried. The assertions below end the test if none was found.
        for (int i = 0; neg->sortHash() >= 0 && i < 1000; ++i) neg = new ShaderProgram(String("overflowing program name ") + String(i));
        ASSERT_GT(pos->sortHash(), 0);
        ASSERT_LT(neg->sortHash(), 0);
        ref<Effect> ePos = makeSortTestEffect(pos.p());
        ref<Effect> eNeg = makeSortTestEffect(neg.p());
        SortFixture f;
        f.add(0, 1.0f, ePos.p());
        f.add(0, 2.0f, e1.p());
        f.add(0, 3.0f, eNeg.p());
        ref<RenderQueueSorterBasic> sorter = new RenderQueueSorterBasic(RenderQueueSorterBasic::SHADER_PROGRAM_ONLY);
        sorter->sort(f.queue.p());
        // Ascending by hash: negative (distance 3), no program (2), positive (1). The items were
        // added in the opposite order, so the sort has to reverse them.
        EXPECT_EQ((std::vector<float>{ 3.0f, 2.0f, 1.0f }), f.distances());
    }
    {
        // Target framerate, k = 2, no limit: the two nearest first.
        SortFixture f;
        f.add(0, 4.0f, e1.p(), 10.0f);
        f.add(0, 1.0f, e2.p(), 20.0f);
        f.add(0, 3.0f, e2.p(), 30.0f);
        f.add(0, 2.0f, e1.p(), 40.0f);
        ref<RenderQueueSorterTargetFramerate> sorter = new RenderQueueSorterTargetFramerate;
        EXPECT_TRUE(sorter->requireDistance());
        EXPECT_TRUE(sorter->requirePixelArea());
        sorter->setNumPartsToDistanceSort(2);
        sorter->sort(f.queue.p());
        std::vector<float> d = f.distances();
        std::vector<float> nearest(d.begin(), d.begin() + 2);
        // Only membership of the first two places is checked, not their order, so the pair is
        // sorted before it is compared with 1 and 2.
        std::sort(nearest.begin(), nearest.end());
        EXPECT_EQ((std::vector<float>{ 1.0f, 2.0f }), nearest);
    }
}

// Adds nothing to the fixture; the class gives the test a suite name of its own on top of the
// shared context set-up.
class RenderQueueBuilderGL : public GLTestFixture
{
};

// Hands the builder four hints covering a good program, a broken one, none at all and empty
// geometry, then refills the same queue with different settings.
TEST_F(RenderQueueBuilderGL, LinksUploadsAndComputesDistances)
{
    ref<Camera> camera = makeCullingCamera();
    ref<Effect> good = new Effect;
    good->setShaderProgram(makeViewingTestColorProgram(*group()->capabilities(), Color4f(1, 0, 0, 1)).p());
    ref<Effect> broken = new Effect;
    // The fragment shader uses an undeclared name, so the program can't be built. Its own name,
    // broken, is what the log is searched for below.
    broken->setShaderProgram(makeProgram("#version 120\nvoid main() { gl_Position = vec4(0.0); }\n",
                                         "#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n", "broken").p());
    ref<Effect> unlit = new Effect;

    ref<Part> a = makeViewingTestPart(makeViewingTestQuad(-1, -1, 1, 1, 0).p(), good.p(), "a");
    ref<Part> b = makeViewingTestPart(makeViewingTestQuad(-1, -1, 1, 1, -5).p(), broken.p(), "b");
    ref<Part> c = makeViewingTestPart(makeViewingTestQuad(-1, -1, 1, 1, -5).p(), unlit.p(), "c");
    // Added to the hints directly, without the culling step, which would have dropped a part with
    // an invalid box.
    ref<Part> empty = makeViewingTestPart(new DrawableGeo, good.p(), "empty");
    ref<PartRenderHintCollection> hints = new PartRenderHintCollection;
    // An area is given but no distance: the builder must keep the 200 and work out only the
    // missing value.
    hints->add(a.p(), 200.0f, -1.0f);
    hints->add(b.p());
    hints->add(c.p());
    hints->add(empty.p());

    ref<RenderQueue> queue = new RenderQueue;
    {
        // Opened before the queue is populated, since the link error is logged during that call.
        LogCaptureScope capture;
        RenderQueueBuilder builder(hints.p(), context(), camera.p());
        builder.setRequireDistance(true);
        builder.setRequirePixelArea(true);
        builder.populateRenderQueue(queue.p());
        bool linkErrorLogged = false;
        for (const String& message : capture.messages())
            if (message.find("broken") != String::npos) linkErrorLogged = true;
        EXPECT_TRUE(linkErrorLogged);
    }
    // Four hints give three items. The part with the broken program is left out, and c moves up to
    // index 1, so a missing program is no reason to drop a part while a failed one is.
    ASSERT_EQ(3u, queue->count());
    EXPECT_EQ(a.p(), queue->item(0)->part());
    EXPECT_EQ(200.0f, queue->item(0)->projectedPixelArea());
    EXPECT_FLOAT_EQ(10.0f, queue->item(0)->distance());
    EXPECT_EQ(c.p(), queue->item(1)->part());
    EXPECT_FLOAT_EQ(15.0f, queue->item(1)->distance());
    // This part came without a hint, so the builder computed the area itself.
    EXPECT_GT(queue->item(1)->projectedPixelArea(), 0.0f);
    // Empty geometry: distance and area stay unknown.
    EXPECT_EQ(empty.p(), queue->item(2)->part());
    EXPECT_EQ(-1.0f, queue->item(2)->distance());
    EXPECT_EQ(-1.0f, queue->item(2)->projectedPixelArea());
    // A program name other than 0 shows that populating the queue also linked the program; nothing
    // has been drawn yet.
    EXPECT_NE(0u, good->shaderProgram()->programOglId());
    // Kept to compare addresses after the second fill.
    const RenderItem* firstItem = queue->item(0);

    // Without require flags and hints: -1; with a fixed effect every item carries it. The queue refills
    // the items it has instead of making new ones.
    hints->setCountZero();
    hints->add(c.p());
    RenderQueueBuilder plain(hints.p(), context(), camera.p());
    // Takes the place of the part's own effect: c was made with unlit, but its item must carry
    // good.
    plain.setFixedEffect(good.p());
    plain.populateRenderQueue(queue.p());
    // One item, not four: populating starts the queue afresh and doesn't append to the earlier
    // items.
    ASSERT_EQ(1u, queue->count());
    EXPECT_EQ(firstItem, queue->item(0));
    EXPECT_EQ(c.p(), queue->item(0)->part());
    EXPECT_EQ(good.p(), queue->item(0)->effect());
    EXPECT_EQ(-1.0f, queue->item(0)->distance());
    EXPECT_EQ(-1.0f, queue->item(0)->projectedPixelArea());
}
