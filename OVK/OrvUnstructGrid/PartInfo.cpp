/*
 * Implements a value type that describes one part, backed by a private record that is copied whole
 * with the object. The id and name are set by the constructor and have no setter of their own. The
 * flag, the parent id and the key/value data are filled in afterwards.
 */
#include "OrvUnstructGrid/PartInfo.h"

#include "OrvUnstructGrid/PartInfo_p.h"

namespace orv {
namespace ug {

PartInfo::PartInfo() : m_pimpl(new PartInfoPrivate)
{
}

PartInfo::PartInfo(int id, const Str& name) : m_pimpl(new PartInfoPrivate)
{
    m_pimpl->m_id = id;
    m_pimpl->m_name = name.toStdWString();
}

PartInfo::PartInfo(const PartInfo& other) : m_pimpl(new PartInfoPrivate(*other.m_pimpl))
{
}

PartInfo::~PartInfo()
{
}

PartInfo& PartInfo::operator=(const PartInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

// Compares id, name and boundary-condition flag; parts that differ just in parent id or part data
// count as equal.
bool PartInfo::operator==(const PartInfo& rhs) const
{
    return m_pimpl->m_id == rhs.m_pimpl->m_id &&
           m_pimpl->m_name == rhs.m_pimpl->m_name &&
           m_pimpl->m_boundaryCondition == rhs.m_pimpl->m_boundaryCondition;
}

bool PartInfo::operator!=(const PartInfo& rhs) const
{
    return !(*this == rhs);
}

int PartInfo::id() const
{
    return m_pimpl->m_id;
}

Str PartInfo::name() const
{
    return Str(m_pimpl->m_name);
}

void PartInfo::setBoundaryCondition(bool boundaryCondition)
{
    m_pimpl->m_boundaryCondition = boundaryCondition;
}

bool PartInfo::isBoundaryCondition() const
{
    return m_pimpl->m_boundaryCondition;
}

void PartInfo::setParentId(int parentId)
{
    m_pimpl->m_parentId = parentId;
}

int PartInfo::parentId() const
{
    return m_pimpl->m_parentId;
}

void PartInfo::setPartData(const Str& key, const Str& value)
{
    // insert() leaves an existing entry alone: after ("a", "1") a call with ("a", "2") still reads
    // back as "1".
    m_pimpl->m_partData.insert(std::make_pair(key, value));
}

Str PartInfo::partDataValue(const Str& key) const
{
    const auto it = m_pimpl->m_partData.find(key);
    // find() adds no entry for an absent key; the caller cannot tell such a key from a stored
    // empty value.
    return it != m_pimpl->m_partData.end() ? it->second : Str();
}

std::vector<Str> PartInfo::partDataNames() const
{
    std::vector<Str> names;
    for (const auto& entry : m_pimpl->m_partData) names.push_back(entry.first);
    return names;
}

} // namespace ug
} // namespace orv
