#pragma once

#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class XQColorLegend;
class XQDigest;
struct XQContourSegmentLimit;
class XQFeatureExtractionResult;
class XQFrameSet;
class XQPickResult;
class XQRGBColor;
class XQRealArray;
class XQRealMinMax;
class XQScalarSettings;
class XQVectorArray;
class XQVectorSettings;
class XQWorkCharge;
class XQZrfEffectFactory;
class XQZrfEffectOptions;

namespace zrf {
class Drawable;
class DrawableGeo;
class Effect;
class ModelBasicList;
class Part;
class RenderState;
class RenderStateDepth;
class Ray;
class UniformSet;
} // namespace zrf

/// Building blocks shared by the displayed cutting planes, isosurfaces, isovolumes and cut surfaces.
namespace XQDerivedDisplay {

/// Priority of transparent derived-object surfaces.
constexpr int TRANSPARENT_PRIORITY = 500000;
/// Visual hint bits of derived-object surfaces.
constexpr unsigned int HINT_TRANSPARENT = 1;
constexpr unsigned int HINT_HIGHLIGHT = 2;

/// True when the opacity makes a derived object transparent (below 0.999 in float precision).
inline bool IsTransparent(float opacity)
{
    return opacity < 0.999f;
}

/// True when the result has mapped scalar values.
bool HasMappedScalars(const XQFeatureExtractionResult& result);

/// True for the draw styles that show a derived surface as lines (line or outline).
bool IsLineDrawStyle(int drawStyle);

/// The frame set's effect factory, asserting that frame set and factory exist; null without either.
XQZrfEffectFactory* EffectFactory(XQFrameSet* pFrameSet);

/// Sets the highlight and, below full opacity, the transparency of the options; whether transparent.
bool SetEffectOptions(XQZrfEffectOptions* options, bool highlight, float opacity);

/// The result's surface drawable in the draw style: triangles for the surface styles, the lines or the
/// outline of its triangles for the line styles; null for another style.
zrf::ref<zrf::DrawableGeo> CreateSurfaceDrawable(XQFeatureExtractionResult* result, XQColorLegend* legend,
                                                 int drawStyle, bool useVBOs);

/// The parts of a derived object by the feature-extraction result they show.
using ResultPartMap = std::map<const XQFeatureExtractionResult*, zrf::ref<zrf::Part>>;

/// The part of the result in the map, or null.
zrf::Part* FindResultPart(const ResultPartMap& parts, const XQFeatureExtractionResult* result);

/// Names of the parts AddSurfaceParts builds: patterns of the surface and its lines (%1 ID, %2 result
/// index) and the prefix of the mesh-line part.
struct SurfacePartNames {
    const char* surface;
    const char* lines;
    const char* meshPrefix;
};

/// Adds the result's surface part (by draw style) and its line part to the main list and the maps, and
/// for the mesh styles its mesh-line part to the mesh list; returns the surface part (null without one).
zrf::ref<zrf::Part> AddSurfaceParts(XQFrameSet* frameSet, XQFeatureExtractionResult* result, XQColorLegend* legend,
                                    int drawStyle, int id, int index, const SurfacePartNames& names,
                                    zrf::ModelBasicList* mainParts, zrf::ModelBasicList* meshParts,
                                    ResultPartMap* surfaceParts, ResultPartMap* lineParts);

/// The effects a derived surface is drawn with; the fringe ones are null without legend.
struct SurfaceEffects {
    zrf::ref<zrf::Effect> surface;
    zrf::ref<zrf::Effect> fringe;
    zrf::ref<zrf::Effect> line;
    zrf::ref<zrf::Effect> fringeLine;
};

/// The effects of a derived surface drawn with the surface effect: fringes of the legend when given and lines of
/// the colour; with the polygon offset the triangles step back behind the lines drawn over them.
SurfaceEffects MakeSurfaceEffects(XQZrfEffectFactory* factory, const zrf::ref<zrf::Effect>& surface,
                                  XQColorLegend* legend, const XQRGBColor& lineColor,
                                  const XQZrfEffectOptions& options, bool polygonOffset);

/// Sets the surface parts' effects (fringes for results with mapped scalars, lines for a line style) and
/// priority, giving the chosen effects the clipping uniforms when given.
void SetSurfacePartEffects(const ResultPartMap& surfaceParts, const SurfaceEffects& effects, bool lineStyle,
                           bool transparent, zrf::UniformSet* clippingUniforms);

/// Sets the line parts' effects: the fringe lines for results with mapped scalars when there are, else the lines.
void SetLinePartEffects(const ResultPartMap& lineParts, zrf::Effect* fringeLine, zrf::Effect* line);

/// Sets the highlight and transparency visual hints of the surface parts.
void SetSurfaceVisualHints(const ResultPartMap& surfaceParts, bool highlight, float opacity);

/// Adds to a digest of what a derived object's effects are made of what the fringe effects take of the legend:
/// which legend (null without one) and its texture.
void AddLegendToEffectsDigest(XQDigest* digest, const XQColorLegend* legend);

/// Adds to a digest of what a derived object's effects are made of the parts they are set on, by result.
void AddPartsToEffectsDigest(XQDigest* digest, const ResultPartMap& parts);

/// Adds to a digest of what a derived object's effects are made of its look: the effect factory they are made by,
/// its highlight, opacity, colour without a mapped result, specular intensity and draw style.
void AddLookToEffectsDigest(XQDigest* digest, const void* effectFactory, bool highlight, float opacity,
                            const XQByteColor& color, float specularIntensity, int drawStyle);

/// Adds to a digest of what an isosurface's or isovolume's effects are made of what they take beyond their look:
/// the legend of the result they map (none without one), the frame set's clipping uniforms while any clipping is
/// active, and their surface and line parts.
void AddMappingToEffectsDigest(XQDigest* digest, XQFrameSet* frameSet, const XQResultID& mapScalarID,
                               const ResultPartMap& surfaceParts, const ResultPartMap& lineParts);

/// True when every element equals the identity exactly (a NaN counts as different).
bool IsIdentity(const zrf::Mat4d& matrix);

/// Gives the part a new transform holding the result's matrix unless that is the identity.
void ApplyResultTransform(zrf::Part* part, const XQFeatureExtractionResult& result);

/// The pattern with %1 and %2 filled with the two integers.
zrf::String Name(const char* pattern, int first, int second);
zrf::String Name(const char* pattern, int first);
/// The prefix, "Mesh" or "Outline Mesh", " ID: " and the ID.
zrf::String MeshName(const char* prefix, bool plainMesh, int id);

/// Depth test on, less-or-equal, depth write on: lines drawn over their surface.
zrf::ref<zrf::RenderStateDepth> LessEqualDepth();

/// The frame set's result legend of the ID, generated when dirty; null for an unset ID or without legend.
XQColorLegend* ResultLegend(XQFrameSet* frameSet, const XQResultID& id);

/// Mesh-line effect: normal lines in the frame set's mesh colour, width 1, with the less-or-equal depth.
zrf::ref<zrf::Effect> MeshLineEffect(XQFrameSet* frameSet);

/// A part of the drawable with the name; null without drawable.
zrf::ref<zrf::Part> MakePart(zrf::Drawable* drawable, const zrf::String& name);

/// The arrow part of the result's mapped vectors under the vector settings, with the vector-drawer
/// program; its effect gets the clipping uniforms when given. Null without settings or arrows.
zrf::ref<zrf::Part> MakeResultVectorPart(XQFrameSet* frameSet, XQFeatureExtractionResult* result,
                                         const XQResultID& vectorID, XQColorLegend* legend,
                                         zrf::UniformSet* clippingUniforms, const zrf::String& name);

/// Contour segments (two vertices each) and their level values on the result's triangles, from its contour
/// scalar (per vertex or per triangle corner); false without contour values or triangles.
/// With a limit, the segments are bounded as XQComputeContourVertices bounds them.
bool ComputeContourSegments(const XQFeatureExtractionResult& result, const XQScalarSettings& settings,
                            const XQColorLegend& legend, XQVectorArray* vertices, XQRealArray* levels,
                            XQContourSegmentLimit* limit = nullptr);

/// The contour-line part of the result's contour scalar, or null (no legend, settings or segment). Its
/// segments are added to charge, the derived object's charge on the frame set's work account: beyond what the
/// account leaves the level count is refused for the whole model and the part is null. Without a charge the
/// segments are not bounded. Its effect gets the clipping uniforms when given.
zrf::ref<zrf::Part> MakeContourPart(XQFrameSet* frameSet, const XQFeatureExtractionResult& result,
                                    const XQResultID& contourID, zrf::UniformSet* clippingUniforms,
                                    const zrf::String& name, XQWorkCharge* charge);

/// Removes the texture coordinates of every drawable-geo part of the list.
void ClearTextureCoordinates(zrf::ModelBasicList* list);

/// Sets the fringe texture coordinates of the drawable for the result, or clears them without mapped
/// scalar values.
void SetFringeTextureCoordinates(XQFeatureExtractionResult* result, zrf::Part* part, const XQColorLegend* legend);

/// Clears the texture coordinates of the list's parts, then with a legend gives each result's surface part, or
/// without one its line part, the fringe texture coordinates.
void UpdateFringeTextureCoordinates(zrf::ModelBasicList* list, XQFeatureExtractionResult* const* results, int count,
                                    const ResultPartMap& surfaceParts, const ResultPartMap& lineParts,
                                    const XQColorLegend* legend);

/// Sets the fixed-function clip-plane state on the effect of every part of the list but the excluded one.
void SetRenderStateOnParts(zrf::ModelBasicList* list, zrf::RenderState* state, const zrf::Part* excluded);

/// Marks the pick items from the index on as hits on the derived object of that kind, ID and version.
void StampPickItems(XQPickResult* pickResult, int first, XQEntityType type, int id, int version);

/// Picks the results' surface parts, through their source triangles for a line style, numbering the triangles
/// on across the results, and stamps the new items as hits on the derived object; whether any was hit.
bool PickSurfaceParts(const XQFeatureExtractionResult* const* results, int count, const ResultPartMap& surfaceParts,
                      bool lineStyle, const zrf::Ray& ray, XQPickResult* pickResult, XQEntityType type, int id,
                      int version);

/// Merges the ranges of the results' mapped scalars (or vectors); whether the merged range is valid.
bool MergeScalarMinMax(const XQFeatureExtractionResult* const* results, int count, XQRealMinMax* minMax);
bool MergeVectorMinMax(const XQFeatureExtractionResult* const* results, int count, XQRealMinMax* minMax);

/// Keeps an owning display array index for index with a parameter array, matching by ID: each parameter takes
/// the first display left with its ID (moved, never recomputed), a missing one is created, the rest deleted. The
/// new order is made aside: out of memory (std::bad_alloc) leaves every slot as it was.
template <class Display, class ParamArray>
void SyncDisplays(XQOArray<Display*, Display*>* displays, const ParamArray& parameters)
{
    const int count = parameters.GetSize();
    const int held = displays->GetSize();
    std::vector<Display*> order(static_cast<size_t>(count), nullptr);
    std::vector<bool> taken(static_cast<size_t>(held), false);
    std::vector<std::unique_ptr<Display>> created;
    for (int i = 0; i < count; ++i) {
        const int id = parameters[i] ? parameters[i]->GetID() : -1;
        for (int k = 0; k < held && !order[static_cast<size_t>(i)]; ++k) {
            Display* candidate = displays->GetAt(k);
            if (!taken[static_cast<size_t>(k)] && candidate && candidate->GetID() == id) {
                taken[static_cast<size_t>(k)] = true;
                order[static_cast<size_t>(i)] = candidate;
            }
        }
        if (!order[static_cast<size_t>(i)]) {
            std::unique_ptr<Display> fresh(new Display);
            order[static_cast<size_t>(i)] = fresh.get();
            created.push_back(std::move(fresh));
        }
    }
    if (count > held) {
        displays->SetSize(count);
    }
    // Nothing below allocates.
    for (int k = 0; k < held; ++k) {
        if (!taken[static_cast<size_t>(k)]) {
            delete displays->GetAt(k);
        }
    }
    for (int i = 0; i < count; ++i) {
        displays->SetAt(i, order[static_cast<size_t>(i)]);
    }
    for (std::unique_ptr<Display>& display : created) {
        display.release();
    }
    displays->SetSize(count);
}

/// Deletes every display of an owning display array.
template <class Display>
void DeleteDisplays(XQOArray<Display*, Display*>* displays)
{
    for (int i = 0; i < displays->GetSize(); ++i) {
        delete displays->GetAt(i);
    }
}

/// Index of the first non-null display at or after start with the ID, or -1.
template <class Display>
int FindDisplay(const XQOArray<Display*, Display*>& displays, int id, int start)
{
    for (int i = start < 0 ? 0 : start; i < displays.GetSize(); ++i) {
        if (displays[i] && displays[i]->GetID() == id) {
            return i;
        }
    }
    return -1;
}

} // namespace XQDerivedDisplay
