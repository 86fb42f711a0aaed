/*
 * Finds, fills and selects the color legends of a frame set. Lookups go through the legend
 * handler, and only the parts legend is created here, the first time it is updated. The draw order
 * is worked out from three inputs: the legend type that the part settings call for, the result IDs
 * in use by fringes, contour lines and derived objects such as cut planes, and each legend's own
 * display mode. The part attributes and the generator are read afresh on each call, so nothing is
 * cached between calls.
 */
#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <algorithm>
#include <memory>

namespace {

// Appends every ID of the source that is not in the target yet.
void frameSetLegendsAddUnique(const XQResultIDArray& source, XQResultIDArray* target)
{
    for (int i = 0; i < source.GetNumItems(); ++i) {
        if (target->Find(source.Get(i)) < 0) {
            target->AddGrow(source.Get(i));
        }
    }
}

// Gate for the draw order: a missing or freed legend, one set to never display, or one without
// automatic placement is left out before any other rule is looked at.
bool frameSetLegendsDrawable(const XQColorLegend* legend)
{
    return legend && !legend->IsFreed() && legend->GetDisplay() != XQ_LEGEND_DISPLAY_NEVER && legend->GetAutoPlacement();
}

// Expects a component from 0 to 1. The cast drops the fraction, so 1.0 gives 255 and 0.5 gives
// 127.
unsigned char frameSetLegendsByte(float component)
{
    return static_cast<unsigned char>(component * 255.0f);
}

} // namespace

// For a result legend, the "no result" ID stands for the generator's current fringe result. For
// the other types the ID is passed on unchanged.
XQColorLegend* XQFrameSet::GetColorLegend(XQLegendType type, const XQResultID& id)
{
    const XQResultID key = type == XQ_LEGEND_TYPE_RESULT && id == XQ_NO_RESULT_ID ? m_generator->GetFringeResultID() : id;
    return m_legendHandler->Find(type, key);
}

const XQColorLegend* XQFrameSet::GetColorLegend(XQLegendType type, const XQResultID& id) const
{
    // Shares the lookup with the non-const overload so that the fringe substitution exists in one
    // place.
    return const_cast<XQFrameSet*>(this)->GetColorLegend(type, id);
}

// Returns false only when there is no database. Otherwise the parts legend is created if needed
// and its levels are rewritten from the current part attributes.
bool XQFrameSet::UpdatePartLegend()
{
    if (!m_database) {
        return false;
    }
    XQColorLegend* legend = m_legendHandler->Find(XQ_LEGEND_TYPE_PARTS, XQ_NO_RESULT_ID);
    if (!legend) {
        legend = CreateColorLegend();
        // Type and ID are the pair that Find is called with, so they are set before the legend
        // goes to the handler.
        legend->SetType(XQ_LEGEND_TYPE_PARTS);
        legend->SetTypeID(XQ_NO_RESULT_ID);
        m_legendHandler->AddLegend(legend);
        legend->SetDescription("Parts");
        OnNewLegendCreated(legend);
    }
    legend->SetMode(XQ_LEGEND_LEVELS);
    const int total = GetNumParts();
    // At most 25 parts are listed; 40 parts still give 25 levels, with indices 0 to 24.
    const int count = std::min(total, 25);
    legend->SetNumLevels(count, true);
    // Part names are taken from the first frame only. Without a frame, each level uses the
    // fallback text below.
    const XQFrame* frame = GetNumFrames() > 0 ? m_frames[0] : nullptr;
    const XQDatabaseMetaData* metaData = m_database->GetMetaData();
    for (int i = 0; i < count; ++i) {
        const XQFrameSetPartAttributes* entry = m_partAttributes[i];
        if (!entry) {
            // Skipping keeps level i tied to part i; later parts do not move up.
            continue;
        }
        const XQFrameSetPartIdent& ident = entry->GetFrameSetPartIdent();
        XQString text;
        // The first frame can hold fewer parts than the frame set, so the index is checked against
        // the frame as well.
        const XQPart* part = frame && i < frame->GetNumParts() ? frame->GetPart(i) : nullptr;
        if (part && metaData) {
            const XQPartInstanceID& id = part->GetID();
            if (const XQDataFEMPartInfo* info = metaData->GetFEMPartInfo(XQPartID(id.GetGeometryID(), id.GetPartID()))) {
                text = XQLegendShownName(info->m_name);
            }
        }
        if (text.IsBlank()) {
            // Without a usable name, the text is built from the ident, as in "Part 1,7". The 25th
            // level shows the total instead, such as "... 40" for 40 parts.
            text = i == 24 ? XQString("... ") + XQString::Make(total)
                           : XQString::MakeForm("Part %d,%d", ident.GetFEMModelID(), ident.GetPartID());
        }
        const XQRGBColor& color = entry->GetMaterial().GetColor();
        XQLegendLevel& level = legend->GetLevel(i);
        level.SetLevelID(ident.GetPartID());
        level.SetText(text);
        level.SetColor(XQByteColor(frameSetLegendsByte(color.r), frameSetLegendsByte(color.g), frameSetLegendsByte(color.b)),
                       255);
    }
    return true;
}

// Item colors win as soon as one part asks for them, so the loop returns early. A part showing a
// scalar is only remembered, because a later part may still ask for items. With neither, the parts
// legend applies.
XQLegendType XQFrameSet::GetCurrentLegendType() const
{
    if (GetNumParts() < 1) {
        return XQ_LEGEND_TYPE_PARTS;
    }
    const bool noItemColors = m_generator->GetItemColorSource() == XQ_ITEM_COLORS_NONE;
    bool scalar = false;
    for (int i = 0; i < GetNumParts(); ++i) {
        const XQFrameSetPartAttributes* entry = m_partAttributes[i];
        if (!entry) {
            continue;
        }
        const XQFringesDisplayType type = entry->GetScalarAttributes().GetFringesType();
        const bool fringes = entry->GetScalarAttributes().GetFringes();
        if (type == XQ_FRINGES_ITEM_COLORS) {
            return XQ_LEGEND_TYPE_ITEMS;
        }
        if (noItemColors) {
            // Without an item color source, an "if any" part falls back to its fringe result, and
            // counts only if that result ID is not negative. The explicit scalar types count
            // without this check.
            if (fringes &&
                ((type == XQ_FRINGES_ITEM_COLORS_IF_ANY &&
                  m_generator->GetEffectiveFringesResultID(entry->GetFrameSetPartIdent()).GetResultID() >= 0) ||
                 (type != XQ_FRINGES_ITEM_COLORS_IF_ANY && type != XQ_FRINGES_NONE))) {
                scalar = true;
            }
        } else {
            // With an item color source, "if any" resolves to item colors.
            if (fringes && type == XQ_FRINGES_ITEM_COLORS_IF_ANY) {
                return XQ_LEGEND_TYPE_ITEMS;
            }
            if (fringes && type != XQ_FRINGES_NONE) {
                scalar = true;
            }
        }
    }
    return scalar ? XQ_LEGEND_TYPE_RESULT : XQ_LEGEND_TYPE_PARTS;
}

// Replaces the contents of ids with a list free of duplicates and returns its length. With
// visibleOnly, fringe and contour results come first; the IDs referenced by iso surfaces, iso
// volumes, cut planes, cut surfaces and particle traces are added in both modes.
int XQFrameSet::GetColorLegendResultIDs(XQResultIDArray* ids, bool visibleOnly) const
{
    ids->SetNumItems(0);
    if (visibleOnly) {
        // The generator hands over ownership of this array, and it may be null.
        const std::unique_ptr<XQResultIDArray> fringes(m_generator->GetAllFringesResultIDs());
        if (fringes) {
            frameSetLegendsAddUnique(*fringes, ids);
        }
        XQResultIDArray contour;
        contour.AddGrow(m_generator->GetContourLinesResultID());
        frameSetLegendsAddUnique(contour, ids);
    }
    XQResultIDArray referenced;
    m_isoSurfaceManager->GetAllReferencedScalarIDs(&referenced, false);
    frameSetLegendsAddUnique(referenced, ids);
    // The scratch array is emptied before each manager fills it, so no manager depends on what the
    // previous one left.
    referenced.SetNumItems(0);
    m_isoVolumeManager->GetAllReferencedScalarIDs(&referenced, false);
    frameSetLegendsAddUnique(referenced, ids);
    referenced.SetNumItems(0);
    m_cutPlaneManager->GetAllReferencedScalarIDs(&referenced);
    frameSetLegendsAddUnique(referenced, ids);
    referenced.SetNumItems(0);
    m_cutSurfaceManager->GetAllReferencedScalarIDs(&referenced);
    frameSetLegendsAddUnique(referenced, ids);
    referenced.SetNumItems(0);
    if (m_particleTraceManager) {
        m_particleTraceManager->GetAllReferencedScalarIDs(&referenced, false);
        frameSetLegendsAddUnique(referenced, ids);
    }
    // The contour ID is added without checking that one is set, so unset IDs are removed before
    // counting.
    ids->DeleteNoResults();
    return ids->GetNumItems();
}

// Appends to legends without clearing it: parts first, then items, then results in sorted ID
// order.
void XQFrameSet::GetColorLegendDrawOrder(XQColorLegendConstPtrArray* legends) const
{
    const std::unique_ptr<XQResultIDArray> fringes(m_generator->GetAllFringesResultIDs());
    const XQResultID contour = m_generator->GetContourLinesResultID();
    const XQLegendType current = GetCurrentLegendType();
    XQResultIDArray all;
    GetColorLegendResultIDs(&all, true);
    all.Sort(true);
    XQResultIDArray derived;
    // Passing false leaves out fringes and contour lines, so this list holds only results used by
    // the derived objects.
    GetColorLegendResultIDs(&derived, false);
    bool contourShown = false;
    for (int i = 0; i < GetNumParts(); ++i) {
        // One part with contour lines switched on is enough.
        contourShown = contourShown || (m_partAttributes[i] && m_partAttributes[i]->GetScalarAttributes().GetContourLines());
    }

    const XQColorLegend* parts = GetColorLegend(XQ_LEGEND_TYPE_PARTS, XQ_NO_RESULT_ID);
    if (frameSetLegendsDrawable(parts) &&
        (current == XQ_LEGEND_TYPE_PARTS || parts->GetDisplay() == XQ_LEGEND_DISPLAY_ALWAYS)) {
        legends->Add(parts);
    }
    const XQColorLegend* items = GetColorLegend(XQ_LEGEND_TYPE_ITEMS, XQ_NO_RESULT_ID);
    if (frameSetLegendsDrawable(items) &&
        (current == XQ_LEGEND_TYPE_ITEMS || items->GetDisplay() == XQ_LEGEND_DISPLAY_ALWAYS)) {
        legends->Add(items);
    }
    for (int i = 0; i < all.GetNumItems(); ++i) {
        const XQResultID r = all.Get(i);
        const XQColorLegend* legend = GetColorLegend(XQ_LEGEND_TYPE_RESULT, r);
        if (!frameSetLegendsDrawable(legend)) {
            continue;
        }
        const bool inFringes = fringes && fringes->Find(r) >= 0;
        const bool inDerived = derived.Find(r) >= 0;
        const bool isContour = r == contour;
        bool draw = legend->GetDisplay() == XQ_LEGEND_DISPLAY_ALWAYS;
        // A fringe result is hidden while parts or items are the current type, unless it is set to
        // always display, a derived object uses it, or it is also the contour result and contour
        // lines are shown.
        if (inFringes) {
            draw = draw || current == XQ_LEGEND_TYPE_RESULT || inDerived || (isContour && contourShown);
        } else {
            // An ID outside the fringes that is not the contour result must come from a derived
            // object, so it is drawn. A pure contour result needs contour lines to be shown on
            // some part.
            draw = draw || !isContour || contourShown || inDerived;
        }
        if (draw) {
            legends->Add(legend);
        }
    }
}
