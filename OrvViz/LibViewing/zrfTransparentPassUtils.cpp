/*
 * Turns the transparent parts of a model into inputs for transparency passes and sets up the
 * renderings that draw them. The collecting functions find the parts with an effect and check the
 * uniforms and bindings their kind of program needs; the effect functions then map the program by
 * name to a factory variant, copy colours and alpha, and share the remaining states and uniforms.
 * A name table drives both steps, so the group that decides the checks and the variant that is
 * drawn agree. The remaining functions add the composer's renderings to a sequence, redirect
 * window renderings into a framebuffer, and keep cameras and viewports in step.
 */
#include "LibViewing/zrfTransparentPassUtils.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModel.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <cstring>

namespace zrf {

namespace TransparentPassUtils {

namespace {

using TPUFactory = TransparentCachingShaderFactory;

// Names the factory method to call. The normal interpolation is stored separately, so one lit
// value covers three programs.
enum TransparentMappedOp
{
    MAP_COLOR,
    MAP_COLOR_UNLIT,
    MAP_TWO_SIDED,
    MAP_TWO_SIDED_UNLIT,
    MAP_TEXTURE,
    MAP_TEXTURE_UNLIT,
    MAP_TEXTURE_MODULATE,
    MAP_TEXTURE_MODULATE_UNLIT,
    MAP_SCALAR_FRINGES,
    MAP_SCALAR_FRINGES_UNLIT,
    MAP_ENVIRONMENT_MAPPING
};

// Links the name of a source program to the checks its uniforms must pass and to the transparency
// variant that replaces it.
struct TransparentProgramMapEntry
{
    // Wide, so that a program's name is compared without being converted.
    const wchar_t* programName;
    // Decides which uniforms and bindings are required and copied. It must fit op: a texture op
    // under another group would get neither "u_alpha" nor the source's textures.
    ProgramGroup group;
    TransparentMappedOp op;
    // Passed on for lit ops only; the SMOOTH in unlit rows has no effect.
    TPUFactory::NormalInterpolation interpolation;
};

// The display library's programs and their transparency variants.
const TransparentProgramMapEntry kTransparentProgramMap[] = {
    { L"TexturedTriangles", TEXTURED_PROGRAM, MAP_TEXTURE, TPUFactory::SMOOTH },
    { L"TexturedTrianglesUnlit", TEXTURED_PROGRAM, MAP_TEXTURE_UNLIT, TPUFactory::SMOOTH },
    { L"TexturedTrianglesNormalInterpolationFlat", TEXTURED_PROGRAM, MAP_TEXTURE, TPUFactory::FLAT },
    { L"TexturedTrianglesShaderComputedFlatNormals", TEXTURED_PROGRAM, MAP_TEXTURE, TPUFactory::FRAG_COMPUTED_FLAT },
    { L"TexturedTrianglesModulate", TEXTURED_PROGRAM, MAP_TEXTURE_MODULATE, TPUFactory::SMOOTH },
    { L"TexturedTrianglesModulateUnlit", TEXTURED_PROGRAM, MAP_TEXTURE_MODULATE_UNLIT, TPUFactory::SMOOTH },
    { L"TexturedTrianglesModulateNormalInterpolationFlat", TEXTURED_PROGRAM, MAP_TEXTURE_MODULATE, TPUFactory::FLAT },
    { L"TexturedTrianglesModulateShaderComputedFlatNormals", TEXTURED_PROGRAM, MAP_TEXTURE_MODULATE, TPUFactory::FRAG_COMPUTED_FLAT },
    { L"ScalarFringesTriangles", TEXTURED_PROGRAM, MAP_SCALAR_FRINGES, TPUFactory::SMOOTH },
    { L"ScalarFringesTrianglesUnlit", TEXTURED_PROGRAM, MAP_SCALAR_FRINGES_UNLIT, TPUFactory::SMOOTH },
    { L"ScalarFringesTrianglesNormalInterpolationFlat", TEXTURED_PROGRAM, MAP_SCALAR_FRINGES, TPUFactory::FLAT },
    { L"ScalarFringesTrianglesShaderComputedFlatNormals", TEXTURED_PROGRAM, MAP_SCALAR_FRINGES, TPUFactory::FRAG_COMPUTED_FLAT },
    { L"EnvironmentMappingTriangles", TEXTURED_PROGRAM, MAP_ENVIRONMENT_MAPPING, TPUFactory::SMOOTH },
    { L"EnvironmentMappingTrianglesNormalInterpolationFlat", TEXTURED_PROGRAM, MAP_ENVIRONMENT_MAPPING, TPUFactory::FLAT },
    { L"EnvironmentMappingTrianglesShaderComputedFlatNormals", TEXTURED_PROGRAM, MAP_ENVIRONMENT_MAPPING, TPUFactory::FRAG_COMPUTED_FLAT },
    { L"lkgeo_unlitShaderTwoSided", TWO_SIDED_PROGRAM, MAP_TWO_SIDED_UNLIT, TPUFactory::SMOOTH },
    { L"lkgeo_smoothShaderTwoSided", TWO_SIDED_PROGRAM, MAP_TWO_SIDED, TPUFactory::SMOOTH },
    { L"TwoSidedNormalTriangles", TWO_SIDED_PROGRAM, MAP_TWO_SIDED, TPUFactory::SMOOTH },
    { L"TwoSidedNormalTrianglesUnlit", TWO_SIDED_PROGRAM, MAP_TWO_SIDED_UNLIT, TPUFactory::SMOOTH },
    { L"TwoSidedNormalTrianglesNormalInterpolationFlat", TWO_SIDED_PROGRAM, MAP_TWO_SIDED, TPUFactory::FLAT },
    { L"TwoSidedNormalTrianglesShaderComputedFlatNormals", TWO_SIDED_PROGRAM, MAP_TWO_SIDED, TPUFactory::FRAG_COMPUTED_FLAT },
    { L"NormalTrianglesNormalInterpolationFlat", COLOR_PROGRAM, MAP_COLOR, TPUFactory::FLAT },
    { L"NormalTrianglesShaderComputedFlatNormals", COLOR_PROGRAM, MAP_COLOR, TPUFactory::FRAG_COMPUTED_FLAT },
    { L"NormalLines", COLOR_PROGRAM, MAP_COLOR_UNLIT, TPUFactory::SMOOTH },
    { L"NormalTrianglesUnlit", COLOR_PROGRAM, MAP_COLOR_UNLIT, TPUFactory::SMOOTH },
    { L"lkgeo_unlitShader", COLOR_PROGRAM, MAP_COLOR_UNLIT, TPUFactory::SMOOTH },
};

// Walks the table and returns the first exact match, or null for an unlisted name. The pointer
// refers to the static table and stays valid.
const TransparentProgramMapEntry* findTransparentProgramMapEntry(const String& programName)
{
    for (const TransparentProgramMapEntry& entry : kTransparentProgramMap)
    {
        if (programName == entry.programName) return &entry;
    }
    return nullptr;
}

// Also covers null. A uniform that passes has four floats behind floatPtr, which is what
// copyVec4Uniform reads without checking.
bool isFourFloatUniform(const Uniform* uniform)
{
    return uniform && uniform->type() == Uniform::FLOAT_VEC4 && uniform->floatPtr() && uniform->valueCount() >= 1;
}

// The counterpart for copyFloatUniform, which reads one float.
bool isFloatUniform(const Uniform* uniform)
{
    return uniform && uniform->type() == Uniform::FLOAT && uniform->floatPtr() && uniform->valueCount() >= 1;
}

// Nothing is remembered between calls, so a part that stays unsuitable is reported again at each
// collection.
void warnLeftOut(const char* composerName, const Part* part, const String& what)
{
    ref<Logger> logger = LogManager::instance()->logger("orv.zrf");
    const String message = String("%1: transparent part '%2' (id %3) %4; it is left out of the transparent passes")
                               .arg(String(composerName), 0, L' ')
                               .arg(part->name(), 0, L' ')
                               .arg(static_cast<int>(part->id()), 0, L' ')
                               .arg(what, 0, L' ');
    ZRF_LOG_WARNING(logger, message);
}

} // namespace

// An unlisted name counts as a colour program, in line with mappedProgram, which falls back to the
// smooth colour variant. A part with an unknown program is thus drawn if it has a suitable colour.
ProgramGroup programGroupFromName(const String& programName)
{
    const TransparentProgramMapEntry* entry = findTransparentProgramMapEntry(programName);
    return entry ? entry->group : COLOR_PROGRAM;
}

// The returned program belongs to the factory's cache, so equal names and options give the same
// object.
ShaderProgram* mappedProgram(TransparentCachingShaderFactory* factory, const String& programName,
                             const TransparentCachingShaderFactory::Options& options)
{
    ZRF_ASSERT_RETURN_VALUE(factory, nullptr);
    const TransparentProgramMapEntry* entry = findTransparentProgramMapEntry(programName);
    // Also the regular way for a smooth, lit, one-colour program, as the table has no row with
    // MAP_COLOR and SMOOTH.
    if (!entry) return factory->gocColor(TPUFactory::SMOOTH, options);
    switch (entry->op)
    {
        case MAP_COLOR: return factory->gocColor(entry->interpolation, options);
        case MAP_COLOR_UNLIT: return factory->gocColorUnlit(options);
        case MAP_TWO_SIDED: return factory->gocTwoSidedColor(entry->interpolation, options);
        case MAP_TWO_SIDED_UNLIT: return factory->gocTwoSidedColorUnlit(options);
        case MAP_TEXTURE: return factory->gocTexture(entry->interpolation, options);
        case MAP_TEXTURE_UNLIT: return factory->gocTextureUnlit(options);
        case MAP_TEXTURE_MODULATE: return factory->gocTextureModulate(entry->interpolation, options);
        case MAP_TEXTURE_MODULATE_UNLIT: return factory->gocTextureModulateUnlit(options);
        case MAP_SCALAR_FRINGES: return factory->gocScalarFringes(entry->interpolation, options);
        case MAP_SCALAR_FRINGES_UNLIT: return factory->gocScalarFringesUnlit(options);
        case MAP_ENVIRONMENT_MAPPING: return factory->gocEnvironmentMapping(entry->interpolation, options);
    }
    // Reached only if op holds a value outside the enum; the result is then that of an unknown
    // name.
    return factory->gocColor(TPUFactory::SMOOTH, options);
}

// A null effect gives both options off.
TransparentCachingShaderFactory::Options optionsForEffect(Effect* effect)
{
    TransparentCachingShaderFactory::Options options;
    if (!effect) return options;
    // The presence of the uniform decides, not its value: a plane count of 0 still selects the
    // clipping variant.
    options.clipping = EffectUtils::findUniformAllowDefault(effect, "u_clipPlaneCount") != nullptr;
    // Unlike clipping, this looks only at the effect's own uniforms, which matches the plain
    // addUniformReference used when the effects are made.
    options.shaderModeShape = effect->uniformSet() && effect->uniformSet()->uniformByName("u_modeShapeFactor");
    return options;
}

// Fills in part, effect and options only. That suffices for the init effect, which reads no
// program or colour, and collectSourceParts completes the rest. A null model gives an empty
// result.
std::vector<SourcePart> collectAllPartsWithEffect(Model* model)
{
    std::vector<SourcePart> result;
    if (!model) return result;
    Collection<Part> parts;
    model->allParts(&parts);
    result.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
    {
        Part* origPart = parts[i].p();
        ZRF_ASSERT(origPart);
        if (!origPart || !origPart->effect()) continue;
        SourcePart source;
        source.part = origPart;
        source.effect = origPart->effect();
        source.options = optionsForEffect(source.effect);
        result.push_back(source);
    }
    return result;
}

// Narrows the collected parts to those createPassEffect can use without further checks, keeping
// their order. Parts that fail a check on their colours, alpha or bindings are left out with a
// warning that starts with composerName.
std::vector<SourcePart> collectSourceParts(Model* model, FrontColorLookup lookup, const char* composerName)
{
    std::vector<SourcePart> result;
    std::vector<SourcePart> withEffect = collectAllPartsWithEffect(model);
    result.reserve(withEffect.size());
    for (SourcePart& source : withEffect)
    {
        Effect* effect = source.effect;
        UniformSet* uniforms = effect->uniformSet();
        ShaderProgram* prog = effect->shaderProgram();
        // Without uniforms or a program a part is passed over silently; the warnings begin with
        // the checks below.
        if (!uniforms || !prog) continue;

        source.program = prog;
        source.group = programGroupFromName(prog->programName());
        Uniform* uColor = uniforms->uniformByName("u_color");
        if (source.group == TEXTURED_PROGRAM)
        {
            source.alpha = uniforms->uniformByName("u_alpha");
            // A missing state and one of another type both end as null, so the single check below
            // covers them.
            source.textureBindings = dynamic_cast<RenderStateTextureBindings*>(effect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
            if (!isFloatUniform(source.alpha))
            {
                warnLeftOut(composerName, source.part, "has no float uniform \"u_alpha\"");
                continue;
            }
            if (!source.textureBindings)
            {
                warnLeftOut(composerName, source.part, "has no texture bindings");
                continue;
            }
            // "u_color" is optional for textured programs, so a missing one passes. A present one
            // of the wrong shape does not, because four floats will be read from it.
            if (uColor && !isFourFloatUniform(uColor))
            {
                warnLeftOut(composerName, source.part, "has a \"u_color\" that is not four floats");
                continue;
            }
            source.color = uColor;
        }
        else
        {
            // The search runs only when no "u_color" exists at all. One of the wrong type is not
            // replaced by another uniform but leads to the warning below.
            if (!uColor && lookup == FRONT_COLOR_BY_NAME_OR_FIRST_VEC4)
            {
                // Stops at the first suitable uniform, whatever its name, so the order in the
                // uniform set decides.
                for (size_t u = 0; u < uniforms->count() && !uColor; ++u)
                {
                    if (isFourFloatUniform(uniforms->uniform(u))) uColor = uniforms->uniform(u);
                }
            }
            // Catches a missing colour as well as one of the wrong type, since the check is false
            // for null.
            if (!isFourFloatUniform(uColor))
            {
                warnLeftOut(composerName, source.part, "has no four-float uniform \"u_color\"");
                continue;
            }
            source.color = uColor;
            if (source.group == TWO_SIDED_PROGRAM)
            {
                // Required under its own name; the lookup mode offers no substitute for the back
                // colour.
                source.backColor = uniforms->uniformByName("u_backColor");
                if (!isFourFloatUniform(source.backColor))
                {
                    warnLeftOut(composerName, source.part, "has no four-float uniform \"u_backColor\"");
                    continue;
                }
            }
        }
        result.push_back(source);
    }
    return result;
}

// Shares the source's objects instead of copying them, so a change made inside one shows in the
// pass without a new effect. An object replaced at the source is not followed;
// tpcSharesWhatTheSourceHas detects that by comparing pointers.
void addSharedReferences(const SourcePart& source, Effect* dstEffect)
{
    EffectUtils::addRenderStateReference(source.effect, RenderState::FRONT_FACE, dstEffect);
    EffectUtils::addRenderStateReference(source.effect, RenderState::POLYGON_OFFSET, dstEffect);
    if (source.options.clipping) EffectUtils::addReferencesForClippingUniformsAllowDefault(source.effect, dstEffect);
    if (source.options.shaderModeShape) EffectUtils::addUniformReference(source.effect, "u_modeShapeFactor", dstEffect);
    // Allows defaults, so an intensity the source does not set itself is carried over too and
    // takes the place of the 0.2 the factory sets on lit programs.
    EffectUtils::addUniformReferenceAllowDefault(source.effect, "u_ambientIntensity", dstEffect);
}

namespace {

// Adds to what the target already holds and keeps the order, passing on the same texture and
// sampler objects.
void tpuAppendTextureBindings(RenderStateTextureBindings* from, RenderStateTextureBindings* to)
{
    for (int i = 0; i < from->bindingCount(); ++i)
    {
        // The temporary from toAscii lives until the end of this statement, so the name pointer is
        // valid during the call and not beyond it.
        to->addBinding(from->texture(i), from->sampler(i), from->samplerUniformName(i).toAscii().ptr());
    }
}

} // namespace

// Expects a source accepted by collectSourceParts: program, colour, alpha and bindings are used
// here without null checks. The states are optional, and a null one is simply not set.
ref<Effect> createPassEffect(const SourcePart& source, TransparentCachingShaderFactory* factory, const PassStates& states)
{
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(mappedProgram(factory, source.program->programName(), source.options));
    if (states.blending) effect->setRenderState(states.blending);
    if (source.group == TEXTURED_PROGRAM)
    {
        // The pass's and the source's textures must share one bindings object, as an effect is
        // asked for a single state of that type. A new one is made so that neither original grows.
        // With one pass texture and two source textures the result has three, the pass's at index
        // 0.
        ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings;
        if (states.passBindings) tpuAppendTextureBindings(states.passBindings, bindings.p());
        tpuAppendTextureBindings(source.textureBindings, bindings.p());
        effect->setRenderState(bindings.p());
    }
    else if (states.passBindings)
    {
        // With no source textures to merge, the pass's own object is set directly and shared by
        // the effects concerned.
        effect->setRenderState(states.passBindings);
    }
    if (states.depth) effect->setRenderState(states.depth);

    if (source.group == TEXTURED_PROGRAM)
    {
        // Copied by value, so later edits at the source do not reach this effect;
        // TransparentPassCopyCache compares the values and has a new one made.
        effect->setUniform(copyFloatUniform("u_alpha", source.alpha).p());
        if (source.color) effect->setUniform(copyVec4Uniform("u_color", source.color).p());
    }
    else
    {
        effect->setUniform(copyVec4Uniform("u_color", source.color).p());
        if (source.group == TWO_SIDED_PROGRAM) effect->setUniform(copyVec4Uniform("u_backColor", source.backColor).p());
    }
    // Runs for all groups, after the states and colours of the pass are in place.
    addSharedReferences(source, effect.p());
    return effect;
}

// Makes a reduced effect without colours, textures, front face or ambient intensity, and ignores
// states.passBindings. It does not read source.program, so the output of collectAllPartsWithEffect
// is enough. The factory must be in DEPTH_PEELING mode, as it returns a null program otherwise.
ref<Effect> createDepthPeelingInitEffect(const SourcePart& source, TransparentCachingShaderFactory* factory, const PassStates& states)
{
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(factory->gocDepthPeeling_Init(source.options));
    if (states.blending) effect->setRenderState(states.blending);
    if (states.depth) effect->setRenderState(states.depth);
    EffectUtils::addRenderStateReference(source.effect, RenderState::POLYGON_OFFSET, effect.p());
    if (source.options.clipping) EffectUtils::addReferencesForClippingUniformsAllowDefault(source.effect, effect.p());
    if (source.options.shaderModeShape) EffectUtils::addUniformReference(source.effect, "u_modeShapeFactor", effect.p());
    return effect;
}

// Leaves the viewport as the given camera has it; resizeComposerViewports sets its size.
ref<Rendering> createSceneRendering(const String& name, FramebufferObject* framebuffer, Scene* scene, Camera* camera, Viewport::ClearMode clearMode)
{
    ref<Rendering> rendering = new Rendering(name);
    rendering->setTargetFramebuffer(framebuffer);
    rendering->setScene(scene);
    rendering->setCamera(camera);
    rendering->setClearMode(clearMode);
    return rendering;
}

// Has no scene, so its work is the clear. The colour sits on the viewport of a camera made for
// this rendering alone, and setting it disturbs no other pass.
ref<Rendering> createClearRendering(const String& name, FramebufferObject* framebuffer, const Color4f& clearColor, Viewport::ClearMode clearMode)
{
    ref<Rendering> rendering = new Rendering(name);
    rendering->setTargetFramebuffer(framebuffer);
    ref<Camera> camera = new Camera;
    camera->viewport()->setClearColor(clearColor);
    rendering->setCamera(camera.p());
    rendering->setClearMode(clearMode);
    return rendering;
}

// Joins the composer's renderings to the sequence. The redirected renderings and their former
// positions are appended to the two output lists, which the caller needs to undo the redirection.
void addComposerRenderings(RenderSequence* renderSequence, FramebufferObject* solidFramebuffer, const Collection<Rendering>& renderings,
                           Collection<Rendering>* redirectedRenderings, std::vector<Vector2<int>>* redirectedViewportPositions)
{
    ZRF_ASSERT_RETURN(renderSequence);
    // Must run before the composer's renderings are added: one of them that draws to the window
    // has no target framebuffer and would be redirected as well.
    const size_t redirected = redirectWindowRenderings(renderSequence, solidFramebuffer, redirectedRenderings, redirectedViewportPositions);
    if (!renderings.empty())
    {
        // Redirected renderings were in the sequence first, so clearing here would wipe what they
        // drew. With none redirected, the first rendering has to clear colour and depth itself.
        renderings[0]->setClearMode(redirected == 0 ? Viewport::CLEAR_COLOR_DEPTH : Viewport::DO_NOT_CLEAR);
    }
    for (size_t i = 0; i < renderings.size(); ++i) renderSequence->addRendering(renderings[i].p());
}

// Only takes the renderings out of the sequence. Redirected window renderings keep the framebuffer
// and the moved viewport until the caller restores them from the recorded lists.
void removeComposerRenderings(RenderSequence* renderSequence, const Collection<Rendering>& renderings)
{
    ZRF_ASSERT_RETURN(renderSequence);
    for (size_t i = 0; i < renderings.size(); ++i) renderSequence->removeRendering(renderings[i].p());
}

void setComposerRenderQueueSorter(const Collection<Rendering>& renderings, RenderQueueSorter* sorter)
{
    for (size_t i = 0; i < renderings.size(); ++i) renderings[i]->setRenderQueueSorter(sorter);
}

// Places only the final rendering at the window position; the others start at the origin. For 800
// x 600 at (100, 50) the final one gets (100, 50, 800, 600) and the others (0, 0, 800, 600). Each
// rendering must have a camera. If finalRendering is null or not in the list, all start at the
// origin.
void resizeComposerViewports(const Collection<Rendering>& renderings, const Rendering* finalRendering, int x, int y, unsigned int width,
                             unsigned int height)
{
    for (size_t i = 0; i < renderings.size(); ++i)
    {
        Viewport* vp = renderings[i]->camera()->viewport();
        if (renderings[i].p() == finalRendering)
            vp->set(x, y, width, height);
        else
            vp->set(0, 0, width, height);
    }
}

// Copies projection, view matrix and clear colour, but not the viewport rectangle, which
// resizeComposerViewports controls. It takes a snapshot, so it has to be called again after the
// view camera changes.
void followViewCamera(const Camera* viewCamera, Camera* ownCamera)
{
    if (!viewCamera || !ownCamera) return;
    if (viewCamera->projection() == Camera::PERSPECTIVE)
        ownCamera->setProjectionAsPerspective(viewCamera->fieldOfViewYDeg(), viewCamera->nearPlane(), viewCamera->farPlane());
    else
        ownCamera->setProjectionAsOrtho(viewCamera->frontPlaneFrustumHeight(), viewCamera->nearPlane(), viewCamera->farPlane());
    ownCamera->setViewMatrix(viewCamera->viewMatrix());
    ownCamera->viewport()->setClearColor(viewCamera->viewport()->clearColor());
}

// Sends the renderings that draw to the window into the framebuffer and returns their number. Both
// output lists must be non-null; they are appended to, not cleared.
size_t redirectWindowRenderings(RenderSequence* renderSequence, FramebufferObject* framebuffer, Collection<Rendering>* renderings,
                                std::vector<Vector2<int>>* viewportPositions)
{
    size_t redirected = 0;
    for (unsigned int i = 0; i < renderSequence->renderingCount(); ++i)
    {
        Rendering* rendering = renderSequence->rendering(i);
        ZRF_ASSERT(rendering);
        // A target framebuffer means the rendering does not draw to the window, so it stays
        // untouched. This also skips renderings that an earlier call has redirected.
        if (!rendering || rendering->targetFramebuffer()) continue;
        Camera* camera = rendering->camera();
        const Viewport* vp = camera ? camera->viewport() : nullptr;
        renderings->push_back(rendering);
        // Pushed together with the rendering so that equal indices belong together; a rendering
        // without a camera records (0, 0) to keep the lists aligned. The position has to be saved
        // before the viewport moves.
        viewportPositions->push_back(vp ? Vector2<int>(vp->x(), vp->y()) : Vector2<int>(0, 0));
        rendering->setTargetFramebuffer(framebuffer);
        // Keeps the size and moves the corner to the origin: a viewport of 400 x 300 at (200, 0)
        // becomes (0, 0, 400, 300).
        if (vp) camera->setViewport(0, 0, vp->width(), vp->height());
        ++redirected;
    }
    return redirected;
}

// Makes an independent uniform from the first four floats. The source must be non-null and hold
// that many, which isFourFloatUniform has checked for collected parts.
ref<Uniform> copyVec4Uniform(const char* name, const Uniform* source)
{
    const float* v = source->floatPtr();
    return new UniformFloat(name, Vector4<float>(v[0], v[1], v[2], v[3]));
}

// Takes the first float only, under the same terms, with isFloatUniform as the check.
ref<Uniform> copyFloatUniform(const char* name, const Uniform* source)
{
    return new UniformFloat(name, source->floatPtr()[0]);
}

} // namespace TransparentPassUtils

} // namespace zrf
