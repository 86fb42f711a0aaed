/*
 * Flattens the parts of a grid model into rows and translates between a row and a part reference.
 * The constructor fills three members in step: m_parts and m_names are indexed by row, and m_rows
 * leads back from a reference to its first row. Part settings are not kept here but looked up in
 * the model on each request.
 */
#include "SXModelUGPartsVector.h"

#include "cmxTools.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <functional>

namespace {

const orv::ug::DataSourceDirectory* partsVectorDirectory(const orv::ug::UnstructGridModel* model)
{
    const orv::ug::DataSource* dataSource = model ? model->dataSource() : nullptr;
    return dataSource ? dataSource->directory() : nullptr;
}

} // namespace

SXModelUGPartsVector::SXModelUGPartsVector(orv::ug::UnstructGridModel* model)
    : m_model(model)
{
    const orv::ug::DataSourceDirectory* directory = partsVectorDirectory(model);
    if (!directory)
        return;

    const size_t geometryCount = directory->geometryCountPerState();
    for (size_t geometryIndex = 0; geometryIndex < geometryCount; ++geometryIndex)
    {
        // Each name as the case layer shows it, cut once here; the rows share it on every paint.
        for (const std::pair<int, orv::Str>& entry : SXLKTools::shownPartNames(directory, geometryIndex))
        {
            const cmx::Part part(geometryIndex, entry.first);
            const int row = static_cast<int>(m_parts.size());
            // A repeated id keeps the row and the name of its first record.
            const auto inserted = m_rows.emplace(part, row);
            const int firstRow = inserted.first->second;
            const orv::Str& name = entry.second;
            // Each record gets a row, repeated or not, which keeps both vectors the same length.
            // If geometry 0 lists id 7 as "Wheel" and again as "Rim", rows 0 and 1 both read
            // "Wheel" and rowOf(0, 7) gives 0.
            m_names.push_back(inserted.second ? QString::fromWCharArray(name.c_str(), static_cast<int>(name.size()))
                                              : m_names[firstRow]);
            m_parts.push_back(part);
        }
    }
}

orv::ug::UnstructGridModel* SXModelUGPartsVector::model() const
{
    return m_model;
}

size_t SXModelUGPartsVector::numParts() const
{
    return m_parts.size();
}

cmx::Part SXModelUGPartsVector::operator[](size_t i) const
{
    return m_parts[i];
}

QString SXModelUGPartsVector::partName(size_t i) const
{
    return m_names[i];
}

int SXModelUGPartsVector::rowOf(size_t geometryIndex, int partId) const
{
    const auto found = m_rows.find(cmx::Part(geometryIndex, partId));
    return found == m_rows.end() ? -1 : found->second;
}

orv::ug::PartSettings* SXModelUGPartsVector::partSettings(orv::ug::UnstructGridModel* model, const cmx::Part& part)
{
    const orv::ug::DataSourceDirectory* directory = partsVectorDirectory(model);
    if (!directory || part.geometryIndex() >= directory->geometryCountPerState())
        return nullptr;
    // The model cannot be null here, since a null model has no directory and has returned above.
    return model->partSettings(part.geometryIndex(), part.partId());
}

size_t SXModelUGPartsVector::PartHash::operator()(const cmx::Part& part) const
{
    const size_t geometryHash = std::hash<size_t>()(part.geometryIndex());
    // The shifts make the result depend on the order of the two values; a bare XOR would let (1,
    // 2) and (2, 1) collide wherever integers hash to themselves.
    return geometryHash ^ (std::hash<int>()(part.partId()) + 0x9e3779b97f4a7c15ULL + (geometryHash << 6) + (geometryHash >> 2));
}
