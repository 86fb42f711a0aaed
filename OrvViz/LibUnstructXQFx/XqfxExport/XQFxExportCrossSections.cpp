// Beam cross sections and expansion data of element blocks written by XQFxExport.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"

// Exports beam cross sections for element blocks: a shared table of section types and parameters,
// plus the data of single elements that refers to it. WriteElementCrossSections writes the table
// through WriteCrossSections and links it to the element block, while AddGroupExpansionData fills
// a group's mapping, directions and eccentricities. The mapping values are copied unchanged from
// the expansion manager, so the table keeps the manager's order and puts an empty section where an
// expansion is null.
bool XQFxExport::WriteCrossSections(XQFxDatabase* database, XQElementExpansionManager const* manager, int blockId)
{
    zrf::ref<XQFxCrossSectionsBlock> block(new XQFxCrossSectionsBlock(database, blockId));
    for (int i = 0; i < manager->GetNumExpansions(true); ++i)
    {
        auto* data = new XQFxCrossSectionData;
        XQElementExpansion const* expansion = manager->GetExpansion(i);
        if (expansion)
        {
            data->m_type = expansion->GetCrossSectionType();
            expansion->GetParametersAndNames(data->m_parameterNames, data->m_parameterValues);
        }
        else
        {
            data->m_type = XQ_CROSSSECTION_EMPTY;
        }
        block->Add(data);
    }
    return WriteValuesBlock(block.p());
}

// Copies the data into arrays ordered like indices, so entry k belongs to element indices[k], not
// to element k.
void XQFxExport::AddGroupExpansionData(XQFxElementBlockGroup* group, XQDataFEMElements const* elements,
                                       std::vector<int> const& indices) const
{
    XQElementExpansionManager const* manager = elements->GetExpansionManager();
    // Only the first element is tested for an expansion; it stands for the whole group.
    if (!m_settings.exportCrossSections || !manager || indices.empty() || !manager->GetElementExpansion(indices.front())) return;
    XQIntArray const& mapping = manager->GetElementToExpansionMapping();
    XQVectorArray const& directions = manager->GetDirections();
    XQVectorArray const* eccentricities = manager->GetEccentricities();
    int const perElement = eccentricities ? manager->GetNumEccentricitiesPerElement() : 0;
    int const count = static_cast<int>(indices.size());
    // Every index is checked before anything is allocated, so the group receives complete arrays
    // or stays untouched.
    for (int e : indices)
    {
        if (e < 0 || e >= mapping.GetNumItems() || e >= directions.GetNumItems()) return;
        // With two eccentricities per element, element 4 uses entries 8 and 9, so the array needs
        // at least 10.
        if (perElement > 0 && (e + 1) * perElement > eccentricities->GetNumItems()) return;
    }
    group->m_crossSectionMapping.Alloc(count, -1, true);
    group->m_directions.Alloc(count, -1, true);
    if (perElement > 0) group->m_eccentricities.Alloc(count * perElement, -1, true);
    for (int k = 0; k < count; ++k)
    {
        int const e = indices[static_cast<size_t>(k)];
        group->m_crossSectionMapping[k] = mapping[e];
        group->m_directions[k] = XQFxExportNarrowVector(directions[e]);
        // Element 4 at position 1 with two eccentricities copies source entries 8 and 9 to 2 and
        // 3.
        for (int j = 0; j < perElement; ++j) group->m_eccentricities[k * perElement + j] = XQFxExportNarrowVector((*eccentricities)[e * perElement + j]);
    }
}

bool XQFxExport::WriteElementCrossSections(XQFxDatabase* database, XQDataFEMElements const* elements, XQFxElementBlock* block,
                                           int blockId)
{
    XQElementExpansionManager const* manager = elements->GetExpansionManager();
    // Having nothing to export counts as success, and the element block then gets no cross
    // sections reference.
    if (!m_settings.exportCrossSections || !manager || manager->GetNumExpansions(true) <= 0) return true;
    if (!WriteCrossSections(database, manager, blockId))
    {
        ZRF_LOG_ERROR(m_logger, "Error writing cross sections.");
        return false;
    }
    // The reference is set only after the table was written, so a failed write leaves no link to
    // it.
    block->SetCrossSectionsBlockID(blockId);
    block->SetNumEccentricitiesPerElement(manager->GetNumEccentricitiesPerElement());
    return true;
}
