/*
 * Checks picking on the CPU at three levels: a ray against one part, against a model with its
 * masks and culling, and against a whole rendering. The helpers build walls at known x positions
 * and arrows of two units, so hit points and distances can be worked out by hand. A part returns a
 * single hit item, while models and renderings add theirs to a HitItemCollection and report
 * through a bool whether something was hit. A RayIntersectSpec carries the ray together with the
 * camera, culling settings and mask that limit the search.
 */
#include "LibCore/zrfRay.h"
#include "LibGeometry/zrfArrowGenerator.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfDrawableVectorsSimple.h"
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfHitItemCollection.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRayIntersectSpec.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransform.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zrf;

namespace {

// A quad in the plane x = x0 facing -x, over y and z in [-1, 1].
ref<DrawableGeo> makePickingWall(float x0)
{
    return makeViewingTestQuadFromCorners(Vector3<float>(x0, -1, -1), Vector3<float>(x0, 1, -1), Vector3<float>(x0, 1, 1),
                                          Vector3<float>(x0, -1, 1));
}

// Builds a part whose wall ends up at world x = localX + tx. The transform is set before
// updateBoundingBox, so that the box lies where the moved wall is. The caller holds the transform
// in a ref of its own and passes the plain pointer.
ref<Part> makeTranslatedWall(float localX, double tx, Transform* transform)
{
    transform->setLocalTransform(Matrix4<double>::fromTranslation(Vector3<double>(tx, 0, 0)));
    ref<Part> part = new Part;
    part->setDrawable(makePickingWall(localX).p());
    part->setTransform(transform);
    part->updateBoundingBox();
    return part;
}

// One arrow from the origin along +x, two units long, as drawable vectors with the arrow generator's glyph.
ref<Drawable> makePickingArrow(bool intersectable)
{
    GeometryBuilderDrawableGeo builder;
    ArrowGenerator().generate(&builder);
    ref<DrawableGeo> arrow = builder.drawableGeo();
    const auto* set = dynamic_cast<const PrimitiveSetIndexedUShort*>(arrow->primitiveSet(0));
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns one. The explicit return then avoids using the null set.
    EXPECT_TRUE(set);
    if (!set) return nullptr;
    ref<DrawableVectors> vectors = new DrawableVectors;
    vectors->setVectors(new Array<Vec3f>(std::vector<Vec3f>{Vec3f(0, 0, 0)}), new Array<Vec3f>(std::vector<Vec3f>{Vec3f(2, 0, 0)}));
    // The glyph is given new arrays made from the generated arrow's indices and vertices, not the
    // arrow's own arrays.
    vectors->setGlyph(new Array<unsigned short>(*set->indices()), new Array<Vec3f>(*arrow->vertexArray()));
    vectors->setIntersectable(intersectable);
    return vectors;
}

// The same arrow as light vectors with their generated glyph.
ref<Drawable> makePickingSimpleArrow(bool intersectable)
{
    ref<DrawableVectorsSimple> vectors = new DrawableVectorsSimple;
    vectors->setVectors(new Array<Vec3f>(std::vector<Vec3f>{Vec3f(0, 0, 0)}), new Array<Vec3f>(std::vector<Vec3f>{Vec3f(2, 0, 0)}));
    // The glyph is generated after the vectors are set and before the drawable is used for
    // picking.
    vectors->generate();
    vectors->setIntersectable(intersectable);
    return vectors;
}

} // namespace

TEST(Picking, VectorArrowsArePickedOutsideTheirStartPointBox)
{
    // The part's box holds the start point only; a ray through the arrow head misses it, and still hits
    // an intersectable arrow of either kind.
    ref<Ray> ray = new Ray;
    ray->setOrigin(Vector3<double>(1.9, 0.02, 5));
    ray->setDirection(Vector3<double>(0, 0, -1));
    // Both makers have the same signature, so one loop runs the same ray over two kinds of arrow,
    // each with picking on and off: four cases.
    for (auto make : {&makePickingArrow, &makePickingSimpleArrow})
    {
        for (bool intersectable : {true, false})
        {
            SCOPED_TRACE(make == &makePickingArrow ? "vectors" : "simple vectors");
            SCOPED_TRACE(intersectable ? "intersectable" : "not intersectable");
            ref<Part> part = makeViewingTestPart(make(intersectable).p(), nullptr);
            // This is the premise: the ray misses the part's box. A hit below therefore shows that
            // a box miss does not rule out an intersectable arrow.
            ASSERT_FALSE(ray->boxIntersect(part->boundingBox(), nullptr));
            ref<HitItem> hit = part->rayIntersect(*ray);
            EXPECT_EQ(intersectable, hit.notNull());
            // Without a hit there is nothing more to read, and going on would dereference null.
            // This is the expected way out for the arrows that are not intersectable.
            if (hit.isNull()) continue;
            // The ray runs straight down z, so the hit keeps its x of 1.9, just short of the tip
            // at 2. The z check only asks for a point close to the arrow's axis.
            EXPECT_NEAR(1.9, hit->intersectionPoint().x(), 1e-6);
            EXPECT_LT(std::abs(hit->intersectionPoint().z()), 0.5);
            EXPECT_EQ(part.p(), hit->part());
        }
    }
}

TEST(HitItemCollection, SortsNearestFirst)
{
    ref<HitItemCollection> hits = new HitItemCollection;
    EXPECT_EQ(nullptr, hits->firstItem());
    // Added out of order on purpose: after sorting, item 0 is at 1 and item 2 at 3.
    for (double d : { 3.0, 1.0, 2.0 }) hits->add(new HitItem(d, Vector3<double>(d, 0, 0)));
    hits->sort();
    EXPECT_DOUBLE_EQ(1.0, hits->firstItem()->distanceAlongRay());
    EXPECT_DOUBLE_EQ(3.0, hits->item(2)->distanceAlongRay());

    ref<Ray> ray = new Ray;
    // The cast gives the null pointer a type, so that the constructor taking a Rendering is used.
    // Without a rendering the spec has a full mask and neither camera nor culling settings.
    ref<RayIntersectSpec> spec = new RayIntersectSpec(ray.p(), static_cast<const Rendering*>(nullptr));
    EXPECT_EQ(0xFFFFFFFFu, spec->enableMask());
    EXPECT_EQ(nullptr, spec->camera());
    EXPECT_EQ(nullptr, spec->cullSettings());
}

TEST(Picking, TransformedPartsCullingAndSingularMatrices)
{
    ref<Ray> ray = new Ray;
    ray->setOrigin(Vector3<double>(0, 0, 0));
    ray->setDirection(Vector3<double>(1, 0, 0));

    ref<Transform> shift = new Transform;
    ref<Part> wall = makeTranslatedWall(-1.0f, 10.0, shift.p());
    ref<HitItem> hit = wall->rayIntersect(*ray);
    ASSERT_TRUE(hit.notNull());
    // The wall is at -1 locally and is moved by 10, so the ray from the origin meets it at 9. Both
    // point and distance are in world units, whatever space the triangles are tested in.
    expectVecNear(Vector3<double>(9, 0, 0), hit->intersectionPoint());
    EXPECT_NEAR(9.0, hit->distanceAlongRay(), 1e-9);
    EXPECT_EQ(wall.p(), hit->part());

    // Through the box but past the triangles: no hit.
    ref<Ray> slanted = new Ray;
    slanted->setOrigin(Vector3<double>(9, 5, 5));
    slanted->setDirection(Vector3<double>(0, 1, 0));
    EXPECT_TRUE(wall->rayIntersect(*slanted).isNull());

    // A singular world matrix is never hit, even where a zero-transformed ray would claim a hit.
    ref<Transform> collapse = new Transform;
    ref<Part> flat = makeTranslatedWall(0.0f, 0.0, collapse.p());
    Matrix4<double> zeroScale;
    zeroScale(0, 0) = 0.0;
    collapse->setLocalTransform(zeroScale);
    // The matrix was replaced after the helper had computed the box, so the box is computed again.
    flat->updateBoundingBox();
    // The ray runs along the x axis through the middle of the flattened wall, so the missing hit
    // cannot be put down to poor aim.
    ref<Ray> onto = new Ray;
    onto->setOrigin(Vector3<double>(-5, 0, 0));
    onto->setDirection(Vector3<double>(1, 0, 0));
    EXPECT_TRUE(flat->rayIntersect(*onto).isNull());

    // A model applies the ray's culling settings and masks.
    ref<ModelBasicList> model = new ModelBasicList;
    model->addPart(wall.p());
    ref<Scene> scene = new Scene;
    scene->addModel(model.p());
    // The camera looks along -x while the wall is at x = 9, behind it.
    ref<Camera> lookingAway = makeLookAtCamera(100, 100, Vector3<double>(0, 0, 0), Vector3<double>(-1, 0, 0));
    ref<CullSettings> cull = new CullSettings;
    ref<HitItemCollection> hits = new HitItemCollection;
    // With camera and culling settings both given, the part is culled although the ray would hit
    // it. The next call differs only in its null settings and does hit.
    EXPECT_FALSE(model->rayIntersect(RayIntersectSpec(ray.p(), lookingAway.p(), cull.p(), 0xFFFFFFFFu), hits.p()));
    EXPECT_TRUE(model->rayIntersect(RayIntersectSpec(ray.p(), lookingAway.p(), nullptr, 0xFFFFFFFFu), hits.p()));
    // One hit in total, so the culled call before added nothing to the collection.
    EXPECT_EQ(1u, hits->count());
    model->setPartEnableMask(4);
    // The masks 4 and 3 share no bit, so the part is skipped. Camera and culling settings are null
    // here to leave the mask as the sole reason.
    EXPECT_FALSE(model->rayIntersect(RayIntersectSpec(ray.p(), nullptr, nullptr, 3), hits.p()));
    // The full mask overlaps 4, so this time it is the null ray that makes the call return false.
    EXPECT_FALSE(model->rayIntersect(RayIntersectSpec(nullptr, nullptr, nullptr, 0xFFFFFFFFu), hits.p()));
}

TEST(Picking, RenderingSortsHitsOfAllModels)
{
    ref<Rendering> rendering = new Rendering("pick");
    rendering->camera()->setViewport(0, 0, 100, 100);
    rendering->camera()->setFromLookAt(Vector3<double>(0, 0, 0), Vector3<double>(1, 0, 0), Vector3<double>(0, 0, 1));
    ref<HitItemCollection> hits = new HitItemCollection;
    ref<Ray> ray = new Ray;
    ray->setDirection(Vector3<double>(1, 0, 0));
    RayIntersectSpec noScene(ray.p(), rendering.p());
    // Without a scene both entry points give a plain negative answer: false here, and a null spec
    // from the window coordinates.
    EXPECT_FALSE(rendering->rayIntersect(noScene, hits.p()));
    EXPECT_TRUE(rendering->rayIntersectSpecFromWindowCoordinates(50, 50).isNull());

    ref<Scene> scene = new Scene;
    ref<ModelBasicList> far = new ModelBasicList;
    ref<ModelBasicList> near = new ModelBasicList;
    ref<Transform> t1 = new Transform;
    ref<Transform> t2 = new Transform;
    // The far wall, at x = 20, goes into the model that is added first. Hits left in model order
    // would come out as 20, 5, so the order checked below depends on sorting across models.
    far->addPart(makeTranslatedWall(0.0f, 20.0, t1.p()).p());
    near->addPart(makeTranslatedWall(0.0f, 5.0, t2.p()).p());
    scene->addModel(far.p());
    scene->addModel(near.p());
    rendering->setScene(scene.p());

    // Pixel (50, 50) is the middle of the 100 by 100 viewport, so the pick ray runs along the view
    // direction, +x, and meets both walls.
    ref<RayIntersectSpec> spec = rendering->rayIntersectSpecFromWindowCoordinates(50, 50);
    ASSERT_TRUE(spec.notNull());
    EXPECT_EQ(rendering->camera(), spec->camera());
    EXPECT_TRUE(rendering->rayIntersect(*spec, hits.p()));
    ASSERT_EQ(2u, hits->count());
    // The pick ray starts on the near plane.
    const double nearPlane = rendering->camera()->nearPlane();
    // Distances count from the ray's origin and not from the eye, which is why the near plane
    // distance is taken off both wall positions.
    EXPECT_NEAR(5.0 - nearPlane, hits->firstItem()->distanceAlongRay(), 1e-6);
    EXPECT_NEAR(20.0 - nearPlane, hits->item(1)->distanceAlongRay(), 1e-6);
}
