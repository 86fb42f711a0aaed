#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfTransparentCachingShaderFactory.h"

#include <vector>

namespace zrf {

class Camera;
class Effect;
class FramebufferObject;
class Model;
class ModelBasicList;
class Part;
class RenderQueueSorter;
class RenderSequence;
class RenderState;
class RenderStateBlending;
class RenderStateTextureBindings;
class Rendering;
class Scene;
class ShaderProgram;
class Uniform;

// What the transparency composers share when they copy the transparent parts of a view: the table from a
// part's program name to the transparency variant, and the checks that decide whether a part can be
// drawn in the transparent passes.
namespace TransparentPassUtils {

// The path a part's program takes.
enum ProgramGroup
{
    TEXTURED_PROGRAM,
    TWO_SIDED_PROGRAM,
    COLOR_PROGRAM
};

ProgramGroup programGroupFromName(const String& programName);
// The transparency variant of the named program; a name the table does not list gives gocColor(SMOOTH).
ShaderProgram* mappedProgram(TransparentCachingShaderFactory* factory, const String& programName,
                             const TransparentCachingShaderFactory::Options& options);
// clipping: "u_clipPlaneCount" in the effect or its program's defaults; shaderModeShape: "u_modeShapeFactor"
// in the effect's own set.
TransparentCachingShaderFactory::Options optionsForEffect(Effect* effect);

// How a colour part's front colour is found.
enum FrontColorLookup
{
    // The four-float "u_color".
    FRONT_COLOR_BY_NAME,
    // "u_color", or the first four-float uniform of the set when there is no "u_color".
    FRONT_COLOR_BY_NAME_OR_FIRST_VEC4
};

// A transparent part that can be drawn in the transparent passes, with what its path reads.
struct SourcePart
{
    Part* part = nullptr;
    Effect* effect = nullptr;
    ProgramGroup group = COLOR_PROGRAM;
    // The part's program, whose name selects the transparency variant.
    ShaderProgram* program = nullptr;
    TransparentCachingShaderFactory::Options options;
    // Four floats; may be null for textured parts.
    Uniform* color = nullptr;
    // Two-sided parts only.
    Uniform* backColor = nullptr;
    // Textured parts only.
    Uniform* alpha = nullptr;
    RenderStateTextureBindings* textureBindings = nullptr;
};

// The parts of the model that can be drawn, in model order. Null parts fail the assertion "origPart";
// parts without an effect, a uniform set or a program are left out silently; a part that lacks what its
// path needs is left out with one warning on "orv.zrf" naming the composer, the part and what is missing.
std::vector<SourcePart> collectSourceParts(Model* model, FrontColorLookup lookup, const char* composerName);

// Every part of the model with an effect (null parts fail "origPart"), with its options.
std::vector<SourcePart> collectAllPartsWithEffect(Model* model);

// Shares the source's front-face and polygon-offset states, its clipping uniforms (when clipping),
// "u_modeShapeFactor" (when mode-shaped) and "u_ambientIntensity" (own or program default) with the copy's effect.
void addSharedReferences(const SourcePart& source, Effect* dstEffect);

// What a transparent pass gives every copy besides its program and colours; null members are left out.
struct PassStates
{
    RenderStateBlending* blending = nullptr;
    // The pass's own textures; textured copies get them followed by the source's bindings.
    RenderStateTextureBindings* passBindings = nullptr;
    RenderState* depth = nullptr;
};

// The effect of the source's copy: the source's transparency variant from the factory, copies of its colour
// uniforms, the pass states and the shared references.
ref<Effect> createPassEffect(const SourcePart& source, TransparentCachingShaderFactory* factory, const PassStates& states);

// The effect of the source's copy in the init pass of dual peeling: the factory's init program for the
// source's options, the pass blending and depth states, and the source's polygon offset, clipping uniforms
// (when clipping) and "u_modeShapeFactor" (when mode-shaped) shared. The source needs no program.
ref<Effect> createDepthPeelingInitEffect(const SourcePart& source, TransparentCachingShaderFactory* factory, const PassStates& states);

// A rendering of the scene into the framebuffer through the camera.
ref<Rendering> createSceneRendering(const String& name, FramebufferObject* framebuffer, Scene* scene, Camera* camera, Viewport::ClearMode clearMode);

// A rendering that only clears the framebuffer, with its own camera clearing to clearColor.
ref<Rendering> createClearRendering(const String& name, FramebufferObject* framebuffer, const Color4f& clearColor, Viewport::ClearMode clearMode);

// What addRenderingsToSequence of every composer does: redirects the window renderings into the solid
// framebuffer, lets the first of the composer's renderings clear only when nothing was redirected, and
// appends the composer's renderings to the sequence.
void addComposerRenderings(RenderSequence* renderSequence, FramebufferObject* solidFramebuffer, const Collection<Rendering>& renderings,
                           Collection<Rendering>* redirectedRenderings, std::vector<Vector2<int>>* redirectedViewportPositions);
void removeComposerRenderings(RenderSequence* renderSequence, const Collection<Rendering>& renderings);
void setComposerRenderQueueSorter(const Collection<Rendering>& renderings, RenderQueueSorter* sorter);
// The final rendering's viewport becomes (x, y, width, height), the others' (0, 0, width, height).
void resizeComposerViewports(const Collection<Rendering>& renderings, const Rendering* finalRendering, int x, int y, unsigned int width,
                             unsigned int height);

// Copies the view camera's projection (perspective or orthographic), view matrix and viewport clear
// colour into the composer's own camera; nothing when either is null.
void followViewCamera(const Camera* viewCamera, Camera* ownCamera);

// Points every rendering of the sequence that draws into the window at the framebuffer, moving its
// viewport to (0, 0) with the same size, and appends it and its old position to the lists. Null
// renderings fail the assertion "rendering". Returns the number redirected.
size_t redirectWindowRenderings(RenderSequence* renderSequence, FramebufferObject* framebuffer, Collection<Rendering>* renderings,
                                std::vector<Vector2<int>>* viewportPositions);

// New four-float and float uniforms holding a copy of the source's value.
ref<Uniform> copyVec4Uniform(const char* name, const Uniform* source);
ref<Uniform> copyFloatUniform(const char* name, const Uniform* source);

} // namespace TransparentPassUtils

} // namespace zrf
