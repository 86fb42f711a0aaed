/*
 * Shared building blocks for displaying derived objects: they turn extraction results into
 * drawables, parts and effects, digest what the effects depend on, trace contour lines within a
 * work budget, and handle picks and value ranges. AddSurfaceParts enters its parts in maps keyed
 * by the address of the extraction result, and the effect, hint, texture-coordinate and pick
 * functions find the parts again through these maps. A result must therefore outlive its map
 * entries. Parts come first and most effects are set on them afterwards, in a separate step.
 */
#include "LibUnstructDisplay/XQODerivedDisplayUtils.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfUniformSet.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQODigest.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQPickItem.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

namespace XQDerivedDisplay {

// A scalar result without values counts as not mapped, so the callers fall back to plain colours.
bool HasMappedScalars(const XQFeatureExtractionResult& result)
{
    return result.m_mapScalarResult && result.m_mapScalarResult->GetNumResults() > 0;
}

// These two styles have drawables made of lines, so callers give them line effects and pick
// against the source triangles instead.
bool IsLineDrawStyle(int drawStyle)
{
    return drawStyle == XQ_CPDS_LINE || drawStyle == XQ_CPDS_OUTLINE;
}

// A null frame set and a frame set without a factory both end in null, so the caller has one
// pointer to test.
XQZrfEffectFactory* EffectFactory(XQFrameSet* pFrameSet)
{
    ZRF_ASSERT(pFrameSet);
    if (!pFrameSet) {
        return nullptr;
    }
    XQZrfEffectFactory* effectFactory = pFrameSet->GetEffectFactory();
    ZRF_ASSERT(effectFactory);
    return effectFactory;
}

// The opacity reaches the options only when it counts as transparent. For an opaque value they
// keep the transparency they had, so pass newly made options.
bool SetEffectOptions(XQZrfEffectOptions* options, bool highlight, float opacity)
{
    options->setHighlight(highlight);
    const bool transparent = IsTransparent(opacity);
    if (transparent) {
        options->setTransparent(true, opacity);
    }
    return transparent;
}

// Null is an ordinary answer: AddSurfaceParts enters a result only when a drawable could be made
// for it.
zrf::Part* FindResultPart(const ResultPartMap& parts, const XQFeatureExtractionResult* result)
{
    auto it = parts.find(result);
    return it == parts.end() ? nullptr : it->second.p();
}

zrf::ref<zrf::DrawableGeo> CreateSurfaceDrawable(XQFeatureExtractionResult* result, XQColorLegend* legend,
                                                 int drawStyle, bool useVBOs)
{
    // The range test depends on the order of the enum values: a style added between these two
    // would be drawn as filled triangles. The mesh lines of the mesh styles are not part of this
    // drawable; callers add them as a part of their own.
    if (drawStyle >= XQ_CPDS_SURFACE && drawStyle <= XQ_CPDS_SURFACE_OUTLINE_MESH) {
        return result->CreateTrianglesDrawableGeo(legend, useVBOs);
    }
    if (drawStyle == XQ_CPDS_LINE) {
        return result->CreateDrawStyleLinesDrawableGeo(legend);
    }
    if (drawStyle == XQ_CPDS_OUTLINE) {
        return result->CreateDrawStyleOutlineDrawableGeo(legend);
    }
    return nullptr;
}

// Builds up to three parts for one result. The surface and the result's own lines go into
// mainParts and their maps without an effect, which SetSurfacePartEffects and SetLinePartEffects
// supply later; the mesh goes into meshParts with its effect already set. Returns the surface
// part, or null when the style or the result gave no drawable.
zrf::ref<zrf::Part> AddSurfaceParts(XQFrameSet* frameSet, XQFeatureExtractionResult* result, XQColorLegend* legend,
                                    int drawStyle, int id, int index, const SurfacePartNames& names,
                                    zrf::ModelBasicList* mainParts, zrf::ModelBasicList* meshParts,
                                    ResultPartMap* surfaceParts, ResultPartMap* lineParts)
{
    const bool useVBOs = frameSet->GetUseVBOs();
    zrf::ref<zrf::DrawableGeo> surface = CreateSurfaceDrawable(result, legend, drawStyle, useVBOs);
    zrf::ref<zrf::Part> surfacePart = MakePart(surface.p(), Name(names.surface, id, index));
    // Only parts that exist enter the map; SetSurfaceVisualHints uses the entries without a null
    // test.
    if (surfacePart.notNull()) {
        ApplyResultTransform(surfacePart.p(), *result);
        mainParts->addPart(surfacePart.p());
        (*surfaceParts)[result] = surfacePart;
    }
    // The result's own lines are made whatever the draw style is, unlike the mesh lines below.
    zrf::ref<zrf::DrawableGeo> lines = result->CreateLinesDrawableGeo(legend, useVBOs);
    if (zrf::ref<zrf::Part> part = MakePart(lines.p(), Name(names.lines, id, index)); part.notNull()) {
        ApplyResultTransform(part.p(), *result);
        mainParts->addPart(part.p());
        (*lineParts)[result] = part;
    }
    if (drawStyle == XQ_CPDS_SURFACE_MESH || drawStyle == XQ_CPDS_SURFACE_OUTLINE_MESH) {
        const bool plain = drawStyle == XQ_CPDS_SURFACE_MESH;
        zrf::ref<zrf::DrawableGeo> mesh =
            plain ? result->CreateMeshLinesDrawableGeo() : result->CreateOutlineMeshLinesDrawableGeo();
        if (zrf::ref<zrf::Part> part = MakePart(mesh.p(), MeshName(names.meshPrefix, plain, id)); part.notNull()) {
            // The same transform as on the surface part, without which the mesh would not lie on
            // its triangles.
            ApplyResultTransform(part.p(), *result);
            part->setEffect(MeshLineEffect(frameSet).p());
            part->updateBoundingBox();
            meshParts->addPart(part.p());
        }
    }
    return surfacePart;
}

// Makes the four effects that SetSurfacePartEffects chooses from. The two fringe effects stay null
// without a legend. With polygonOffset set, the surface effect passed in must not be null, as it
// is used untested and changed in place.
SurfaceEffects MakeSurfaceEffects(XQZrfEffectFactory* factory, const zrf::ref<zrf::Effect>& surface,
                                  XQColorLegend* legend, const XQRGBColor& lineColor,
                                  const XQZrfEffectOptions& options, bool polygonOffset)
{
    SurfaceEffects effects;
    effects.surface = surface;
    effects.fringe = legend ? factory->createScalarFringesTriangles(legend, options) : nullptr;
    if (polygonOffset) {
        // One offset state serves both filled effects, so the surface is pushed back by the same
        // amount with and without fringes. The line effects get none, because they are what has to
        // stay in front.
        zrf::ref<zrf::RenderStatePolygonOffset> offset = new zrf::RenderStatePolygonOffset;
        offset->configurePolygonPositiveOffset();
        effects.surface->setRenderState(offset.p());
        if (effects.fringe.notNull()) {
            effects.fringe->setRenderState(offset.p());
        }
    }
    effects.line = factory->createNormalLines(lineColor, 1);
    effects.fringeLine = legend ? factory->createScalarFringesLines(legend, 1) : nullptr;
    return effects;
}

void SetSurfacePartEffects(const ResultPartMap& surfaceParts, const SurfaceEffects& effects, bool lineStyle,
                           bool transparent, zrf::UniformSet* clippingUniforms)
{
    for (const auto& [result, part] : surfaceParts) {
        ZRF_ASSERT_MSG(result && part.notNull(), "featExtRes && part");
        if (!result || part.isNull()) {
            continue;
        }
        zrf::Effect* effect = nullptr;
        // Testing the fringe effect is meant to cover the line style as well, since
        // MakeSurfaceEffects creates both fringe effects under the same legend condition.
        if (HasMappedScalars(*result) && effects.fringe.notNull()) {
            effect = lineStyle ? effects.fringeLine.p() : effects.fringe.p();
        } else {
            effect = lineStyle ? effects.line.p() : effects.surface.p();
        }
        // The parts receive the same effect object, not copies, so a state set later through one
        // part shows on the others that use it.
        part->setEffect(effect);
        // The 0 is written out because the parts may have been given another priority by an
        // earlier call: a surface turned opaque must lose TRANSPARENT_PRIORITY.
        part->setPriority(transparent ? TRANSPARENT_PRIORITY : 0);
        if (clippingUniforms && effect) {
            effect->setUniformsFromUniformSet(clippingUniforms);
        }
    }
}

void SetLinePartEffects(const ResultPartMap& lineParts, zrf::Effect* fringeLine, zrf::Effect* line)
{
    for (const auto& [result, part] : lineParts) {
        ZRF_ASSERT_MSG(result && part.notNull(), "featExtRes && part");
        if (!result || part.isNull()) {
            continue;
        }
        // Fringes need both values in this result and a fringe effect, which is null without a
        // legend; otherwise the line gets the plain effect.
        const bool fringes = HasMappedScalars(*result) && fringeLine;
        part->setEffect(fringes ? fringeLine : line);
    }
}

void SetSurfaceVisualHints(const ResultPartMap& surfaceParts, bool highlight, float opacity)
{
    for (const auto& [result, part] : surfaceParts) {
        // Both flags are written whether true or false, so a hint from an earlier state is cleared
        // as well.
        part->setVisualHintFlag(HINT_HIGHLIGHT, highlight);
        part->setVisualHintFlag(HINT_TRANSPARENT, IsTransparent(opacity));
    }
}

// The address alone would miss a legend that was changed in place, so the version of its texture
// image and its texture settings are added too. A null legend adds just the null pointer.
void AddLegendToEffectsDigest(XQDigest* digest, const XQColorLegend* legend)
{
    digest->Add(legend);
    if (legend) {
        digest->Add(legend->GetTextureImageVersion());
        digest->Add(legend->GetLegendTextureBindings());
        digest->Add(legend->GetLegendTextureMappingFF());
    }
}

// Addresses are added, not contents: a replaced part changes the digest, while values altered
// inside a result that stays in place do not.
void AddPartsToEffectsDigest(XQDigest* digest, const ResultPartMap& parts)
{
    for (const auto& [result, part] : parts) {
        digest->Add(result);
        digest->Add(part.p());
    }
}

void AddLookToEffectsDigest(XQDigest* digest, const void* effectFactory, bool highlight, float opacity,
                            const XQByteColor& color, float specularIntensity, int drawStyle)
{
    digest->Add(effectFactory);
    digest->Add(highlight);
    // The opacity itself is added, not whether it counts as transparent, so going from 0.5 to 0.6
    // also changes the digest.
    digest->Add(opacity);
    digest->Add(color.r);
    digest->Add(color.g);
    digest->Add(color.b);
    digest->Add(specularIntensity);
    digest->Add(drawStyle);
}

void AddMappingToEffectsDigest(XQDigest* digest, XQFrameSet* frameSet, const XQResultID& mapScalarID,
                               const ResultPartMap& surfaceParts, const ResultPartMap& lineParts)
{
    // The legend is fetched directly and not through ResultLegend, so making a digest does not
    // regenerate a dirty legend.
    AddLegendToEffectsDigest(digest, mapScalarID.IsValid() ? frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, mapScalarID) : nullptr);
    // Null stands for clipping switched off, so turning clipping on or off changes the digest even
    // if the shared uniform set stays the same object.
    digest->Add(frameSet->IsAnyClippingActive() ? frameSet->GetSharedClippingUniformSet() : nullptr);
    AddPartsToEffectsDigest(digest, surfaceParts);
    AddPartsToEffectsDigest(digest, lineParts);
}

bool IsIdentity(const zrf::Mat4d& matrix)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The comparison is exact. An element off by a rounding error, or a NaN, makes the
            // matrix count as a real transform; that costs one extra transform but does not drop
            // one that matters.
            if (!(matrix(r, c) == (r == c ? 1.0 : 0.0))) {
                return false;
            }
        }
    }
    return true;
}

void ApplyResultTransform(zrf::Part* part, const XQFeatureExtractionResult& result)
{
    // With an identity matrix the part's transform is not touched, so a part reused from elsewhere
    // would keep the one it had. AddSurfaceParts passes newly made parts.
    if (!IsIdentity(result.m_transformationMatrix)) {
        zrf::ref<zrf::Transform> transform = new zrf::Transform;
        transform->setLocalTransform(result.m_transformationMatrix);
        part->setTransform(transform.p());
    }
}

zrf::String Name(const char* pattern, int first, int second)
{
    return zrf::String(pattern).arg(first).arg(second);
}

zrf::String Name(const char* pattern, int first)
{
    return zrf::String(pattern).arg(first);
}

// The prefix is joined without a separator and must bring its own trailing space: "Cut plane ", a
// plain mesh and ID 4 give "Cut plane Mesh ID: 4".
zrf::String MeshName(const char* prefix, bool plainMesh, int id)
{
    return zrf::String(prefix) + zrf::String(plainMesh ? "Mesh" : "Outline Mesh") + zrf::String(" ID: %1").arg(id);
}

// For lines lying on a surface: a fragment at the same depth as the surface passes this test,
// where a strict less-than would reject it.
zrf::ref<zrf::RenderStateDepth> LessEqualDepth()
{
    return new zrf::RenderStateDepth(true, zrf::RenderStateDepth::LEQUAL, true);
}

XQColorLegend* ResultLegend(XQFrameSet* frameSet, const XQResultID& id)
{
    if (id.IsValid() == false) {
        return nullptr;
    }
    XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, id);
    // Regenerated before it is handed out, so that effects and texture coordinates made from it
    // match the current legend. This changes the frame set's legend itself, not a copy.
    if (legend && legend->GetDirty()) {
        legend->Generate();
    }
    return legend;
}

// The frame set must have an effect factory, as it is used untested;
// XQDisplayCutSurface::UpdateZrfParts returns early without one.
zrf::ref<zrf::Effect> MeshLineEffect(XQFrameSet* frameSet)
{
    zrf::ref<zrf::Effect> effect =
        frameSet->GetEffectFactory()->createNormalLines(XQRGBColor(frameSet->GetAttributes().m_meshColor), 1);
    if (effect.notNull()) {
        effect->setRenderState(LessEqualDepth().p());
    }
    return effect;
}

// Passing a null drawable on as a null part lets callers create drawable and part in one go and
// test once. The part has no effect yet.
zrf::ref<zrf::Part> MakePart(zrf::Drawable* drawable, const zrf::String& name)
{
    if (!drawable) {
        return nullptr;
    }
    zrf::ref<zrf::Part> part = new zrf::Part;
    part->setDrawable(drawable);
    part->setName(name);
    return part;
}

// Translates the vector settings into the plain numbers of a vector drawable and wraps it in a
// part with its own effect. Null without settings for the ID or when the result yields no
// drawable.
zrf::ref<zrf::Part> MakeResultVectorPart(XQFrameSet* frameSet, XQFeatureExtractionResult* result,
                                         const XQResultID& vectorID, XQColorLegend* legend,
                                         zrf::UniformSet* clippingUniforms, const zrf::String& name)
{
    const XQVectorSettings* settings = frameSet->GetVectorSettings(vectorID);
    if (!settings) {
        return nullptr;
    }
    // An invalid range is how "no limit" is passed on: with filtering off the range is
    // invalidated, and its minimum and maximum go to the drawable in that state. Clamping works
    // the same way.
    XQRealRange visible = settings->GetVisibleRange();
    if (!settings->IsFilteringEnabled()) {
        visible.SetInvalid();
    }
    XQRealRange clamp = settings->GetClampRange();
    if (!settings->IsClampingEnabled()) {
        clamp.SetInvalid();
    }
    // One factor replaces the other; the automatic and the user's scale are not multiplied.
    const double scale =
        settings->IsAutoscalingEnabled() ? settings->GetCurrentAutoScaleFactor() : settings->GetVectorScaleFactor();
    // Rounds to float precision and widens back to double, so 0.1 is passed on as 0.10000000149.
    auto asFloat = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    // The legend goes in only for colour mode 1; in other modes null is passed and the single
    // colour set below applies.
    zrf::ref<zrf::DrawableVectors> vectors = result->CreateDrawableVectors(
        settings->GetColorMode() == 1 ? legend : nullptr, asFloat(scale), asFloat(clamp.GetMin()),
        asFloat(clamp.GetMax()), asFloat(visible.GetMin()), asFloat(visible.GetMax()),
        asFloat(settings->GetShaftRelativeRadius()), asFloat(settings->GetHeadRelativeRadius()),
        asFloat(settings->GetHeadRelativeLength()));
    if (vectors.isNull()) {
        return nullptr;
    }
    const XQRGBColor color(settings->GetColor());
    vectors->setSingleColor(zrf::Color3f(color.r, color.g, color.b));
    // MakePart cannot return null here, because the drawable was tested above, so the part is used
    // without a test.
    zrf::ref<zrf::Part> part = MakePart(vectors.p(), name);
    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (XQZrfShaderProgramFactory* programs = frameSet->GetShaderProgramFactory()) {
        effect->setShaderProgram(programs->gocVectorDrawer().p());
    }
    if (clippingUniforms) {
        effect->setUniformsFromUniformSet(clippingUniforms);
    }
    part->setEffect(effect.p());
    return part;
}

// Collects one scalar value per triangle corner and leaves the tracing to
// XQComputeContourVertices. Entry k of corners belongs to entry k of the triangle indices. Returns
// false, with the outputs untouched, when contour values, triangles or vertices are missing.
bool ComputeContourSegments(const XQFeatureExtractionResult& result, const XQScalarSettings& settings,
                            const XQColorLegend& legend, XQVectorArray* vertices, XQRealArray* levels,
                            XQContourSegmentLimit* limit)
{
    // The lines follow the result's contour scalar, which need not be the scalar mapped as fringes.
    const XQDataPartScalarResult* contour = result.m_contourLinesScalarResult;
    const zrf::Array<unsigned int>* triangles = result.m_triangles.p();
    const zrf::Array<zrf::Vec3f>* current = result.CurrentVertexArray();
    if (!contour || contour->GetNumResults() < 1 || !triangles || triangles->size() == 0 || !current) {
        return false;
    }
    const int count = static_cast<int>(triangles->size());
    const XQFEMResultMappingType mapping = contour->GetResultMapping();
    const zrf::Array<unsigned int>* sourceMap = result.m_splittedVertexSourceIndices.p();
    XQRealArray corners;
    corners.Alloc(count, -1, true);
    // Corners that get no value below, because of another mapping or too few values, stay
    // undefined and do not pass for real numbers.
    corners.SetAllItems(XQ_UNDEFINED_REAL);
    for (int k = 0; k < count; ++k) {
        if (mapping == XQFEM_RESMAPPING_NODES) {
            unsigned int vertex = (*triangles)[static_cast<size_t>(k)];
            // A split vertex has no value of its own; the map leads back to the vertex it came
            // from. If entry 12 of the map holds 5, corner vertex 12 reads value 5. A vertex
            // beyond the map is looked up under its own index.
            if (sourceMap && vertex < sourceMap->size()) {
                vertex = (*sourceMap)[vertex];
            }
            corners[k] = contour->GetValue(static_cast<int>(vertex));
        } else if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES && k < contour->GetNumResults()) {
            corners[k] = contour->GetValue(k);
        }
    }
    return XQComputeContourVertices(settings, legend, *triangles, *current, corners, vertices, levels, limit);
}

namespace {

// The contour segments of a derived object, within what the model's work account leaves besides every other
// charge and what the object's earlier results took; they are added to the object's charge. False, with the
// level count refused for the whole model, beyond it.
bool ComputeBudgetedContourSegments(XQFrameSet* frameSet, const XQFeatureExtractionResult& result,
                                    const XQScalarSettings& settings, const XQColorLegend& legend,
                                    XQVectorArray* points, XQRealArray* levels, XQWorkCharge* charge)
{
    XQWorkBudget* budget = frameSet->GetWorkBudget();
    // Without a budget or a charge to book on, the tracing runs with no limit.
    if (!budget || !charge) {
        return ComputeContourSegments(result, settings, legend, points, levels);
    }
    const int levelCount = XQContourLevelCount(settings, &legend);
    // A level count refused earlier ends the call here, before any tracing is done.
    if (budget->IsContourLevelCountRefused(levelCount)) {
        return false;
    }
    // A charge booked against another budget object says nothing about this one and counts as 0.
    const int64_t taken = charge->GetBudget() == budget ? charge->Get() : 0;
    // Converts the work units left into whole segments. What the object has already taken is
    // subtracted first, and an overdrawn account gives 0, not a negative limit. With 4 units per
    // segment, 1000 left and 200 taken, 200 segments would remain.
    const auto left = [&](const XQFrameWork& work) {
        return std::max<int64_t>(0, charge->Left(budget, work) - taken) / XQWorkBudget::SEGMENT_UNITS;
    };
    // The floor of any model's budget first; the model's size only when that is not enough.
    XQFrameWork work;
    XQContourSegmentLimit limit;
    limit.left = left(work);
    ComputeContourSegments(result, settings, legend, points, levels, &limit);
    // The second attempt needs a first frame to measure the model by; without one the first
    // refusal stands.
    if (limit.refused && frameSet->GetNumFrames() > 0 && frameSet->GetFrame(0)) {
        work = XQWorkBudget::ModelWork(*frameSet->GetFrame(0));
        work.segments = 0;
        // The limit starts afresh, as the first attempt left its refused flag and its count in the
        // old one.
        limit = XQContourSegmentLimit();
        limit.left = left(work);
        ComputeContourSegments(result, settings, legend, points, levels, &limit);
    }
    if (limit.refused) {
        budget->RefuseContourLevels(levelCount, limit.asked, left(work), work, frameSet->GetLogger());
        return false;
    }
    // The segments taken from the limit: every level crossing counted, which the segments made do not pass.
    charge->Set(budget, taken + limit.asked * XQWorkBudget::SEGMENT_UNITS);
    return true;
}

} // namespace

// Turns the contour segments of a result into a line part coloured by the legend or in one colour.
// Null when the scalar has no legend or settings, when no segment came out, or when the effect
// could not be made.
zrf::ref<zrf::Part> MakeContourPart(XQFrameSet* frameSet, const XQFeatureExtractionResult& result,
                                    const XQResultID& contourID, zrf::UniformSet* clippingUniforms,
                                    const zrf::String& name, XQWorkCharge* charge)
{
    XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, contourID);
    const XQScalarSettings* settings = frameSet->GetScalarSettings(contourID);
    // The legend is required even for lines in a single colour, because the contour levels are
    // computed with it.
    if (!legend || !settings) {
        return nullptr;
    }
    const XQContourLines& lines = settings->GetContourLines();
    const int width = lines.GetLineWidth();
    const bool byLegend = lines.GetColorMode() == 1;
    XQZrfEffectFactory* factory = frameSet->GetEffectFactory();
    zrf::ref<zrf::Effect> effect = byLegend ? factory->createScalarFringesLines(legend, width)
                                            : factory->createNormalLines(XQRGBColor(lines.GetSingleColor()), width);
    XQVectorArray points;
    XQRealArray levels;
    ComputeBudgetedContourSegments(frameSet, result, *settings, *legend, &points, &levels, charge);
    // Two consecutive points form one segment, so 8 points are 4 lines. Zero points covers both
    // "nothing crosses a level" and missing input.
    const int count = points.GetNumItems();
    if (count <= 0 || effect.isNull()) {
        return nullptr;
    }
    // The lines lie on the triangles they were traced from and have to pass the depth test at
    // equal depth.
    effect->setRenderState(LessEqualDepth().p());
    if (clippingUniforms) {
        effect->setUniformsFromUniformSet(clippingUniforms);
    }
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>(static_cast<size_t>(count));
    zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>(static_cast<size_t>(count));
    // Segments do not share points, so the indices are simply 0, 1, 2 and so on, and PT_LINES
    // reads them in pairs.
    for (int j = 0; j < count; ++j) {
        const XQVector& p = points[j];
        (*vertices)[static_cast<size_t>(j)] =
            zrf::Vec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        (*indices)[static_cast<size_t>(j)] = static_cast<unsigned int>(j);
    }
    zrf::ref<zrf::PrimitiveSetIndexedUInt> set = new zrf::PrimitiveSetIndexedUInt(zrf::PT_LINES);
    set->setIndices(indices.p());
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(set.p());
    geo->convertFromUIntToUShort();
    if (byLegend) {
        zrf::ref<zrf::Array<zrf::Vec2f>> coords = new zrf::Array<zrf::Vec2f>(static_cast<size_t>(count));
        for (int j = 0; j < count; ++j) {
            float u = 0.0f;
            float v = 0.0f;
            // Both ends of a segment use its one level, which keeps the line in a single colour:
            // points 6 and 7 belong to segment 3 and read levels[3]. A segment without a level is
            // coloured as value 0.0.
            const int segment = j / 2;
            legend->GetTextureCoordinates(segment < levels.GetNumItems() ? levels[segment] : 0.0, &u, &v);
            (*coords)[static_cast<size_t>(j)] = zrf::Vec2f(u, v);
        }
        geo->setTextureCoordArray(coords.p());
    }
    zrf::ref<zrf::Part> part = MakePart(geo.p(), name);
    part->setEffect(effect.p());
    part->updateBoundingBox();
    return part;
}

void ClearTextureCoordinates(zrf::ModelBasicList* list)
{
    for (size_t i = 0; i < list->partCount(); ++i) {
        zrf::Part* part = list->part(i);
        ZRF_ASSERT(part);
        if (!part) {
            continue;
        }
        // Parts whose drawable is of another type, or null, fail the cast and are left alone.
        if (auto* geo = dynamic_cast<zrf::DrawableGeo*>(part->drawable())) {
            geo->setTextureCoordArray(nullptr);
        }
    }
}

// Sets or removes the coordinates, so a result that has lost its scalars does not keep those of an
// earlier mapping. A null part is accepted and ignored.
void SetFringeTextureCoordinates(XQFeatureExtractionResult* result, zrf::Part* part, const XQColorLegend* legend)
{
    auto* geo = part ? dynamic_cast<zrf::DrawableGeo*>(part->drawable()) : nullptr;
    if (!geo) {
        return;
    }
    const bool scalars = result->m_mapScalarResult && result->m_mapScalarResult->GetNumResults() > 0;
    if (scalars && legend) {
        geo->setTextureCoordArray(result->CreateTextureCoordinates(legend, geo).p());
    } else {
        geo->setTextureCoordArray(nullptr);
    }
}

void UpdateFringeTextureCoordinates(zrf::ModelBasicList* list, XQFeatureExtractionResult* const* results, int count,
                                    const ResultPartMap& surfaceParts, const ResultPartMap& lineParts,
                                    const XQColorLegend* legend)
{
    // Clearing comes first, so that without a legend the function can stop here and no part in the
    // list keeps coordinates from an earlier one.
    ClearTextureCoordinates(list);
    if (!legend) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        XQFeatureExtractionResult* result = results[i];
        if (!result) {
            continue;
        }
        zrf::Part* part = FindResultPart(surfaceParts, result);
        // The line part is used only when the result has no surface part. If it has neither, the
        // null part is ignored.
        SetFringeTextureCoordinates(result, part ? part : FindResultPart(lineParts, result), legend);
    }
}

// The state is set on the effects, not on the parts, so parts sharing an effect get it together,
// and an excluded part gets it too if it shares its effect with another one. Parts without an
// effect are skipped, so the effects have to be set before this runs.
void SetRenderStateOnParts(zrf::ModelBasicList* list, zrf::RenderState* state, const zrf::Part* excluded)
{
    for (size_t i = 0; i < list->partCount(); ++i) {
        zrf::Part* part = list->part(i);
        ZRF_ASSERT(part);
        if (!part || part == excluded || !part->effect()) {
            continue;
        }
        part->effect()->setRenderState(state);
    }
}

// Marks the items from first onwards as belonging to one object. Take first from the item count
// before picking, or the hits of other objects are overwritten; a negative value starts at 0.
void StampPickItems(XQPickResult* pickResult, int first, XQEntityType type, int id, int version)
{
    for (int i = first < 0 ? 0 : first; i < pickResult->GetNumItems(); ++i) {
        XQPickItem* item = pickResult->GetItem(i);
        item->SetPartType(static_cast<unsigned char>(type));
        item->SetPartTypeItem(XQIndexID(-1, id));
        item->SetPartItemVersion(version);
    }
}

// Picks against each result that has a surface part, then stamps all new items at once with the
// object's type, ID and version.
bool PickSurfaceParts(const XQFeatureExtractionResult* const* results, int count, const ResultPartMap& surfaceParts,
                      bool lineStyle, const zrf::Ray& ray, XQPickResult* pickResult, XQEntityType type, int id,
                      int version)
{
    const int first = pickResult->GetNumItems();
    // Numbers the triangles across the results: with 100 triangles in the first and 50 in the
    // second, those of the third start at 150. Results without a part count as well, so the
    // numbering does not depend on what is displayed.
    int offset = 0;
    bool hit = false;
    for (int i = 0; i < count; ++i) {
        const XQFeatureExtractionResult* result = results[i];
        if (!result) {
            continue;
        }
        if (const zrf::Part* part = FindResultPart(surfaceParts, result)) {
            if (lineStyle) {
                // The pick stands left of the ||, so it also runs after an earlier hit. The other
                // way round it would be skipped and later results would add no items.
                hit = result->PickSourceTriangles(ray, pickResult, type, offset) || hit;
            } else {
                const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(part->drawable());
                hit = result->Pick(geo, ray, pickResult, type, offset) || hit;
            }
        }
        offset += result->m_triangles.notNull() ? static_cast<int>(result->m_triangles->size() / 3) : 0;
    }
    StampPickItems(pickResult, first, type, id, version);
    return hit;
}

// The range is not reset, so it may already hold values from elsewhere. The answer tests the
// merged range: if it came in valid, one result with a scalar object is enough for true. Pass a
// reset range to learn about these results alone.
bool MergeScalarMinMax(const XQFeatureExtractionResult* const* results, int count, XQRealMinMax* minMax)
{
    bool valid = false;
    for (int i = 0; i < count; ++i) {
        const XQFeatureExtractionResult* result = results[i];
        if (result && result->m_mapScalarResult) {
            minMax->Update(result->m_mapScalarResult->GetMinMax(), false);
            valid = valid || minMax->IsValid(false);
        }
    }
    return valid;
}

// Follows the same rules as the scalar merge, and so does not reset the range first, as
// XQDisplayCutSurface::GetVectorMinMax does.
bool MergeVectorMinMax(const XQFeatureExtractionResult* const* results, int count, XQRealMinMax* minMax)
{
    bool valid = false;
    for (int i = 0; i < count; ++i) {
        const XQFeatureExtractionResult* result = results[i];
        if (result && result->m_mapVectorResult) {
            minMax->Update(result->m_mapVectorResult->GetMinMax(), false);
            valid = valid || minMax->IsValid(false);
        }
    }
    return valid;
}

} // namespace XQDerivedDisplay
