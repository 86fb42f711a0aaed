#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

namespace {

struct PositionVectorTypeName
{
    XQVectorType type;
    wchar_t const* name;
};

const PositionVectorTypeName kPositionVectorTypeNames[] = {
    {XQ_VECTOR_NORMAL_ARROW, L"NORMAL_ARROW"},
    {XQ_VECTOR_REVERSE_ARROW, L"REVERSE_ARROW"},
    {XQ_VECTOR_DOUBLE_ARROW, L"DOUBLE_ARROW"},
    {XQ_VECTOR_NORMAL_ARROW_OUTLINE, L"NORMAL_ARROW_OUTLINE"},
    {XQ_VECTOR_SYMMETRIC_ARROW, L"SYMMERRIC_ARROW"},
    {XQ_VECTOR_SYMMETRIC_REVERSE_ARROW, L"SYMMETRICREVERSE_ARROW"},
    {XQ_VECTOR_SYMMETRIC_DOUBLE_ARROW, L"SYMMETRIC_DOUBLE_ARROW"},
    {XQ_VECTOR_SYMMETRIC_LINE, L"SYMMETRIC_LINE"},
    {XQ_VECTOR_SYMMETRIC_BARRED_LINE, L"SYMMETRIC_BARRED_LINE"},
};

// Stores the item and its element index at the index when both arrays hold it.
template <class Array, class Value>
bool positionResultStore(Array* values, XQIntArray* elementIndices, int index, Value const& value, int elementIndex)
{
    if (index < 0 || index >= values->GetNumItems() || index >= elementIndices->GetNumItems()) return false;
    (*values)[index] = value;
    (*elementIndices)[index] = elementIndex;
    return true;
}

// Reads the file entry named by the child element into values; logs missingText when there is none.
template <class Array>
bool positionResultRead(XQFxDatabase* database, zrf::ref<zrf::Logger> const& logger, zrf::XmlElement const* root, char const* key,
                        char const* missingText, bool (XQFxDatabase::*read)(XQString const&, Array*, int), Array* values)
{
    XQString name;
    int count = -1;
    if (!database->GetFileInfo(root, key, &name, &count))
    {
        ZRF_LOG_ERROR(logger, missingText);
        return false;
    }
    if (!(database->*read)(name, values, count))
    {
        ZRF_LOG_ERROR(logger, "Error reading position data");
        return false;
    }
    return true;
}

} // namespace

XQFxPositionResultValuesBlock::XQFxPositionResultValuesBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_POSITION_RESULT_VALUES;
}

XQFxPositionResultValuesBlock::~XQFxPositionResultValuesBlock() = default;

XQVectorType XQFxPositionResultValuesBlock::GetVectorTypeFromString(XQString const& name)
{
    const XQString upper = name.AsUpper();
    for (PositionVectorTypeName const& row : kPositionVectorTypeNames)
        if (upper == row.name) return row.type;
    return static_cast<XQVectorType>(999);
}

XQString XQFxPositionResultValuesBlock::GetVectorTypeAsString(XQVectorType type)
{
    for (PositionVectorTypeName const& row : kPositionVectorTypeNames)
        if (row.type == type) return XQString(row.name);
    ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf.unstruct.xqfx"), "Unknown vector type");
    return XQString(L"UNKNOWN");
}

void XQFxPositionResultValuesBlock::Allocate(int count)
{
    if (count <= 0) return;
    m_elementIndices.Alloc(count, -1, true);
    m_positions.Alloc(count, -1, true);
    if (m_dimension == 1)
    {
        m_scalarResults.Alloc(count, -1, true);
    }
    else
    {
        m_vectorResults.Alloc(count, -1, true);
        m_vectorTypes.Alloc(count, -1, true);
    }
}

bool XQFxPositionResultValuesBlock::SetPosition(int index, XQVectorFloat const& position, int elementIndex)
{
    return positionResultStore(&m_positions, &m_elementIndices, index, position, elementIndex);
}

bool XQFxPositionResultValuesBlock::Set1DResult(int index, float value, int elementIndex)
{
    return positionResultStore(&m_scalarResults, &m_elementIndices, index, value, elementIndex);
}

bool XQFxPositionResultValuesBlock::Set3DResult(int index, XQVectorFloat const& vector, int elementIndex)
{
    return positionResultStore(&m_vectorResults, &m_elementIndices, index, vector, elementIndex);
}

bool XQFxPositionResultValuesBlock::SetVectorType(int index, XQVectorType type, int elementIndex)
{
    return positionResultStore(&m_vectorTypes, &m_elementIndices, index, type, elementIndex);
}

bool XQFxPositionResultValuesBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = ReadRootElement(doc.p());
    if (!root) return false;
    m_dimension = root->getAttributeInt("Dimension", -1);
    m_mapToBlockID = root->getAttributeInt("MapToBlockID", -1);
    m_globalPositions = root->getAttributeBool("GlobalPositions", true);
    m_globalResults = root->getAttributeBool("GlobalResults", true);
    m_vectorColor = XQZrfConvertApi::toXQByteColor(root->getAttributeColor("VectorColor", zrf::Color3f(1.0f, 1.0f, 1.0f)));
    m_scalingFactor = root->getAttributeFloat("ScalingFactor", 1.0f);

    XQString name;
    int count = -1;
    // The writer leaves out the element indices of a block without items.
    XQString positionsName;
    int numPositions = -1;
    const bool hasPositions = m_database->GetFileInfo(root, "Positions", &positionsName, &numPositions);
    if (m_database->GetFileInfo(root, "ElementIndices", &name, &count))
    {
        if (!m_database->ReadDataInt(name, &m_elementIndices, count))
        {
            ZRF_LOG_ERROR(m_logger, "Error reading position data");
            return false;
        }
    }
    else if (!hasPositions || numPositions != 0)
    {
        ZRF_LOG_ERROR(m_logger, "No element indices specified for position result values");
        return false;
    }
    if (!hasPositions)
    {
        ZRF_LOG_ERROR(m_logger, "No positions specified for position result values");
        return false;
    }
    if (!m_database->ReadDataVector(positionsName, &m_positions, numPositions))
    {
        ZRF_LOG_ERROR(m_logger, "Error reading position data");
        return false;
    }
    const bool resultsRead =
        m_dimension == 1
            ? positionResultRead(m_database, m_logger, root, "ScalarResult", "No scalar values specified for position result values",
                                 &XQFxDatabase::ReadDataFloat, &m_scalarResults)
            : positionResultRead(m_database, m_logger, root, "VectorResult", "No vector values specified for position result values",
                                 &XQFxDatabase::ReadDataVector, &m_vectorResults) &&
                  positionResultRead(m_database, m_logger, root, "VectorTypes", "No vector types specified for position result values",
                                     &XQFxDatabase::ReadDataInt, &m_vectorTypes);
    if (!resultsRead) return false;
    m_loaded = true;
    return true;
}

bool XQFxPositionResultValuesBlock::WriteBlock()
{
    if (m_dimension != 1 && m_dimension != 3)
    {
        ZRF_LOG_ERROR(m_logger, "Result has illegal dimension.");
        return false;
    }
    const int numResults = m_dimension == 1 ? m_scalarResults.GetNumItems() : m_vectorResults.GetNumItems();
    if (m_mapToBlockID < 0)
    {
        ZRF_LOG_ERROR(m_logger, "No map to block ID (element) specified.");
        return false;
    }
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("Dimension", m_dimension);
    root->setAttributeInt("MapToBlockID", m_mapToBlockID);
    root->setAttributeBool("GlobalPositions", m_globalPositions);
    root->setAttributeBool("GlobalResults", m_globalResults);
    root->setAttributeColor("VectorColor", XQZrfConvertApi::toColor3f(m_vectorColor));
    root->setAttributeFloat("ScalingFactor", m_scalingFactor);
    const XQString base = GetBaseFilename();
    if (!m_database->WriteDataVector(base + L"-Positions", m_positions) ||
        !m_database->AddFileInfo(root, "Positions", base + L"-Positions", m_positions.GetNumItems()))
        return false;
    if (m_elementIndices.GetNumItems() > 0)
    {
        if (m_elementIndices.GetNumItems() != numResults)
        {
            ZRF_LOG_ERROR(m_logger, "Num IDs differs from num. results");
            return false;
        }
        if (!m_database->WriteDataInt(base + L"-PositionIDs", m_elementIndices, 1) ||
            !m_database->AddFileInfo(root, "ElementIndices", base + L"-PositionIDs", m_elementIndices.GetNumItems()))
            return false;
    }
    if (m_dimension == 1)
    {
        if (!m_database->WriteDataFloat(base + L"-ScalarResult", m_scalarResults) ||
            !m_database->AddFileInfo(root, "ScalarResult", base + L"-ScalarResult", m_scalarResults.GetNumItems()))
            return false;
    }
    else
    {
        if (!m_database->WriteDataVector(base + L"-VectorResult", m_vectorResults) ||
            !m_database->AddFileInfo(root, "VectorResult", base + L"-VectorResult", m_vectorResults.GetNumItems()) ||
            !m_database->WriteDataInt(base + L"-VectorTypes", m_vectorTypes, 1) ||
            !m_database->AddFileInfo(root, "VectorTypes", base + L"-VectorTypes", m_vectorTypes.GetNumItems()))
            return false;
    }
    return WriteBlockXml(*doc);
}

void XQFxPositionResultValuesBlock::FreeBlock()
{
    m_elementIndices.Free();
    m_positions.Free();
    m_scalarResults.Free();
    m_vectorResults.Free();
    m_vectorTypes.Free();
    m_loaded = false;
}
