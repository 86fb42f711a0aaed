/*
 * Condenses what a frame's cutting planes are made from into 64-bit digests, so that two values
 * can be compared to see whether something changed. The constructor walks the frame, its frame
 * set, all part slots and the results named by the planes, and keeps two sums: one for cutting the
 * geometry, one for building render parts. Cut and Build then start from the matching sum and add
 * what concerns a single plane. The sums are fixed at construction while settings and legends are
 * read at each call, so a fresh object is needed once the frame or its parts change.
 */
#include "LibUnstructDisplay/XQOFrameCutPlaneInputs.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQODigest.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <vector>

namespace {

// Adds the sixteen values themselves, so equal matrices held in different objects contribute the
// same.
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

// The pointer shows a swapped node set, the version a change made within the same one. Null gives
// -1 as its version.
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
    // Only the presence of a handler is added, not its address, so another handler with the same
    // passes and matrices leaves the digest as it was.
    digest->Add(handler != nullptr);
    if (!handler) {
        return;
    }
    // One matrix is reused for the master plane and all passes. It is added only when the getter
    // returned true, since otherwise it could still hold values of an earlier pass. The returned
    // flag is added either way and marks which passes had a matrix.
    XQMatrix4 matrix;
    const bool master = handler->GetMasterPlaneMatrix(&matrix);
    digest->Add(master);
    if (master) {
        AddMatrix(digest, matrix);
    }
    const int repeats = handler->GetNumRepeats();
    digest->Add(repeats);
    for (int k = 0; k < repeats; ++k) {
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
    // An empty slot still contributes its null pointer, so filling or emptying a slot shows up.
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
    // Both node sets are needed: the first is what is drawn, the second the undisplaced one, and
    // either can change while the other stays the same.
    AddNodes(digest, part->GetCurrentNodes());
    AddNodes(digest, part->GetNodes());
    const XQPartDisplacements* displacements = part->GetDisplacements();
    digest->Add(displacements);
    if (displacements) {
        digest->Add(displacements->GetDataPart());
        AddNodes(digest, displacements->GetNodes());
    }
    XQMatrix4 matrix;
    const bool transformed = part->GetCurrentTransformationMatrix(&matrix);
    digest->Add(transformed);
    if (transformed) {
        AddMatrix(digest, matrix);
    }
    // A slot beyond the frame set's parts, or a frame without a frame set, has no attributes and
    // counts as not visible.
    const XQFrameSetPartAttributes* attributes =
        frameSet && slot < frameSet->GetNumParts() ? frameSet->GetPartAttributes(slot) : nullptr;
    digest->Add(attributes && attributes->GetPartAttributes().GetVisible());
    const zrf::ref<zrf::Array<unsigned char>> flags = part->GetElementFlags();
    digest->Add(flags.notNull());
    if (flags.notNull()) {
        // The flag bytes are added by content, so flags rewritten in the same array are noticed.
        // The size goes first to separate arrays of different length.
        digest->Add(flags->size());
        digest->AddBytes(flags->ptr(), flags->size());
    }
}

void AddResultID(std::vector<XQResultID>* ids, const XQResultID& id)
{
    // Invalid IDs are dropped and repeated ones kept once, in the order first met. Planes mapping
    // A, B and A again therefore give the list A, B, and each part's result is looked up only once
    // per ID.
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

void AddAttributes(XQDigest* digest, const XQCutPlaneAttributes* attributes)
{
    // Unlike the settings and legends, attributes count by value only: a replaced object with
    // equal fields gives the same digest.
    digest->Add(attributes != nullptr);
    if (!attributes) {
        return;
    }
    digest->Add(attributes->visible);
    digest->Add(attributes->highlight);
    digest->Add(attributes->planeSurfaceVisible);
    digest->Add(attributes->crinkleCutSurface);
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

} // namespace

XQFrameCutPlaneInputs::XQFrameCutPlaneInputs(XQFrame& frame, const XQCutPlaneParametersPtrArray& parameters,
                                             int frameIndex)
    : m_frameSet(frame.GetParent())
{
    XQDigest cut;
    cut.Add(frame.GetDataState());
    cut.Add(frame.GetDataStateID());
    cut.Add(frame.GetFrameType());
    cut.Add(frame.GetModeShapeInterpolationFactor());
    cut.Add(frameIndex);
    cut.Add(m_frameSet);
    // A frame need not belong to a frame set; the null pointer added above then stands for all of
    // these settings.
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
    // The results of all planes are gathered into the shared sum, so a plane that starts to map a
    // new result changes the cut digest of the other planes too.
    std::vector<XQResultID> scalars;
    std::vector<XQResultID> vectors;
    for (int i = 0; i < parameters.GetSize(); ++i) {
        if (const XQCutPlaneParameters* plane = parameters[i]) {
            AddResultID(&scalars, plane->GetMapScalarID());
            AddResultID(&scalars, plane->GetContourLinesID());
            AddResultID(&vectors, plane->GetMapVectorID());
        }
    }
    for (int slot = 0; slot < frame.GetNumParts(); ++slot) {
        const XQPart* part = frame.GetPart(slot);
        AddPart(&cut, m_frameSet, slot, part);
        if (!part) {
            continue;
        }
        for (const XQResultID& id : scalars) {
            const XQDataPartScalarResult* result = frame.GetDataPartScalar(part->GetID(), id);
            cut.Add(result);
            // The count tells a missing result (-1) from an empty one (0), and shows a result that
            // changed size in place.
            cut.Add(result ? result->GetNumResults() : -1);
        }
        for (const XQResultID& id : vectors) {
            const XQDataPartVectorResult* result = frame.GetDataPartVector(part->GetID(), id);
            cut.Add(result);
            cut.Add(result ? result->GetNumVectors() : -1);
        }
    }
    m_cut = cut.Value();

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
        // The ID goes in with each flag, so the digest tells which plane clips and not just how
        // many do. Without a manager the loop adds nothing.
        for (int i = 0; manager && i < manager->GetNumPlanes(); ++i) {
            const XQCutPlaneAttributes* attributes = manager->GetAttributes(i);
            build.Add(manager->GetID(i));
            build.Add(attributes && attributes->clipping);
        }
    }
    m_build = build.Value();
}

// The parameters' own values are not added, only settings of the vector result they name; a change
// of the parameters themselves has to be noticed separately.
uint64_t XQFrameCutPlaneInputs::Cut(const XQCutPlaneParameters& parameters,
                                    const XQCutPlaneAttributes* attributes) const
{
    XQDigest digest;
    digest.Add(m_cut);
    // The draw style is reduced to one yes or no. Switching between line and outline keeps this
    // digest and changes only that of Build, which adds the exact style; going from either to
    // another style changes both.
    digest.Add(attributes && (attributes->drawStyle == XQ_CPDS_LINE || attributes->drawStyle == XQ_CPDS_OUTLINE));
    const XQVectorSettings* vectors =
        m_frameSet && parameters.GetMapVectorID().IsValid() ? m_frameSet->GetVectorSettings(parameters.GetMapVectorID())
                                                            : nullptr;
    digest.Add(vectors);
    if (vectors) {
        digest.Add(vectors->GetLocalCoordinates());
        // Scaling moves the cut only when the mapped vector serves as displacements. Otherwise the
        // scale factors matter to Build alone, and changing them leaves this digest untouched.
        if (parameters.GetUseMappedVectorAsDisplacements()) {
            digest.Add(vectors->IsAutoscalingEnabled());
            digest.Add(vectors->GetCurrentAutoScaleFactor());
            digest.Add(vectors->GetVectorScaleFactor());
        }
    }
    return digest.Value();
}

uint64_t XQFrameCutPlaneInputs::Build(const XQCutPlaneParameters& parameters,
                                      const XQCutPlaneAttributes* attributes) const
{
    XQDigest digest;
    digest.Add(m_build);
    AddAttributes(&digest, attributes);
    if (!m_frameSet) {
        return digest.Value();
    }
    // The validity flag is added even for a skipped ID, which keeps the two roles apart: a result
    // used only for mapping gives true, its data, false, while the same one used only for contour
    // lines gives false, true, its data.
    for (const XQResultID& id : {parameters.GetMapScalarID(), parameters.GetContourLinesID()}) {
        const bool valid = id.IsValid();
        digest.Add(valid);
        if (!valid) {
            continue;
        }
        AddLegend(&digest, m_frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, id));
        const XQScalarSettings* settings = m_frameSet->GetScalarSettings(id);
        digest.Add(settings);
        if (settings) {
            const XQContourLines& lines = settings->GetContourLines();
            digest.Add(lines.GetNumLevels());
            digest.Add(lines.GetLineWidth());
            digest.Add(lines.GetColorMode());
            AddColor(&digest, lines.GetSingleColor());
            digest.Add(lines.GetNodeAveragedValues());
        }
    }
    // Here the full vector settings count, including colours, arrow proportions and ranges that
    // Cut leaves out.
    if (parameters.GetMapVectorID().IsValid()) {
        AddVectorSettings(&digest, m_frameSet->GetVectorSettings(parameters.GetMapVectorID()));
    }
    return digest.Value();
}
