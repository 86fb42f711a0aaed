/*
 * Exercises the data side of a scene without an OpenGL context: what a part stores and passes to
 * its copy, how effects share uniforms and render states, and how transforms build world matrices.
 * A part points to a drawable and a transform, and updateBoundingBox combines the two into a box.
 * Sharing is checked by comparing addresses, or by changing one holder and looking at the other.
 * World matrices flow from parent to child, so local matrices are set first and
 * updateWorldTransform runs before a descendant is read.
 */
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfUniformInt.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfTransform.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zrf;

namespace {

Matrix4<double> translation(double x, double y, double z)
{
    return Matrix4<double>::fromTranslation(Vector3<double>(x, y, z));
}

} // namespace

TEST(Part, DefaultsHintsAndShallowCopy)
{
    ref<Part> part = new Part;
    EXPECT_EQ(-1, part->id());
    EXPECT_EQ(0xFFFFFFFFu, part->enableMask());
    EXPECT_EQ(0, part->priority());
    EXPECT_EQ(nullptr, part->transform());
    EXPECT_EQ(nullptr, part->drawable());
    EXPECT_EQ(nullptr, part->drawable(1));
    EXPECT_EQ(nullptr, part->effect());
    EXPECT_FALSE(part->boundingBox().isValid());
    EXPECT_EQ(0u, part->visualHintFlags());
    EXPECT_EQ(nullptr, part->sourceInfo());

    // Level 1 alone gives no box.
    part->setDrawable(1, makeViewingTestQuad(0, 0, 1, 1, 0).p());
    // The box is recomputed by an explicit call, made again below once level 0 and a transform are
    // in place.
    part->updateBoundingBox();
    EXPECT_FALSE(part->boundingBox().isValid());

    // The argument is a bit mask: setting 2 and clearing 1, which was not set, leaves the flags at
    // 2.
    part->setVisualHintFlag(2, true);
    part->setVisualHintFlag(1, false);
    EXPECT_EQ(2u, part->visualHintFlags());

    ref<DrawableGeo> geo = makeViewingTestQuad(0, 0, 1, 1, 0);
    ref<Effect> effect = new Effect;
    ref<Transform> transform = new Transform;
    transform->setLocalTransform(translation(5, 0, 0));
    part->setDrawable(geo.p());
    part->setEffect(effect.p());
    part->setTransform(transform.p());
    part->setPriority(7);
    part->setName("p");
    part->updateBoundingBox();
    // The quad spans x from 0 to 1 and the transform shifts it by 5, so the box is in world
    // coordinates and starts at 0 + 5 = 5.
    EXPECT_DOUBLE_EQ(5.0, part->boundingBox().min().x());

    // The copy points to the same drawable, effect and transform objects, so editing one of those
    // shows through both parts.
    ref<Part> copy = part->shallowCopy();
    EXPECT_EQ(geo.p(), copy->drawable());
    EXPECT_EQ(effect.p(), copy->effect());
    EXPECT_EQ(transform.p(), copy->transform());
    EXPECT_EQ(7, copy->priority());
    EXPECT_EQ(String("p"), copy->name());
    EXPECT_EQ(2u, copy->visualHintFlags());
    EXPECT_TRUE(copy->boundingBox().isValid());
    EXPECT_NE(nullptr, copy->drawable(1));
    // The slots belong to the part, the objects in them are shared: emptying the copy's slot must
    // leave the original's drawable in place.
    copy->setDrawable(nullptr);
    EXPECT_EQ(geo.p(), part->drawable());
}

TEST(Effect, RenderStatesAndUniformReferences)
{
    ref<Effect> effect = new Effect;
    EXPECT_EQ(nullptr, effect->renderStateOfType(RenderState::BLENDING));
    // Removing from an effect without states does nothing, and in particular does not create an
    // empty set on the way.
    effect->removeRenderState(RenderState::BLENDING);
    EXPECT_EQ(nullptr, effect->renderStateSet());

    ref<RenderStateBlending> first = new RenderStateBlending;
    ref<RenderStateBlending> second = new RenderStateBlending;
    effect->setRenderState(first.p());
    effect->setRenderState(second.p());
    effect->setRenderState(new RenderStateDepth(true, RenderStateDepth::LESS, true));
    // An effect keeps one state per type. The second blending state took the place of the first,
    // so with the depth state the count is 2, not 3.
    EXPECT_EQ(2u, effect->renderStateSet()->count());
    EXPECT_EQ(second.p(), effect->renderStateOfType(RenderState::BLENDING));
    effect->removeRenderState(RenderState::BLENDING);
    EXPECT_EQ(nullptr, effect->renderStateOfType(RenderState::BLENDING));

    // A uniform only in the program's default set: referenced with AllowDefault, not without.
    ref<ShaderProgram> program = new ShaderProgram("p");
    ref<UniformFloat> defaultColor = new UniformFloat("u_color", Color4f(1, 0, 0, 1));
    program->setDefaultUniform(defaultColor.p());
    ref<Effect> src = new Effect;
    src->setShaderProgram(program.p());
    ref<Effect> dst = new Effect;
    EXPECT_FALSE(EffectUtils::addUniformReference(src.p(), "u_color", dst.p()));
    // The failed call also left dst as it was: its uniform set is still null rather than empty.
    EXPECT_EQ(nullptr, dst->uniformSet());
    EXPECT_EQ(defaultColor.p(), EffectUtils::findUniformAllowDefault(src.p(), "u_color"));
    EXPECT_TRUE(EffectUtils::addUniformReferenceAllowDefault(src.p(), "u_color", dst.p()));
    EXPECT_EQ(defaultColor.p(), dst->uniformSet()->uniformByName("u_color"));
    // The name comes first here and the effect second. src has no u_color of its own, so the call
    // must not reach through to the program's default set.
    EffectUtils::removeUniformReference("u_color", src.p());
    EXPECT_EQ(defaultColor.p(), program->defaultUniformSet()->uniformByName("u_color"));

    // The source's own uniform is shared, so a change shows through both.
    ref<UniformFloat> own = new UniformFloat("u_modeShapeFactor", 0.5f);
    src->setUniform(own.p());
    EXPECT_TRUE(EffectUtils::addUniformReference(src.p(), "u_modeShapeFactor", dst.p()));
    // The value changes after the reference was made. A copied uniform would still read 0.5 in
    // dst; the shared one reads 0.25.
    own->set(0.25f);
    EXPECT_FLOAT_EQ(0.25f, dst->uniformSet()->uniformByName("u_modeShapeFactor")->floatPtr()[0]);
    EffectUtils::removeUniformReference("u_modeShapeFactor", dst.p());
    EXPECT_EQ(nullptr, EffectUtils::findUniform(dst.p(), "u_modeShapeFactor"));

    ref<RenderStateDepth> depth = new RenderStateDepth(true, RenderStateDepth::LESS, true);
    src->setRenderState(depth.p());
    // Render states are shared by pointer too, and asking for a type the source lacks returns
    // false.
    EXPECT_TRUE(EffectUtils::addRenderStateReference(src.p(), RenderState::DEPTH, dst.p()));
    EXPECT_EQ(depth.p(), dst->renderStateOfType(RenderState::DEPTH));
    EXPECT_FALSE(EffectUtils::addRenderStateReference(src.p(), RenderState::STENCIL, dst.p()));

    // Clipping references: only the names the source has; an empty source changes nothing.
    ref<Effect> clipSrc = new Effect;
    clipSrc->setUniform(new UniformInt("u_clipPlaneCount", 2));
    ref<Effect> clipDst = new Effect;
    ref<Effect> bare = new Effect;
    EffectUtils::addReferencesForClippingUniformsAllowDefault(bare.p(), clipDst.p());
    EXPECT_EQ(nullptr, clipDst->uniformSet());
    EffectUtils::addReferencesForClippingUniformsAllowDefault(clipSrc.p(), clipDst.p());
    EXPECT_EQ(1u, clipDst->uniformSet()->count());

    // A null source effect is accepted and treated as one where the name is not found.
    EXPECT_FALSE(EffectUtils::addUniformReferenceAllowDefault(nullptr, "u_color", clipDst.p()));
    EXPECT_EQ(nullptr, EffectUtils::findUniformAllowDefault(nullptr, "u_color"));
}

TEST(Transform, ChainsLocalMatricesAndReparents)
{
    ref<Transform> root = new Transform;
    ref<Transform> a = new Transform;
    ref<Transform> b = new Transform;
    root->addChild(a.p());
    a->addChild(b.p());
    a->setLocalTransform(translation(1, 0, 0));
    b->setLocalTransform(translation(1, 0, 0));
    // Starting at the root brings a up to date before b, so b ends at 1 + 1 = 2 in x. These plain
    // transforms need no camera, hence the null.
    root->updateWorldTransform(nullptr);
    EXPECT_EQ(Vector3<double>(2, 0, 0), b->worldTransform().translation());

    // Updating a alone uses the root's stored world matrix.
    root->setLocalTransform(translation(0, 5, 0));
    // For the parentless root, setting the local matrix already refreshes its own world matrix.
    // The update of a builds on that, which puts b at (0 + 1 + 1, 5, 0).
    EXPECT_EQ(Vector3<double>(0, 5, 0), root->worldTransform().translation());
    a->updateWorldTransform(nullptr);
    EXPECT_EQ(Vector3<double>(2, 5, 0), b->worldTransform().translation());

    // Re-parenting moves the child: it lives under its new parent only, and the old parent's
    // destruction does not detach it.
    ref<Transform> other = new Transform;
    other->addChild(b.p());
    EXPECT_EQ(0u, a->childCount());
    EXPECT_EQ(1u, other->childCount());
    EXPECT_EQ(other.p(), b->getParent());
    // Root lets go of a first, then the local ref does, so that a can be destroyed while b lives
    // on. Had a still listed b as a child, its destruction could clear a parent pointer that by
    // now names other.
    root->removeAllChildren();
    a = nullptr;
    EXPECT_EQ(other.p(), b->getParent());

    // b survives its removal through the local ref, and its parent pointer is cleared instead of
    // being left on other.
    other->removeAllChildren();
    EXPECT_EQ(nullptr, b->getParent());
}

TEST(Transform, FixedSizeScalesItselfOnly)
{
    // Near plane 1 and a pixel height of 0.002 on it: a 100-pixel viewport with a front-plane
    // frustum height of 0.2.
    ref<Camera> camera = new Camera;
    // Worked back from the wanted height: 2 * 1 * tan(fov / 2) = 0.2 when tan(fov / 2) = 0.1, and
    // 0.2 over 100 pixels gives 0.002.
    const double fovDeg = 2.0 * std::atan(0.1) * 180.0 / 3.14159265358979323846;
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsPerspective(fovDeg, 1.0, 100.0);
    camera->setFromLookAt(Vector3<double>(0, 0, 0), Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0));
    ASSERT_NEAR(0.002, camera->frontPlanePixelHeight(), 1e-12);

    ref<Transform> root = new Transform;
    ref<FixedSizeTransform> node = new FixedSizeTransform;
    ref<Transform> child = new Transform;
    root->addChild(node.p());
    node->addChild(child.p());
    node->setLocalTransform(translation(0, 0, -10));
    child->setLocalTransform(translation(1, 0, 0));
    root->updateWorldTransform(camera.p());
    // A pixel covers 0.002 at distance 1 and so 0.02 at distance 10, which is the scale the node
    // gets with its default pixel size.
    EXPECT_NEAR(0.02, node->worldTransform()(0, 0), 1e-12);
    EXPECT_NEAR(0.02, node->worldTransform()(2, 2), 1e-12);
    EXPECT_EQ(Vector3<double>(0, 0, -10), node->worldTransform().translation());
    // The child inherits the node's position but not its scale. With the scale passed on, the
    // child's offset of 1 would shrink to 0.02.
    EXPECT_DOUBLE_EQ(1.0, child->worldTransform()(0, 0));
    EXPECT_EQ(Vector3<double>(1, 0, -10), child->worldTransform().translation());

    // Behind the eye, or with K = 0: unscaled.
    node->setLocalTransform(translation(0, 0, 10));
    root->updateWorldTransform(camera.p());
    EXPECT_DOUBLE_EQ(1.0, node->worldTransform()(0, 0));
    // Back in front of the eye first, so that the scale of 1 below is due to the pixel size of 0
    // and not to the position.
    node->setLocalTransform(translation(0, 0, -10));
    node->setFixedPixelSizeInModelUnits(0.0);
    root->updateWorldTransform(camera.p());
    EXPECT_DOUBLE_EQ(1.0, node->worldTransform()(0, 0));
}
