/*
 * Keeps an ordered list of reader factories and uses it to turn file names into a reader.
 * GetInterfaceType asks the factories in turn and yields a type number, which CreateInterface then
 * resolves back to the factory that builds the reader. Both steps agree because adding refuses a
 * type already listed, so a type names one factory.
 */
#include "LibUnstructGrid/Data/XQDataInterfaceDirectory.h"

#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"

XQDataInterfaceDirectory::XQDataInterfaceDirectory(XQDataManager* dataManager) : m_dataManager(dataManager)
{
}

XQDataInterfaceDirectory::~XQDataInterfaceDirectory()
{
    DeleteAllFactories();
}

// Maps a type to its list position by a linear scan, giving -1 when it is absent.
int XQDataInterfaceDirectory::FindType(int type) const
{
    for (int i = 0; i < m_factories.GetSize(); ++i) {
        if (m_factories[i] && m_factories[i]->GetType() == type) {
            return i;
        }
    }
    return -1;
}

bool XQDataInterfaceDirectory::AddInterfaceFactory(XQDataInterfaceFactory* factory)
{
    if (!factory || FindType(factory->GetType()) >= 0) {
        return false;
    }
    m_factories.Add(factory);
    return true;
}

bool XQDataInterfaceDirectory::AddInterfaceFactoryFirstInList(XQDataInterfaceFactory* factory)
{
    if (!factory || FindType(factory->GetType()) >= 0) {
        return false;
    }
    // Earlier entries win in GetInterfaceType, so a factory placed here overrules later ones that
    // would claim the same files.
    m_factories.InsertAt(0, factory);
    return true;
}

int XQDataInterfaceDirectory::GetInterfaceType(const XQStringArray& fileNames) const
{
    for (int i = 0; i < m_factories.GetSize(); ++i) {
        if (m_factories[i] && m_factories[i]->IsDatabase(fileNames)) {
            return m_factories[i]->GetType();
        }
    }
    // Equals XQ_INTERFACE_NONE, so passing it on to CreateInterface gives null as long as no
    // factory of type 0 is listed.
    return 0;
}

XQDataInterface* XQDataInterfaceDirectory::CreateInterface(int type) const
{
    const XQDataInterfaceFactory* factory = GetInterfaceFactory(type);
    return factory ? factory->CreateInterface() : nullptr;
}

XQDataInterfaceFactory* XQDataInterfaceDirectory::GetInterfaceFactory(int type)
{
    const int i = FindType(type);
    return i < 0 ? nullptr : m_factories[i];
}

const XQDataInterfaceFactory* XQDataInterfaceDirectory::GetInterfaceFactory(int type) const
{
    const int i = FindType(type);
    return i < 0 ? nullptr : m_factories[i];
}

bool XQDataInterfaceDirectory::DeleteInterfaceFactory(int type)
{
    const int i = FindType(type);
    if (i < 0) {
        return false;
    }
    XQDataInterfaceFactory* factory = m_factories[i];
    // Unlisted before it is deleted, so the list holds no dangling pointer while the destructor
    // runs.
    m_factories.RemoveAt(i, 1);
    delete factory;
    return true;
}

void XQDataInterfaceDirectory::DeleteAllFactories()
{
    for (int i = 0; i < m_factories.GetSize(); ++i) {
        delete m_factories[i];
        m_factories[i] = nullptr;
    }
    m_factories.RemoveAll();
}

void XQDataInterfaceDirectory::GetFileDescriptions(XQStringArray* descriptions) const
{
    if (!descriptions) {
        return;
    }
    for (int i = 0; i < m_factories.GetSize(); ++i) {
        if (m_factories[i]) {
            descriptions->AddGrow(m_factories[i]->GetInfo().m_description);
        }
    }
}

// Skips the same null entries as GetFileDescriptions, so texts appended to two empty arrays match
// by index.
void XQDataInterfaceDirectory::GetFileMasks(XQStringArray* masks) const
{
    if (!masks) {
        return;
    }
    for (int i = 0; i < m_factories.GetSize(); ++i) {
        if (m_factories[i]) {
            masks->AddGrow(m_factories[i]->GetInfo().m_fileMask);
        }
    }
}
