/*
 * Keeps the display state behind a model of unstructured-grid results: a frame set with the
 * frames, parts and derived objects, and a render model that decides which frame is current.
 * Assigning a data source empties the frame set and the settings tables. Until frames are built
 * again, the frame queries answer with undefined values or default boxes instead of failing. Frame
 * indices are checked against the frame count and converted to int before they reach the display
 * library. Changes of rendering capabilities end in configureFrameSetFromCapablities(), which
 * reads the stored capabilities and flags, so these must be set before it runs.
 */
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/ModelSettings_p.h"
#include "OrvUnstructGrid/ModelSpec_p.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettings_p.h"
#include "OrvUnstructGrid/VectorSettings.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOZrfEffectFactorySoftware.h"
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"

#include <climits>

namespace orv {
namespace ug {

namespace {

// The frame index as the display library takes it; false for an index no frame can have.
bool gridModelFrameIndexToInt(size_t frameIndex, int* index)
{
    // Compared as size_t before the cast, because a larger value would not survive the narrowing
    // to int. On false, *index is left as it was.
    if (frameIndex > static_cast<size_t>(INT_MAX)) return false;
    *index = static_cast<int>(frameIndex);
    return true;
}

// True when every element of the block is a two-node beam.
bool gridModelIsTwoNodeBeamBlock(const XQDataFEMElements& elements)
{
    // Without this test an empty block would pass the loop below unexamined and count as a beam
    // block.
    if (elements.GetNumElements() < 1) return false;
    // A block without a per-element type array has one type for all its elements, so a single
    // comparison settles it.
    if (!elements.GetElementTypes()) return elements.GetSingleElementType() == XQFEM_BEAMS;
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        if (elements.GetElementType(e) != XQFEM_BEAMS) return false;
    }
    return true;
}

} // namespace

// The order of the steps matters. The frame set must exist before the render model is built on it
// and before the mirror settings are bound to it, and the OpenGL capabilities must be filled in
// before the last call, which reads them to choose between shader and software effects.
UnstructGridModelPrivate::UnstructGridModelPrivate()
{
    // The embedded specification stores the address of this object. That address stays right
    // because the class can be neither copied nor assigned.
    m_modelSpec.m_pimpl->m_model = this;
    m_logger = ZRF_LOGGER("orv.comp.UnstructGrid");

    m_xqFrameSet = new FrameSet(this);
    m_xqFrameSet->SetID(1);
    m_xqFrameSet->SetOptimizeZrfParts(false);
    m_zrfModel = new XQZrfFrameSetModel(m_xqFrameSet.p());
    m_zrfModel->setFrameIndex(0);
    // This is the largest finite double, so no finite trace time lies beyond it.
    m_zrfModel->setParticleTraceTime(1.7976931348623157e308);

    bindMirrorSettings();
    m_modelSettings.m_pimpl->m_unstructModelPrivate = this;
    m_openGLCapabilities.configureDesktopOpenGLSupport(1, 0, true);

    m_legendTitleFont = vis::Font::createNormalFont();
    m_legendTickMarksFont = m_legendTitleFont;

    configureFrameSetFromCapablities();
}

// The body runs before any member is destroyed, so the frame set is still there while the derived
// objects and scalar settings are detached from it. Callers may hold counted references to both
// kinds of object and keep them longer than the model.
UnstructGridModelPrivate::~UnstructGridModelPrivate()
{
    m_freedMemoryReturn.arm();
    // Derived objects the caller still holds are in no model afterwards.
    releaseDerivedObjects();
    unbindScalarSettings();
}

// Clears only the binding and leaves the table as it is. Settings that a caller still holds then
// no longer refer to this frame set. Null entries are skipped.
void UnstructGridModelPrivate::unbindScalarSettings()
{
    for (const auto& entry : m_scalarSettings)
    {
        if (entry.second.notNull()) entry.second->internal_private()->bindFrameSet(nullptr);
    }
}

// ---- Data source and frames ----

void UnstructGridModelPrivate::setDataSource(DataSource* dataSource, UnstructGridModel* model)
{
    // The new source is held before the old one is let go (they may be the same).
    m_dataSource = dataSource;
    // What the old source could show says nothing about the new one.
    m_goodModelSpec.reset();
    m_fullUpdateFailed = false;

    FrameSet* frameSet = m_xqFrameSet.p();
    // A null data source is accepted: the frame set is left without a database, and all the
    // clearing below still takes place.
    frameSet->SetDatabase(dataSource ? dataSource->internal_database() : nullptr);
    frameSet->SetNumParts(0);
    frameSet->SetNumFrames(0);

    // releaseDerivedObjects() leaves the managers to its caller, so they are emptied here. Lists
    // and managers have to stay in step, entry by entry.
    frameSet->GetCutPlaneManager()->RemoveAll();
    frameSet->GetIsoSurfaceManager()->RemoveAll();
    frameSet->GetIsoVolumeManager()->RemoveAll();
    frameSet->GetParticleTraceManager()->RemoveAllGroups();
    frameSet->GetLegendHandler()->DeleteAllLegends();

    m_partSettings.clear();
    // Must come before the clear on the next line, since it walks the entries of that table.
    unbindScalarSettings();
    m_scalarSettings.clear();
    m_vectorSettings.clear();
    m_displacementSettings.clear();
    // The objects are let go as when removed, so that a caller still holding one can add it again.
    releaseDerivedObjects();

    // Drops frames and parts, display settings, selection, mirroring, derived objects and legends.
    frameSet->OnDatabaseChanged();

    // Called last, so that the hook finds a model already emptied of everything from the old
    // source. It also runs when the same source is assigned again.
    if (dataSource) dataSource->internal_wasAssignedToModel(model);
}

// Drops the frames but keeps the data source, the settings and the derived objects. The data
// source is told with the same pair of values that currentFrameIndex() and currentStateId() return
// when there are no frames.
void UnstructGridModelPrivate::clearVisualization()
{
    m_zrfModel->setFrameIndex(0);
    m_xqFrameSet->SetNumFrames(0);
    if (m_dataSource.notNull()) DataSourcePrivate::get(m_dataSource.get())->updateLkObjects(UNDEFINED_SIZE_T, -1);
}

// A negative count reads as 0, as the cast would otherwise turn it into a huge number.
size_t UnstructGridModelPrivate::frameCount() const
{
    const int count = m_xqFrameSet->GetNumFrames();
    return count > 0 ? static_cast<size_t>(count) : 0;
}

// The frame count is asked first because the render model keeps an index even without frames;
// after clearVisualization() it is 0, which would look like a valid first frame.
size_t UnstructGridModelPrivate::currentFrameIndex() const
{
    if (frameCount() == 0) return UNDEFINED_SIZE_T;
    const int index = m_zrfModel->frameIndex();
    return index < 0 ? UNDEFINED_SIZE_T : static_cast<size_t>(index);
}

bool UnstructGridModelPrivate::setCurrentFrameIndex(size_t frameIndex)
{
    int index = 0;
    // With 3 frames, indices 0 to 2 pass and 3 is refused. The conversion comes second and also
    // fills index for the call below.
    if (frameIndex >= frameCount() || !gridModelFrameIndexToInt(frameIndex, &index))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "frameIndex < frameCount()", "Illegal frame index specified");
        return false;
    }
    m_zrfModel->setFrameIndex(index);
    return true;
}

// Maps the current frame to its state id by position: with state ids 10, 20, 30 and frame index 1
// the result is 20. With the single id 10, each frame gives 10. The value -1 means no current
// state, and it is also returned after the failed assertion when the list is too short.
int UnstructGridModelPrivate::currentStateId() const
{
    if (frameCount() == 0) return -1;
    const int frameIndex = m_zrfModel->frameIndex();
    if (frameIndex < 0) return -1;
    const std::vector<int>& stateIds = m_modelSpec.m_pimpl->m_stateIds;
    // Mode-shape frames all show the one state.
    if (stateIds.size() == 1) return stateIds.front();
    if (stateIds.size() <= static_cast<size_t>(frameIndex))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "modelSpec().stateIds().size() > currentFrameIndex", nullptr);
        return -1;
    }
    return stateIds[static_cast<size_t>(frameIndex)];
}

BoundingBox UnstructGridModelPrivate::boundingBox() const
{
    XQBox box;
    if (!m_xqFrameSet->GetBoundingBox(&box, false, true, true)) return BoundingBox();
    return Convert::toBoundingBox(box);
}

// Unlike setCurrentFrameIndex(), an illegal index raises no assertion here; the caller just gets a
// default box.
BoundingBox UnstructGridModelPrivate::frameBoundingBox(size_t frameIndex) const
{
    int index = 0;
    if (frameIndex >= frameCount() || !gridModelFrameIndexToInt(frameIndex, &index)) return BoundingBox();
    const XQFrame* frame = m_xqFrameSet->GetFrame(index);
    XQBox box;
    if (!frame || !frame->GetBoundingBox(&box, false, true, false)) return BoundingBox();
    return Convert::toBoundingBox(box);
}

// Searches the parts of the frame one by one. Both the part id and the geometry index must match,
// as a part is identified by the two together. The first match ends the search, even when that
// part has no box to give.
BoundingBox UnstructGridModelPrivate::partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId) const
{
    int index = 0;
    if (frameIndex >= frameCount() || !gridModelFrameIndexToInt(frameIndex, &index)) return BoundingBox();
    const XQFrame* frame = m_xqFrameSet->GetFrame(index);
    for (int p = 0; frame && p < frame->GetNumParts(); ++p)
    {
        const XQPart* part = frame->GetPart(p);
        // A negative geometry id is ruled out before the cast, which would turn it into a large
        // index that could match by accident.
        if (!part || part->GetID().GetPartID() != partId || part->GetID().GetFEMModelID() < 0 ||
            static_cast<size_t>(part->GetID().GetFEMModelID()) != geometryIndex)
        {
            continue;
        }
        XQBox box;
        if (!part->GetBoundingBox(&box, false, true)) return BoundingBox();
        return Convert::toBoundingBox(box);
    }
    return BoundingBox();
}

// On false, *min and *max are not written, so the caller must not read them without checking the
// result.
bool UnstructGridModelPrivate::displacementRange(double* min, double* max) const
{
    if (!min || !max)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "min && max", nullptr);
        return false;
    }
    XQRealMinMax range;
    if (!m_xqFrameSet->GetDisplacementMinMax(&range)) return false;
    *min = range.GetMin();
    *max = range.GetMax();
    return true;
}

// White is the answer for an unknown set id, so it cannot be told apart from a set that is really
// white.
Color3f UnstructGridModelPrivate::elementSetColor(int setId) const
{
    const XQFrameSetSetAttributes* attributes = m_xqFrameSet->GetSetAttributesByID(setId);
    return attributes ? Convert::toColor3f(attributes->GetColor()) : Color3f(1.0f, 1.0f, 1.0f);
}

// A colour for a set id the frame set does not know is dropped and not remembered for later.
void UnstructGridModelPrivate::setElementSetColor(int setId, const Color3f& color)
{
    XQFrameSetSetAttributes* attributes = m_xqFrameSet->GetSetAttributesByID(setId);
    if (attributes) attributes->SetColor(Convert::toXQByteColor(color));
}

void UnstructGridModelPrivate::setParticleTraceTime(double time)
{
    m_zrfModel->setParticleTraceTime(time);
}

double UnstructGridModelPrivate::particleTraceTime() const
{
    return m_zrfModel->particleTraceTime();
}

Str UnstructGridModelPrivate::modelInfo(const Str& modelName) const
{
    const size_t frameIndex = currentFrameIndex();
    const size_t frames = frameCount();
    // Written as signed 32-bit numbers, so that no index reads -1.
    Str info = Str("UnstructGridModel - name: %1\n").arg(modelName);
    info += Str("Current frame: %1 (stateId: %2) of %3 frames\n")
                .arg(static_cast<int>(static_cast<unsigned int>(frameIndex)))
                .arg(currentStateId())
                .arg(static_cast<int>(static_cast<unsigned int>(frames)));
    // The counts are left out when there is no current frame. The test also keeps the cast below
    // in range, since the frame count itself comes from an int.
    if (frameIndex != UNDEFINED_SIZE_T && frameIndex < frames)
    {
        const XQFrame* frame = m_xqFrameSet->GetFrame(static_cast<int>(frameIndex));
        info += Str("Part count: %1, Element count: %2, Node count: %3\n")
                    .arg(m_xqFrameSet->GetNumParts())
                    .arg(frame ? frame->GetNumElements() : 0)
                    .arg(frame ? frame->GetNumNodes() : 0);
    }
    return info;
}

// Only mode 1 does anything: it gives the two-node beam blocks of the first frame a round
// cross-section. The expansion is attached to the element data itself, not to a display setting.
void UnstructGridModelPrivate::debug(int mode)
{
    if (mode != 1 || m_xqFrameSet->GetNumFrames() < 1) return;
    XQFrame* frame = m_xqFrameSet->GetFrame(0);
    for (int p = 0; frame && p < frame->GetNumParts(); ++p)
    {
        XQPart* part = frame->GetPart(p);
        XQDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
        XQDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
        const int partId = part ? part->GetID().GetPartID() : -1;
        if (!elements || partId == 8 || !gridModelIsTwoNodeBeamBlock(*elements)) continue;

        // Part 3 gets radius 1.6 and so an outer diameter of 3.2; part 12 gets 0.75 and 1.5. Part
        // 8 has already been skipped above.
        const float radius = partId >= 2 && partId <= 7 ? 1.6f : 0.75f;
        XQBeamCrossSectionCylinder* cylinder = new XQBeamCrossSectionCylinder;
        cylinder->SetOuterDiameter(2.0f * radius);
        cylinder->SetNumSlices(30);
        XQElementExpansionManager* manager = new XQElementExpansionManager(false, 0);
        manager->SetNumItems(elements->GetNumElements(), true);
        manager->AddExpansion(cylinder);
        // One cylinder serves the whole block, so the manager needs no separate expansion for each
        // element.
        manager->SetMapAllElementsToSingleExpansion(true);
        elements->SetExpansionManager(manager);
    }
}

// ---- Rendering capabilities ----

bool UnstructGridModelPrivate::useShaderPrograms() const
{
    return m_useShaderPrograms && m_openGLCapabilities.supportsShaderBasedPipeline();
}

// Both refusals come before anything is changed, so a false result leaves the rendering as it was.
// Setting the value already in force still rebuilds the factories.
bool UnstructGridModelPrivate::setUseShaderPrograms(bool use)
{
    if (use && !m_openGLCapabilities.supportsShaderBasedPipeline())
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("setUseShaderPrograms(): Cannot use shader programs, the OpenGL context does not support shaders."));
        return false;
    }
    if (!use && !m_openGLCapabilities.supportsFixedFunction())
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("setUseShaderPrograms(): Cannot disable shader programs, as the OpenGL context does not support fixed function."));
        return false;
    }
    m_useShaderPrograms = use;
    configureFrameSetFromCapablities();
    return true;
}

bool UnstructGridModelPrivate::setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool viewHasFramebufferObjects)
{
    // Returning early for unchanged values keeps the frames; otherwise each repeated call would
    // cost a full rebuild of them.
    if (capabilities == m_openGLCapabilities && viewHasFramebufferObjects == m_viewHasFramebufferObjects) return false;
    m_openGLCapabilities = capabilities;
    m_viewHasFramebufferObjects = viewHasFramebufferObjects;
    configureFrameSetFromCapablities();
    m_xqFrameSet->SetNumFrames(0);
    return true;
}

void UnstructGridModelPrivate::configureFrameSetFromCapablities()
{
    if (m_xqFrameSet.isNull())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_xqFrameSet.notNull()", nullptr);
        return;
    }
    if (useShaderPrograms())
    {
        const float ambient = m_xqFrameSet->GetAttributes().m_ambientIntensity;
        zrf::ShaderSourceProvider* provider = zrf::ShaderSourceProvider::instance();
        zrf::ref<XQZrfShaderProgramFactory> programs[4];
        zrf::ref<XQZrfEffectFactoryStandard> effects[4];
        // Clipping off and mode shape off, clipping on, mode shape on, both on.
        for (int i = 0; i < 4; ++i)
        {
            // The low bit of i selects clipping and the next one mode shape: i = 1 is clipping
            // only, i = 2 mode shape only, i = 3 both. The call after the loop passes the pairs in
            // this order, so the two must be changed together.
            const bool clipping = (i % 2) == 1;
            const bool modeShape = i >= 2;
            programs[i] = new XQZrfShaderProgramFactory(provider, clipping, modeShape, ambient, m_openGLCapabilities);
            effects[i] = new XQZrfEffectFactoryStandard(programs[i].p());
            // Without framebuffer objects the view draws no halos, so highlighting is done by the effects.
            effects[i]->enableBasicHighlight(!m_viewHasFramebufferObjects);
        }
        m_xqFrameSet->ConfigureRenderingCapabilities(m_openGLCapabilities, effects[0].p(), programs[0].p(), effects[1].p(),
                                                     programs[1].p(), effects[2].p(), programs[2].p(), effects[3].p(),
                                                     programs[3].p());
        return;
    }
    // The assertion does not end the method; the software factories are set up all the same.
    if (!m_openGLCapabilities.supportsFixedFunction())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_openGLCapabilities.supportsFixedFunction()", nullptr);
    }
    zrf::ref<XQZrfEffectFactorySoftware> noClipping = new XQZrfEffectFactorySoftware;
    zrf::ref<XQZrfEffectFactorySoftware> clipping = new XQZrfEffectFactorySoftware;
    // Software effects come without shader programs, so the program positions are null, and so are
    // the four positions for mode shapes.
    m_xqFrameSet->ConfigureRenderingCapabilities(m_openGLCapabilities, noClipping.p(), nullptr, clipping.p(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

// ---- Settings ----

ModelSettings& UnstructGridModelPrivate::modelSettings()
{
    // Checks that the embedded settings still point back to this model, as the constructor
    // arranged.
    ZRF_ASSERT(m_modelSettings.m_pimpl->m_unstructModelPrivate == this);
    return m_modelSettings;
}

const ModelSettings& UnstructGridModelPrivate::modelSettings() const
{
    ZRF_ASSERT(m_modelSettings.m_pimpl->m_unstructModelPrivate == this);
    return m_modelSettings;
}

} // namespace ug
} // namespace orv
