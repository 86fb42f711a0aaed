/*
 * Keeps a group of particle traces as block IDs and stores them as one XML block, with the group's
 * IDs on the root and one "Trace" child per trace. Reading happens once and is remembered in
 * m_loaded until FreeBlock clears it. The block owns its traces, whether they come from ReadBlock
 * or AddTrace, and releases them through DeleteTraces.
 */
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

XQFxPrecomputedParticleTraceGroupBlock::XQFxPrecomputedParticleTraceGroupBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP;
}

XQFxPrecomputedParticleTraceGroupBlock::~XQFxPrecomputedParticleTraceGroupBlock()
{
    DeleteTraces();
}

void XQFxPrecomputedParticleTraceGroupBlock::DeleteTraces()
{
    for (int i = 0; i < m_traces.GetSize(); ++i) delete m_traces[i];
    m_traces.RemoveAll();
}

void XQFxPrecomputedParticleTraceGroupBlock::FreeBlock()
{
    // Clearing the flag along with the traces lets the next ReadBlock parse the text again;
    // otherwise it would report success with an empty list.
    DeleteTraces();
    m_loaded = false;
}

bool XQFxPrecomputedParticleTraceGroupBlock::AddTrace(XQFxPrecomputedParticleTraceGroupTrace* trace)
{
    // Ownership passes only when true is returned; a null is refused, so the loops over m_traces
    // can dereference every entry.
    if (!trace) return false;
    m_traces.Add(trace);
    return true;
}

bool XQFxPrecomputedParticleTraceGroupBlock::ReadBlock()
{
    // Traces are appended below, so this return also keeps a second call from doubling them.
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root) return false;
    m_caseID = root->getAttributeInt("CaseID", -1);
    // A missing GroupID reads as 0, unlike the other IDs and the member's own initial value, which
    // are -1.
    m_groupID = root->getAttributeInt("GroupID", 0);
    m_vectorResultID = root->getAttributeInt("VectorResultId", -1);
    m_mapScalarResultID = root->getAttributeInt("MapScalarResultId", -1);
    for (zrf::XmlElement const* element = root->firstChildElement("Trace"); element; element = element->nextSiblingElement("Trace"))
    {
        auto* trace = new XQFxPrecomputedParticleTraceGroupTrace;
        trace->m_positionsBlockID = element->getAttributeInt("PositionsBlockID", -1);
        trace->m_timeStampsBlockID = element->getAttributeInt("TimeStampsBlockID", -1);
        trace->m_mapScalarsBlockID = element->getAttributeInt("MapScalarsBlockID", -1);
        m_traces.Add(trace);
    }
    m_loaded = true;
    return true;
}

bool XQFxPrecomputedParticleTraceGroupBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("CaseID", m_caseID);
    root->setAttributeInt("GroupID", m_groupID);
    root->setAttributeInt("VectorResultId", m_vectorResultID);
    root->setAttributeInt("MapScalarResultId", m_mapScalarResultID);
    for (int i = 0; i < m_traces.GetSize(); ++i)
    {
        zrf::XmlElement* element = root->addChildElement("Trace");
        element->setAttributeInt("PositionsBlockID", m_traces[i]->m_positionsBlockID);
        element->setAttributeInt("TimeStampsBlockID", m_traces[i]->m_timeStampsBlockID);
        element->setAttributeInt("MapScalarsBlockID", m_traces[i]->m_mapScalarsBlockID);
    }
    return WriteBlockXml(*doc);
}
