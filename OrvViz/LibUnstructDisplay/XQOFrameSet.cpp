/*
 * Holds the frames of an animated model together with what they share: attributes per part and per
 * set, scalar and vector settings, the managers for cuts, iso objects and particle traces, and the
 * factories for effects and shaders. The part attributes run parallel to the part slots of the
 * first frame, and UpdatePartAttributes restores that match after the frames change. Changes to
 * attributes mark boxes and derived objects as outdated, and picks are taken into model space,
 * passed to one frame and brought back. Which factory applies depends on the current clipping and
 * mode-shape state, so it is looked up when needed. The set owns its frames and managers and holds
 * references to its settings and database.
 */
#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOSelectionManager.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"
#include "LibUnstructDisplay/XQOZrfEffectFactorySoftware.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQPartInstanceIDArray.h"
#include "LibUnstructGrid/Base/XQRGBAColor.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQPickItem.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

#include <algorithm>
#include <vector>

namespace {

// Returned by ComputeScaleDisplacementsRelativeToModelFactor when no factor can be computed.
const double FRAME_SET_LARGEST_DOUBLE = 1.7976931348623157e308;

// Index of the result's settings in the scalar or vector settings, or -1.
template <class Settings>
int frameSetFindSettings(const XQOArray<Settings*, Settings*>& array, const XQResultID& id)
{
    // Null entries are skipped. As frameSetAddSettings refuses a second entry for a result, the
    // first match is enough.
    for (int i = 0; i < array.GetSize(); ++i) {
        if (array[i] && array[i]->GetResultID() == id) {
            return i;
        }
    }
    return -1;
}

// Adds and references the settings unless the result has settings already; whether added.
template <class Settings>
bool frameSetAddSettings(XQOArray<Settings*, Settings*>* array, Settings* settings)
{
    // One entry per result is the rule the lookups rely on, so settings for a result already
    // present are refused. The caller then keeps its object and no reference is taken.
    if (!settings || frameSetFindSettings(*array, settings->GetResultID()) >= 0) {
        return false;
    }
    // This reference belongs to the array. It is given back by frameSetDeleteSettings,
    // OnDatabaseChanged or the destructor.
    settings->addRef();
    array->Add(settings);
    return true;
}

// Releases and removes the result's settings; whether there were any.
template <class Settings>
bool frameSetDeleteSettings(XQOArray<Settings*, Settings*>* array, const XQResultID& id)
{
    const int index = frameSetFindSettings(*array, id);
    if (index < 0) {
        return false;
    }
    // The release must come before RemoveAt, since afterwards the index stands for the following
    // entry or for none.
    XQRefCountClass::SafeRelease((*array)[index]);
    array->RemoveAt(index);
    return true;
}

// Stores what the conversion makes of the parts' common value of the attribute over the range; whether they
// have one.
template <class T, class Convert>
bool frameSetCommonPartAttribute(const XQFrameSet& frameSet, int id, int first, int last, T* value, Convert convert)
{
    // The property carries the attribute's ID, which is how GetPartAttribute knows what to read.
    // When the parts differ, the method returns false and value is not written.
    XQPropertyValue common(id);
    if (!frameSet.GetPartAttribute(&common, first, last)) {
        return false;
    }
    *value = convert(common);
    return true;
}

// Picks with the ray taken into the model's space when the model is transformed, and the hit points
// brought back to world space; the result carries the frame index. Whether anything was hit.
template <class PickFrame>
bool frameSetPickInModelSpace(const zrf::Transform* modelTransform, XQRaySpecification* ray, int frameIndex,
                              XQPickResult* result, PickFrame pickFrame)
{
    // The world matrix is read once and used for both directions. With a model moved by 10 along
    // x, a ray starting at x = 12 starts at 2 in model space, and a hit at x = 2 comes back as 12.
    zrf::Mat4d world;
    if (modelTransform) {
        world = modelTransform->worldTransform();
        // The ray is changed in place, so callers pass a copy of their own.
        ray->GetRay().transform(world.getInverted());
    }
    const bool hit = pickFrame(*ray, result);
    // The frame index is set whether or not anything was hit.
    result->SetFrameIndex(frameIndex);
    if (modelTransform) {
        const XQMatrix4 m = XQZrfConvertApi::toXQMatrix4(world);
        for (int i = 0; i < result->GetNumItems(); ++i) {
            XQVector point = result->GetItem(i)->GetIntersectionPoint();
            point.TransformPoint(m);
            result->GetItem(i)->SetIntersectionPoint(point);
        }
    }
    return hit;
}

// Resizes an array of owned attribute entries: entries past the new count are dropped, new ones are made;
// whether the array could be resized.
template <class Entry, class Drop, class Make>
bool frameSetResizeEntries(XQOArray<Entry*, Entry*>* array, int count, Drop drop, Make make)
{
    if (count < 0) {
        count = 0;
    }
    const int old = array->GetSize();
    if (count == old) {
        return true;
    }
    // Surplus entries are dropped while the array still reaches them; shrinking first would lose
    // the pointers. When the array grows, this loop does nothing.
    for (int i = count; i < old; ++i) {
        drop((*array)[i]);
    }
    if (!array->SetSize(count)) {
        return false;
    }
    // The added slots are filled at once, so after a successful growth each of them has an entry.
    for (int i = old; i < count; ++i) {
        (*array)[i] = make();
    }
    return true;
}

} // namespace

// Creates the managers and helpers that the other methods use without a null test. The generator
// and the selection manager are given a pointer back to this set.
XQFrameSet::XQFrameSet()
{
    m_logger = zrf::LogManager::instance()->logger("orv.zrf.unstruct");
    m_cutPlaneManager = new XQCutPlaneManager;
    m_cutSurfaceManager = new XQCutSurfaceManager;
    m_isoSurfaceManager = new XQIsoSurfaceManager;
    m_isoVolumeManager = new XQIsoVolumeManager;
    m_particleTraceManager = new XQParticleTraceManager;
    m_generator = new XQFrameGenerator(this);
    m_selectionManager = new XQSelectionManager;
    m_selectionManager->SetFrameSet(this);
    m_mirrorHandler = new XQMirrorHandler;
    // The budget is reference-counted, unlike the managers beside it: the set takes one reference
    // here and releases it in the destructor instead of deleting the object.
    m_workBudget = new XQWorkBudget;
    m_workBudget->addRef();
    m_legendHandler = new XQColorLegendHandler;
    // Both uniforms are made once and kept for the life of the set. ConfigureRenderingCapabilities
    // hands the same two to each standard mode-shape factory, so one value drives them all.
    m_modeShapeUniform = new zrf::UniformFloat("u_modeShapeFactor", 1.0f);
    m_modeShapeScalarUniform = new zrf::UniformFloat("u_modeShapeFactorScalar", 1.0f);
    m_polygonOffset = new zrf::RenderStatePolygonOffset;
    m_polygonOffset->configurePolygonPositiveOffset();
    // The cached box starts stale, so the first request computes it, while the reset user box adds
    // nothing until one is given.
    m_cachedBoundingBox.SetStale(true);
    m_userBoundingBox.Reset();
}

// Frames go first, while the managers they reach through their parent pointer still exist. Entries
// with a reference count are released, the rest deleted.
XQFrameSet::~XQFrameSet()
{
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        delete m_frames[i];
    }
    m_frames.RemoveAll();
    for (int i = 0; i < m_partAttributes.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_partAttributes[i]);
    }
    for (int i = 0; i < m_setAttributes.GetSize(); ++i) {
        delete m_setAttributes[i];
    }
    for (int i = 0; i < m_scalarSettings.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_scalarSettings[i]);
    }
    for (int i = 0; i < m_vectorSettings.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_vectorSettings[i]);
    }
    delete m_cutPlaneManager;
    delete m_cutSurfaceManager;
    delete m_isoSurfaceManager;
    delete m_isoVolumeManager;
    delete m_particleTraceManager;
    delete m_generator;
    delete m_selectionManager;
    delete m_mirrorHandler;
    delete m_legendHandler;
    // Only this set's reference is given up; the budget lives on if another holder has one.
    XQRefCountClass::SafeRelease(m_workBudget);
    if (m_database) {
        m_database->RemoveClient(this);
        XQRefCountClass::SafeRelease(m_database);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Hooks

XQFrame* XQFrameSet::CreateFrame() const
{
    return new XQFrame;
}

XQPart* XQFrameSet::CreatePart() const
{
    return new XQPart;
}

XQColorLegend* XQFrameSet::CreateColorLegend() const
{
    return new XQColorLegend;
}

void XQFrameSet::OnNewLegendCreated(XQColorLegend*) {}

bool XQFrameSet::OnNewScalarSettings(XQScalarSettings*)
{
    return true;
}

void XQFrameSet::OnNewVectorSettings(XQVectorSettings*) {}
// UpdatePartAttributes calls this with freshly made defaults before it copies them into the entry,
// so changes made here reach the part. It is not called for a part whose earlier attributes are
// carried over.
void XQFrameSet::OnNewPartAttributes(XQFrameSetPartAttributes*) {}
void XQFrameSet::OnNewParticleTracesComputed() {}

// Opens an update of the display model. The state is a flag and not a counter, so updates do not
// nest: an inner OnEndUpdateDisplayModel would also end the outer one.
void XQFrameSet::OnStartUpdateDisplayModel()
{
    m_displayModelBeingUpdated = true;
}

void XQFrameSet::OnEndUpdateDisplayModel()
{
    m_displayModelBeingUpdated = false;
}

// Clears what was derived from the old data: frames, part attributes, result settings, selection,
// mirrors, cuts, iso objects, traces and legends. The box given by the user stays, and the set
// attributes are brought up to date by UpdateSetAttributes.
void XQFrameSet::OnDatabaseChanged()
{
    m_cachedBoundingBox.SetStale(true);
    DeleteAllFrames();
    SetNumParts(0);
    for (int i = 0; i < m_scalarSettings.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_scalarSettings[i]);
    }
    m_scalarSettings.RemoveAll();
    for (int i = 0; i < m_vectorSettings.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_vectorSettings[i]);
    }
    m_vectorSettings.RemoveAll();
    m_selectionManager->DeleteAll();
    m_mirrorHandler->ResetAll();
    m_cutPlaneManager->RemoveAll();
    m_cutSurfaceManager->RemoveAll();
    m_isoSurfaceManager->RemoveAll();
    m_isoVolumeManager->RemoveAll();
    m_particleTraceManager->RemoveAllGroups();
    m_legendHandler->DeleteAllLegends();
}

// ---------------------------------------------------------------------------------------------------------
// Database and frames

void XQFrameSet::SetDatabase(XQDatabase* database)
{
    // Without this test, setting the same database again would release it before taking a new
    // reference, and that could have been the last one. The method only swaps the reference;
    // clearing the old data is the work of OnDatabaseChanged, which is not called here.
    if (database == m_database) {
        return;
    }
    if (m_database) {
        m_database->RemoveClient(this);
        XQRefCountClass::SafeRelease(m_database);
    }
    m_database = database;
    XQRefCountClass::SafeAddRef(m_database);
}

// Deletes the frames and empties the array. The generator's animation parameters are marked dirty
// only if there were frames to lose.
void XQFrameSet::DeleteAllFrames()
{
    if (m_frames.GetSize() > 0) {
        m_generator->SetModeShapeAnimationParamsDirty();
    }
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        delete m_frames[i];
    }
    m_frames.RemoveAll();
}

// Changes only the size of the pointer array. It deletes no frame, so the caller must have deleted
// those that fall away, as SetNumFrames does.
bool XQFrameSet::ResizeFrames(int count)
{
    if (count <= 0) {
        m_frames.RemoveAll();
        return true;
    }
    if (count > m_frames.GetNumAllocated()) {
        int step = m_frames.GetGrowBy();
        if (step <= 0) {
            // Without a configured step the array grows by an eighth of its size, kept between 4
            // and 1024, to avoid a new allocation for each added frame. With 80 frames in 80
            // allocated slots, asking for 81 gives a step of 10.
            step = std::min(1024, std::max(4, m_frames.GetSize() / 8));
        }
        // A request larger than the step gets the whole difference, so one growth is enough.
        return m_frames.SetSize(count, std::max(step, count - m_frames.GetNumAllocated()));
    }
    return m_frames.SetSize(count);
}

// Deletes the frames from the new count upwards and resizes the array. A negative count is taken
// as 0.
bool XQFrameSet::SetNumFrames(int count)
{
    if (count < 0) {
        count = 0;
    }
    if (count != m_frames.GetSize()) {
        m_generator->SetModeShapeAnimationParamsDirty();
        for (int i = count; i < m_frames.GetSize(); ++i) {
            delete m_frames[i];
            // Clearing the slot keeps the deleted frame from being reached while the array still
            // has its old size.
            m_frames[i] = nullptr;
        }
    }
    ResizeFrames(count);
    return true;
}

// Takes ownership of the frame and deletes the one it replaces. Setting the same frame again
// deletes nothing and only renews its parent. The index must lie within the current number of
// frames.
void XQFrameSet::SetFrame(int index, XQFrame* frame)
{
    if (m_frames[index] != frame) {
        delete m_frames[index];
        m_frames[index] = frame;
    }
    if (frame) {
        frame->SetParent(this);
    }
}

// Returns the first frame that shows the given data state, or -1; empty slots are skipped.
int XQFrameSet::FindFrame(int stateID) const
{
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        if (m_frames[i] && m_frames[i]->GetDataStateID() == stateID) {
            return i;
        }
    }
    return -1;
}

void XQFrameSet::QuickUpdate(XQQuickUpdateTask task)
{
    // The work is enclosed in the start and end calls, so that the flag for a running update holds
    // during the whole loop.
    OnStartUpdateDisplayModel();
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        if (m_frames[i]) {
            m_frames[i]->QuickUpdate(task, i);
        }
    }
    OnEndUpdateDisplayModel();
}

// ---------------------------------------------------------------------------------------------------------
// Part attributes

void XQFrameSet::SetPartAttributes(int index, const XQFrameSetPartAttributes& attributes)
{
    // The values are copied into the existing entry and the pointer stays, so those who hold the
    // entry see the change. An empty slot stays empty.
    if (m_partAttributes[index]) {
        m_partAttributes[index]->Copy(attributes);
    }
}

// Resizes the part attributes. Each new entry gets this set as its owner and one reference for the
// array, which the drop function releases when the entry falls away.
bool XQFrameSet::SetNumParts(int count)
{
    return frameSetResizeEntries(
        &m_partAttributes, count, [](XQFrameSetPartAttributes*& entry) { XQRefCountClass::SafeRelease(entry); },
        [this] {
            auto* entry = new XQFrameSetPartAttributes;
            entry->SetOwner(this);
            entry->addRef();
            return entry;
        });
}

// Builds the defaults in a temporary object and copies them out at the end. The entry is
// identified by FEM model ID and part ID, while the colour in the metadata is looked up by
// geometry ID and part ID.
void XQFrameSet::GetDefaultPartAttributes(const XQPartInstanceID& id, int index, XQFrameSetPartAttributes* out) const
{
    XQ_ASSERT_TEXT_RETURN(out, "pPartAttrib");
    zrf::ref<XQFrameSetPartAttributes> defaults = new XQFrameSetPartAttributes;
    defaults->SetDefaultAttributes(index);
    defaults->SetFrameSetPartIdent(XQFrameSetPartIdent(id.GetFEMModelID(), id.GetPartID()));
    const XQDatabaseMetaData* metaData = m_database ? m_database->GetMetaData() : nullptr;
    if (metaData && metaData->m_usePartColors) {
        const XQDataFEMPartInfo* info = metaData->GetFEMPartInfo(XQPartID(id.GetGeometryID(), id.GetPartID()));
        if (info && info->m_color.CheckRanges()) {
            defaults->GetMaterial().SetColor(XQRGBColor(XQByteColor(info->m_color)));
            // The conversion cuts off the fraction, so only a full 1.0 gives 255: 0.5 becomes 127
            // and 0.999 becomes 254. Anything below 255 also switches the part to transparent.
            const unsigned char alpha = static_cast<unsigned char>(info->m_color.a * 255.0f);
            if (alpha != 255) {
                defaults->GetMaterial().SetAlpha(alpha);
                defaults->GetPartAttributes().SetTransparent(true);
            }
        }
    }
    out->Copy(*defaults);
}

// Compares an entry with a wanted ID in which -1 stands for any value. A wanted part 3 with model
// -1 matches part 3 of whichever model. An entry without a part ID of its own never matches, not
// even when both wanted IDs are -1.
bool XQFrameSet::PartAttributesMatch(const XQFrameSetPartAttributes* entry, const XQPartInstanceID& id) const
{
    if (!entry) {
        return false;
    }
    const XQFrameSetPartIdent& ident = entry->GetFrameSetPartIdent();
    return ident.GetPartID() >= 0 && (id.GetPartID() == -1 || id.GetPartID() == ident.GetPartID()) &&
           (id.GetFEMModelID() == -1 || id.GetFEMModelID() == ident.GetFEMModelID());
}

// When the wildcards fit several entries, the one with the lowest index is returned.
int XQFrameSet::FindPartAttributes(const XQPartInstanceID& id) const
{
    for (int i = 0; i < m_partAttributes.GetSize(); ++i) {
        if (PartAttributesMatch(m_partAttributes[i], id)) {
            return i;
        }
    }
    return -1;
}

// The pointer is the array's own, with no reference added. UpdatePartAttributes may release the
// entry, so look it up again after the parts have changed.
XQFrameSetPartAttributes* XQFrameSet::GetPartAttributesByID(const XQPartInstanceID& id)
{
    const int index = FindPartAttributes(id);
    return index >= 0 ? m_partAttributes[index] : nullptr;
}

const XQFrameSetPartAttributes* XQFrameSet::GetPartAttributesByID(const XQPartInstanceID& id) const
{
    const int index = FindPartAttributes(id);
    return index >= 0 ? m_partAttributes[index] : nullptr;
}

// Without a list the output mirrors the whole attribute array, slot by slot. With a list it holds
// the entry found for each ID: unknown IDs are left out, so positions need not match the list, and
// an ID given twice appears twice.
int XQFrameSet::GetPartAttributesArrayByID(const XQPartInstanceIDArray* ids, XQFrameSetPartAttributesPtrArray* out)
{
    out->RemoveAll();
    if (!ids) {
        for (int i = 0; i < m_partAttributes.GetSize(); ++i) {
            out->Add(m_partAttributes[i]);
        }
        return out->GetSize();
    }
    for (int i = 0; i < ids->GetNumItems(); ++i) {
        XQFrameSetPartAttributes* entry = GetPartAttributesByID(ids->Get(i));
        if (entry) {
            out->Add(entry);
        }
    }
    return out->GetSize();
}

// Negative bounds mean the first and the last part. Unlike the attribute setters, which clamp,
// this refuses a last index beyond the end: with 5 parts, the range 0 to 7 returns false.
bool XQFrameSet::GetPartIDs(int first, int last, XQIntArray* partIDs, XQIntArray* femModelIDs) const
{
    const int count = m_partAttributes.GetSize();
    if (count == 0) {
        return false;
    }
    if (last < 0) {
        last = count - 1;
    }
    if (first < 0) {
        first = 0;
    }
    if (last >= count || last < first || first >= count) {
        return false;
    }
    // The outputs are emptied only after the range has been accepted, so a refused call leaves
    // them as they were.
    partIDs->Free();
    if (femModelIDs) {
        femModelIDs->Free();
    }
    for (int i = first; i <= last; ++i) {
        const XQFrameSetPartAttributes* entry = m_partAttributes[i];
        // An empty slot yields -1 rather than being skipped, so output position k always stands
        // for part first + k.
        partIDs->AddGrow(entry ? entry->GetFrameSetPartIdent().GetPartID() : -1);
        if (femModelIDs) {
            femModelIDs->AddGrow(entry ? entry->GetFrameSetPartIdent().GetFEMModelID() : -1);
        }
    }
    return true;
}

// The name comes from the metadata, found through the ID of the part in the first frame. If a link
// of that chain is missing, a default XQString is returned.
XQString XQFrameSet::GetPartName(int index) const
{
    if (m_frames.GetSize() == 0 || !m_frames[0] || !m_database) {
        return XQString();
    }
    const XQPart* part = m_frames[0]->GetPart(index);
    if (!part) {
        return XQString();
    }
    const XQPartInstanceID& id = part->GetID();
    const XQDataFEMPartInfo* info = m_database->GetMetaData()->GetFEMPartInfo(XQPartID(id.GetGeometryID(), id.GetPartID()));
    return info ? info->m_name : XQString();
}

// Brings the attribute array into line with the part slots of the first frame. Attributes follow
// the part's ID and not its slot, so a part that moves from slot 2 to slot 0 keeps its settings.
// No frames means no attributes; an empty first slot returns false and changes nothing.
bool XQFrameSet::UpdatePartAttributes()
{
    if (m_frames.GetSize() == 0) {
        SetNumParts(0);
        return true;
    }
    const XQFrame* frame = m_frames[0];
    if (!frame) {
        return false;
    }
    const int count = frame->GetNumParts();
    bool unchanged = count == m_partAttributes.GetSize();
    // The comparison keeps the existing entries, and the pointers to them, when nothing has moved.
    // Slots without a part are not compared.
    for (int i = 0; unchanged && i < count; ++i) {
        const XQPart* part = frame->GetPart(i);
        if (!part) {
            continue;
        }
        const XQFrameSetPartAttributes* entry = m_partAttributes[i];
        const XQPartInstanceID& id = part->GetID();
        unchanged = entry && entry->GetFrameSetPartIdent().GetPartID() >= 0 &&
                    entry->GetFrameSetPartIdent().GetPartID() == id.GetPartID() &&
                    entry->GetFrameSetPartIdent().GetFEMModelID() == id.GetFEMModelID();
    }
    if (unchanged) {
        return true;
    }

    // The new array is built beside the old one, because GetPartAttributesByID below still
    // searches m_partAttributes.
    XQFrameSetPartAttributesPtrArray fresh;
    fresh.SetSize(count);
    for (int i = 0; i < count; ++i) {
        auto* entry = new XQFrameSetPartAttributes;
        entry->addRef();
        const XQPart* part = frame->GetPart(i);
        if (part) {
            const XQFrameSetPartAttributes* old = GetPartAttributesByID(part->GetID());
            if (old) {
                entry->Copy(*old);
            } else {
                // A part not seen before gets defaults. They pass through OnNewPartAttributes
                // before being copied, so that adjustments made there end up in the entry.
                zrf::ref<XQFrameSetPartAttributes> defaults = new XQFrameSetPartAttributes;
                GetDefaultPartAttributes(part->GetID(), i, defaults.p());
                OnNewPartAttributes(defaults.p());
                entry->Copy(*defaults);
            }
        } else {
            // A slot without a part still gets an entry. Its identity is taken from the data state
            // where there is one, so the attributes can be found by ID.
            zrf::ref<XQFrameSetPartAttributes> defaults = new XQFrameSetPartAttributes;
            XQPartInstanceID id;
            if (frame->GetDataState()) {
                id = frame->GetDataState()->GetPartInstanceID(i, &m_generator->GetFEMModelIDs());
            }
            defaults->SetFrameSetPartIdent(XQFrameSetPartIdent(id.GetFEMModelID(), id.GetPartID()));
            OnNewPartAttributes(defaults.p());
            entry->Copy(*defaults);
        }
        entry->SetOwner(this);
        fresh[i] = entry;
    }
    // The old entries are released only now, after the last copy from them has been made.
    for (int i = 0; i < m_partAttributes.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_partAttributes[i]);
    }
    // This copies the pointers. The reference taken when each entry was made now belongs to
    // m_partAttributes.
    m_partAttributes = fresh;
    return true;
}

// Applies one value to a range of parts and reports whether any of them took it. A negative first
// means 0, a negative last the final part, and a last beyond the end is clamped. With 5 parts, -1
// to -1 covers 0 to 4, 3 to 9 covers 3 and 4, and 7 to 9 covers nothing and returns false.
bool XQFrameSet::ApplyPartAttributeRange(const XQPropertyValue& value, int first, int last)
{
    const int count = m_partAttributes.GetSize();
    if (count == 0) {
        return false;
    }
    if (last < 0) {
        last = count - 1;
    }
    if (first < 0) {
        first = 0;
    }
    if (last < first) {
        return false;
    }
    last = std::min(last, count - 1);
    bool changed = false;
    for (int i = first; i <= last; ++i) {
        if (m_partAttributes[i] && m_partAttributes[i]->ApplyPartAttribute(&value, nullptr)) {
            changed = true;
        }
    }
    return changed;
}

bool XQFrameSet::SetPartAttribute(const XQPropertyValue& value, int first, int last)
{
    return ApplyPartAttributeRange(value, first, last);
}

// Like the other typed setters, wraps the value in a property with the attribute's ID and leaves
// the range rules to ApplyPartAttributeRange.
bool XQFrameSet::SetPartAttributeBool(int id, bool value, int first, int last)
{
    XQPropertyValue property(id);
    property.SetBool(value);
    return ApplyPartAttributeRange(property, first, last);
}

bool XQFrameSet::SetPartAttributeInt(int id, int value, int first, int last)
{
    XQPropertyValue property(id);
    property.SetInt(value);
    return ApplyPartAttributeRange(property, first, last);
}

bool XQFrameSet::SetPartAttributeFloat(int id, float value, int first, int last)
{
    XQPropertyValue property(id);
    property.SetFloat(value);
    return ApplyPartAttributeRange(property, first, last);
}

// Draw styles are stored as integers; GetPartAttributeDrawStyle casts them back, so the two must
// stay in step.
bool XQFrameSet::SetPartAttributeDrawStyle(int id, XQDrawStyle value, int first, int last)
{
    return SetPartAttributeInt(id, static_cast<int>(value), first, last);
}

bool XQFrameSet::SetPartAttributeColor(int id, const XQByteColor& value, int first, int last)
{
    XQPropertyValue property(id);
    property.SetByteColor(value);
    return ApplyPartAttributeRange(property, first, last);
}

// Finds the value shared by the parts of the range, with the range rules of
// ApplyPartAttributeRange. Parts that cannot give the attribute are skipped: 2, none, 2 yields 2,
// while 2, 3 returns false. It also returns false when no part could give a value. On a mismatch
// common already holds the first value, so callers must go by the return value.
bool XQFrameSet::ReadPartAttributeRange(int id, XQPropertyValue* common, int first, int last) const
{
    const int count = m_partAttributes.GetSize();
    if (count == 0) {
        return false;
    }
    if (last < 0) {
        last = count - 1;
    }
    if (first < 0) {
        first = 0;
    }
    if (last < first) {
        return false;
    }
    last = std::min(last, count - 1);
    bool read = false;
    XQPropertyValue value;
    for (int i = first; i <= last; ++i) {
        if (!m_partAttributes[i] || !m_partAttributes[i]->GetPartAttribute(id, &value)) {
            continue;
        }
        if (read && value != *common) {
            return false;
        }
        *common = value;
        read = true;
    }
    return read;
}

bool XQFrameSet::GetPartAttribute(XQPropertyValue* value, int first, int last) const
{
    // Reading into a local keeps the caller's value unchanged on failure. That value also supplies
    // the attribute ID, so it must have been made with the right one.
    XQPropertyValue common;
    if (!value || !ReadPartAttributeRange(value->GetID(), &common, first, last)) {
        return false;
    }
    *value = common;
    return true;
}

// Like the getters after it, returns true only when the parts of the range agree, and writes value
// only then.
bool XQFrameSet::GetPartAttributeBool(int id, bool* value, int first, int last) const
{
    return frameSetCommonPartAttribute(*this, id, first, last, value,
                                       [](const XQPropertyValue& common) { return common.GetBool(); });
}

bool XQFrameSet::GetPartAttributeInt(int id, int* value, int first, int last) const
{
    return frameSetCommonPartAttribute(*this, id, first, last, value,
                                       [](const XQPropertyValue& common) { return common.GetInt(); });
}

bool XQFrameSet::GetPartAttributeFloat(int id, float* value, int first, int last) const
{
    return frameSetCommonPartAttribute(*this, id, first, last, value,
                                       [](const XQPropertyValue& common) { return common.GetFloat(); });
}

bool XQFrameSet::GetPartAttributeDrawStyle(int id, XQDrawStyle* value, int first, int last) const
{
    return frameSetCommonPartAttribute(*this, id, first, last, value, [](const XQPropertyValue& common) {
        return static_cast<XQDrawStyle>(common.GetInt());
    });
}

bool XQFrameSet::GetPartAttributeColor(int id, XQByteColor* value, int first, int last) const
{
    return frameSetCommonPartAttribute(*this, id, first, last, value,
                                       [](const XQPropertyValue& common) { return common.GetByteColor(); });
}

// ---------------------------------------------------------------------------------------------------------
// Set attributes

XQFrameSetSetAttributes* XQFrameSet::GetSetAttributesByID(int setID)
{
    // Returns the first entry with this ID, or null. The pointer is valid until the entries are
    // rebuilt or resized.
    for (int i = 0; i < m_setAttributes.GetSize(); ++i) {
        if (m_setAttributes[i] && m_setAttributes[i]->GetSetID() == setID) {
            return m_setAttributes[i];
        }
    }
    return nullptr;
}

const XQFrameSetSetAttributes* XQFrameSet::GetSetAttributesByID(int setID) const
{
    // The cast only lets both overloads share one search, which changes nothing.
    return const_cast<XQFrameSet*>(this)->GetSetAttributesByID(setID);
}

void XQFrameSet::SetSetAttributes(int index, const XQFrameSetSetAttributes& attributes)
{
    if (m_setAttributes[index]) {
        m_setAttributes[index]->Copy(attributes);
    }
}

// These entries are plain owned objects without a reference count, so the drop function deletes
// them.
bool XQFrameSet::SetNumSetAttributes(int count)
{
    return frameSetResizeEntries(
        &m_setAttributes, count, [](XQFrameSetSetAttributes*& entry) { delete entry; },
        [] { return new XQFrameSetSetAttributes; });
}

// Rebuilds the set attributes when the list of set IDs has changed, carrying over by ID what was
// set before. Without a database the list is empty and the entries are removed.
bool XQFrameSet::UpdateSetAttributes()
{
    std::vector<int> ids;
    if (m_database) {
        XQIntArray infoIDs;
        m_database->GetMetaData()->GetAllSetIDs(&infoIDs);
        // The IDs in the metadata take precedence; the sets themselves are asked only when the
        // metadata lists none.
        if (infoIDs.GetNumItems() > 0) {
            for (int i = 0; i < infoIDs.GetNumItems(); ++i) {
                ids.push_back(infoIDs[i]);
            }
        } else {
            const XQDataSetManager* sets = m_database->GetSetManager();
            for (int i = 0; i < sets->GetNumSets(); ++i) {
                // A missing set is entered as -1 so that the positions after it do not shift.
                ids.push_back(sets->GetSet(i) ? sets->GetSet(i)->GetID() : -1);
            }
        }
    }
    const int n = static_cast<int>(ids.size());
    bool unchanged = n == m_setAttributes.GetSize();
    for (int i = 0; unchanged && i < n; ++i) {
        unchanged = m_setAttributes[i] && m_setAttributes[i]->GetSetID() == ids[static_cast<size_t>(i)];
    }
    if (unchanged) {
        return true;
    }
    XQOArray<XQFrameSetSetAttributes*, XQFrameSetSetAttributes*> fresh;
    fresh.SetSize(n);
    for (int i = 0; i < n; ++i) {
        const int id = ids[static_cast<size_t>(i)];
        auto* entry = new XQFrameSetSetAttributes;
        // An ID of -1 names no set, so it is neither looked up nor given defaults.
        const XQFrameSetSetAttributes* old = id >= 0 ? GetSetAttributesByID(id) : nullptr;
        if (old) {
            entry->Copy(*old);
        } else if (id >= 0) {
            entry->SetDefaultAttributes(i);
        }
        // The ID is written last, so it holds whatever the copy or the defaults put there.
        entry->SetSetID(id);
        fresh[i] = entry;
    }
    // The old entries are deleted only after the copies above have been taken from them.
    for (int i = 0; i < m_setAttributes.GetSize(); ++i) {
        delete m_setAttributes[i];
    }
    m_setAttributes = fresh;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Result settings

bool XQFrameSet::AddScalarSettings(XQScalarSettings* settings)
{
    return frameSetAddSettings(&m_scalarSettings, settings);
}

bool XQFrameSet::DeleteScalarSettings(const XQResultID& id)
{
    return frameSetDeleteSettings(&m_scalarSettings, id);
}

int XQFrameSet::FindScalarSettings(const XQResultID& id) const
{
    return frameSetFindSettings(m_scalarSettings, id);
}

// A default ID stands for the result the generator currently uses as fringe. SetFringeRange reads
// a default ID differently, as a call for all results, and the vector settings have no such
// substitute. Returns null when the result has no settings.
XQScalarSettings* XQFrameSet::GetScalarSettings(const XQResultID& id)
{
    const XQResultID wanted = id == XQResultID() ? m_generator->GetFringeResultID() : id;
    const int index = FindScalarSettings(wanted);
    return index >= 0 ? m_scalarSettings[index] : nullptr;
}

const XQScalarSettings* XQFrameSet::GetScalarSettings(const XQResultID& id) const
{
    return const_cast<XQFrameSet*>(this)->GetScalarSettings(id);
}

bool XQFrameSet::AddVectorSettings(XQVectorSettings* settings)
{
    return frameSetAddSettings(&m_vectorSettings, settings);
}

bool XQFrameSet::DeleteVectorSettings(const XQResultID& id)
{
    return frameSetDeleteSettings(&m_vectorSettings, id);
}

int XQFrameSet::FindVectorSettings(const XQResultID& id) const
{
    return frameSetFindSettings(m_vectorSettings, id);
}

XQVectorSettings* XQFrameSet::GetVectorSettings(const XQResultID& id)
{
    const int index = FindVectorSettings(id);
    return index >= 0 ? m_vectorSettings[index] : nullptr;
}

const XQVectorSettings* XQFrameSet::GetVectorSettings(const XQResultID& id) const
{
    const int index = FindVectorSettings(id);
    return index >= 0 ? m_vectorSettings[index] : nullptr;
}

// Forms the union of the frames' ranges: 0 to 5 and -2 to 3 give -2 to 5. The output is reset
// first, so it is overwritten even when the method returns false because no valid range came out.
bool XQFrameSet::MergeFrameScalarRange(const XQResultID& id, XQRealMinMax* out) const
{
    out->Reset();
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        XQRealMinMax range;
        if (m_frames[i] && m_frames[i]->GetScalarMinMax(id, &range)) {
            out->Update(range);
        }
    }
    return out->IsValid(false);
}

// Sets the range of the legends belonging to one result or, with a default ID, to each result that
// has settings. Settings without a legend are skipped. The return value is true even if no legend
// matched; it is false when there are no settings or a full range cannot be found.
bool XQFrameSet::SetFringeRange(double min, double max, const XQResultID& id)
{
    if (m_scalarSettings.GetSize() == 0) {
        return false;
    }
    const bool all = id == XQResultID();
    for (int i = 0; i < m_scalarSettings.GetSize(); ++i) {
        XQScalarSettings* settings = m_scalarSettings[i];
        if (!settings || (!all && !(settings->GetResultID() == id))) {
            continue;
        }
        XQColorLegend* legend = m_legendHandler->Find(XQ_LEGEND_TYPE_RESULT, settings->GetResultID());
        if (!legend) {
            continue;
        }
        XQRealRange range(min, max);
        // A minimum above the maximum, such as 1 and 0, asks for the full range over the frames.
        // It is worked out for each legend from its own result. If that fails, the method stops,
        // and legends handled before keep their new range.
        if (min > max) {
            XQRealMinMax full;
            if (!MergeFrameScalarRange(legend->GetTypeID(), &full)) {
                return false;
            }
            range = XQRealRange(full.GetMin(), full.GetMax());
        }
        legend->SetRange(range, true);
    }
    return true;
}

// Computes the range over the frames itself, so SetFringeRange receives ordinary bounds and not
// the reversed pair that asks for the full range.
bool XQFrameSet::SetFullFringeRange(const XQResultID& id)
{
    XQRealMinMax full;
    if (!MergeFrameScalarRange(id, &full)) {
        return false;
    }
    return SetFringeRange(full.GetMin(), full.GetMax(), id);
}

// Asks each part of each frame to renew its contour lines; empty frames and slots are skipped.
// AttributeChanged calls it when displacements change.
void XQFrameSet::UpdateContourLines()
{
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        XQFrame* frame = m_frames[i];
        for (int k = 0; frame && k < frame->GetNumParts(); ++k) {
            if (XQPart* part = frame->GetPart(k)) {
                part->UpdateContourLines();
            }
        }
    }
}

bool XQFrameSet::SetVectorScale(float scale, const XQResultID& id)
{
    XQVectorSettings* settings = GetVectorSettings(id);
    if (!settings) {
        return false;
    }
    settings->SetVectorScaleFactor(scale);
    return true;
}

// Computes one automatic scale factor per vector result from the size of the model and the longest
// vector found over the frames. A default ID covers all the settings.
bool XQFrameSet::UpdateVectorAutoScaling(const XQResultID& id)
{
    if (m_vectorSettings.GetSize() == 0) {
        return false;
    }
    XQBox box;
    if (!GetBoundingBox(&box, true, true, false)) {
        // An empty model gets a unit box, so the factor is still computed from a real extent.
        box = XQBox(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    }
    const bool all = id == XQResultID();
    for (int i = 0; i < m_vectorSettings.GetSize(); ++i) {
        XQVectorSettings* settings = m_vectorSettings[i];
        if (!settings || (!all && !(settings->GetResultID() == id))) {
            continue;
        }
        XQRealMinMax lengths;
        lengths.Reset();
        bool found = false;
        // The lengths are gathered over the frames, not per frame, so one factor holds for the
        // whole animation.
        for (int k = 0; k < m_frames.GetSize(); ++k) {
            XQRealMinMax range;
            if (m_frames[k] && m_frames[k]->GetVectorMinMax(&range, settings->GetResultID()) && range.IsValid(false)) {
                lengths.Update(range);
                found = true;
            }
        }
        // Settings whose result no frame can supply keep the factor they had.
        if (found) {
            settings->ComputeAutoScaleFactor(box, lengths.GetMax());
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Ranges and boxes

bool XQFrameSet::GetScalarMinMax(const XQResultID& id, XQRealMinMax* out) const
{
    return MergeFrameScalarRange(id, out);
}

// Merges the vector ranges of the frames. The contributed flag makes sure that a range no frame
// has added to is not reported as a result.
bool XQFrameSet::GetVectorMinMax(XQRealMinMax* out, const XQResultID& id) const
{
    out->Reset();
    bool contributed = false;
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        XQRealMinMax range;
        if (m_frames[i] && m_frames[i]->GetVectorMinMax(&range, id)) {
            out->Update(range);
            contributed = true;
        }
    }
    return contributed && out->IsValid(false);
}

bool XQFrameSet::GetDisplacementMinMax(XQRealMinMax* out) const
{
    out->Reset();
    bool contributed = false;
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        XQRealMinMax range;
        if (m_frames[i] && m_frames[i]->GetDisplacementMinMax(&range)) {
            out->Update(range);
            contributed = true;
        }
    }
    return contributed && out->IsValid(false);
}

// Adds up the undeformed boxes of the parts in each frame, and then the user's box if it is valid.
// The output is reset only when the first box arrives, so it keeps its old content when the method
// returns false.
bool XQFrameSet::GetUndeformedBoundingBox(XQBox* box) const
{
    bool any = false;
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        const XQFrame* frame = m_frames[i];
        for (int p = 0; frame && p < frame->GetNumParts(); ++p) {
            XQBox partBox;
            const XQPart* part = frame->GetPart(p);
            if (part && part->GetUndeformedBoundingBox(&partBox)) {
                if (!any) {
                    box->Reset();
                }
                box->Add(partBox);
                any = true;
            }
        }
    }
    if (m_userBoundingBox.IsValid()) {
        if (!any) {
            box->Reset();
        }
        box->Add(m_userBoundingBox);
        any = true;
    }
    return any;
}

double XQFrameSet::ComputeScaleDisplacementsRelativeToModelFactor(double factor) const
{
    XQRealMinMax displacements;
    const bool haveRange = GetDisplacementMinMax(&displacements);
    // The model is measured undeformed: the boxes of the frames hold the displaced (or mode-shape) drawing,
    // which would scale the displacements by their own size.
    XQBox box;
    const bool haveBox = GetUndeformedBoundingBox(&box);
    // For a largest extent of 200, a largest displacement of 4 and a factor of 0.05 the result is
    // 200 / 4 * 0.05 = 2.5. A largest displacement of zero would mean a division by zero and so
    // goes to the fallback value.
    if (haveRange && haveBox && !XQFeqZero(displacements.GetMax())) {
        return box.LargestExtent() / displacements.GetMax() * factor;
    }
    return FRAME_SET_LARGEST_DOUBLE;
}

// Returns the box around the frames, with their mirror copies if asked for, and the user's box.
// The output is reset only when something is there to add, so a return of false leaves it
// unchanged.
bool XQFrameSet::GetBoundingBox(XQBox* box, bool skipTransformations, bool useCachedPartBoxes,
                                bool includeMirrorCopies) const
{
    // The cache is valid for one combination only: with transformations, from cached part boxes
    // and without mirror copies. That is how UpdateBoundingBox fills it, so the two conditions
    // must be changed together.
    if (!skipTransformations && useCachedPartBoxes && !includeMirrorCopies && !m_cachedBoundingBox.IsStale()) {
        // Copying the cache would also copy its stale flag, so the caller's own flag is kept aside
        // and put back.
        const bool stale = box->IsStale();
        *box = m_cachedBoundingBox;
        box->SetStale(stale);
        return true;
    }
    bool any = false;
    // The mirror copies are added once to the box of all frames that draw them, not frame by frame: the
    // box then costs the frames plus the copies, not their product.
    XQBox mirrored;
    const XQMirrorHandler* mirror = nullptr;
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        XQBox frameBox;
        if (m_frames[i] && m_frames[i]->GetBoundingBox(&frameBox, skipTransformations, useCachedPartBoxes, false)) {
            // The frames are asked for their boxes without copies, and frames drawn with mirroring
            // are collected apart. Their copies are then added once below and are not counted
            // twice.
            const XQMirrorHandler* drawn = includeMirrorCopies ? GetDrawnMirrorHandler(*m_frames[i]) : nullptr;
            if (drawn) {
                mirror = drawn;
                mirrored.Add(frameBox);
                continue;
            }
            if (!any) {
                box->Reset();
            }
            box->Add(frameBox);
            any = true;
        }
    }
    if (mirror) {
        // The copies start from the box of the originals, so the result includes the frames
        // themselves as well as their mirror images.
        XQBox copies = mirrored;
        XQFrame::AddMirrorCopyBoxes(*mirror, mirrored, &copies);
        if (!any) {
            box->Reset();
        }
        box->Add(copies);
        any = true;
    }
    // The user's box is enough by itself: with no frames at all, a valid one still gives a result.
    if (m_userBoundingBox.IsValid()) {
        if (!any) {
            box->Reset();
        }
        box->Add(m_userBoundingBox);
        return true;
    }
    return any;
}

// Gives out the address of the set's own charge for a kind of work, so the caller can change it
// directly. Kinds that the set does not account for give null.
XQWorkCharge* XQFrameSet::GetOwnWorkCharge(XQWorkBudget::Count count)
{
    switch (count) {
    case XQWorkBudget::FRAMES: return &m_frameCharge;
    case XQWorkBudget::PLOTS_AND_CURVES: return &m_plotCharge;
    case XQWorkBudget::DERIVED_OBJECTS: return &m_derivedCharge;
    default: return nullptr;
    }
}

// The first frame stands for the size of the model; without one the work is that of a default
// XQFrameWork.
XQFrameWork XQFrameSet::GetModelWork() const
{
    const XQFrame* frame = m_frames.GetSize() > 0 ? m_frames[0] : nullptr;
    return frame ? XQWorkBudget::FrameWork(*frame) : XQFrameWork();
}

int64_t XQFrameSet::ColorMarkersLeft(const XQColorLegend& legend) const
{
    // The integer division rounds down, so a remainder too small for a whole marker does not count
    // as one.
    return legend.GetMarkerCharge().Left(m_workBudget, GetModelWork()) / XQWorkBudget::LEGEND_MARKER_UNITS;
}

// Records the legend's current number of custom markers. The charge is set to the total and not
// increased, so repeating the call does not count markers twice, and the call is needed again
// after the number changes. The product is formed in 64 bits, so a large marker count does not
// overflow an int. A null legend is ignored.
void XQFrameSet::ChargeColorMarkers(XQColorLegend* legend) const
{
    if (legend) {
        legend->GetMarkerCharge().Set(m_workBudget,
                                      int64_t(legend->CustomMarkerCount()) * XQWorkBudget::LEGEND_MARKER_UNITS);
    }
}

const XQMirrorHandler* XQFrameSet::GetDrawnMirrorHandler(const XQFrame& frame) const
{
    if (!m_mirrorHandler || !m_mirrorHandler->GetMirrorDrawing()) {
        // A mirror that is not drawn gives its share of the budget back.
        m_mirrorCharge.Set(m_workBudget, 0);
        return nullptr;
    }
    // The copies draw from the one account, beside the frames, contour segments and other counts it holds.
    const int64_t copies = XQWorkBudget::MirrorCopies(*m_mirrorHandler);
    const XQFrameWork work = XQWorkBudget::FrameWork(frame);
    const int64_t units = XQWorkBudget::CopyUnits(work);
    // The room left is turned into whole copies. With 250 units left and 100 units per copy, at
    // most 2 are allowed; a setting that asks for 3 is refused altogether and not cut down to 2.
    const int64_t most = m_workBudget ? m_mirrorCharge.Left(m_workBudget, work) / units
                                      : XQWorkBudget::MaxMirrorCopies(work);
    if (copies <= most) {
        m_mirrorCharge.Set(m_workBudget, copies * units);
        return m_mirrorHandler;
    }
    m_mirrorCharge.Set(m_workBudget, 0);
    // This method runs for each pick and for box queries with mirror copies, so the refusal is
    // logged only when the number of copies or the cost of one differs from the last refusal.
    if (copies != m_refusedMirrorCopies || units != m_refusedMirrorCopyUnits) {
        m_refusedMirrorCopies = copies;
        m_refusedMirrorCopyUnits = units;
        ZRF_LOG_ERROR(m_logger.p(),
                      zrf::String("The mirror settings ask for %1 copies of a model of %2 triangles, %3 elements and %4 "
                                  "render parts; a model of this size is drawn with at most %5 copies. The mirror "
                                  "setting is refused: the model is drawn without mirror copies.")
                          .arg(static_cast<long>(copies))
                          .arg(static_cast<long>(work.triangles))
                          .arg(static_cast<long>(work.elements))
                          .arg(static_cast<long>(work.renderParts))
                          .arg(static_cast<long>(most)));
    }
    return nullptr;
}

// Recomputes the cached box if it is stale or if force is set. Returns false when there is nothing
// to enclose, and the cache then stays stale.
bool XQFrameSet::UpdateBoundingBox(bool force)
{
    if (!force && !m_cachedBoundingBox.IsStale()) {
        return true;
    }
    // This must come before the call below: with these arguments GetBoundingBox would hand back
    // the cache itself if it still counted as fresh, and force would have no effect.
    m_cachedBoundingBox.SetStale(true);
    XQBox box;
    if (GetBoundingBox(&box, false, true, false)) {
        m_cachedBoundingBox = box;
        // The flag is cleared after the copy, since the assignment brings along the flag of the
        // local box.
        m_cachedBoundingBox.SetStale(false);
        return true;
    }
    return false;
}

void XQFrameSet::SetUserDefinedBoundingBox(const XQBox& box)
{
    m_userBoundingBox = box;
    m_userBoundingBox.SetStale(true);
    // The cached box has the user's box added in, so a new one makes it outdated.
    m_cachedBoundingBox.SetStale(true);
}

bool XQFrameSet::GetPartItemPosition(int frameIndex, XQItemType type, const XQPartItem& item,
                                     const XQVector* reference, XQVector* position) const
{
    // The frame index is not checked here and must be within range; an empty slot gives false.
    const XQFrame* frame = m_frames[frameIndex];
    return frame && frame->GetPartItemPosition(type, item, reference, position);
}

bool XQFrameSet::GetPartItemBoundaryPosition(int frameIndex, XQItemType type, const XQPartItem& item,
                                             const XQVector& direction, const XQVector* reference,
                                             XQVector* position) const
{
    const XQFrame* frame = m_frames[frameIndex];
    return frame && frame->GetPartItemBoundaryPosition(type, item, direction, reference, position);
}

// Collects the matching parts from each frame. An index of 0 or more takes precedence over the ID
// and gives at most one part per frame. With neither an index nor a part ID, all parts are taken.
// In both cases a geometry ID other than -1 filters the result. An index beyond the attributes
// gives 0.
int XQFrameSet::GatherParts(int index, const XQPartInstanceID& id, XQPartPtrArray* out) const
{
    out->RemoveAll();
    if (index >= m_partAttributes.GetSize() || m_frames.GetSize() == 0) {
        return 0;
    }
    for (int f = 0; f < m_frames.GetSize(); ++f) {
        XQFrame* frame = m_frames[f];
        if (!frame) {
            continue;
        }
        if (index < 0 && id.GetPartID() < 0) {
            for (int k = 0; k < frame->GetNumParts(); ++k) {
                XQPart* part = frame->GetPart(k);
                if (part && (id.GetGeometryID() == -1 || part->GetID().GetGeometryID() == id.GetGeometryID())) {
                    out->Add(part);
                }
            }
            continue;
        }
        XQPart* candidate = index >= 0 ? frame->GetPart(index) : frame->GetPartByID(id);
        if (candidate && (id.GetGeometryID() == -1 || candidate->GetID().GetGeometryID() == id.GetGeometryID())) {
            out->Add(candidate);
        }
    }
    return out->GetSize();
}

// Builds the search trees of the data parts, frame by frame. An empty frame slot or the first
// failure ends the work with false, and trees already built stay until DeleteElementSearchTrees.
bool XQFrameSet::CreateElementSearchTrees()
{
    for (int f = 0; f < m_frames.GetSize(); ++f) {
        XQFrame* frame = m_frames[f];
        XQ_ASSERT_TEXT_RETURN_VALUE(frame, "pFrame", false);
        for (int k = 0; k < frame->GetNumParts(); ++k) {
            XQPart* part = frame->GetPart(k);
            XQDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
            if (dataPart && !dataPart->CreateSearchTree(false)) {
                return false;
            }
        }
    }
    return true;
}

void XQFrameSet::DeleteElementSearchTrees()
{
    for (int f = 0; f < m_frames.GetSize(); ++f) {
        XQFrame* frame = m_frames[f];
        for (int k = 0; frame && k < frame->GetNumParts(); ++k) {
            XQPart* part = frame->GetPart(k);
            if (XQDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr) {
                dataPart->DeleteSearchTree();
            }
        }
    }
}

// Takes ownership of the new manager and deletes the old one. The test for the same pointer is
// needed: without it the manager would be deleted and then kept. Other methods use the manager
// without a null test, so null must not be passed.
void XQFrameSet::SetParticleTraceManager(XQParticleTraceManager* manager)
{
    if (manager == m_particleTraceManager) {
        return;
    }
    delete m_particleTraceManager;
    m_particleTraceManager = manager;
}

// ---------------------------------------------------------------------------------------------------------
// Attribute-change notification

void XQFrameSet::AttributeChanged(int attributeID)
{
    // Decides what a changed part attribute makes outdated: boxes, derived objects, traces or
    // contour lines. Nothing is recomputed here except the contour lines.
    ZRF_LOG_DEBUG(m_logger.p(), zrf::String("Part attribute %1 changed").arg(attributeID));
    // The range test relies on the order of the attribute constants, so a new constant placed
    // between these two is treated as affecting derived objects. The draw style is left out by
    // name.
    if (attributeID < XQ_PA_VISIBLE || attributeID > XQ_PA_TRANSFORMATIONS || attributeID == XQ_PA_DRAW_STYLE) {
        return;
    }
    // Displacements and transformations move the geometry, which affects boxes and traces as well
    // as the derived objects.
    const bool boxes = attributeID == XQ_PA_DISPLACEMENTS || attributeID == XQ_PA_TRANSFORMATIONS;
    const bool visibleOnly = attributeID == XQ_PA_VISIBLE;
    if (boxes) {
        // Both levels must be marked: the set's box is built from the frames' boxes, so
        // fresh-looking frame boxes would bring the old extent back.
        m_cachedBoundingBox.SetStale(true);
        for (int i = 0; i < m_frames.GetSize(); ++i) {
            if (m_frames[i]) {
                m_frames[i]->FlagBoundingBoxDirty();
            }
        }
    }
    // A visibility change matters only to objects restricted to visible parts, so the others keep
    // their version. Any other attribute that gets this far raises the version in each case. The
    // same rule holds for the three loops that follow.
    for (int i = 0; i < m_cutPlaneManager->GetNumPlanes(); ++i) {
        XQCutPlaneParameters* p = m_cutPlaneManager->GetParameters(i);
        if (p && (!visibleOnly || p->GetVisiblePartsOnly())) {
            p->IncreaseVersion();
        }
    }
    for (int i = 0; i < m_cutSurfaceManager->GetNumSurfaces(); ++i) {
        XQCutSurfaceParameters* p = m_cutSurfaceManager->GetParameters(i);
        if (p && (!visibleOnly || p->GetVisiblePartsOnly())) {
            p->IncreaseVersion();
        }
    }
    for (int i = 0; i < m_isoSurfaceManager->GetNumSurfaces(); ++i) {
        XQIsoSurfaceParameters* p = m_isoSurfaceManager->GetParameters(i);
        if (p && (!visibleOnly || p->GetVisiblePartsOnly())) {
            p->IncreaseVersion();
        }
    }
    for (int i = 0; i < m_isoVolumeManager->GetNumVolumes(); ++i) {
        XQIsoVolumeParameters* p = m_isoVolumeManager->GetParameters(i);
        if (p && (!visibleOnly || p->GetVisiblePartsOnly())) {
            p->IncreaseVersion();
        }
    }
    // Traces follow the geometry only; a change of visibility leaves their version alone.
    if (boxes) {
        for (int i = 0; i < m_particleTraceManager->GetNumGroups(); ++i) {
            if (XQParticleTraceGroup* group = m_particleTraceManager->GetGroup(i)) {
                group->IncreaseVersion();
            }
        }
    }
    // Contour lines are renewed only while the generator has a contour result set, shown by a
    // non-negative result ID.
    if (attributeID == XQ_PA_DISPLACEMENTS && m_generator->GetContourLinesResultID().GetResultID() >= 0) {
        UpdateContourLines();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Picking

bool XQFrameSet::IsValidPickFrame(int frameIndex) const
{
    // An index out of range triggers the assertion and gives false, so the callers can stop before
    // they touch m_frames.
    XQ_ASSERT_TEXT_RETURN_VALUE(frameIndex >= 0 && frameIndex < GetNumFrames(),
                                "XQValueInRange(iFrame, 0, GetNumFrames() - 1)", false);
    return true;
}

bool XQFrameSet::Pick(const XQRaySpecification& ray, int frameIndex, XQPickResult* result) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(result, "pPickResult", false);
    // The result is emptied before the checks, so an invalid or empty frame leaves no hits of an
    // earlier pick behind.
    result->DeleteAll();
    if (!IsValidPickFrame(frameIndex)) {
        return false;
    }
    const XQFrame* frame = m_frames[frameIndex];
    if (!frame) {
        return false;
    }
    // A copy is needed because both the filter and the move into model space change the ray.
    XQRaySpecification local(ray);
    // When the view's explicit clipping is ignored, a distance filter on the ray would hide hits
    // on geometry that is drawn, so it is removed.
    if (m_ignoreExplicitViewClipping) {
        local.GetRay().setNoDistanceFilter();
    }
    return frameSetPickInModelSpace(m_modelTransform.p(), &local, frameIndex, result,
                                    [frame](const XQRaySpecification& r, XQPickResult* out) { return frame->Pick(r, out); });
}

// Works as Pick does, with the same checks and the same way through model space, but asks the
// frame to gather all hits.
bool XQFrameSet::PickReturnAll(const XQRaySpecification& ray, int frameIndex, XQPickResult* result) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(result, "pPickResult", false);
    result->DeleteAll();
    if (!IsValidPickFrame(frameIndex)) {
        return false;
    }
    const XQFrame* frame = m_frames[frameIndex];
    if (!frame) {
        return false;
    }
    XQRaySpecification local(ray);
    return frameSetPickInModelSpace(
        m_modelTransform.p(), &local, frameIndex, result,
        [frame](const XQRaySpecification& r, XQPickResult* out) { return frame->PickReturnAll(r, out); });
}

// Picks and passes the outcome to the selection manager. The result is optional, and a local one
// takes its place when it is null. An invalid frame index returns before the selection is touched,
// whereas a miss still reaches the selection manager, with a result that holds no hits.
bool XQFrameSet::PickAndUpdateSelectionManager(const XQRaySpecification& ray, int frameIndex, XQPickResult* result)
{
    XQPickResult local;
    XQPickResult* target = result ? result : &local;
    if (!IsValidPickFrame(frameIndex)) {
        target->DeleteAll();
        return false;
    }
    const bool hit = Pick(ray, frameIndex, target);
    m_selectionManager->Add(target);
    return hit;
}

// ---------------------------------------------------------------------------------------------------------
// Rendering configuration

void XQFrameSet::ConfigureRenderingCapabilities(const zrf::OpenGLCapabilities& capabilities)
{
    // The frames are removed first, as they may have been built with the factories replaced below.
    // They have to be generated again afterwards.
    DeleteAllFrames();
    m_capabilities = capabilities;
    if (capabilities.supportsShaderBasedPipeline()) {
        const float ambient = m_attributes.m_ambientIntensity;
        zrf::ShaderSourceProvider* provider = zrf::ShaderSourceProvider::instance();
        // Four variants are made, for each combination of clipping and mode-shape animation. The
        // two flags after the provider select them: the first clipping, the second mode shape.
        m_shaderProgramFactory = new XQZrfShaderProgramFactory(provider, false, false, ambient, capabilities);
        m_shaderProgramFactoryClip = new XQZrfShaderProgramFactory(provider, true, false, ambient, capabilities);
        m_effectFactory = new XQZrfEffectFactoryStandard(m_shaderProgramFactory.p());
        m_effectFactoryClip = new XQZrfEffectFactoryStandard(m_shaderProgramFactoryClip.p());
        m_shaderProgramFactoryModeShape = new XQZrfShaderProgramFactory(provider, false, true, ambient, capabilities);
        m_shaderProgramFactoryClipModeShape = new XQZrfShaderProgramFactory(provider, true, true, ambient, capabilities);
        // The uniform setters belong to the standard factory class, so the typed references are
        // kept until the uniforms are set and only then stored in the members.
        zrf::ref<XQZrfEffectFactoryStandard> modeShape = new XQZrfEffectFactoryStandard(m_shaderProgramFactoryModeShape.p());
        zrf::ref<XQZrfEffectFactoryStandard> clipModeShape =
            new XQZrfEffectFactoryStandard(m_shaderProgramFactoryClipModeShape.p());
        for (XQZrfEffectFactoryStandard* factory : {modeShape.p(), clipModeShape.p()}) {
            factory->setModeShapeFactorUniform(m_modeShapeUniform.p());
            factory->setModeShapeFactorScalarUniform(m_modeShapeScalarUniform.p());
        }
        m_effectFactoryModeShape = modeShape.p();
        m_effectFactoryClipModeShape = clipModeShape.p();
        return;
    }
    // Without shaders the software factories take over and the mode-shape members are cleared.
    // That agrees with GetShaderBasedModeShapeAnimationActive, which returns false without shader
    // support, so GetEffectFactory does not pick a cleared mode-shape member.
    XQ_ASSERT_TEXT(m_capabilities.supportsFixedFunction(), "m_zrfOpenGLCapabilities.supportsFixedFunction()");
    m_effectFactory = new XQZrfEffectFactorySoftware;
    m_effectFactoryClip = new XQZrfEffectFactorySoftware;
    m_shaderProgramFactory = nullptr;
    m_shaderProgramFactoryClip = nullptr;
    m_effectFactoryModeShape = nullptr;
    m_effectFactoryClipModeShape = nullptr;
    m_shaderProgramFactoryModeShape = nullptr;
    m_shaderProgramFactoryClipModeShape = nullptr;
}

void XQFrameSet::ConfigureRenderingCapabilities(const zrf::OpenGLCapabilities& capabilities,
                                                XQZrfEffectFactory* effectFactory,
                                                XQZrfShaderProgramFactory* pShaderProgramFactoryNoClip,
                                                XQZrfEffectFactory* effectFactoryClip,
                                                XQZrfShaderProgramFactory* pShaderProgramFactoryClip,
                                                XQZrfEffectFactory* effectFactoryModeShape,
                                                XQZrfShaderProgramFactory* shaderProgramFactoryModeShape,
                                                XQZrfEffectFactory* effectFactoryClipModeShape,
                                                XQZrfShaderProgramFactory* shaderProgramFactoryClipModeShape)
{
    // This comparison must run before the members are overwritten. When the capabilities and these
    // four factories are the same as before, the frames are kept.
    if (capabilities != m_capabilities || effectFactory != m_effectFactory.p() ||
        effectFactoryClip != m_effectFactoryClip.p() || pShaderProgramFactoryNoClip != m_shaderProgramFactory.p() ||
        pShaderProgramFactoryClip != m_shaderProgramFactoryClip.p()) {
        DeleteAllFrames();
    }
    m_capabilities = capabilities;
    m_effectFactory = effectFactory;
    m_shaderProgramFactory = pShaderProgramFactoryNoClip;
    m_effectFactoryClip = effectFactoryClip;
    m_shaderProgramFactoryClip = pShaderProgramFactoryClip;
    m_effectFactoryModeShape = effectFactoryModeShape;
    m_shaderProgramFactoryModeShape = shaderProgramFactoryModeShape;
    m_effectFactoryClipModeShape = effectFactoryClipModeShape;
    m_shaderProgramFactoryClipModeShape = shaderProgramFactoryClipModeShape;
    for (XQZrfEffectFactory* factory : {effectFactoryModeShape, effectFactoryClipModeShape}) {
        // The shared uniforms go only to factories of the standard type; a null pointer or another
        // type fails the cast and is passed over.
        if (auto* standard = dynamic_cast<XQZrfEffectFactoryStandard*>(factory)) {
            standard->setModeShapeFactorUniform(m_modeShapeUniform.p());
            standard->setModeShapeFactorScalarUniform(m_modeShapeScalarUniform.p());
        }
    }
    // Shader program factories make no sense without a shader pipeline, which the assertion
    // checks.
    if (!capabilities.supportsShaderBasedPipeline()) {
        XQ_ASSERT_TEXT(pShaderProgramFactoryNoClip == nullptr && pShaderProgramFactoryClip == nullptr,
                       "pShaderProgramFactoryNoClip == NULL && pShaderProgramFactoryClip == NULL");
    }
}

// Tells whether the mode-shape animation runs in the shaders. This needs shader support, the
// option switched on and at least one mode-shape frame. A single cutting plane, surface, iso
// object or trace group rules it out, as does a part with expanded elements in the first frame.
// The factory getters ask again at each call, so adding such an object changes what they return.
bool XQFrameSet::GetShaderBasedModeShapeAnimationActive() const
{
    if (!m_capabilities.supportsShaderBasedPipeline() || !m_useShaderBasedModeShapeAnimation ||
        m_generator->GetNumModeShapeFrames() < 1) {
        return false;
    }
    if (m_cutPlaneManager->GetNumPlanes() > 0 || m_isoSurfaceManager->GetNumSurfaces() > 0 ||
        m_isoVolumeManager->GetNumVolumes() > 0 || m_cutSurfaceManager->GetNumSurfaces() > 0 ||
        m_particleTraceManager->GetNumGroups() > 0) {
        return false;
    }
    const XQFrame* frame = m_frames.GetSize() > 0 ? m_frames[0] : nullptr;
    for (int i = 0; frame && i < frame->GetNumParts(); ++i) {
        const XQPart* part = frame->GetPart(i);
        if (part && part->HasExpandedElements()) {
            return false;
        }
    }
    return true;
}

// Three sources can switch clipping on: the view, the cutting planes and the drop shadow. The
// setting that ignores explicit view clipping silences only the first.
bool XQFrameSet::IsAnyClippingActive() const
{
    return (m_viewClippingActive && !m_ignoreExplicitViewClipping) || m_cutPlaneManager->IsClippingEnabled() ||
           m_dropShadowClippingActive;
}

// Chooses one of four factories by clipping and mode shape. The choice can change with a new
// cutting plane or a new flag, so callers should ask again and not keep the pointer.
XQZrfEffectFactory* XQFrameSet::GetEffectFactory()
{
    const bool modeShape = GetShaderBasedModeShapeAnimationActive();
    if (IsAnyClippingActive()) {
        return modeShape ? m_effectFactoryClipModeShape.p() : m_effectFactoryClip.p();
    }
    return modeShape ? m_effectFactoryModeShape.p() : m_effectFactory.p();
}

const XQZrfEffectFactory* XQFrameSet::GetEffectFactory() const
{
    return const_cast<XQFrameSet*>(this)->GetEffectFactory();
}

// Uses the same two conditions as GetEffectFactory. They must stay alike, so that an effect and
// the programs it is used with belong to the same variant.
XQZrfShaderProgramFactory* XQFrameSet::GetShaderProgramFactory()
{
    const bool modeShape = GetShaderBasedModeShapeAnimationActive();
    if (IsAnyClippingActive()) {
        return modeShape ? m_shaderProgramFactoryClipModeShape.p() : m_shaderProgramFactoryClip.p();
    }
    return modeShape ? m_shaderProgramFactoryModeShape.p() : m_shaderProgramFactory.p();
}

const XQZrfShaderProgramFactory* XQFrameSet::GetShaderProgramFactory() const
{
    return const_cast<XQFrameSet*>(this)->GetShaderProgramFactory();
}

// Follows clipping as GetEffectFactory does but leaves the mode-shape variant out, even while that
// animation is active.
XQZrfEffectFactory* XQFrameSet::GetEffectFactoryNoShaderModeShape()
{
    return IsAnyClippingActive() ? m_effectFactoryClip.p() : m_effectFactory.p();
}

// The counterpart for clipping: follows the mode-shape state but gives the variant without
// clipping in each case.
XQZrfShaderProgramFactory* XQFrameSet::GetShaderProgramFactoryNoClipping()
{
    return GetShaderBasedModeShapeAnimationActive() ? m_shaderProgramFactoryModeShape.p() : m_shaderProgramFactory.p();
}

// Stores the size and passes it to the optimizer of each existing frame.
void XQFrameSet::SetOptimizeZrfPartsBatchSize(int count)
{
    m_optimizeZrfPartsBatchSize = count;
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        if (m_frames[i]) {
            m_frames[i]->GetPartOptimizer()->SetPrimitivesPerOutputGeo(count);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Clipping

bool XQFrameSet::SetViewClippingActive(bool view, bool dropShadow)
{
    // Returns false when neither flag changes, which spares the rebuild below. A return of true
    // means the state has changed, even if there are no frames.
    if (view == m_viewClippingActive && dropShadow == m_dropShadowClippingActive) {
        return false;
    }
    // The flags are set before the rebuild, because IsAnyClippingActive reads them when a factory
    // is chosen.
    m_viewClippingActive = view;
    m_dropShadowClippingActive = dropShadow;
    if (m_frames.GetSize() == 0) {
        return true;
    }
    OnStartUpdateDisplayModel();
    for (int i = 0; i < m_frames.GetSize(); ++i) {
        if (m_frames[i]) {
            m_frames[i]->QuickUpdate(XQ_QUT_REBUILD_RENDER_PARTS, i);
        }
    }
    OnEndUpdateDisplayModel();
    // Particle traces are updated separately for each frame, after the update of the render parts
    // has ended.
    if (m_particleTraceManager->GetNumGroups() > 0) {
        for (int i = 0; i < m_frames.GetSize(); ++i) {
            UpdateParticleTraces(i, false, nullptr);
        }
    }
    return true;
}

void XQFrameSet::ApplyViewClippingPlanes(const zrf::ClipPlaneSet* viewPlanes, const zrf::Plane* dropShadowClipPlane)
{
    // The view's planes count only when clipping by the view is on, not ignored, and at least one
    // plane is given; a null set is accepted.
    const bool viewApplies =
        m_viewClippingActive && !m_ignoreExplicitViewClipping && viewPlanes && viewPlanes->planeCount() > 0;
    const bool dropShadowApplies = m_dropShadowClippingActive && dropShadowClipPlane;
    if (!viewApplies && !dropShadowApplies) {
        m_clippingData.updateWithNoViewClipping();
        return;
    }
    // Called before every drawing: the view's planes (a view may hold thousands) are read where they are, and
    // the shadow's plane is taken after them, rather than both copied into a set of their own each time.
    const bool bounded = m_clippingData.isStoredCuttingPlaneClippingBounded();
    const zrf::ClipPlaneSet noViewPlanes;
    const zrf::ClipPlaneSet& planes = viewApplies ? *viewPlanes : noViewPlanes;
    // Two sets can be joined only if both clip what lies behind any one plane. If either demands
    // that a point lie behind all planes, the view's set replaces the stored cutting planes.
    // Without view planes the operation stays an append of an empty set.
    const XQClippingData::UpdateOperation operation =
        viewApplies && (bounded || planes.mustBeBehindAllPlanesToClip()) ? XQClippingData::REPLACE
                                                                         : XQClippingData::APPEND;
    // Where a point must be behind all planes to be clipped, one more plane would clip less
    // instead of more. The shadow's plane is therefore added only when neither set follows that
    // rule.
    const bool addDropShadowPlane = dropShadowApplies && !bounded && !planes.mustBeBehindAllPlanesToClip();
    m_clippingData.updateWithViewClipping(operation, planes, addDropShadowPlane ? dropShadowClipPlane : nullptr);
}

void XQFrameSet::ApplyCameraTransformationToClippingPlanes(const zrf::Camera& camera)
{
    m_clippingData.applyCameraTransformationToUniforms(camera);
}

// Collects the cutting planes that clip in the given frame, in world space. The output is emptied
// first. An index out of range is accepted and passes a null frame to the geometry query.
void XQFrameSet::RetrieveCuttingPlaneClipPlaneSetForFrame(int frameIndex, zrf::ClipPlaneSet* out) const
{
    XQ_ASSERT_TEXT_RETURN(out, "clipPlaneSet");
    out->clear();
    const XQFrame* frame = frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
    for (int i = 0; i < m_cutPlaneManager->GetNumPlanes(); ++i) {
        const XQCutPlaneAttributes* attributes = m_cutPlaneManager->GetAttributes(i);
        const XQCutPlaneParameters* parameters = m_cutPlaneManager->GetParameters(i);
        if (!attributes || !parameters || !attributes->clipping) {
            continue;
        }
        XQVector point;
        XQVector normal;
        m_cutPlaneManager->GetFrameGeometry(i, frameIndex, frame, &point, &normal);
        // The planes belong to the model, so a model transform has to be applied to them too. The
        // point is transformed as a position and the normal as a direction, so a shift of the
        // model moves the point but leaves the normal alone.
        if (m_modelTransform.notNull()) {
            const XQMatrix4 world = XQZrfConvertApi::toXQMatrix4(m_modelTransform->worldTransform());
            point.TransformPoint(world);
            normal.TransformVector(world);
        }
        // A zero normal defines no plane. It is tested after the transform, which might itself
        // reduce the normal to nothing, and the plane is then left out with a warning while the
        // others still clip.
        if (normal.IsZero(true)) {
            ZRF_LOG_WARNING(m_logger.p(), zrf::String("Cutting plane %1 has no normal and does not clip")
                                              .arg(parameters->GetID()));
            continue;
        }
        zrf::Plane plane;
        plane.setFromPointAndNormal(XQZrfConvertApi::toVec3d(point), XQZrfConvertApi::toVec3d(normal));
        out->addPlane(plane);
    }
    // The rule applies to the set as a whole, not to single planes, so it is set once after the
    // loop.
    out->setMustBeBehindAllPlanesToClip(m_cutPlaneManager->GetMustBeBehindAllCuttingPlanesToClip());
}

zrf::UniformSet* XQFrameSet::GetSharedClippingUniformSet()
{
    // Hands out the set held by m_clippingData, so those who use it share one set of clipping
    // values.
    return m_clippingData.sharedUniformSet();
}

zrf::CameraDependentObject* XQFrameSet::GetCameraDependentClippingUpdater()
{
    return m_clippingData.cameraDependentClippingUniformUpdater();
}

zrf::RenderStateClipPlanes_FF* XQFrameSet::GetSharedRenderStateClipPlanes_FF()
{
    return m_clippingData.sharedRenderStateClipPlanes_FF();
}
