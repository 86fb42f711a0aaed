#include "OrvUnstructGrid/DataSource.h"

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSource_p.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataSource::DataSource(int dataSourceId) : m_pimpl(new DataSourcePrivate(dataSourceId))
{
}

DataSource::~DataSource()
{
}

void DataSource::internal_wasAssignedToModel(UnstructGridModel* /*model*/)
{
}

int DataSource::id() const
{
    return m_pimpl->dataSourceId();
}

size_t DataSource::stateCount() const
{
    return m_pimpl->stateCount();
}

size_t DataSource::stateIndex(int stateId) const
{
    return m_pimpl->stateIndex(stateId);
}

DataState* DataSource::state(size_t index)
{
    if (index >= stateCount())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "stateIndex < stateCount()", "Invalid index");
        return nullptr;
    }
    return m_pimpl->state(index);
}

const DataState* DataSource::state(size_t index) const
{
    return const_cast<DataSource*>(this)->state(index);
}

size_t DataSource::geometryCountPerState() const
{
    return m_pimpl->geometryCount();
}

DataSourceDirectory* DataSource::directory()
{
    return m_pimpl->directory();
}

const DataSourceDirectory* DataSource::directory() const
{
    return m_pimpl->directory();
}

bool DataSource::isDataSourceValid(Str* message) const
{
    const auto fail = [message](const char* text) {
        if (message) *message = Str(text);
        return false;
    };
    const DataSourceDirectory* dir = m_pimpl->directory();
    for (size_t i = 0; i < m_pimpl->stateCount(); ++i)
    {
        const DataState* dataState = m_pimpl->state(i);
        if (!dataState) return fail("NULL state in DataSource is not allowed");
        if (!dir || dataState->geometryCount() != dir->geometryCountPerState())
            return fail("Geometry count in DataState does not match meta data");
        for (size_t g = 0; g < dataState->geometryCount(); ++g)
        {
            const DataGeometry* geometry = dataState->geometry(g);
            if (!geometry) return fail("NULL DataGeometry in DataState's are not allowed");
            const std::vector<PartInfo> partInfos = dir->partInfos(g);
            if (partInfos.size() != geometry->partCount())
                return fail("Part count in DataGeometry does not match corresponding meta data");
            for (size_t p = 0; p < geometry->partCount(); ++p)
            {
                const DataPart* part = geometry->part(p);
                if (part && part->partId() != partInfos[p].id())
                    return fail("DataPart ID does not match the PartInfo.id() in the meta data at the corresponding index");
            }
        }
    }
    return true;
}

size_t DataSource::elementSetCount() const
{
    return m_pimpl->m_dataElementSets.size();
}

DataElementSet* DataSource::elementSet(size_t index)
{
    return index < m_pimpl->m_dataElementSets.size() ? m_pimpl->m_dataElementSets[index].get() : nullptr;
}

const DataElementSet* DataSource::elementSet(size_t index) const
{
    return index < m_pimpl->m_dataElementSets.size() ? m_pimpl->m_dataElementSets[index].get() : nullptr;
}

size_t DataSource::elementSetIndex(int setId) const
{
    return m_pimpl->elementSetIndex(setId);
}

void DataSource::addElementSet(DataElementSet* set)
{
    m_pimpl->addElementSet(set);
}

void DataSource::removeElementSet(const DataElementSet* set)
{
    m_pimpl->removeElementSet(set);
}

void DataSource::removeAllElementSets()
{
    m_pimpl->removeAllElementSets();
}

int DataSource::defaultDispacementResultId() const
{
    return m_pimpl->defaultDisplacementResultId();
}

XQDatabase* DataSource::internal_database()
{
    return m_pimpl->database();
}

const XQDatabase* DataSource::internal_database() const
{
    return m_pimpl->database();
}

void DataSource::internal_setDatabase(XQDatabase* database)
{
    m_pimpl->setDatabase(database);
}

void DataSource::internal_setGeometryCount(size_t geometryCount)
{
    m_pimpl->setGeometryCount(geometryCount);
}

} // namespace ug
} // namespace orv
