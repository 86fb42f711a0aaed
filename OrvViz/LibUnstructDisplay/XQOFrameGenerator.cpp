/*
 * Holds the settings that say what a frame set shows and answers the display layer's questions
 * about them. Setters store IDs and animation parameters, and those that change the mode-shape
 * animation also raise m_modeShapeParamsDirty. Queries combine the stored values with the owner's
 * managers, scalar settings and database, which are looked up on each call and may be absent.
 * GetElementVisibleMask, GetElementVisibleCriterion and ComputeElementFlags form one element test,
 * so all three have to be called with the same settings in place. RemoveInvalidSpecifications
 * checks stored IDs against the database metadata and picks fallbacks for states and FEM models.
 */
#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

const float GENERATOR_HALF_PI = 1.5707964f;
const float GENERATOR_PI = 3.1415927f;

// Keeps only the items of ids that known lists.
void GeneratorKeepKnownIDs(XQIntArray* ids, const XQIntArray& known)
{
    // Runs from the back, because deleting an item shifts those behind it; going forward would
    // skip the item after each deletion.
    for (int i = ids->GetNumItems() - 1; i >= 0; --i) {
        if (known.Find((*ids)[i]) < 0) {
            ids->Delete(i, 1);
        }
    }
}

} // namespace

// The owner is kept as a plain pointer and may be null; the queries that need it test for that.
XQFrameGenerator::XQFrameGenerator(XQFrameSet* owner)
    : m_owner(owner), m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct"))
{
}

XQFrameGenerator::~XQFrameGenerator()
{
    // m_splitBatches is a raw pointer, unlike the logger's zrf::ref, so its reference has to be
    // given up by hand.
    XQRefCountClass::SafeRelease(m_splitBatches);
}

// Asks the owner each time and caches nothing, so a database exchanged in the owner is seen at the
// next call. Callers have to handle null.
XQDatabase* XQFrameGenerator::GetDatabase() const
{
    return m_owner ? m_owner->GetDatabase() : nullptr;
}

int XQFrameGenerator::GetDatabaseID() const
{
    const XQDatabase* database = GetDatabase();
    return database ? database->m_id : -1;
}

void XQFrameGenerator::SetStateIDs(const XQIntArray& ids)
{
    m_stateIDs = ids;
    m_modeShapeParamsDirty = true;
}

void XQFrameGenerator::SetStateID(int id)
{
    m_stateIDs.Free();
    if (id >= 0) {
        m_stateIDs.AddGrow(id);
        m_modeShapeParamsDirty = true;
    }
}

// An ID already in the list is not added twice. Adding or deleting a single state leaves
// m_modeShapeParamsDirty as it is.
void XQFrameGenerator::AddStateID(int id, bool* added)
{
    m_stateIDs.AddUniqueGrow(id, added);
}

bool XQFrameGenerator::DeleteStateID(int id)
{
    return m_stateIDs.DeleteByValue(id);
}

// Replaces the whole list; a negative ID leaves it empty. The setters for a single visible set or
// transformation result follow the same rule.
void XQFrameGenerator::SetFEMModelID(int id)
{
    m_femModelIDs.Free();
    if (id >= 0) {
        m_femModelIDs.AddGrow(id);
    }
}

void XQFrameGenerator::SetVisibleSetID(int id)
{
    m_visibleSetIDs.Free();
    if (id >= 0) {
        m_visibleSetIDs.AddGrow(id);
    }
}

void XQFrameGenerator::SetTransformationResultID(int id)
{
    m_transformationResultIDs.Free();
    if (id >= 0) {
        m_transformationResultIDs.AddGrow(id);
    }
}

void XQFrameGenerator::SetVectorResultID(const XQResultID& id)
{
    m_vectorResultIDs.Free();
    // Only the result ID part decides whether the list stays empty; the complete XQResultID is
    // what gets stored.
    if (id.GetResultID() >= 0) {
        m_vectorResultIDs.AddGrow(id);
    }
}

// Removes every match, not just the first, since a list assigned through SetVectorResultIDs may
// hold duplicates. The backward loop keeps the indices still to be visited valid after a deletion.
bool XQFrameGenerator::DeleteVectorResultID(const XQResultID& id)
{
    bool removed = false;
    for (int i = m_vectorResultIDs.GetNumItems() - 1; i >= 0; --i) {
        if (m_vectorResultIDs.Get(i) == id) {
            m_vectorResultIDs.Delete(i, 1);
            removed = true;
        }
    }
    return removed;
}

void XQFrameGenerator::SetElementResultID(const XQResultID& id)
{
    m_elementResultIDs.Free();
    if (id.GetResultID() >= 0) {
        m_elementResultIDs.AddGrow(id);
    }
}

// Works as DeleteVectorResultID does: all matches go, and the result tells whether there was at
// least one.
bool XQFrameGenerator::DeleteElementResultID(const XQResultID& id)
{
    bool removed = false;
    for (int i = m_elementResultIDs.GetNumItems() - 1; i >= 0; --i) {
        if (m_elementResultIDs.Get(i) == id) {
            m_elementResultIDs.Delete(i, 1);
            removed = true;
        }
    }
    return removed;
}

void XQFrameGenerator::SetFringeResultID(const XQResultID& id)
{
    m_fringeResultID = id;
    // Without mode-shape frames there is nothing to mark, and turning them on later raises the
    // flag in SetNumModeShapeFrames. Storing the same ID again still marks the frames dirty, as
    // the old value is not compared.
    if (m_numModeShapeFrames > 0) {
        m_modeShapeParamsDirty = true;
    }
}

void XQFrameGenerator::SetContourLinesResultID(const XQResultID& id)
{
    m_contourLinesResultID = id;
    if (m_numModeShapeFrames > 0) {
        m_modeShapeParamsDirty = true;
    }
}

void XQFrameGenerator::SetNumModeShapeFrames(int count)
{
    if (m_numModeShapeFrames != count) {
        m_numModeShapeFrames = count;
        m_modeShapeParamsDirty = true;
    }
}

void XQFrameGenerator::SetModeShapeBounce(bool on)
{
    if (m_modeShapeBounce != on) {
        m_modeShapeBounce = on;
        m_modeShapeParamsDirty = true;
    }
}

void XQFrameGenerator::SetModeShapeOnlyPositive(bool on)
{
    if (m_modeShapeOnlyPositive != on) {
        m_modeShapeOnlyPositive = on;
        m_modeShapeParamsDirty = true;
    }
}

void XQFrameGenerator::SetModeShapeInterpolateScalars(bool on)
{
    if (m_modeShapeInterpolateScalars != on) {
        m_modeShapeInterpolateScalars = on;
        m_modeShapeParamsDirty = true;
    }
}

void XQFrameGenerator::SetModeShapeInterpolationType(XQModeShapeInterpolationType type)
{
    if (m_modeShapeInterpolationType != type) {
        m_modeShapeInterpolationType = type;
        m_modeShapeParamsDirty = true;
    }
}

void XQFrameGenerator::GetDisplacementIDs(XQIntArray* ids) const
{
    ids->Free();
    if (m_displacementResultID != -1) {
        ids->AddGrow(m_displacementResultID);
    }
}

int XQFrameGenerator::GetNumFrames() const
{
    // Mode-shape frames take precedence: the number of states and the interstate setting then have
    // no influence on the count.
    if (m_numModeShapeFrames > 0) {
        return m_numModeShapeFrames;
    }
    const int n = m_stateIDs.GetNumItems();
    if (m_numInterstateFrames > 0 && n > 0) {
        // Interstate frames lie only between neighbouring states, so n states have n - 1 gaps.
        // With 3 states and 4 interstate frames this gives 3 + 4 * 2 = 11; a single state stays 1.
        return n + m_numInterstateFrames * (n - 1);
    }
    return n;
}

// Maps a frame index to a factor between -1 and 1 for indices below the frame count; the upper end
// is not checked. Only-positive keeps the factor at 0 or above, and bounce makes the sequence
// return towards its start.
float XQFrameGenerator::GetModeShapeInterpolationFactor(int frameIndex) const
{
    const int n = m_numModeShapeFrames;
    const int i = frameIndex;
    // A negative index or a single frame gets the full displacement. This also guarantees n >= 2
    // below, so the division by n - 1 is never by zero.
    if (i < 0 || n <= 1) {
        return 1.0f;
    }
    if (m_modeShapeInterpolationType == XQ_MODE_SHAPE_SINUSOIDAL) {
        float a = 0.0f;
        if (m_modeShapeOnlyPositive) {
            // Covers a quarter wave, from 0 towards 1. The angle is divided by n and not n - 1, so
            // the last frame stops short of the peak: with n = 4 it is sin(3/8 pi), about 0.92.
            a = GENERATOR_HALF_PI / static_cast<float>(n) * static_cast<float>(i);
            if (m_modeShapeBounce) {
                a *= 2.0f;
                // Doubling the angle spans a half wave; angles beyond the peak are mirrored back.
                // With n = 4 the factors are 0, 0.71, 1, 0.71, and the next cycle continues with 0
                // without a repeated frame.
                if (a > GENERATOR_HALF_PI) {
                    a = GENERATOR_PI - a;
                }
            }
        } else {
            // A half wave without bounce, a full one with it. With n = 4 and bounce the factors
            // are 0, 1, 0, -1.
            a = GENERATOR_PI / static_cast<float>(n) * static_cast<float>(i);
            if (m_modeShapeBounce) {
                a *= 2.0f;
            }
        }
        return static_cast<float>(std::sin(static_cast<double>(a)));
    }
    if (m_modeShapeInterpolationType != XQ_MODE_SHAPE_LINEAR) {
        return 1.0f;
    }
    // h is the frame where the second half of the cycle starts and q the length of the first rise,
    // both in whole frames. With n = 8, h is 4 and q is 2.
    const int h = (n + 1) / 2;
    const int q = (n + 1) / 4;
    const auto f = [](int value) { return static_cast<float>(value); };
    if (m_modeShapeOnlyPositive) {
        if (!m_modeShapeBounce) {
            // Here the last frame does reach 1: with n = 5 the factors are 0, 0.25, 0.5, 0.75, 1.
            return f(i) / f(n - 1);
        }
        // With two frames h is 1, and the rise below would divide by h - 1 = 0.
        if (n == 2) {
            return 1.0f;
        }
        // Rises to 1 at frame h - 1, then falls without reaching 0, which is left to the first
        // frame of the next cycle. With n = 8: 0, 1/3, 2/3, 1, then 4/5, 3/5, 2/5, 1/5.
        return i < h ? f(i) / f(h - 1) : f(n - i) / f(n - h + 1);
    }
    // From 3 to 6 frames q is 1, so the rise would divide by q - 1 = 0; seven is the first count
    // with q = 2.
    if (!m_modeShapeBounce || n < 7) {
        return 1.0f;
    }
    // Four linear pieces follow: up to 1, down to 0, down to -1 and back up. With n = 8 the
    // factors are 0, 1, 2/3, 1/3, 0, -1, -2/3, -1/3. The second half repeats the first with the
    // sign turned, which is why it uses the same divisors.
    if (i < q) {
        return f(i) / f(q - 1);
    }
    if (i < h) {
        return f(h - i) / f(h - q + 1);
    }
    if (i < h + q) {
        return -f(i - h) / f(q - 1);
    }
    return -f(n - i) / f(h - q + 1);
}

// Does nothing for null or for the generator itself. The owner and m_modeShapeParamsDirty of this
// generator stay as they were.
void XQFrameGenerator::CopyData(const XQFrameGenerator* other)
{
    if (!other || other == this) {
        return;
    }
    m_stateIDs = other->m_stateIDs;
    m_femModelIDs = other->m_femModelIDs;
    m_visibleSetIDs = other->m_visibleSetIDs;
    m_fringeResultID = other->m_fringeResultID;
    m_contourLinesResultID = other->m_contourLinesResultID;
    m_displacementResultID = other->m_displacementResultID;
    m_vectorResultIDs = other->m_vectorResultIDs;
    m_elementResultIDs = other->m_elementResultIDs;
    m_transformationResultIDs = other->m_transformationResultIDs;
    m_itemColorSource = other->m_itemColorSource;
    m_itemColorSourceID = other->m_itemColorSourceID;
    m_visibleSetMode = other->m_visibleSetMode;
    m_removeInnerSurfaces = other->m_removeInnerSurfaces;
    m_useFirstOrderSurfaces = other->m_useFirstOrderSurfaces;
}

// Compares FEM models only, so generators that differ in states, sets or results still count as
// equal. Null is never equal.
bool XQFrameGenerator::HasEqualGeometrySpecification(const XQFrameGenerator* other) const
{
    return other && m_femModelIDs == other->m_femModelIDs;
}

// The values repeat the member initialisers of the class, so a new setting or a changed default
// has to be entered in both places. The dirty flag ends up true, as in a newly built generator.
void XQFrameGenerator::Reset()
{
    m_stateIDs.Free();
    m_femModelIDs.Free();
    m_visibleSetIDs.Free();
    m_itemColorSource = XQ_ITEM_COLORS_NONE;
    m_itemColorSourceID = -1;
    m_fringeResultID = XQResultID();
    m_overrides.clear();
    m_contourLinesResultID = XQResultID();
    m_displacementResultID = -1;
    m_vectorResultIDs.Free();
    m_elementResultIDs.Free();
    m_visibilityResultID = -1;
    m_transformationResultIDs.Free();
    m_numModeShapeFrames = 0;
    m_modeShapeBounce = true;
    m_modeShapeOnlyPositive = false;
    m_numInterstateFrames = 0;
    m_modeShapeInterpolationType = XQ_MODE_SHAPE_SINUSOIDAL;
    m_modeShapeInterpolateScalars = false;
    m_visibleSetMode = 0;
    m_removeInnerSurfaces = true;
    m_useFirstOrderSurfaces = false;
    m_modeShapeParamsDirty = true;
    m_reusePartsAcrossFrames = true;
}

bool XQFrameGenerator::RemoveInvalidSpecifications()
{
    const XQDatabase* database = GetDatabase();
    if (!database) {
        return false;
    }
    const XQDatabaseMetaData* metaData = database->GetMetaData();

    XQIntArray states;
    metaData->GetAllStateIDs(&states);
    GeneratorKeepKnownIDs(&m_stateIDs, states);
    // An empty state list falls back to the first state of the database, provided that it has one.
    if (m_stateIDs.GetNumItems() == 0 && states.GetNumItems() > 0) {
        SetStateID(states[0]);
        m_modeShapeParamsDirty = true;
    }

    XQIntArray models;
    metaData->GetAllFEMModelIDs(&models);
    GeneratorKeepKnownIDs(&m_femModelIDs, models);
    // For models the fallback is all of them, while results found to be unknown are simply unset.
    if (m_femModelIDs.GetNumItems() == 0) {
        m_femModelIDs = models;
    }

    XQIntArray scalars;
    metaData->GetAllScalarIDs(&scalars);
    if (scalars.Find(m_fringeResultID.GetResultID()) < 0) {
        m_fringeResultID = XQResultID();
    }
    if (scalars.Find(m_contourLinesResultID.GetResultID()) < 0) {
        m_contourLinesResultID = XQResultID();
    }

    XQIntArray displacements;
    metaData->GetAllDisplacementIDs(&displacements);
    if (displacements.Find(m_displacementResultID) < 0) {
        m_displacementResultID = -1;
    }

    XQIntArray transformations;
    metaData->GetAllTransformationResultIDs(&transformations);
    GeneratorKeepKnownIDs(&m_transformationResultIDs, transformations);

    XQIntArray vectors;
    metaData->GetAllVectorIDs(&vectors);
    // Compares only the result ID part, because the metadata lists plain integers;
    // GeneratorKeepKnownIDs therefore cannot be used here.
    for (int i = m_vectorResultIDs.GetNumItems() - 1; i >= 0; --i) {
        if (vectors.Find(m_vectorResultIDs.Get(i).GetResultID()) < 0) {
            m_vectorResultIDs.Delete(i, 1);
        }
    }
    return true;
}

XQResultID XQFrameGenerator::GetEffectiveFringesResultID(const XQFrameSetPartIdent& part) const
{
    const auto it = m_overrides.find(part);
    // An entry equal to a default XQResultID stays in the map but acts as if the part had no
    // override.
    if (it != m_overrides.end() && !(it->second == XQResultID())) {
        return it->second;
    }
    return m_fringeResultID;
}

// The caller takes over the new array; no pointer to it is kept here. Duplicates are possible: if
// the fringe result and two overrides name the same result, it is listed three times.
XQResultIDArray* XQFrameGenerator::GetAllFringesResultIDs() const
{
    auto* ids = new XQResultIDArray;
    if (m_fringeResultID.GetResultID() >= 0) {
        ids->AddGrow(m_fringeResultID);
    }
    for (const auto& entry : m_overrides) {
        if (entry.second.GetResultID() >= 0) {
            ids->AddGrow(entry.second);
        }
    }
    return ids;
}

void XQFrameGenerator::GetScalarIDs(XQResultIDArray* ids, bool fringes, bool contourLines, bool derivedObjects) const
{
    ids->Free();
    if (fringes) {
        // Unset IDs may get in here and below; DeleteNoResults at the end takes them out again, so
        // no single add has to test for them.
        ids->AddUniqueGrow(m_fringeResultID);
        for (const auto& entry : m_overrides) {
            ids->AddUniqueGrow(entry.second);
        }
    }
    if (contourLines) {
        ids->AddUniqueGrow(m_contourLinesResultID);
    }
    const XQDatabase* database = GetDatabase();
    const bool precomputed = database && database->GetMetaData()->m_hasPrecomputedFeatures != 0;
    // Derived objects are left out only when the database has precomputed features and
    // derivedObjects is false. Without a database, precomputed is false and they are included.
    if (m_owner && (!precomputed || derivedObjects)) {
        // One scratch array serves all managers. As its content is merged with AddUniqueGrow, a
        // result used by several managers appears once in ids.
        XQResultIDArray referenced;
        m_owner->GetIsoSurfaceManager()->GetAllReferencedScalarIDs(&referenced, true);
        ids->AddUniqueGrow(referenced);
        m_owner->GetIsoVolumeManager()->GetAllReferencedScalarIDs(&referenced, true);
        ids->AddUniqueGrow(referenced);
        m_owner->GetCutPlaneManager()->GetAllReferencedScalarIDs(&referenced);
        ids->AddUniqueGrow(referenced);
        m_owner->GetCutSurfaceManager()->GetAllReferencedScalarIDs(&referenced);
        ids->AddUniqueGrow(referenced);
        m_owner->GetParticleTraceManager()->GetAllReferencedScalarIDs(&referenced, true);
        ids->AddUniqueGrow(referenced);
    }
    ids->DeleteNoResults();
}

// Built like GetScalarIDs, with the same condition for derived objects and the same final removal
// of unset IDs.
void XQFrameGenerator::GetVectorIDs(XQResultIDArray* ids, bool vectors, bool derivedObjects) const
{
    ids->Free();
    if (vectors) {
        ids->AddUniqueGrow(m_vectorResultIDs);
    }
    const XQDatabase* database = GetDatabase();
    const bool precomputed = database && database->GetMetaData()->m_hasPrecomputedFeatures != 0;
    if (m_owner && (!precomputed || derivedObjects)) {
        XQResultIDArray referenced;
        m_owner->GetIsoSurfaceManager()->GetAllReferencedVectorIDs(&referenced);
        ids->AddUniqueGrow(referenced);
        m_owner->GetIsoVolumeManager()->GetAllReferencedVectorIDs(&referenced);
        ids->AddUniqueGrow(referenced);
        m_owner->GetCutPlaneManager()->GetAllReferencedVectorIDs(&referenced);
        ids->AddUniqueGrow(referenced);
        m_owner->GetCutSurfaceManager()->GetAllReferencedVectorIDs(&referenced);
        ids->AddUniqueGrow(referenced);
        m_owner->GetParticleTraceManager()->GetAllReferencedVectorIDs(&referenced);
        ids->AddUniqueGrow(referenced);
    }
    ids->DeleteNoResults();
}

bool XQFrameGenerator::IsScalarFilteringEnabledFor(const XQResultID& id) const
{
    if (!m_owner) {
        return false;
    }
    const XQScalarSettings* settings = m_owner->GetScalarSettings(id);
    // A result without scalar settings counts as not filtered.
    return settings && settings->IsFilteringEnabled();
}

// Checks the common fringe result first, then each override; one filtered result is enough. The
// mask and the criterion both rely on this answer, so they carry the filter bit together.
bool XQFrameGenerator::IsScalarFilteringEnabledForAnyPart() const
{
    if (IsScalarFilteringEnabledFor(m_fringeResultID)) {
        return true;
    }
    for (const auto& entry : m_overrides) {
        if (IsScalarFilteringEnabledFor(entry.second)) {
            return true;
        }
    }
    return false;
}

bool XQFrameGenerator::IsScalarFilteringEnabledForPart(const XQFrameSetPartIdent& part) const
{
    return IsScalarFilteringEnabledFor(GetEffectiveFringesResultID(part));
}

// Selects the flag bits that matter. Modes 1 and 2 both test the set bit and differ only in the
// criterion; in mode 0 the bit is ignored. With mode 1, filtering and a visibility result the mask
// is 4 + 8 + 1 = 13.
unsigned char XQFrameGenerator::GetElementVisibleMask() const
{
    unsigned char mask = 0;
    if (m_visibleSetMode == 1 || m_visibleSetMode == 2) {
        mask |= XQ_ELEMENT_FLAG_IN_VISIBLE_SET;
    }
    if (IsScalarFilteringEnabledForAnyPart()) {
        mask |= XQ_ELEMENT_FLAG_PASSES_FILTER;
    }
    if (m_visibilityResultID >= 0) {
        mask |= XQ_ELEMENT_FLAG_HIDDEN;
    }
    return mask;
}

// Gives the value the masked flags must have. For the mask 13 it is 12: the hidden bit is left out
// on purpose, so a flag byte of 1 can never match. In mode 2 the set bit is missing, so elements
// inside the sets fail.
unsigned char XQFrameGenerator::GetElementVisibleCriterion() const
{
    unsigned char criterion = 0;
    if (m_visibleSetMode == 1) {
        criterion |= XQ_ELEMENT_FLAG_IN_VISIBLE_SET;
    }
    if (IsScalarFilteringEnabledForAnyPart()) {
        criterion |= XQ_ELEMENT_FLAG_PASSES_FILTER;
    }
    return criterion;
}

// The caller supplies flags with room for one byte per element of the data part. The order of
// steps matters: set bits first, filter bits added to them, and the visibility result last,
// because it overwrites both. After false the buffer must not be used: it is either untouched or
// only partly filled.
bool XQFrameGenerator::ComputeElementFlags(const XQFrame* frame, const XQPart* part, unsigned char* flags) const
{
    if (!part || !flags) {
        return false;
    }
    const XQDataFEMPart* dataPart = part->GetDataPart();
    if (!dataPart || !dataPart->GetElements()) {
        return false;
    }
    const int count = dataPart->GetNumElements();
    if (count <= 0) {
        return false;
    }
    const XQPartInstanceID& id = part->GetID();
    const XQFrameSetPartIdent ident(id.GetFEMModelID(), id.GetPartID());
    const XQFrameSetPartAttributes* attributes = m_owner ? m_owner->GetPartAttributesByID(id) : nullptr;
    // A part without attributes is treated as having set filtering on.
    const bool setFiltering = !attributes || attributes->GetPartAttributes().GetElementSetFiltering();

    // Without set filtering a part shows all its elements: every flag starts at the criterion bit of the mode.
    unsigned char start = 0;
    // Mode 2 starts at 0, since its criterion demands that the set bit is absent. In mode 0 the
    // bit is set too, but the mask ignores it.
    if (!setFiltering && m_visibleSetMode != 2) {
        start = XQ_ELEMENT_FLAG_IN_VISIBLE_SET;
    }
    std::memset(flags, start, static_cast<size_t>(count));

    const XQDatabase* database = GetDatabase();
    // When there are no visible sets or no database, the flags stay 0: in mode 1 no element then
    // passes the set test, in mode 2 every one does.
    if (setFiltering && m_visibleSetIDs.GetNumItems() > 0 && database) {
        database->GetSetManager()->UpdatePerElementFlagForPart(dataPart->GetPartID(), m_visibleSetIDs, flags, count);
    }

    // Asks for this part's effective result, so an override can switch filtering on or off for it
    // alone.
    if (IsScalarFilteringEnabledForPart(ident)) {
        XQIntArray passing;
        if (!part->GetVisibleElementsBasedOnFiltering(&passing)) {
            return false;
        }
        for (int i = 0; i < passing.GetNumItems(); ++i) {
            const int element = passing[i];
            // The indices come from the part's filtering; one outside the buffer is skipped
            // instead of written. The bit is OR-ed in to keep the set bit.
            if (element >= 0 && element < count) {
                flags[element] |= XQ_ELEMENT_FLAG_PASSES_FILTER;
            }
        }
    }

    if (m_visibilityResultID >= 0 && frame && frame->GetDataState()) {
        const XQDataFEMModel* model = frame->GetDataState()->GetFEMModelByID(id.GetFEMModelID());
        const XQDataVisibilityResult* visibility = model ? model->GetVisibilityResultByID(m_visibilityResultID) : nullptr;
        const XQDataPartVisibilityResult* partVisibility =
            visibility ? visibility->GetPart(model->GetPartIndex(id.GetPartID())) : nullptr;
        const XQUbyteArray* values = partVisibility ? partVisibility->GetVisibility() : nullptr;
        // Values are used only if there is exactly one per element; otherwise, or if a link in the
        // chain from the data state is missing, this result hides nothing.
        if (values && values->GetNumItems() == count) {
            for (int i = 0; i < count; ++i) {
                if ((*values)[i] != 1) {
                    // Assigned, not OR-ed: a flag of 12 becomes 1, and 1 AND 13 is 1, which
                    // differs from the criterion 12. A value of 1 leaves the element to the other
                    // tests; every other value hides it.
                    flags[i] = XQ_ELEMENT_FLAG_HIDDEN;
                }
            }
        }
    }
    return true;
}

// Reports false when there is no owner to forward to.
bool XQFrameGenerator::UpdatePartLegend()
{
    return m_owner ? m_owner->UpdatePartLegend() : false;
}
