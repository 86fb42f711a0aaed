#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"

/// Names a transformation result and lists per state the IDs of its values blocks
/// ("TransformationResults" block). Name and result ID are read when the database is parsed.
class XQFxTransformationResultsBlock : public XQFxBlock
{
public:
    XQFxTransformationResultsBlock(XQFxDatabase* database, int id);
    ~XQFxTransformationResultsBlock() override;

    bool ReadMetaData() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Deletes the states; name and result ID stay.
    void FreeBlock() override;
    /// Reads "Name" and "ResultID".
    bool DoReadMetaData(zrf::XmlElement* root);

    XQString const& GetName() const { return m_name; }
    void SetName(XQString const& name) { m_name = name; }
    /// The name moved out of the block, which keeps it empty from then on (reading the block again leaves it so):
    /// a caller that keeps the name takes it, and a long name is held once. A second take reads it again from
    /// the block's text (empty, logged, when that cannot be read).
    XQString TakeName();
    int GetResultID() const { return m_resultID; }
    void SetResultID(int id) { m_resultID = id; }

    /// Appends and owns the state; repeated IDs are kept.
    bool AddState(XQFxResultState* state);
    int GetNumStates() const { return m_states.GetSize(); }
    XQFxResultState* GetState(int index) { return m_states[index]; }
    XQFxResultState const* GetState(int index) const { return m_states[index]; }
    /// The first state of the ID, or null.
    XQFxResultState* GetStateByID(int stateID);
    XQFxResultState const* GetStateByID(int stateID) const;

private:
    void DeleteStates();

    XQString m_name;
    // The name was taken (TakeName): the block does not decode it again.
    bool m_nameTaken = false;
    int m_resultID = -1;
    XQOArray<XQFxResultState*, XQFxResultState*> m_states;
    bool m_metaDataResult = false;
};
