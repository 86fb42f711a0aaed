/*
 * Condenses what a frame's cut planes, isosurfaces, isovolumes and cut surfaces depend on into
 * 64-bit digests, kept apart for computing an object and for building its render parts. A
 * constructor collects the result IDs its objects read, and Gather then stores one digest for the
 * compute side, one for the render side and one per result. Cut and Compute combine the stored
 * values through FrameSide, while Build goes through BuildSide. The stored digests are a snapshot,
 * but Cut and Build also read settings through the kept frame set pointer, so the frame set has to
 * stay alive while they are called.
 */
#include "LibUnstructDisplay/XQOFrameDerivedInputs.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQODigest.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <vector>

namespace {

void AddMatrix(XQDigest* digest, const XQMatrix4& matrix)
{
    for (int k = 0; k < 16; ++k) {
        digest->Add(matrix.Get(k));
    }
}

void AddColor(XQDigest* digest, const XQByteColor& color)
{
    digest->Add(color.r);
    digest->Add(color.g);
    digest->Add(color.b);
}

// Takes the node block together with its version, so that coordinates changed in place under the
// same pointer still count as a change. A missing block goes in as null and -1.
void AddNodes(XQDigest* digest, const XQNodes* nodes)
{
    digest->Add(nodes);
    digest->Add(nodes ? nodes->GetVersion() : -1);
}

void AddRange(XQDigest* digest, const XQRealRange& range)
{
    digest->Add(range.GetMin());
    digest->Add(range.GetMax());
}

// The copies a cut is made for: none, or every pass of the mirror handler with its matrices.
void AddMirror(XQDigest* digest, const XQMirrorHandler* handler)
{
    // The presence flag goes in first, and a null handler ends the sequence there. With a handler
    // that has no master plane matrix and two passes that both have matrices, the digest receives
    // 3 leading values and then 18 per pass (flag, 16 elements, reflection), 39 in all.
    digest->Add(handler != nullptr);
    if (!handler) {
        return;
    }
    XQMatrix4 matrix;
    const bool master = handler->GetMasterPlaneMatrix(&matrix);
    digest->Add(master);
    if (master) {
        AddMatrix(digest, matrix);
    }
    const int repeats = handler->GetNumRepeats();
    digest->Add(repeats);
    for (int k = 0; k < repeats; ++k) {
        // The matrix is added only when the call reports one, because otherwise the variable may
        // still hold the master plane's or the previous pass's values.
        const bool pass = handler->GetTransformationMatrix(k, &matrix);
        digest->Add(pass);
        if (pass) {
            AddMatrix(digest, matrix);
        }
        digest->Add(handler->IsPassReflected(k));
    }
}

// What a part slot gives a cut: the part, its data part and elements, its nodes as drawn, undisplaced and
// displaced, its transformation, whether it is visible, and the flags of the elements filtered away.
void AddPart(XQDigest* digest, const XQFrameSet* frameSet, int slot, const XQPart* part)
{
    // An empty slot still contributes its null pointer, so a part appearing in or leaving a slot
    // alters the input to the digest.
    digest->Add(part);
    if (!part) {
        return;
    }
    const XQDataFEMPart* dataPart = part->GetDataPart();
    digest->Add(dataPart);
    if (dataPart) {
        digest->Add(dataPart->GetNodeVersion());
        digest->Add(dataPart->GetElementVersion());
        digest->Add(dataPart->GetElements());
    }
    // The drawn nodes and the part's own nodes are both added, since a change in either has to be
    // noticed even when the other stays the same.
    AddNodes(digest, part->GetCurrentNodes());
    AddNodes(digest, part->GetNodes());
    const XQPartDisplacements* displacements = part->GetDisplacements();
    digest->Add(displacements);
    if (displacements) {
        digest->Add(displacements->GetDataPart());
        AddNodes(digest, displacements->GetNodes());
    }
    XQMatrix4 matrix;
    // The matrix is digested only if the part reports a transformation; the flag before it
    // separates an untransformed part from a transformed one.
    const bool transformed = part->GetCurrentTransformationMatrix(&matrix);
    digest->Add(transformed);
    if (transformed) {
        AddMatrix(digest, matrix);
    }
    // The frame may have more part slots than the frame set has attributes for, so the index is
    // checked first. A slot without attributes is digested as not visible.
    const XQFrameSetPartAttributes* attributes =
        frameSet && slot < frameSet->GetNumParts() ? frameSet->GetPartAttributes(slot) : nullptr;
    digest->Add(attributes && attributes->GetPartAttributes().GetVisible());
    const zrf::ref<zrf::Array<unsigned char>> flags = part->GetElementFlags();
    digest->Add(flags.notNull());
    if (flags.notNull()) {
        // The size goes in ahead of the raw flag bytes. The contents are digested here rather than
        // a version, so flipping a single element's flag changes the input, at a cost that grows
        // with the number of flags.
        digest->Add(flags->size());
        digest->AddBytes(flags->ptr(), flags->size());
    }
}

// Appends an ID unless it is invalid or already listed, keeping first-seen order. Objects reading
// A, an invalid ID, B and A again leave the list as A, B, so Gather looks up each result once per
// part.
void AddResultID(std::vector<XQResultID>* ids, const XQResultID& id)
{
    if (!id.IsValid()) {
        return;
    }
    for (const XQResultID& known : *ids) {
        if (known == id) {
            return;
        }
    }
    ids->push_back(id);
}

// How a legend maps values to colours and levels.
void AddLegend(XQDigest* digest, const XQColorLegend* legend)
{
    // The legend pointer is added along with its settings; for a null legend the pointer is all
    // that goes in.
    digest->Add(legend);
    if (!legend) {
        return;
    }
    AddRange(digest, legend->GetRange());
    digest->Add(legend->GetMode());
    digest->Add(legend->GetNumLevels());
    digest->Add(legend->GetLogarithmic());
    digest->Add(legend->GetLegendColoring());
    digest->Add(legend->GetTextureImageVersion());
    AddColor(digest, legend->GetUndefinedColor());
}

// Covers the full look of the vectors for the build digest. Cut picks out just the few of these
// settings that matter to the cut, so a change of colour or arrow shape here leaves the cut digest
// alone.
void AddVectorSettings(XQDigest* digest, const XQVectorSettings* settings)
{
    digest->Add(settings);
    if (!settings) {
        return;
    }
    digest->Add(settings->IsAutoscalingEnabled());
    digest->Add(settings->GetCurrentAutoScaleFactor());
    digest->Add(settings->GetVectorScaleFactor());
    digest->Add(settings->GetLocalCoordinates());
    digest->Add(settings->GetColorMode());
    AddColor(digest, settings->GetColor());
    digest->Add(settings->GetShaftRelativeRadius());
    digest->Add(settings->GetHeadRelativeRadius());
    digest->Add(settings->GetHeadRelativeLength());
    digest->Add(settings->IsFilteringEnabled());
    AddRange(digest, settings->GetVisibleRange());
    digest->Add(settings->IsClampingEnabled());
    AddRange(digest, settings->GetClampRange());
}

// Feeds every attribute listed here into the build digest. An attribute that influences the render
// parts has to be added here too, or changing it would leave the digest equal and the old render
// parts in use.
void AddAttributes(XQDigest* digest, const XQCutPlaneAttributes* attributes)
{
    digest->Add(attributes != nullptr);
    if (!attributes) {
        return;
    }
    digest->Add(attributes->visible);
    digest->Add(attributes->highlight);
    digest->Add(attributes->planeSurfaceVisible);
    digest->Add(attributes->crinkleCutSurface);
    // The exact draw style goes in here, whereas Cut reduces it to whether it is a line or outline
    // style.
    digest->Add(attributes->drawStyle);
    digest->Add(attributes->opacity);
    digest->Add(attributes->specularIntensity);
    AddColor(digest, attributes->surfaceColor);
    digest->Add(attributes->useSourcePartColor);
    digest->Add(attributes->clipping);
    digest->Add(attributes->showVectors);
    digest->Add(attributes->showGridVectors);
    digest->Add(attributes->gridLinesVisible);
    digest->Add(attributes->projectVectorsOnPlane);
}


// A texture image and the version of its pixels.
void AddImage(XQDigest* digest, const XQRGBImage* image)
{
    // The version is needed besides the pointer because pixels can be rewritten inside the same
    // image object; -1 stands for having no image.
    digest->Add(image);
    digest->Add(image ? image->GetVersion() : -1);
}

void AddAttributes(XQDigest* digest, const XQIsoSurfaceAttributes* attributes)
{
    digest->Add(attributes != nullptr);
    if (!attributes) {
        return;
    }
    digest->Add(attributes->visible);
    digest->Add(attributes->surfaceGeometryVisible);
    digest->Add(attributes->highlight);
    AddColor(digest, attributes->color);
    digest->Add(attributes->drawStyle);
    digest->Add(attributes->opacity);
    digest->Add(attributes->specularIntensity);
}

void AddAttributes(XQDigest* digest, const XQIsoVolumeAttributes* attributes)
{
    digest->Add(attributes != nullptr);
    if (!attributes) {
        return;
    }
    digest->Add(attributes->visible);
    digest->Add(attributes->volumeGeometryVisible);
    digest->Add(attributes->highlight);
    AddColor(digest, attributes->color);
    digest->Add(attributes->drawStyle);
    digest->Add(attributes->specularIntensity);
    digest->Add(attributes->opacity);
    // The texture goes through AddImage so that new pixels in the same image are noticed as well
    // as a different image.
    AddImage(digest, attributes->GetTextureImage());
    digest->Add(attributes->GetEnvironmentMapping());
}

void AddAttributes(XQDigest* digest, const XQCutSurfaceAttributes* attributes)
{
    digest->Add(attributes != nullptr);
    if (!attributes) {
        return;
    }
    digest->Add(attributes->show);
    digest->Add(attributes->highlight);
    digest->Add(attributes->drawSurface);
    AddColor(digest, attributes->color);
    digest->Add(attributes->showVectors);
    digest->Add(attributes->drawStyle);
    digest->Add(attributes->opacity);
    AddImage(digest, attributes->GetTextureImage());
}

// The results the objects of an array read: of every object, its scalars and vectors.
template <class ParameterArray, class Scalars, class Vectors>
void GatherDerivedResultIDs(const ParameterArray& parameters, Scalars scalarsOf, Vectors vectorsOf,
                     std::vector<XQResultID>* scalars, std::vector<XQResultID>* vectors)
{
    for (int i = 0; i < parameters.GetSize(); ++i) {
        // Null entries in the array are skipped and add no IDs.
        if (const auto* object = parameters[i]) {
            for (const XQResultID& id : scalarsOf(*object)) {
                AddResultID(scalars, id);
            }
            AddResultID(vectors, vectorsOf(*object));
        }
    }
}

// Linear search through the few results gathered for this kind of object. An ID that was not
// gathered yields 0, the same value FrameSide uses for an invalid ID, so changes to such a result
// would go unnoticed.
uint64_t FindResultDigest(const std::vector<std::pair<XQResultID, uint64_t>>& digests, const XQResultID& id)
{
    for (const auto& [known, digest] : digests) {
        if (known == id) {
            return digest;
        }
    }
    return 0;
}

// These overloads decide which scalars Gather digests. Each must list every scalar that the
// matching Cut or Compute passes to FrameSide; one left out here would be looked up as 0 there and
// its changes would not trigger a new computation.
std::vector<XQResultID> DerivedScalarsOf(const XQCutPlaneParameters& plane)
{
    return {plane.GetMapScalarID(), plane.GetContourLinesID()};
}

std::vector<XQResultID> DerivedScalarsOf(const XQIsoSurfaceParameters& surface)
{
    return {surface.GetIsoScalarID(), surface.GetMapScalarID(), surface.GetContourLinesID()};
}

// An isovolume has no contour lines ID here, which matches the two scalars its Compute asks for.
std::vector<XQResultID> DerivedScalarsOf(const XQIsoVolumeParameters& volume)
{
    return {volume.GetIsoScalarID(), volume.GetMapScalarID()};
}

std::vector<XQResultID> DerivedScalarsOf(const XQCutSurfaceParameters& surface)
{
    return {surface.GetMapScalarID()};
}

// Returns the scalar IDs first and the vector IDs second. The generic lambda selects the
// DerivedScalarsOf overload by the parameter type, so a new kind of object needs an overload of
// its own.
template <class ParameterArray>
std::pair<std::vector<XQResultID>, std::vector<XQResultID>> DerivedResultIDs(const ParameterArray& parameters)
{
    std::pair<std::vector<XQResultID>, std::vector<XQResultID>> ids;
    GatherDerivedResultIDs(
        parameters, [](const auto& object) { return DerivedScalarsOf(object); },
        [](const auto& object) { return object.GetMapVectorID(); }, &ids.first, &ids.second);
    return ids;
}

} // namespace

// The parameter array is read only during construction and not kept. Objects whose results were
// not in it should not be queried on this instance, since their result digests would be found as
// 0.
XQFrameDerivedInputs::XQFrameDerivedInputs(XQFrame& frame, const XQCutPlaneParametersPtrArray& parameters,
                                           int frameIndex)
{
    const auto ids = DerivedResultIDs(parameters);
    Gather(frame, ids.first, ids.second, frameIndex);
}

// For isosurfaces the gathered scalars include the iso scalar, as the surface's shape depends on
// it besides the mapped and contoured values.
XQFrameDerivedInputs::XQFrameDerivedInputs(XQFrame& frame, const XQIsoSurfaceParametersPtrArray& parameters,
                                           int frameIndex)
{
    const auto ids = DerivedResultIDs(parameters);
    Gather(frame, ids.first, ids.second, frameIndex);
}

XQFrameDerivedInputs::XQFrameDerivedInputs(XQFrame& frame, const XQIsoVolumeParametersPtrArray& parameters,
                                           int frameIndex)
{
    const auto ids = DerivedResultIDs(parameters);
    Gather(frame, ids.first, ids.second, frameIndex);
}

XQFrameDerivedInputs::XQFrameDerivedInputs(XQFrame& frame, const XQCutSurfaceParametersPtrArray& parameters,
                                           int frameIndex)
{
    const auto ids = DerivedResultIDs(parameters);
    Gather(frame, ids.first, ids.second, frameIndex);
}

// Fills m_frameSet, m_cut, the per-result digests and m_build in one pass over the frame. The
// results are left out of m_cut; FrameSide adds them back for each object separately.
void XQFrameDerivedInputs::Gather(XQFrame& frame, const std::vector<XQResultID>& scalars,
                                  const std::vector<XQResultID>& vectors, int frameIndex)
{
    // Kept as a plain pointer that the later queries dereference. It may be null, in which case
    // the frame set's settings are left out of both sides.
    m_frameSet = frame.GetParent();
    XQDigest cut;
    cut.Add(frame.GetDataState());
    cut.Add(frame.GetDataStateID());
    cut.Add(frame.GetFrameType());
    cut.Add(frame.GetModeShapeInterpolationFactor());
    // The index goes into the compute side here and into the render side below, so a frame that
    // changes its place in the frame set gets new digests for both.
    cut.Add(frameIndex);
    cut.Add(m_frameSet);
    if (m_frameSet) {
        const XQFrameSetAttributes& attributes = m_frameSet->GetAttributes();
        cut.Add(attributes.m_showUndeformedModel);
        AddColor(&cut, attributes.m_undeformedModelColor);
        cut.Add(attributes.m_undeformedModelDrawStyle);
        cut.Add(m_frameSet->GetShaderBasedModeShapeAnimationActive());
        const XQFrameGenerator* generator = m_frameSet->GetGenerator();
        cut.Add(generator);
        if (generator) {
            cut.Add(generator->GetElementVisibleMask());
            cut.Add(generator->GetElementVisibleCriterion());
            cut.Add(generator->GetModeShapeInterpolateScalars());
        }
        AddMirror(&cut, m_frameSet->GetDrawnMirrorHandler(frame));
    }
    // Each result's per-part results are digested apart, so that an object follows only the results it reads.
    std::vector<XQDigest> scalarDigests(scalars.size());
    // Entry k of each digest vector belongs to entry k of the ID list it was sized from; the loops
    // below rely on that pairing.
    std::vector<XQDigest> vectorDigests(vectors.size());
    for (int slot = 0; slot < frame.GetNumParts(); ++slot) {
        const XQPart* part = frame.GetPart(slot);
        // Called before the null check so that empty slots also reach the cut digest.
        AddPart(&cut, m_frameSet, slot, part);
        if (!part) {
            continue;
        }
        for (size_t k = 0; k < scalars.size(); ++k) {
            const XQDataPartScalarResult* result = frame.GetDataPartScalar(part->GetID(), scalars[k]);
            // The slot number ties a result to its position, so the same results spread over
            // different slots give different input. The result enters by pointer and count, with
            // -1 for a part that has none; its values are not read here.
            scalarDigests[k].Add(slot);
            scalarDigests[k].Add(result);
            scalarDigests[k].Add(result ? result->GetNumResults() : -1);
        }
        for (size_t k = 0; k < vectors.size(); ++k) {
            const XQDataPartVectorResult* result = frame.GetDataPartVector(part->GetID(), vectors[k]);
            vectorDigests[k].Add(slot);
            vectorDigests[k].Add(result);
            vectorDigests[k].Add(result ? result->GetNumVectors() : -1);
        }
    }
    // Taken after the slot loop, because AddPart keeps adding to this digest for each slot.
    m_cut = cut.Value();
    m_scalars.reserve(scalars.size());
    for (size_t k = 0; k < scalars.size(); ++k) {
        // Stores the ID beside its digest, since the queries look results up by ID and not by
        // index. If one plane maps A and another maps B, a change to B's results alters the second
        // plane's cut digest and leaves the first one's as it was.
        m_scalars.emplace_back(scalars[k], scalarDigests[k].Value());
    }
    m_vectors.reserve(vectors.size());
    for (size_t k = 0; k < vectors.size(); ++k) {
        m_vectors.emplace_back(vectors[k], vectorDigests[k].Value());
    }

    // Starts the render side as a separate digest, so a change in, say, the mesh colour rebuilds
    // render parts without computing the objects again.
    XQDigest build;
    build.Add(frameIndex);
    build.Add(m_frameSet);
    if (m_frameSet) {
        build.Add(m_frameSet->GetEffectFactory());
        build.Add(m_frameSet->GetShaderProgramFactory());
        build.Add(m_frameSet->GetUseVBOs());
        build.Add(m_frameSet->IsAnyClippingActive());
        AddColor(&build, m_frameSet->GetAttributes().m_meshColor);
        // A plane's render parts leave out the clipping of its own plane and take the others'.
        const XQCutPlaneManager* manager = m_frameSet->GetCutPlaneManager();
        // A null manager ends the loop at once. Every plane's ID and clipping state go in, so
        // switching on clipping for one plane changes m_build, and with it the build digest of all
        // objects queried here.
        for (int i = 0; manager && i < manager->GetNumPlanes(); ++i) {
            const XQCutPlaneAttributes* attributes = manager->GetAttributes(i);
            build.Add(manager->GetID(i));
            // A plane without attributes counts as not clipping.
            build.Add(attributes && attributes->clipping);
        }
    }
    m_build = build.Value();
}

// Starts from m_cut and adds one value per ID in argument order. Invalid IDs add 0 instead of
// being skipped, which keeps each role in its place: a plane mapping A without contour lines adds
// A's digest then 0, and one contouring A without mapping adds 0 then A's digest.
uint64_t XQFrameDerivedInputs::FrameSide(std::initializer_list<XQResultID> scalars,
                                         std::initializer_list<XQResultID> vectors) const
{
    XQDigest digest;
    digest.Add(m_cut);
    for (const XQResultID& id : scalars) {
        digest.Add(id.IsValid() ? FindResultDigest(m_scalars, id) : 0);
    }
    for (const XQResultID& id : vectors) {
        digest.Add(id.IsValid() ? FindResultDigest(m_vectors, id) : 0);
    }
    return digest.Value();
}

uint64_t XQFrameDerivedInputs::Cut(const XQCutPlaneParameters& parameters,
                                   const XQCutPlaneAttributes* attributes) const
{
    XQDigest digest;
    digest.Add(FrameSide({parameters.GetMapScalarID(), parameters.GetContourLinesID()}, {parameters.GetMapVectorID()}));
    // Reduced to a yes or no so that only crossing between the two groups affects the cut. Going
    // from line to outline leaves this value true and the cut digest unchanged, while Build still
    // sees the new style. Null attributes count as neither style.
    digest.Add(attributes && (attributes->drawStyle == XQ_CPDS_LINE || attributes->drawStyle == XQ_CPDS_OUTLINE));
    const XQVectorSettings* vectors =
        m_frameSet && parameters.GetMapVectorID().IsValid() ? m_frameSet->GetVectorSettings(parameters.GetMapVectorID())
                                                            : nullptr;
    digest.Add(vectors);
    if (vectors) {
        digest.Add(vectors->GetLocalCoordinates());
        // The scale factors shape the cut only when the mapped vector displaces it. With that off,
        // changing the scale from 1 to 2 leaves this digest as it was and shows up in Build
        // through AddVectorSettings.
        if (parameters.GetUseMappedVectorAsDisplacements()) {
            digest.Add(vectors->IsAutoscalingEnabled());
            digest.Add(vectors->GetCurrentAutoScaleFactor());
            digest.Add(vectors->GetVectorScaleFactor());
        }
    }
    return digest.Value();
}

// Takes no attributes, so changing an isosurface's colour, opacity or draw style cannot alter this
// digest; those go into Build.
uint64_t XQFrameDerivedInputs::Compute(const XQIsoSurfaceParameters& parameters) const
{
    return FrameSide({parameters.GetIsoScalarID(), parameters.GetMapScalarID(), parameters.GetContourLinesID()},
                     {parameters.GetMapVectorID()});
}

uint64_t XQFrameDerivedInputs::Compute(const XQIsoVolumeParameters& parameters) const
{
    return FrameSide({parameters.GetIsoScalarID(), parameters.GetMapScalarID()}, {parameters.GetMapVectorID()});
}

uint64_t XQFrameDerivedInputs::Compute(const XQCutSurfaceParameters& parameters) const
{
    XQDigest digest;
    digest.Add(FrameSide({parameters.GetMapScalarID()}, {parameters.GetMapVectorID()}));
    // The surface's own nodes may move in place, which its parameters do not count.
    AddNodes(&digest, parameters.GetNodes());
    return digest.Value();
}

// The attributes argument is already a digest, made by the caller from the object's look. The
// legends and settings are read from the frame set at the time of the call, not when the inputs
// were gathered.
uint64_t XQFrameDerivedInputs::BuildSide(uint64_t attributes, std::initializer_list<XQResultID> scalars,
                                         const XQResultID& vectors) const
{
    XQDigest digest;
    digest.Add(m_build);
    digest.Add(attributes);
    // Without a frame set there are no legends or settings to ask for, so the digest ends with the
    // object's look.
    if (!m_frameSet) {
        return digest.Value();
    }
    for (const XQResultID& id : scalars) {
        const bool valid = id.IsValid();
        // The validity flag holds the place of an unused role, so mapping a scalar and drawing its
        // contour lines remain distinguishable in the sequence.
        digest.Add(valid);
        if (!valid) {
            continue;
        }
        AddLegend(&digest, m_frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, id));
        const XQScalarSettings* settings = m_frameSet->GetScalarSettings(id);
        digest.Add(settings);
        if (settings) {
            // Contour line settings are added for every valid scalar passed in, including one that
            // is merely mapped, so editing them can also rebuild an object that draws no contour
            // lines of that scalar.
            const XQContourLines& lines = settings->GetContourLines();
            digest.Add(lines.GetNumLevels());
            digest.Add(lines.GetLineWidth());
            digest.Add(lines.GetColorMode());
            AddColor(&digest, lines.GetSingleColor());
            digest.Add(lines.GetNodeAveragedValues());
        }
    }
    if (vectors.IsValid()) {
        AddVectorSettings(&digest, m_frameSet->GetVectorSettings(vectors));
    }
    return digest.Value();
}

// The look is digested on its own first, which lets BuildSide serve all four kinds of object
// without knowing their attribute types. Null attributes are accepted and digested as absent.
uint64_t XQFrameDerivedInputs::Build(const XQCutPlaneParameters& parameters,
                                     const XQCutPlaneAttributes* attributes) const
{
    XQDigest look;
    AddAttributes(&look, attributes);
    return BuildSide(look.Value(), {parameters.GetMapScalarID(), parameters.GetContourLinesID()},
                     parameters.GetMapVectorID());
}

// The iso scalar is left out on purpose of the list: its legend and contour settings do not enter
// the build digest unless the same scalar is also mapped or contoured.
uint64_t XQFrameDerivedInputs::Build(const XQIsoSurfaceParameters& parameters,
                                     const XQIsoSurfaceAttributes* attributes) const
{
    XQDigest look;
    AddAttributes(&look, attributes);
    return BuildSide(look.Value(), {parameters.GetMapScalarID(), parameters.GetContourLinesID()},
                     parameters.GetMapVectorID());
}

uint64_t XQFrameDerivedInputs::Build(const XQIsoVolumeParameters& parameters,
                                     const XQIsoVolumeAttributes* attributes) const
{
    XQDigest look;
    AddAttributes(&look, attributes);
    return BuildSide(look.Value(), {parameters.GetMapScalarID()}, parameters.GetMapVectorID());
}

// Like the isovolume, a cut surface passes just its mapped scalar, as it has no contour lines ID
// to add.
uint64_t XQFrameDerivedInputs::Build(const XQCutSurfaceParameters& parameters,
                                     const XQCutSurfaceAttributes* attributes) const
{
    XQDigest look;
    AddAttributes(&look, attributes);
    return BuildSide(look.Value(), {parameters.GetMapScalarID()}, parameters.GetMapVectorID());
}
