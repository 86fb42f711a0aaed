#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"

class XQDataInterface;
class XQDataInterfaceFactory;
class XQDataManager;
class XQStringArray;

/// List of reader factories in priority order: picks the reader type for a list of files, creates readers
/// and lists the descriptions and file masks of all readers for file dialogs. Owns its factories; no two
/// listed factories have the same interface type. Null entries are skipped by every search and listing.
class XQDataInterfaceDirectory
{
public:
    /// Empty list; the manager is only stored (may be null).
    explicit XQDataInterfaceDirectory(XQDataManager* dataManager);
    /// Deletes every listed factory.
    virtual ~XQDataInterfaceDirectory();

    XQDataInterfaceDirectory(const XQDataInterfaceDirectory&) = delete;
    XQDataInterfaceDirectory& operator=(const XQDataInterfaceDirectory&) = delete;

    /// Appends the factory and takes ownership; false (the factory stays the caller's) when a factory of its
    /// type is listed already or the factory is null.
    bool AddInterfaceFactory(XQDataInterfaceFactory* factory);
    /// As AddInterfaceFactory, inserting at the front so that the factory is asked first.
    bool AddInterfaceFactoryFirstInList(XQDataInterfaceFactory* factory);
    /// Type of the first factory, in list order, that claims the files; 0 when none does.
    int GetInterfaceType(const XQStringArray& fileNames) const;
    /// A new reader from the first factory of the type, owned by the caller; null when none has the type.
    XQDataInterface* CreateInterface(int type) const;
    /// The first factory of the type, or null.
    XQDataInterfaceFactory* GetInterfaceFactory(int type);
    /// Const twin of GetInterfaceFactory.
    const XQDataInterfaceFactory* GetInterfaceFactory(int type) const;
    /// Number of listed factories.
    int GetNumInterfaceFactories() const { return m_factories.GetSize(); }
    /// The factory at a list position (0 to count-1; not checked).
    XQDataInterfaceFactory* GetInterfaceFactoryByIndex(int index) { return m_factories[index]; }
    /// Const twin of GetInterfaceFactoryByIndex.
    const XQDataInterfaceFactory* GetInterfaceFactoryByIndex(int index) const { return m_factories[index]; }
    /// Deletes the first factory of the type, keeping the order of the others; false when none has it.
    bool DeleteInterfaceFactory(int type);
    /// Deletes every factory and frees the list.
    void DeleteAllFactories();
    /// Appends the file-dialog description of each listed factory, in list order (not emptied first).
    void GetFileDescriptions(XQStringArray* descriptions) const;
    /// Appends the file mask of each listed factory, in list order (not emptied first).
    void GetFileMasks(XQStringArray* masks) const;
    /// The manager given to the constructor.
    XQDataManager* GetDataManager() const { return m_dataManager; }

private:
    int FindType(int type) const;

    XQDataManager* m_dataManager;
    XQOArray<XQDataInterfaceFactory*, XQDataInterfaceFactory*> m_factories;
};
