/*
 * Builds list models of flat-coloured quads and answers a view's hooks with counters, records and
 * preset results. addQuad() makes geometry, part and effect, and files the part in one of three
 * lists. Part and colour are also kept in two parallel vectors, from which
 * internal_setViewCapabilities() remakes the effects when the capabilities change. The two change
 * hooks use up a budget set by the test and return false once it is spent.
 */
#include "TestQuadModel.h"

#include "OrvCore/Convert.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfShaderSourceRepository.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <utility>

namespace orv {
namespace vis {
namespace test {

TestQuadModel::TestQuadModel() : m_mainList(new zrf::ModelBasicList)
{
}

TestQuadModel::~TestQuadModel()
{
}

// Creates the two optional lists on first request, so it is meant for adding only. The getters
// read the members directly instead, which keeps them returning null until a quad has gone to
// their list. A value that names neither optional list ends up in the main list.
zrf::ref<zrf::ModelBasicList> TestQuadModel::listFor(QuadList list)
{
    if (list == OVERLAY_PARTS_LIST)
    {
        if (m_overlayPartsList.isNull()) m_overlayPartsList = new zrf::ModelBasicList;
        return m_overlayPartsList;
    }
    if (list == DETECT_VISIBLE_LIST)
    {
        if (m_detectVisibleList.isNull()) m_detectVisibleList = new zrf::ModelBasicList;
        return m_detectVisibleList;
    }
    return m_mainList;
}

// Expects x0 < x1 and y0 < y1. Swapping just one of the pairs reverses the winding, so the quad
// would face -z.
zrf::Part* TestQuadModel::addQuad(double x0, double y0, double x1, double y1, double z, const Color3f& color, QuadList list)
{
    zrf::ref<zrf::Array<zrf::Vector3<float>>> vertices = new zrf::Array<zrf::Vector3<float>>(4);
    const float fz = static_cast<float>(z);
    (*vertices)[0] = zrf::Vector3<float>(static_cast<float>(x0), static_cast<float>(y0), fz);
    (*vertices)[1] = zrf::Vector3<float>(static_cast<float>(x1), static_cast<float>(y0), fz);
    (*vertices)[2] = zrf::Vector3<float>(static_cast<float>(x1), static_cast<float>(y1), fz);
    (*vertices)[3] = zrf::Vector3<float>(static_cast<float>(x0), static_cast<float>(y1), fz);
    zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>(6);
    // Both triangles share the diagonal from corner 0 to corner 2. For x from 0 to 2 and y from 0
    // to 1 they are (0,0) (2,0) (2,1) and (0,0) (2,1) (0,1).
    const unsigned int triangles[6] = {0, 1, 2, 0, 2, 3};
    for (size_t i = 0; i < 6; ++i) (*indices)[i] = triangles[i];

    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_TRIANGLES, indices.p()));
    // The boxes are refreshed from the inside out: the geometry here, then the part, then the list
    // that holds it, whose box boundingBox() reads.
    geo->recomputeBoundingBox();

    zrf::ref<zrf::Part> part = new zrf::Part(-1, "TestQuad");
    part->setDrawable(geo.p());
    // Uses the capabilities stored so far. A quad added before a view has handed any over gets an
    // effect for default-constructed ones, and a new effect once others arrive.
    makeEffect(part.p(), color);
    part->updateBoundingBox();

    zrf::ref<zrf::ModelBasicList> target = listFor(list);
    target->addPart(part.p());
    target->updateBoundingBoxesRecursive();
    // The two vectors have to grow together, whichever list the quad went to: a part finds its
    // colour by index when the effects are remade.
    m_parts.push_back(part);
    m_colors.push_back(color);
    return part.p();
}

zrf::ref<zrf::Effect> TestQuadModel::unlitColorEffect(const char* programName, const zrf::OpenGLCapabilities& capabilities, const Color3f& color)
{
    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (capabilities.supportsShaderBasedPipeline())
    {
        zrf::ShaderProgramGenerator generator(programName, zrf::ShaderSourceProvider::instance(), capabilities);
        generator.addVertexCode(zrf::ShaderSourceRepository::vs_Minimal);
        generator.addFragmentCode(zrf::ShaderSourceRepository::src_Color);
        generator.addFragmentCode(zrf::ShaderSourceRepository::fs_Unlit);
        zrf::ref<zrf::ShaderProgram> program = generator.generate();
        // The colour is not in the shader source but a default uniform of this one program, with
        // alpha fixed at 1. Each effect therefore gets a program of its own.
        program->setDefaultUniform(new zrf::UniformFloat("u_color", zrf::Color4f(color.r(), color.g(), color.b(), 1.0f)));
        effect->setShaderProgram(program.p());
    }
    return effect;
}

void TestQuadModel::makeEffect(zrf::Part* part, const Color3f& color)
{
    part->setEffect(unlitColorEffect("TestQuadModelColor", m_capabilities, color).p());
}

BoundingBox TestQuadModel::boundingBox()
{
    // The validity of the box doubles as the switch, so a test cannot force an invalid box on a
    // model that has quads. Quads in the other two lists do not widen the computed box.
    if (m_boundingBoxOverride.isValid()) return m_boundingBoxOverride;
    return Convert::toBoundingBox(m_mainList->boundingBox());
}

void TestQuadModel::setBoundingBoxOverride(const BoundingBox& box)
{
    m_boundingBoxOverride = box;
}

zrf::Model* TestQuadModel::internal_zrfModel()
{
    return m_mainList.p();
}

zrf::Model* TestQuadModel::internal_zrfModelForOverlayParts()
{
    return m_overlayPartsList.p();
}

zrf::Model* TestQuadModel::internal_zrfModelForOverlayDetectVisibleParts()
{
    return m_detectVisibleList.p();
}

void TestQuadModel::addOverlayItem(OverlayItem* item)
{
    // Nothing looks for duplicates: an item added twice is returned twice.
    m_overlayItems.push_back(item);
}

void TestQuadModel::removeAllOverlayItems()
{
    m_overlayItems.clear();
}

// Hands out plain pointers in a new vector. Only the references in m_overlayItems back them here,
// so they should not be kept across removeAllOverlayItems().
std::vector<OverlayItem*> TestQuadModel::internal_overlayItems()
{
    std::vector<OverlayItem*> items;
    for (const PtrRef<OverlayItem>& item : m_overlayItems) items.push_back(item.get());
    return items;
}

void TestQuadModel::internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool flag)
{
    ++setViewCapabilitiesCalls;
    lastViewCapabilities = capabilities;
    lastViewCapabilitiesFlag = flag;
    // The call is already counted and recorded at this point; equal capabilities only save making
    // the programs again. An effect that a test set on a part by hand survives such a call, but is
    // replaced when the capabilities differ.
    if (capabilities == m_capabilities) return;
    m_capabilities = capabilities;
    for (size_t i = 0; i < m_parts.size(); ++i) makeEffect(m_parts[i].p(), m_colors[i]);
}

bool TestQuadModel::internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& capabilities) const
{
    if (m_refuseAllCapabilities) return false;
    if (m_refusedCapabilityBit != 0 &&
        capabilities.hasCapability(static_cast<zrf::OpenGLCapabilities::Capability>(m_refusedCapabilityBit)))
    {
        return false;
    }
    return true;
}

void TestQuadModel::setRefuseCapabilityBit(unsigned int bit)
{
    m_refusedCapabilityBit = bit;
}

void TestQuadModel::setRefuseAllCapabilities(bool refuse)
{
    m_refuseAllCapabilities = refuse;
}

// Counts the call before looking at the budget, so calls that report no change are counted too.
// After setDetectClippingChanges(2), three calls return true, true and false, and
// detectClippingCalls has gone up by 3.
bool TestQuadModel::internal_detectAndConfigureViewClippingInModel(const View& view, zrf::OpenGLContext* /*oglContext*/)
{
    ++detectClippingCalls;
    if (m_detectClippingChangesLeft <= 0) return false;
    --m_detectClippingChangesLeft;
    // The calling view is named so that it can be left out: it learns of the change from the
    // return value.
    notifyObservingViews(MODEL_CHANGED, &view);
    return true;
}

void TestQuadModel::internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane)
{
    if (!recordClipping) return;
    ReceivedClipping received;
    // Tells a null set from an empty one: both leave planes empty, but only the empty set has
    // planeSetGiven true. The planes are copied, so the record does not depend on the caller's set
    // afterwards.
    received.planeSetGiven = clipPlanes != nullptr;
    if (clipPlanes)
    {
        for (size_t i = 0; i < clipPlanes->planeCount(); ++i) received.planes.push_back(clipPlanes->plane(i));
        received.mustBeBehindAll = clipPlanes->mustBeBehindAllPlanesToClip();
    }
    received.shadowPlaneGiven = shadowPlane != nullptr;
    receivedClipping.push_back(std::move(received));
}

void TestQuadModel::internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& /*camera*/)
{
    ++applyCameraCalls;
}

// Works as the clipping hook does, but with its own budget and counter, so a test can have one
// report changes while the other stays quiet.
bool TestQuadModel::internal_preRenderUpdateModel(const View& view, zrf::OpenGLContext* /*oglContext*/)
{
    ++preRenderUpdateCalls;
    if (m_preRenderChangesLeft <= 0) return false;
    --m_preRenderChangesLeft;
    notifyObservingViews(MODEL_CHANGED, &view);
    return true;
}

} // namespace test
} // namespace vis
} // namespace orv
