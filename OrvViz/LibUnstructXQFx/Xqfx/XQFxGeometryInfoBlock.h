#pragma once

#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include <cstdint>
#include <utility>
#include <vector>

/// One part of a geometry: IDs, name and the boundary-condition flag.
class XQFxPartInfo
{
public:
    XQFxPartInfo() = default;
    XQFxPartInfo(int partID, int parentPartID, XQString name, bool boundaryCondition)
        : m_partID(partID), m_parentPartID(parentPartID), m_partName(std::move(name)), m_boundaryCondition(boundaryCondition)
    {
    }

    int m_partID = -1;
    int m_parentPartID = -1;
    XQString m_partName;
    bool m_boundaryCondition = false;
};

/// The parts of the geometry of one index.
class XQFxGeometryInfo
{
public:
    XQFxGeometryInfo() = default;
    explicit XQFxGeometryInfo(int count) : m_partInfos(count > 0 ? static_cast<size_t>(count) : 0) {}

    int GetNumPartInfos() const { return static_cast<int>(m_partInfos.size()); }
    /// A name read from a file may be long: a caller that only reads the part info reads it in place.
    XQFxPartInfo const& GetPartInfo(int index) const { return m_partInfos[static_cast<size_t>(index)]; }
    XQFxPartInfo& GetPartInfo(int index) { return m_partInfos[static_cast<size_t>(index)]; }
    void SetPartInfo(int index, XQFxPartInfo info) { m_partInfos[static_cast<size_t>(index)] = std::move(info); }
    void AddPartInfo(int partID, int parentPartID, XQString const& name, bool boundaryCondition)
    {
        m_partInfos.emplace_back(partID, parentPartID, name, boundaryCondition);
    }
    void AddPartInfo(XQFxPartInfo info) { m_partInfos.push_back(std::move(info)); }

private:
    std::vector<XQFxPartInfo> m_partInfos;
};

/// Names the parts of every geometry index of a state ("GeometryInfo" block).
class XQFxGeometryInfoBlock : public XQFxBlock
{
public:
    /// The smallest "Geometry" element a writer can give one geometry index ("<Geometry Index="0"/>"): a
    /// count read from a file is at most the XML text's length divided by it.
    static constexpr uint64_t kMinGeometryElementBytes = 21;

    XQFxGeometryInfoBlock(XQFxDatabase* database, int id);
    ~XQFxGeometryInfoBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    int GetGeometryCountPerState() const { return static_cast<int>(m_geometryInfos.size()); }
    /// Added entries are empty; the first entries stay.
    void SetGeometryCountPerState(int count);
    /// Read in place, as the part infos are; a caller that keeps it copies it.
    XQFxGeometryInfo const& GetGeometryInfo(int index) const { return m_geometryInfos[static_cast<size_t>(index)]; }
    /// The infos of every geometry index moved out, the block left as before it was read (it reads them again
    /// when asked): a caller that keeps the names takes them, and they are held once.
    std::vector<XQFxGeometryInfo> TakeGeometryInfos();
    void SetGeometryInfo(int index, XQFxGeometryInfo info) { m_geometryInfos[static_cast<size_t>(index)] = std::move(info); }

private:
    std::vector<XQFxGeometryInfo> m_geometryInfos;
};
