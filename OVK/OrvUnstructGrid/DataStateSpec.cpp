#include "OrvUnstructGrid/DataStateSpec.h"

#include "OrvUnstructGrid/DataStateSpec_p.h"

namespace orv {
namespace ug {

DataStateSpec::DataStateSpec() : m_pimpl(new DataStateSpecPrivate)
{
}

DataStateSpec::DataStateSpec(const DataStateSpec& other) : m_pimpl(new DataStateSpecPrivate(*other.m_pimpl.get()))
{
}

DataStateSpec& DataStateSpec::operator=(const DataStateSpec& other)
{
    if (this != &other) *m_pimpl.get() = *other.m_pimpl.get();
    return *this;
}

DataStateSpec::~DataStateSpec()
{
}

void DataStateSpec::setScalarResultIds(const std::vector<int>& resultIds)
{
    m_pimpl->m_scalarResultIds = resultIds;
}

std::vector<int> DataStateSpec::scalarResultIds() const
{
    return m_pimpl->m_scalarResultIds;
}

void DataStateSpec::setVectorResultIds(const std::vector<int>& resultIds)
{
    m_pimpl->m_vectorResultIds = resultIds;
}

std::vector<int> DataStateSpec::vectorResultIds() const
{
    return m_pimpl->m_vectorResultIds;
}

void DataStateSpec::setDisplacementResultIds(const std::vector<int>& resultIds)
{
    m_pimpl->m_displacementResultIds = resultIds;
}

std::vector<int> DataStateSpec::displacementResultIds() const
{
    return m_pimpl->m_displacementResultIds;
}

void DataStateSpec::setSymmetricTensorResultIds(const std::vector<int>& resultIds)
{
    m_pimpl->m_symmetricTensorResultIds = resultIds;
}

std::vector<int> DataStateSpec::symmetricTensorResultIds() const
{
    return m_pimpl->m_symmetricTensorResultIds;
}

void DataStateSpec::setLoadTransformationResult(bool load)
{
    m_pimpl->m_loadTransformationResult = load;
}

bool DataStateSpec::loadTransformationResult() const
{
    return m_pimpl->m_loadTransformationResult;
}

void DataStateSpec::setSetIds(const std::vector<int>& setIds)
{
    m_pimpl->m_setIds = setIds;
}

std::vector<int> DataStateSpec::setIds() const
{
    return m_pimpl->m_setIds;
}

} // namespace ug
} // namespace orv
