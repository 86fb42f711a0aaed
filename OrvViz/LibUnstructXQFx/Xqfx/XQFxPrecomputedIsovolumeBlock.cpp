/*
 * Moves an isovolume block between XML and memory: the two iso limits, result IDs, display
 * settings and texture on the root element, then one State element per state. Reading appends
 * freshly allocated states, writing repeats the members in the same form, and FreeBlock undoes the
 * reading of states so that ReadBlock can run again. The texture name is the one attribute checked
 * before it is taken over; a name that does not pass is replaced by an empty one while the rest of
 * the block still loads.
 */
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"

#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

XQFxPrecomputedIsovolumeBlock::XQFxPrecomputedIsovolumeBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_PRECOMPUTED_ISOVOLUME;
}

XQFxPrecomputedIsovolumeBlock::~XQFxPrecomputedIsovolumeBlock()
{
    DeleteStates();
}

void XQFxPrecomputedIsovolumeBlock::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i) delete m_states[i];
    // Has to follow the deletion, as FreeBlock is normally followed by the destructor, which goes
    // through the same array again.
    m_states.RemoveAll();
}

void XQFxPrecomputedIsovolumeBlock::FreeBlock()
{
    DeleteStates();
    // Keeps the flag in step with the emptied state list, so that the next ReadBlock fills it
    // again.
    m_loaded = false;
}

bool XQFxPrecomputedIsovolumeBlock::AddState(XQFxPrecomputedIsovolumeState* state)
{
    if (!state) return false;
    // Ownership passes to the block here; with a null argument nothing is stored and the count
    // stays unchanged.
    m_states.Add(state);
    return true;
}

XQFxPrecomputedIsovolumeState* XQFxPrecomputedIsovolumeBlock::GetStateByID(int stateID) const
{
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->m_stateID == stateID) return m_states[i];
    return nullptr;
}

bool XQFxPrecomputedIsovolumeBlock::ReadBlock()
{
    // Guards the append loop below: parsing twice would turn, say, 3 states into 6.
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root) return false;
    m_caseID = root->getAttributeInt("CaseID", -1);
    m_isovolumeID = root->getAttributeInt("IsovolumeID", -1);
    // The limits are taken as they stand in the XML; they are not compared or swapped if the
    // minimum exceeds the maximum.
    m_minIsoValue = root->getAttributeDouble("MinIsoValue", 0.0);
    m_maxIsoValue = root->getAttributeDouble("MaxIsoValue", 0.0);
    m_isoScalarResultID = root->getAttributeInt("IsoScalarResultId", -1);
    m_mapScalarResultID = root->getAttributeInt("MapScalarResultId", -1);
    m_mapVectorResultID = root->getAttributeInt("MapVectorResultId", -1);
    // The attribute is named as in the isosurface and cutting plane blocks, although the member
    // speaks of a volume. WriteBlock uses the same name, so both must change together.
    m_showVolume = root->getAttributeBool("SurfaceVisible", true);
    m_surfaceColor = XQFxReadColorAttribute(root, "SurfaceColor", XQByteColor(255, 255, 255));
    m_opacity = root->getAttributeFloat("Opacity", 1.0f);
    m_specularIntensity = root->getAttributeFloat("SpecularIntensity", 0.5f);
    m_drawStyle = root->getAttributeString("DrawStyle", "surface");
    // The texture name is part of the name of the texture's entry (XQFxExport::GetTextureFileName): one that no
    // entry's name can hold names no texture, and the isovolume reads without one.
    m_textureImageName = XQFxDatabase::EntryNameFits(*root, "TextureName", XQString(L"Textures\\PartTexture_.raw"), m_logger.p())
                             ? XQString(root->getAttributeString("TextureName", zrf::String()))
                             : XQString();
    // Read independently of the name above, so the flag can be true while the texture name is
    // empty.
    m_textureEnvironmentMapping = root->getAttributeBool("EnvironmentMapping", false);
    for (zrf::XmlElement const* element = root->firstChildElement("State"); element; element = element->nextSiblingElement("State"))
    {
        auto* state = new XQFxPrecomputedIsovolumeState;
        state->m_stateID = element->getAttributeInt("ID", -1);
        // m_surfaceColor already holds this block's color here; moving the loop above its
        // assignment would hand the parts the previous one.
        XQFxReadPrecomputedParts(element, false, m_surfaceColor, &state->m_parts);
        m_states.Add(state);
    }
    m_loaded = true;
    return true;
}

bool XQFxPrecomputedIsovolumeBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("CaseID", m_caseID);
    root->setAttributeInt("IsovolumeID", m_isovolumeID);
    root->setAttributeDouble("MinIsoValue", m_minIsoValue);
    root->setAttributeDouble("MaxIsoValue", m_maxIsoValue);
    root->setAttributeInt("IsoScalarResultId", m_isoScalarResultID);
    root->setAttributeInt("MapScalarResultId", m_mapScalarResultID);
    root->setAttributeInt("MapVectorResultId", m_mapVectorResultID);
    root->setAttributeBool("SurfaceVisible", m_showVolume);
    XQFxWriteColorAttribute(root, "SurfaceColor", m_surfaceColor);
    root->setAttributeFloat("Opacity", m_opacity);
    root->setAttributeFloat("SpecularIntensity", m_specularIntensity);
    root->setAttributeString("DrawStyle", m_drawStyle);
    // Written even when empty, so a name that was dropped on reading is also gone from the stored
    // block after the next write.
    root->setAttributeString("TextureName", m_textureImageName);
    root->setAttributeBool("EnvironmentMapping", m_textureEnvironmentMapping);
    for (int i = 0; i < m_states.GetSize(); ++i)
    {
        zrf::XmlElement* element = root->addChildElement("State");
        element->setAttributeInt("ID", m_states[i]->m_stateID);
        XQFxWritePrecomputedParts(element, false, m_states[i]->m_parts);
    }
    return WriteBlockXml(*doc);
}
