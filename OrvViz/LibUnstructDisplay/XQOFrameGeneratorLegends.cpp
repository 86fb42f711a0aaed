/*
 * Keeps a frame set's colour legends, result settings and part item colours in step with the
 * results its generator currently uses. The legend update finds or creates one legend for each
 * scalar result, frees those no longer referenced, and then rebuilds the single items legend from
 * element sets or from a user property. The item colour update looks that items legend up in the
 * owner's handler and clears a part's colours if it finds none, so the legends have to be updated
 * first. The settings update adds scalar and vector settings where the owner lacks them, and it
 * also generates legends that are still dirty.
 */
#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfTimer.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQLegendLevel.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataFEMModelPtrArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include <set>

namespace xqo_generator_legends {

// Whether an isosurface or isovolume manager computes any of its objects from the result.
template <class Manager>
bool ComputesFrom(const Manager& manager, const XQResultID& id)
{
    for (int i = 0; i < manager.GetParameterArray().GetSize(); ++i) {
        const auto* parameters = manager.GetParameters(i);
        // This tests the scalar an object is computed from, not the one mapped on it as colour;
        // LegendPrefix asks for the mapped one separately through FindMapScalarID.
        if (parameters && parameters->GetIsoScalarID() == id) {
            return true;
        }
    }
    return false;
}

bool ParticleTracesReference(const XQParticleTraceManager& manager, const XQResultID& id)
{
    XQResultIDArray ids;
    manager.GetAllReferencedScalarIDs(&ids, true);
    // Find gives a position, so 0 is a hit and only a negative value means absent.
    return ids.Find(id) >= 0;
}

// The short name of what shows the result, checked in a fixed order.
const wchar_t* LegendPrefix(const XQFrameGenerator& generator, const XQFrameSet& owner, const XQResultID& id)
{
    // The first match wins: a result shown both as fringes and on a cut plane gets "Frin".
    if (id == generator.GetFringeResultID()) {
        return L"Frin";
    }
    if (id == generator.GetContourLinesResultID()) {
        return L"Cont";
    }
    if (owner.GetCutPlaneManager()->FindMapScalarID(id) >= 0) {
        return L"Cut";
    }
    if (owner.GetCutSurfaceManager()->FindMapScalarID(id) >= 0) {
        return L"CSu";
    }
    // The computing scalar is tested before the mapped one, so a result that both shapes and
    // colours isosurfaces reads "Iso" and not "Iso Map".
    if (ComputesFrom(*owner.GetIsoSurfaceManager(), id)) {
        return L"Iso";
    }
    if (owner.GetIsoSurfaceManager()->FindMapScalarID(id) >= 0) {
        return L"Iso Map";
    }
    if (ComputesFrom(*owner.GetIsoVolumeManager(), id)) {
        return L"Isovol";
    }
    if (owner.GetIsoVolumeManager()->FindMapScalarID(id) >= 0) {
        return L"Isovol Map";
    }
    if (ParticleTracesReference(*owner.GetParticleTraceManager(), id)) {
        return L"Particle";
    }
    // No use found: for result 12 the caller's format then yields " [12]", with nothing before the
    // space.
    return L"";
}

} // namespace xqo_generator_legends

using namespace xqo_generator_legends;

// Returns false, with nothing changed, if there is no database or owner. Otherwise the scalar
// legends are handled first and the items legend after them, and the result is true.
bool XQFrameGenerator::UpdateScalarAndItemColorLegends()
{
    XQDatabase* database = GetDatabase();
    if (!database || !m_owner) {
        return false;
    }
    XQColorLegendHandler* handler = m_owner->GetLegendHandler();
    XQResultIDArray scalarIDs;
    // The same list serves twice: to create the missing legends, and further down to decide which
    // existing ones have lost their result.
    GetScalarIDs(&scalarIDs, true, true, true);
    for (int i = 0; i < scalarIDs.GetNumItems(); ++i) {
        const XQResultID id = scalarIDs.Get(i);
        XQColorLegend* legend = handler->Find(XQ_LEGEND_TYPE_RESULT, id);
        if (!legend) {
            legend = m_owner->CreateColorLegend();
            legend->SetType(XQ_LEGEND_TYPE_RESULT);
            legend->SetTypeID(id);
            // The handler holds the legend before the owner is notified, so a lookup made during
            // the notification can find it.
            handler->AddLegend(legend);
            m_owner->OnNewLegendCreated(legend);
        } else if (legend->GetDirty()) {
            // A legend created just above does not pass here; UpdateResultsSettings generates it
            // if it is still dirty by then.
            legend->Generate();
        }
        // An automatic description is rebuilt on each call and so follows the metadata. With the
        // setting off, the present text is left alone.
        if (legend->GetAutoDescription()) {
            const XQResultID& typeID = legend->GetTypeID();
            // This is the fallback text for a result without metadata: result 12 shown as fringes
            // gives "Frin [12]". When the metadata knows the result, its name replaces the whole
            // text.
            XQString description =
                XQString::MakeFormWide(L"%ls [%i]", LegendPrefix(*this, *m_owner, typeID), typeID.GetResultID());
            if (const XQDataResultInfo* info = database->GetMetaData()->m_scalarInfos.GetByID(typeID.GetResultID())) {
                description = XQLegendShownName(info->m_name);
                // A second text that is not blank goes on a line of its own under the name.
                if (!info->m_text2.IsBlank()) {
                    description += XQString::MakeFormWide(L"\n%ls", ~XQLegendShownName(info->m_text2));
                }
            }
            legend->SetDescription(description);
        }
    }
    for (int i = 0; i < handler->GetNumLegends(); ++i) {
        XQColorLegend* legend = handler->GetLegend(i);
        // Three conditions protect a legend from being freed: another type, such as the items
        // legend, no permission to free it, or a result that is still in scalarIDs.
        if (legend && legend->GetType() == XQ_LEGEND_TYPE_RESULT && legend->GetFreeIfUnreferenced() &&
            scalarIDs.Find(legend->GetTypeID()) < 0) {
            legend->Free();
        }
    }
    if (m_itemColorSource == XQ_ITEM_COLORS_NONE) {
        return true;
    }
    XQColorLegend* legend = handler->Find(XQ_LEGEND_TYPE_ITEMS, XQ_NO_RESULT_ID);
    bool isNew = false;
    if (!legend) {
        legend = m_owner->CreateColorLegend();
        legend->SetType(XQ_LEGEND_TYPE_ITEMS);
        legend->SetDescription(m_itemColorSource == XQ_ITEM_COLORS_ELEMENT_SETS ? "Sets" : "User");
        handler->AddLegend(legend);
        m_owner->OnNewLegendCreated(legend);
        isNew = true;
    }
    if (m_itemColorSource == XQ_ITEM_COLORS_ELEMENT_SETS) {
        UpdateSetLegend(legend, isNew);
        return true;
    }
    XQDataFEMModelPtrArray models;
    database->GatherFEMModels(-1, &models, &m_stateIDs, &m_femModelIDs);
    // The set removes duplicates and sorts, so the level order does not depend on the order of
    // models, parts or elements. Values 7, 3, 7, 1 give three levels with the IDs 1, 3 and 7.
    std::set<int> values;
    for (int m = 0; m < models.GetSize(); ++m) {
        const XQDataFEMGeometry* geometry = models[m] ? models[m]->GetGeometry() : nullptr;
        // The null test of geometry sits in the loop condition, so a missing model or geometry
        // contributes no parts.
        for (int p = 0; geometry && p < geometry->GetNumParts(); ++p) {
            const XQDataFEMPart* part = geometry->GetPart(p);
            const XQDataFEMElements* elements = part ? part->GetElements() : nullptr;
            // The source ID is a column index here: column 2 needs a part with at least three user
            // properties. Parts with fewer add no values but do not stop the others.
            if (!elements || m_itemColorSourceID < 0 || m_itemColorSourceID >= elements->GetNumUserProperties()) {
                continue;
            }
            const XQIntArray* column = elements->GetUserPropertiesArray(m_itemColorSourceID);
            for (int e = 0; column && e < column->GetNumItems(); ++e) {
                values.insert((*column)[e]);
            }
        }
    }
    legend->SetMode(XQ_LEGEND_LEVELS);
    // The level count must match the set before the loop below, which addresses the levels by a
    // running index. With no values the legend has no levels, and UpdatePartItemColors then clears
    // the part colours.
    legend->SetNumLevels(static_cast<int>(values.size()), true);
    int level = 0;
    for (int value : values) {
        legend->GetLevel(level++).SetLevelID(value);
    }
    // The owner heard of this legend once when it was created; this second notification comes when
    // its levels and their IDs exist.
    if (isNew) {
        m_owner->OnNewLegendCreated(legend);
    }
    legend->UpdateLevelColors(false);
    legend->Generate();
    return true;
}

// Rebuilds the legend with one level for each set attribute entry of the owner, in the owner's
// order, taking colour and ID from the entry.
bool XQFrameGenerator::UpdateSetLegend(XQColorLegend* legend, bool isNew)
{
    if (!legend || !m_owner) {
        return false;
    }
    const XQDatabase* database = GetDatabase();
    const int count = m_owner->GetNumSetAttributes();
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetNumLevels(count, true);
    for (int i = 0; i < count; ++i) {
        XQLegendLevel& level = legend->GetLevel(i);
        const XQFrameSetSetAttributes* attributes = m_owner->GetSetAttributes(i);
        // A missing entry still fills its level, so level i keeps matching set attribute i.
        if (!attributes) {
            level.SetColor(XQByteColor::WHITE, 255);
            level.SetLevelID(-1);
            level.SetText("NULL set");
            continue;
        }
        level.SetColor(attributes->GetColor(), 255);
        level.SetLevelID(attributes->GetSetID());
        if (database) {
            if (const XQDataSetInfo* info = database->GetMetaData()->m_setInfos.GetByID(attributes->GetSetID())) {
                level.SetText(XQLegendShownName(info->m_name));
            }
        }
        // This catches a level left without text because there is no database, no info for the set
        // or a blank name. Set 7 then reads "Set 7".
        if (level.GetText().IsBlank()) {
            level.SetText(XQString::MakeForm("Set %d", attributes->GetSetID()));
        }
    }
    if (isNew) {
        m_owner->OnNewLegendCreated(legend);
    }
    legend->Generate();
    return true;
}

// Loads the sets if they are the colour source, then gives each part its colours from the items
// legend. A failed load is logged and colouring still goes on, so the return value is true in
// either case.
bool XQFrameGenerator::UpdateItemColors(XQDatabase* database, XQProgress* progress)
{
    zrf::Timer timer;
    if (database && m_itemColorSource == XQ_ITEM_COLORS_ELEMENT_SETS) {
        XQProgress::SafeSetMessage(progress, L"Loading Sets...");
        XQIntArray setIDs;
        database->GetMetaData()->GetAllSetIDs(&setIDs);
        if (!database->AddSets(&setIDs, nullptr)) {
            ZRF_LOG_ERROR(m_logger, "Error reading sets.");
        }
    }
    ZRF_LOG_INFO(m_logger, zrf::String("UpdateItemColors(): Sets loaded. Time: %1").arg(timer.time()));
    const XQColorLegend* legend = m_owner ? m_owner->GetLegendHandler()->Find(XQ_LEGEND_TYPE_ITEMS, XQ_NO_RESULT_ID) : nullptr;
    // The smaller of the two frame counts keeps the index valid for both generator and owner;
    // without an owner it is 0 and the loop does not run.
    const int frames = m_owner ? std::min(GetNumFrames(), m_owner->GetNumFrames()) : 0;
    for (int f = 0; f < frames; ++f) {
        XQFrame* frame = m_owner->GetFrame(f);
        for (int p = 0; frame && p < frame->GetNumParts(); ++p) {
            if (XQPart* part = frame->GetPart(p)) {
                UpdatePartItemColors(part, legend, database);
            }
        }
    }
    ZRF_LOG_INFO(m_logger, zrf::String("UpdateItemColors() (set colors) finished. Time: %1").arg(timer.time()));
    return true;
}

bool XQFrameGenerator::UpdatePartItemColors(XQPart* part, const XQColorLegend* legend, XQDatabase* database)
{
    if (!part) {
        return true;
    }
    // Without a source, a legend or any levels there is nothing to look colours up in, so colours
    // from an earlier update are removed.
    if (m_itemColorSource == XQ_ITEM_COLORS_NONE || !legend || legend->GetNumLevels() == 0) {
        part->SetItemColors(nullptr);
        return true;
    }
    XQPartItemColors* colors = new XQPartItemColors;
    colors->SetSource(m_itemColorSource);
    colors->SetSourceID(m_itemColorSourceID);
    // The indices refer to the legend's levels, so colours computed here go out of date when the
    // legend's levels change.
    colors->ComputeItemColorIndices(part, legend, database);
    part->SetItemColors(colors);
    return true;
}

// Goes through scalar, vector and element results in turn and creates only the settings that are
// missing, so settings already present keep their values. The exception is a scalar range under
// automatic full range, which is set again.
bool XQFrameGenerator::UpdateResultsSettings()
{
    if (!m_owner) {
        return false;
    }
    XQResultIDArray scalarIDs;
    GetScalarIDs(&scalarIDs, true, true, true);
    for (int i = 0; i < scalarIDs.GetNumItems(); ++i) {
        const XQResultID id = scalarIDs.Get(i);
        XQColorLegend* legend = m_owner->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, id);
        if (XQScalarSettings* settings = m_owner->GetScalarSettings(id)) {
            if (legend && legend->GetDirty()) {
                legend->Generate();
            }
            // A range taken from the visible items is left alone, since the full range would
            // overwrite it.
            if (settings->GetAutoFullRange() && !settings->GetComputeMinMaxFromVisibleItems()) {
                m_owner->SetFullFringeRange(id);
            }
            continue;
        }
        XQScalarSettings* settings = new XQScalarSettings;
        settings->SetResultID(id);
        // The settings join the owner before the range is set, because that step is given only the
        // result ID.
        m_owner->AddScalarSettings(settings);
        if (legend && legend->GetDirty()) {
            legend->Generate();
        }
        // The owner's answer decides whether new settings start with the full range.
        if (m_owner->OnNewScalarSettings(settings)) {
            ZRF_LOG_INFO(m_logger, "Creating scalar settings and setting full range");
            m_owner->SetFullFringeRange(id);
        }
    }
    XQResultIDArray vectorIDs;
    GetVectorIDs(&vectorIDs, true, true);
    for (int i = 0; i < vectorIDs.GetNumItems(); ++i) {
        if (!m_owner->GetVectorSettings(vectorIDs.Get(i))) {
            XQVectorSettings* settings = new XQVectorSettings;
            settings->SetResultID(vectorIDs.Get(i));
            m_owner->AddVectorSettings(settings);
            m_owner->OnNewVectorSettings(settings);
        }
    }
    for (int i = 0; i < m_elementResultIDs.GetNumItems(); ++i) {
        const XQResultID id = m_elementResultIDs.Get(i);
        // An ID of -1 marks an entry without a result. The other element results get both scalar
        // and vector settings, each only if absent.
        if (id.GetResultID() == -1) {
            continue;
        }
        if (!m_owner->GetScalarSettings(id)) {
            XQScalarSettings* settings = new XQScalarSettings;
            settings->SetResultID(id);
            m_owner->AddScalarSettings(settings);
            m_owner->OnNewScalarSettings(settings);
        }
        if (!m_owner->GetVectorSettings(id)) {
            XQVectorSettings* settings = new XQVectorSettings;
            settings->SetResultID(id);
            m_owner->AddVectorSettings(settings);
            m_owner->OnNewVectorSettings(settings);
        }
    }
    return true;
}
