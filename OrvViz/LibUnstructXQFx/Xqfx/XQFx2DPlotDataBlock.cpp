/*
 * Loads and stores one 2D plot as an XML block that names its variables, with the values of each
 * kept in a separate data file of the database. ReadBlock builds the variables from the XML and
 * fetches their values; WriteBlock writes the value files first and the XML that refers to them
 * last. The block owns its variables through raw pointers, which DeleteVariables frees for the
 * destructor, FreeBlock and SetNumVariables.
 */
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

XQFx2DPlotDataBlock::XQFx2DPlotDataBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_PLOT_2D;
}

XQFx2DPlotDataBlock::~XQFx2DPlotDataBlock()
{
    DeleteVariables();
}

void XQFx2DPlotDataBlock::DeleteVariables()
{
    for (int i = 0; i < m_variables.GetSize(); ++i) delete m_variables[i];
    m_variables.RemoveAll();
}

// Clearing m_loaded makes the next ReadBlock read the variables again instead of returning at
// once.
void XQFx2DPlotDataBlock::FreeBlock()
{
    DeleteVariables();
    m_loaded = false;
}

XQFx2DPlotVariable* XQFx2DPlotDataBlock::GetVariable(int index)
{
    return index >= 0 && index < m_variables.GetSize() ? m_variables[index] : nullptr;
}

XQFx2DPlotVariable const* XQFx2DPlotDataBlock::GetVariable(int index) const
{
    return index >= 0 && index < m_variables.GetSize() ? m_variables[index] : nullptr;
}

// The variable must come from new and be added only once, since DeleteVariables deletes each
// stored pointer. Null is refused and leaves the list unchanged.
bool XQFx2DPlotDataBlock::AddVariable(XQFx2DPlotVariable* variable)
{
    if (!variable) return false;
    m_variables.Add(variable);
    return true;
}

// Pointers obtained earlier from GetVariable dangle after this call. A count of zero or less
// leaves the list empty.
bool XQFx2DPlotDataBlock::SetNumVariables(int count)
{
    DeleteVariables();
    for (int i = 0; i < count; ++i) m_variables.Add(new XQFx2DPlotVariable);
    return true;
}

bool XQFx2DPlotDataBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Invalid XML");
        return false;
    }
    m_name = root->getAttributeString("Name", zrf::String());
    for (zrf::XmlElement const* element = root->firstChildElement("Variable"); element; element = element->nextSiblingElement("Variable"))
    {
        auto* variable = new XQFx2DPlotVariable;
        variable->m_name = element->getAttributeString("Name", zrf::String());
        variable->m_id = element->getAttributeInt("ID", -1);
        // The writer leaves "File" out for a variable without values.
        if (element->firstChildElement("File"))
        {
            XQString fileName;
            int numItems = -1;
            // GetFile supplies both the file name and the number of values that ReadDataFloat is
            // then asked for.
            if (!m_database->GetFile(element, &fileName, &numItems, nullptr))
            {
                // The variable is not in m_variables yet, so DeleteVariables would not free it on
                // this early return.
                delete variable;
                ZRF_LOG_ERROR(m_logger, "No data file specified for plot");
                return false;
            }
            if (!m_database->ReadDataFloat(fileName, &variable->m_values, numItems))
            {
                delete variable;
                ZRF_LOG_ERROR(m_logger, "Error reading plot data");
                return false;
            }
        }
        m_variables.Add(variable);
    }
    m_loaded = true;
    return true;
}

bool XQFx2DPlotDataBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeString("Name", m_name);
    const XQString base = GetBaseFilename();
    for (int k = 0; k < m_variables.GetSize(); ++k)
    {
        XQFx2DPlotVariable const* variable = m_variables[k];
        zrf::XmlElement* element = root->addChildElement("Variable");
        element->setAttributeString("Name", variable->m_name);
        element->setAttributeInt("ID", variable->m_id);
        // Name and ID are already set, so an empty variable survives a round trip without a data
        // file.
        if (variable->m_values.GetNumItems() == 0) continue;
        // The number comes from the variable's position, not from a count of files: with values in
        // the first and third variables only, the names end in -0001 and -0003.
        const XQString name = base + XQString::MakeForm("-%.4d", k + 1);
        if (!m_database->WriteDataFloat(name, variable->m_values) || !m_database->AddFile(element, name, variable->m_values.GetNumItems(), XQString()))
            return false;
    }
    // Written last because AddFile adds the file references to the document's elements during the
    // loop.
    return WriteBlockXml(*doc);
}
