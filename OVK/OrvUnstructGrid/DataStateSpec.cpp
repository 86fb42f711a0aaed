/*
 * Stores what a load should read as plain lists of ids and one flag, all in a private record that
 * each spec owns alone. The setters replace a whole list and the getters return copies, so a
 * caller's vector never stays tied to the spec. setResultIds() fills the four result lists in one
 * go from typed infos.
 */
#include "OrvUnstructGrid/DataStateSpec.h"

#include "OrvUnstructGrid/DataStateSpec_p.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataStateSpec::DataStateSpec() : m_pimpl(new DataStateSpecPrivate)
{
}

// Copies the record itself, not the pointer to it, so later changes to one spec do not show in the
// other.
DataStateSpec::DataStateSpec(const DataStateSpec& other) : m_pimpl(new DataStateSpecPrivate(*other.m_pimpl.get()))
{
}

DataStateSpec& DataStateSpec::operator=(const DataStateSpec& other)
{
    // The existing record is kept and overwritten; assigning a spec to itself does nothing.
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

// These ids are independent of the result lists: setResultIds() leaves them, and the
// transformation flag, as they were.
void DataStateSpec::setSetIds(const std::vector<int>& setIds)
{
    m_pimpl->m_setIds = setIds;
}

std::vector<int> DataStateSpec::setIds() const
{
    return m_pimpl->m_setIds;
}

void DataStateSpec::setResultIds(const std::vector<ResultInfo>& infos)
{
    // All four lists are emptied first, so a type that does not occur in the infos ends with no
    // ids, and empty infos clear every result request.
    m_pimpl->m_scalarResultIds.clear();
    m_pimpl->m_vectorResultIds.clear();
    m_pimpl->m_displacementResultIds.clear();
    m_pimpl->m_symmetricTensorResultIds.clear();
    // Order and duplicates are kept: scalar 3, vector 5, scalar 3 gives the scalar list 3, 3 and
    // the vector list 5.
    for (const ResultInfo& info : infos)
    {
        switch (info.type())
        {
        case SCALAR: m_pimpl->m_scalarResultIds.push_back(info.id()); break;
        case VECTOR: m_pimpl->m_vectorResultIds.push_back(info.id()); break;
        case DISPLACEMENT: m_pimpl->m_displacementResultIds.push_back(info.id()); break;
        case SYMMETRIC_TENSOR: m_pimpl->m_symmetricTensorResultIds.push_back(info.id()); break;
        // An info of another type fails the assertion and its id goes into no list.
        default: ZRF_ASSERT_MSG(false, "0"); break;
        }
    }
}

} // namespace ug
} // namespace orv
