/*
 * Stores beam expansions in numbered slots and maps each element to a slot, together with a
 * direction and optional eccentricity vectors per element. SetNumItems sizes the per-element
 * arrays and has to run before elements are looked up through the mapping or eccentricities are
 * set. Expansions usually come from ElementExpansionFactory and enter through AddExpansion. A null
 * slot is legal throughout and means that there is no expansion.
 */
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBar.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBox.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionChannel.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCone.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionIORH.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionL.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionPipe.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionUnsymmetricI.h"

// The unnamed bool is ignored. The eccentricity count fixes the stride of the eccentricity array.
XQElementExpansionManager::XQElementExpansionManager(bool, int numEccentricitiesPerElement)
    : m_numEccentricitiesPerElement(numEccentricitiesPerElement)
{
}

XQElementExpansionManager::~XQElementExpansionManager() = default;

bool XQElementExpansionManager::SetNumItems(int numElements, bool resetMapping)
{
    m_mapping.Alloc(numElements, -1, true);
    m_directions.Alloc(numElements, -1, true);
    if (numElements > 0)
        m_directions.SetAllItems(XQVector(0.0, 0.0, 0.0));
    // The array exists only when elements have eccentricities, and is made anew on each call, so
    // earlier values are lost. With 2 per element, 100 elements take 200 vectors.
    if (m_numEccentricitiesPerElement > 0)
    {
        m_eccentricities = std::make_unique<XQVectorArray>();
        int const count = numElements * m_numEccentricitiesPerElement;
        m_eccentricities->Alloc(count, -1, true);
        if (count > 0)
            m_eccentricities->SetAllItems(XQVector(0.0, 0.0, 0.0));
    }
    // Slot -1 stands for no expansion. Without resetMapping the entries are not set here, so the
    // caller has to fill them.
    if (resetMapping && numElements > 0)
        m_mapping.SetAllItems(-1);
    return true;
}

// The slot takes ownership, so the caller must not delete the expansion. Null is stored too and
// uses up an index, which keeps the numbering of later slots: adding A, null, B returns 0, 1, 2.
int XQElementExpansionManager::AddExpansion(XQElementExpansion* expansion)
{
    m_expansions.emplace_back(expansion);
    return static_cast<int>(m_expansions.size()) - 1;
}

// For slots A, null, B the result is 3 with includeEmpty and 2 without.
int XQElementExpansionManager::GetNumExpansions(bool includeEmpty) const
{
    if (includeEmpty)
        return static_cast<int>(m_expansions.size());
    int count = 0;
    for (auto const& expansion : m_expansions)
        count += expansion ? 1 : 0;
    return count;
}

// The index is not checked and must lie below GetNumExpansions(true); the result is null for an
// empty slot.
XQElementExpansion* XQElementExpansionManager::GetExpansion(int index)
{
    return m_expansions[static_cast<size_t>(index)].get();
}

XQElementExpansion const* XQElementExpansionManager::GetExpansion(int index) const
{
    return m_expansions[static_cast<size_t>(index)].get();
}

XQElementExpansion* XQElementExpansionManager::GetElementExpansion(int element)
{
    // Reuses the const lookup; casting const away is sound because this object is itself
    // non-const.
    return const_cast<XQElementExpansion*>(static_cast<XQElementExpansionManager const*>(this)->GetElementExpansion(element));
}

XQElementExpansion const* XQElementExpansionManager::GetElementExpansion(int element) const
{
    int const numSlots = static_cast<int>(m_expansions.size());
    // In this mode slot 0 serves every element and the mapping is not read.
    if (m_mapAllToSingle)
        return numSlots > 0 ? m_expansions[0].get() : nullptr;
    int const slot = m_mapping[element];
    // Catches the -1 of unmapped elements as well as slot numbers beyond the list.
    if (slot < 0 || slot >= numSlots)
        return nullptr;
    return m_expansions[static_cast<size_t>(slot)].get();
}

void XQElementExpansionManager::SetEccentricity(int element, int k, XQVector const& eccentricity)
{
    ZRF_ASSERT_RETURN(m_eccentricities && k >= 0 && k < m_numEccentricitiesPerElement);
    (*m_eccentricities)[element * m_numEccentricitiesPerElement + k] = eccentricity;
}

// Vectors lie element by element: with 2 per element, element 3 and k = 1 read entry 7. A k out of
// range, or no array, gives the zero vector, but the element number itself is not checked.
XQVector XQElementExpansionManager::GetEccentricity(int element, int k) const
{
    if (!m_eccentricities || m_numEccentricitiesPerElement <= 0 || k < 0 || k >= m_numEccentricitiesPerElement)
        return XQVector(0.0, 0.0, 0.0);
    return (*m_eccentricities)[element * m_numEccentricitiesPerElement + k];
}

XQElementExpansion* XQElementExpansionManager::ElementExpansionFactory(int type, XQFloatArray const& values)
{
    // The smart pointer frees the section when its parameters are refused below.
    std::unique_ptr<XQBeamCrossSection> section;
    switch (type)
    {
    case XQ_CROSSSECTION_IORH: section = std::make_unique<XQBeamCrossSectionIORH>(); break;
    case XQ_CROSSSECTION_PIPE: section = std::make_unique<XQBeamCrossSectionPipe>(); break;
    case XQ_CROSSSECTION_BOX: section = std::make_unique<XQBeamCrossSectionBox>(); break;
    case XQ_CROSSSECTION_CYLINDER: section = std::make_unique<XQBeamCrossSectionCylinder>(); break;
    case XQ_CROSSSECTION_L: section = std::make_unique<XQBeamCrossSectionL>(); break;
    case XQ_CROSSSECTION_CHANNEL: section = std::make_unique<XQBeamCrossSectionChannel>(); break;
    case XQ_CROSSSECTION_BAR: section = std::make_unique<XQBeamCrossSectionBar>(); break;
    case XQ_CROSSSECTION_UNSYMMETRIC_I: section = std::make_unique<XQBeamCrossSectionUnsymmetricI>(); break;
    case XQ_CROSSSECTION_CONE: section = std::make_unique<XQBeamCrossSectionCone>(); break;
    // XQ_CROSSSECTION_EMPTY ends up here along with unknown numbers, and the null can go straight
    // to AddExpansion as an empty slot.
    default: return nullptr;
    }
    // A parameter array too short for the shape (a damaged file) gives an empty slot.
    if (!section->SetParameterValues(values))
        return nullptr;
    // Ownership passes to the caller, normally on to AddExpansion.
    return section.release();
}
