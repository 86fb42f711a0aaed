/*
 * The constructors flatten the directory of the model's data source into a list of (geometry
 * index, part id) pairs, and next() steps through that list by position, asking the model for each
 * part's settings only then. Nothing is created while the list is built. The model is held by
 * plain pointer, so it must outlive the iterator and its copies.
 */
#include "OrvUnstructGrid/PartSettingsIterator.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/PartSettingsIterator_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

namespace orv {
namespace ug {

namespace {

void partSettingsIteratorAddGeometry(const DataSourceDirectory& directory, size_t geometryIndex,
                                     std::vector<std::pair<size_t, int>>* parts)
{
    for (int partId : directory.partIds(geometryIndex)) parts->emplace_back(geometryIndex, partId);
}

const DataSourceDirectory* partSettingsIteratorDirectory(UnstructGridModel* model)
{
    const DataSource* dataSource = model ? model->dataSource() : nullptr;
    return dataSource ? dataSource->directory() : nullptr;
}

} // namespace

// With parts 3 and 7 in geometry 0 and part 3 in geometry 1, the list becomes (0,3), (0,7), (1,3).
// The geometry index is kept because the same part id can occur in several geometries.
PartSettingsIterator::PartSettingsIterator(UnstructGridModel* model) : m_pimpl(new PartSettingsIteratorPrivate)
{
    m_pimpl->m_model = model;
    const DataSourceDirectory* directory = partSettingsIteratorDirectory(model);
    if (!directory) return;
    const size_t geometryCount = directory->geometryCountPerState();
    for (size_t g = 0; g < geometryCount; ++g) partSettingsIteratorAddGeometry(*directory, g, &m_pimpl->m_parts);
}

PartSettingsIterator::PartSettingsIterator(UnstructGridModel* model, size_t geometryIndex)
    : m_pimpl(new PartSettingsIteratorPrivate)
{
    m_pimpl->m_model = model;
    const DataSourceDirectory* directory = partSettingsIteratorDirectory(model);
    if (directory && geometryIndex < directory->geometryCountPerState())
    {
        partSettingsIteratorAddGeometry(*directory, geometryIndex, &m_pimpl->m_parts);
    }
}

// Copies the pair list and the position, so the copy continues from the same part and the two then
// advance independently.
PartSettingsIterator::PartSettingsIterator(const PartSettingsIterator& other)
    : m_pimpl(new PartSettingsIteratorPrivate(*other.m_pimpl))
{
}

PartSettingsIterator& PartSettingsIterator::operator=(const PartSettingsIterator& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

PartSettingsIterator::~PartSettingsIterator()
{
}

bool PartSettingsIterator::hasNext() const
{
    return m_pimpl->m_position < m_pimpl->m_parts.size();
}

PartSettings* PartSettingsIterator::next()
{
    if (!hasNext() || !m_pimpl->m_model) return nullptr;
    // The position moves on before the model is asked, so a hasNext() loop ends whatever the
    // lookup returns.
    const std::pair<size_t, int> part = m_pimpl->m_parts[m_pimpl->m_position++];
    return m_pimpl->m_model->partSettings(part.first, part.second);
}

} // namespace ug
} // namespace orv
