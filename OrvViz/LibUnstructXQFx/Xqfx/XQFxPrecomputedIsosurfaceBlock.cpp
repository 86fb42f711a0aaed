/*
 * Reads and writes an isosurface block as one XML document, with the iso value, result IDs and
 * display settings on the root element and one State child per state. ReadBlock fills the members
 * and appends newly allocated states; WriteBlock emits them again in array order, so the order of
 * states survives a round trip. DeleteStates ends the life of the states for FreeBlock and the
 * destructor, and m_loaded decides whether ReadBlock parses or returns at once.
 */
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

XQFxPrecomputedIsosurfaceBlock::XQFxPrecomputedIsosurfaceBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_PRECOMPUTED_ISOSURFACE;
}

XQFxPrecomputedIsosurfaceBlock::~XQFxPrecomputedIsosurfaceBlock()
{
    DeleteStates();
}

void XQFxPrecomputedIsosurfaceBlock::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i) delete m_states[i];
    // Drops the now dangling pointers, which GetStateByID and the next DeleteStates would
    // otherwise dereference or delete.
    m_states.RemoveAll();
}

void XQFxPrecomputedIsosurfaceBlock::FreeBlock()
{
    DeleteStates();
    // Without this reset ReadBlock would report success on a block that has no states left.
    m_loaded = false;
}

bool XQFxPrecomputedIsosurfaceBlock::AddState(XQFxPrecomputedIsosurfaceState* state)
{
    if (!state) return false;
    // The block takes over the pointer; the caller must not delete it afterwards.
    m_states.Add(state);
    return true;
}

XQFxPrecomputedIsosurfaceState* XQFxPrecomputedIsosurfaceBlock::GetStateByID(int stateID) const
{
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->m_stateID == stateID) return m_states[i];
    return nullptr;
}

bool XQFxPrecomputedIsosurfaceBlock::ReadBlock()
{
    // Repeated calls are cheap and keep changes made in memory since the first read.
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root) return false;
    m_caseID = root->getAttributeInt("CaseID", -1);
    m_isosurfaceID = root->getAttributeInt("IsosurfaceID", -1);
    m_isoValue = root->getAttributeDouble("IsoValue", 0.0);
    m_isoScalarResultID = root->getAttributeInt("IsoScalarResultId", -1);
    m_mapScalarResultID = root->getAttributeInt("MapScalarResultId", -1);
    m_mapVectorResultID = root->getAttributeInt("MapVectorResultId", -1);
    m_showSurface = root->getAttributeBool("SurfaceVisible", true);
    // Comes before the loop over the states because the parts are read with this color as an
    // argument.
    m_surfaceColor = XQFxReadColorAttribute(root, "SurfaceColor", XQByteColor(255, 255, 255));
    m_opacity = root->getAttributeFloat("Opacity", 1.0f);
    m_specularIntensity = root->getAttributeFloat("SpecularIntensity", 0.5f);
    m_drawStyle = root->getAttributeString("DrawStyle", "surface");
    for (zrf::XmlElement const* element = root->firstChildElement("State"); element; element = element->nextSiblingElement("State"))
    {
        auto* state = new XQFxPrecomputedIsosurfaceState;
        state->m_stateID = element->getAttributeInt("ID", -1);
        // The false matches the call in WriteBlock; the cutting plane block passes true in both
        // places. Change the reading and the writing call together.
        XQFxReadPrecomputedParts(element, false, m_surfaceColor, &state->m_parts);
        m_states.Add(state);
    }
    // Set only once all states are in, so an early return above leaves the block marked as not
    // loaded.
    m_loaded = true;
    return true;
}

bool XQFxPrecomputedIsosurfaceBlock::WriteBlock()
{
    // Checked before the document is built, so a block without a database fails without further
    // work.
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("CaseID", m_caseID);
    root->setAttributeInt("IsosurfaceID", m_isosurfaceID);
    root->setAttributeDouble("IsoValue", m_isoValue);
    root->setAttributeInt("IsoScalarResultId", m_isoScalarResultID);
    root->setAttributeInt("MapScalarResultId", m_mapScalarResultID);
    root->setAttributeInt("MapVectorResultId", m_mapVectorResultID);
    root->setAttributeBool("SurfaceVisible", m_showSurface);
    XQFxWriteColorAttribute(root, "SurfaceColor", m_surfaceColor);
    root->setAttributeFloat("Opacity", m_opacity);
    root->setAttributeFloat("SpecularIntensity", m_specularIntensity);
    root->setAttributeString("DrawStyle", m_drawStyle);
    for (int i = 0; i < m_states.GetSize(); ++i)
    {
        zrf::XmlElement* element = root->addChildElement("State");
        element->setAttributeInt("ID", m_states[i]->m_stateID);
        XQFxWritePrecomputedParts(element, false, m_states[i]->m_parts);
    }
    return WriteBlockXml(*doc);
}
