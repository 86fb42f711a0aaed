#include "OrvUnstructGrid/DataSourceDirectory_p.h"

#include "OrvUnstructGrid/DataSourceDirectory.h"

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"

namespace orv {
namespace ug {

void DataSourceDirectoryPrivate::configure(XQDatabaseMetaData* metaData, size_t geometryCount)
{
    m_metaData = metaData;
    if (!metaData || metaData->m_femModelInfos.GetSize() > 0) return;
    for (size_t i = 0; i < geometryCount; ++i)
    {
        const int index = static_cast<int>(i);
        XQDataFEMModelInfo* model = new XQDataFEMModelInfo;
        model->m_id = index;
        metaData->m_femModelInfos.Add(model);
        XQDataFEMGeometryInfo* geometry = new XQDataFEMGeometryInfo;
        geometry->m_name = XQString::MakeForm("Geometry %d", index);
        geometry->m_ids.AddGrow(index);
        metaData->m_femGeometryInfos.Add(geometry);
    }
}

XQDataStateInfo* DataSourceDirectoryPrivate::findXQStateInfo(int id) const
{
    if (!m_metaData.p()) return nullptr;
    const XQDataStateInfoINPArray& states = m_metaData->m_stateInfos;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        if (states[i] && states[i]->m_id == id) return states[i];
    }
    return nullptr;
}

SimulationType DataSourceDirectoryPrivate::simulationType(XQFEMSimulationType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 7 ? static_cast<SimulationType>(value) : OTHER_SIMULATION;
}

SolutionType DataSourceDirectoryPrivate::solutionType(XQFEMSolutionType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 11 ? static_cast<SolutionType>(value) : OTHER_SOLUTION;
}

DataSourceDirectoryPrivate* DataSourceDirectoryPrivate::get(DataSourceDirectory* directory)
{
    return directory ? directory->m_pimpl.get() : nullptr;
}

const DataSourceDirectoryPrivate* DataSourceDirectoryPrivate::get(const DataSourceDirectory* directory)
{
    return directory ? directory->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
