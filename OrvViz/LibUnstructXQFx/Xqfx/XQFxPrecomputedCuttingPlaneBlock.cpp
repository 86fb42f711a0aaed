/*
 * Converts a cutting plane block between its XML document and memory. ReadBlock takes the plane's
 * parameters from the root element and then builds one heap-allocated state per State element,
 * with its parts and, where present, its grid; WriteBlock walks the same members to produce the
 * same attributes. The states are held as raw pointers in m_states, and both FreeBlock and the
 * destructor release them through DeleteStates. m_loaded ties reading to freeing: while it is set
 * ReadBlock does nothing, and FreeBlock clears it so that the block can be read again.
 */
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

XQFxPrecomputedCuttingPlaneBlock::XQFxPrecomputedCuttingPlaneBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE;
}

XQFxPrecomputedCuttingPlaneBlock::~XQFxPrecomputedCuttingPlaneBlock()
{
    DeleteStates();
}

void XQFxPrecomputedCuttingPlaneBlock::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i) delete m_states[i];
    // The emptied array matters after FreeBlock: the destructor runs DeleteStates again and would
    // otherwise delete the same pointers twice.
    m_states.RemoveAll();
}

void XQFxPrecomputedCuttingPlaneBlock::FreeBlock()
{
    DeleteStates();
    // Lets the next ReadBlock parse the XML again, which also overwrites parameters changed
    // through the setters since the last read.
    m_loaded = false;
}

bool XQFxPrecomputedCuttingPlaneBlock::AddState(XQFxPrecomputedCuttingPlaneState* state)
{
    if (!state) return false;
    // From here on DeleteStates deletes the state, so it must come from new, and the same pointer
    // must not be added twice.
    m_states.Add(state);
    return true;
}

XQFxPrecomputedCuttingPlaneState* XQFxPrecomputedCuttingPlaneBlock::GetStateByID(int stateID) const
{
    // Linear scan in the order of adding. IDs are not checked for uniqueness, so a later state
    // with a repeated ID is reachable only by index.
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->m_stateID == stateID) return m_states[i];
    return nullptr;
}

bool XQFxPrecomputedCuttingPlaneBlock::ReadBlock()
{
    // The loop below appends to m_states without clearing it, so this test is what keeps a second
    // call from doubling the states.
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    // Nothing has been assigned yet: the members keep their values and m_loaded stays false, so a
    // later call tries again.
    if (!root) return false;
    m_caseID = root->getAttributeInt("CaseID", -1);
    m_cuttingPlaneID = root->getAttributeInt("CuttingPlaneID", -1);
    m_point = XQZrfConvertApi::toXQVector(root->getAttributeVector("Point", zrf::Vector3<double>(0.0, 0.0, 0.0)));
    // Without the attribute the normal becomes the zero vector, not the (0, 0, 1) that a newly
    // constructed block starts with.
    m_normal = XQZrfConvertApi::toXQVector(root->getAttributeVector("Normal", zrf::Vector3<double>(0.0, 0.0, 0.0)));
    m_mapScalarResultID = root->getAttributeInt("MapScalarResultId", -1);
    m_mapVectorResultID = root->getAttributeInt("MapVectorResultId", -1);
    m_gridSpacing = root->getAttributeDouble("GridSpacing", 0.0);
    m_showSurface = root->getAttributeBool("SurfaceVisible", true);
    // Must be read before the states, because it is handed to XQFxReadPrecomputedParts for each of
    // them.
    m_surfaceColor = XQFxReadColorAttribute(root, "SurfaceColor", XQByteColor(255, 255, 255));
    m_opacity = root->getAttributeFloat("Opacity", 1.0f);
    m_specularIntensity = root->getAttributeFloat("SpecularIntensity", 0.5f);
    m_useClipping = root->getAttributeBool("UseClipping", false);
    m_gridLinesVisible = root->getAttributeBool("GridLinesVisible", false);
    m_drawStyle = root->getAttributeString("DrawStyle", "surface");
    for (zrf::XmlElement const* element = root->firstChildElement("State"); element; element = element->nextSiblingElement("State"))
    {
        auto* state = new XQFxPrecomputedCuttingPlaneState;
        state->m_stateID = element->getAttributeInt("ID", -1);
        XQFxReadPrecomputedParts(element, true, m_surfaceColor, &state->m_parts);
        // A state without a Grid element keeps the -1 initializers, which WriteBlock takes as "no
        // grid".
        if (zrf::XmlElement const* grid = element->firstChildElement("Grid"))
        {
            state->m_gridNodeBlockID = grid->getAttributeInt("NodeBlockID", -1);
            state->m_gridSizeI = grid->getAttributeInt("NumI", -1);
            state->m_gridSizeJ = grid->getAttributeInt("NumJ", -1);
            state->m_gridPointFlagsBlockID = grid->getAttributeInt("ComputedResultBlockID", -1);
            state->m_gridScalarBlockID = grid->getAttributeInt("ScalarResultBlockID", -1);
            state->m_gridVectorBlockID = grid->getAttributeInt("VectorResultBlockID", -1);
        }
        m_states.Add(state);
    }
    m_loaded = true;
    return true;
}

bool XQFxPrecomputedCuttingPlaneBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("CaseID", m_caseID);
    root->setAttributeInt("CuttingPlaneID", m_cuttingPlaneID);
    root->setAttributeVector("Point", XQZrfConvertApi::toVec3d(m_point));
    root->setAttributeVector("Normal", XQZrfConvertApi::toVec3d(m_normal));
    root->setAttributeInt("MapScalarResultId", m_mapScalarResultID);
    root->setAttributeInt("MapVectorResultId", m_mapVectorResultID);
    root->setAttributeDouble("GridSpacing", m_gridSpacing);
    root->setAttributeBool("SurfaceVisible", m_showSurface);
    XQFxWriteColorAttribute(root, "SurfaceColor", m_surfaceColor);
    root->setAttributeFloat("Opacity", m_opacity);
    root->setAttributeFloat("SpecularIntensity", m_specularIntensity);
    root->setAttributeBool("UseClipping", m_useClipping);
    root->setAttributeBool("GridLinesVisible", m_gridLinesVisible);
    root->setAttributeString("DrawStyle", m_drawStyle);
    for (int i = 0; i < m_states.GetSize(); ++i)
    {
        XQFxPrecomputedCuttingPlaneState const* state = m_states[i];
        zrf::XmlElement* element = root->addChildElement("State");
        element->setAttributeInt("ID", state->m_stateID);
        XQFxWritePrecomputedParts(element, true, state->m_parts);
        // Without a node block the other grid members are not written either: a state with NumI 10
        // but node block -1 reads back with NumI -1. The grid has to stay the last step of the
        // loop body for this continue to skip nothing else.
        if (state->m_gridNodeBlockID < 0) continue;
        zrf::XmlElement* grid = element->addChildElement("Grid");
        grid->setAttributeInt("NodeBlockID", state->m_gridNodeBlockID);
        grid->setAttributeInt("NumI", state->m_gridSizeI);
        grid->setAttributeInt("NumJ", state->m_gridSizeJ);
        grid->setAttributeInt("ComputedResultBlockID", state->m_gridPointFlagsBlockID);
        grid->setAttributeInt("ScalarResultBlockID", state->m_gridScalarBlockID);
        grid->setAttributeInt("VectorResultBlockID", state->m_gridVectorBlockID);
    }
    return WriteBlockXml(*doc);
}
