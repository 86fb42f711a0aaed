/*
 * Moves one matrix, with the ID and type of the block it applies to, between memory and the
 * attributes and content of an XML root. ReadBlock parses once and then answers from memory, as
 * FreeBlock releases nothing.
 */
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultValuesBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

XQFxTransformationResultValuesBlock::XQFxTransformationResultValuesBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES;
}

XQFxTransformationResultValuesBlock::~XQFxTransformationResultValuesBlock() = default;

// Gives the address of the member, not a copy: writing through it changes what WriteBlock stores,
// and it is valid only while the block lives.
bool XQFxTransformationResultValuesBlock::GetMatrix(XQMatrix4** out)
{
    if (!out) return false;
    *out = &m_matrix;
    return true;
}

bool XQFxTransformationResultValuesBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Invalid XML");
        return false;
    }
    m_mapToBlockID = root->getAttributeInt("MapToBlockID", -1);
    m_mapToBlockType = XQFxDatabase::GetBlockType(XQString(root->getAttributeString("MapToBlockType", zrf::String())));
    // On failure the map-to fields are already overwritten, but m_loaded stays false, so the next
    // call parses again.
    if (!XQFxAccess::GetMatrix(root, &m_matrix))
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Cannot read matrix from Xml (Transformation result values block ID %1").arg(m_id));
        return false;
    }
    m_loaded = true;
    return true;
}

bool XQFxTransformationResultValuesBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("MapToBlockID", m_mapToBlockID);
    // The type is stored as its element name, which ReadBlock turns back with GetBlockType.
    root->setAttributeString("MapToBlockType", XQFxDatabase::GetBlockElementName(m_mapToBlockType));
    XQFxAccess::SetMatrix(root, m_matrix);
    return WriteBlockXml(*doc);
}
