#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

/// The quantity a state's reference value stands for.
enum XQFEMReferenceType : int
{
    XQFEM_REFTYPE_TIME = 0,
    XQFEM_REFTYPE_FREQUENCY = 1,
    XQFEM_REFTYPE_LOADCASE = 2,
    XQFEM_REFTYPE_OTHER = 3
};

/// One state of a database: identity, reference value and how it was exported.
class XQFxStateInfo
{
public:
    XQFxStateInfo();

    int m_stateID;
    XQString m_name;
    float m_refValue;
    XQFEMReferenceType m_refType;
    int m_parentID;
    bool m_group;
    // Export info.
    bool m_polygonModel;
    bool m_visiblePartsOnly;
    bool m_firstOrderNodesOnly;
    XQIntArray m_visibleSetIDs;
    XQIntArray m_partFlags;
};

/// Lists the states of a database ("StateInfo" block).
class XQFxStateInfoBlock : public XQFxBlock
{
public:
    XQFxStateInfoBlock(XQFxDatabase* database, int id);
    ~XQFxStateInfoBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    /// Appends and owns the record; repeated IDs are kept.
    bool AddStateInfo(XQFxStateInfo* info);
    int GetNumStates() const { return m_stateInfos.GetSize(); }
    XQFxStateInfo* GetStateInfo(int index) { return m_stateInfos[index]; }
    XQFxStateInfo const* GetStateInfo(int index) const { return m_stateInfos[index]; }
    /// The first record of the ID, or null.
    XQFxStateInfo* GetStateInfoByID(int stateID);
    XQFxStateInfo const* GetStateInfoByID(int stateID) const;
    /// The name of the state at the index moved out of its record, which keeps an empty name: a caller that keeps
    /// the names takes them, and they are held once. The next ReadBlock() reads the block again, names and all.
    XQString TakeName(int index);

    /// Reading ignores letter case; an unknown text is "other". Values outside the table write "Unknown".
    XQFEMReferenceType GetRefType(XQString const& text) const;
    XQString GetRefType(XQFEMReferenceType type) const;

private:
    void DeleteStateInfos();

    XQOArray<XQFxStateInfo*, XQFxStateInfo*> m_stateInfos;
    // A name was taken (TakeName) since the block was read.
    bool m_namesTaken = false;
};
