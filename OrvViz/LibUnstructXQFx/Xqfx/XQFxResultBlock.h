#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include <map>

/// One state of a result: the state ID (-1: every state) and the IDs of the value blocks of that state.
class XQFxResultState
{
public:
    explicit XQFxResultState(int stateID = -1) : m_stateID(stateID) {}

    int m_stateID;
    XQIntArray m_valueBlockIDs;
};

/// Describes one result: name, kinds, IDs, derivation, extra attributes and per state its value blocks
/// ("Results" block). The metadata are read when the database is parsed, the states on demand.
class XQFxResultBlock : public XQFxBlock
{
public:
    XQFxResultBlock(XQFxDatabase* database, int id);
    ~XQFxResultBlock() override;

    bool ReadMetaData() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;
    /// Reads the root's attributes and "Attribute" children into the metadata.
    bool DoReadMetaData(TiXmlElement const* root);

    XQString const& GetName() const { return m_name; }
    void SetName(XQString const& name) { m_name = name; }
    /// The name moved out of the block, which keeps it empty from then on (reading the block again leaves it so):
    /// a caller that keeps the name takes it, and a long name is held once. A second take reads it again from
    /// the block's text (empty, logged, when that cannot be read).
    XQString TakeName();
    XQFEMResultType GetResultType() const { return m_resultType; }
    void SetResultType(XQFEMResultType type) { m_resultType = type; }
    XQFEMResultMappingType GetResultMapping() const { return m_resultMapping; }
    void SetResultMapping(XQFEMResultMappingType mapping) { m_resultMapping = mapping; }
    XQResultID GetResultID() const { return m_resultID; }
    void SetResultID(XQResultID id) { m_resultID = id; }
    XQFEMStrainType GetStrainType() const { return m_strainType; }
    void SetStrainType(XQFEMStrainType type) { m_strainType = type; }
    bool GetRelativeDisplacementResults() const { return m_relativeDisplacements; }
    void SetRelativeDisplacementResults(bool relative) { m_relativeDisplacements = relative; }
    float GetDefaultScaleFactor() const { return m_defaultScaleFactor; }
    void SetDefaultScaleFactor(float factor) { m_defaultScaleFactor = factor; }
    int GetBaseResultID() const { return m_baseResultID; }
    void SetBaseResultID(int id) { m_baseResultID = id; }
    XQFEMResultType GetBaseResultType() const { return m_baseResultType; }
    void SetBaseResultType(XQFEMResultType type) { m_baseResultType = type; }
    XQFEMResultDeriveOperation GetDeriveOperation() const { return m_deriveOperation; }
    void SetDeriveOperation(XQFEMResultDeriveOperation operation) { m_deriveOperation = operation; }

    /// Adds an attribute; a name present already keeps its first value.
    void AddAttribute(XQString const& name, XQString const& value);
    XQString GetAttribute(XQString const& name) const;
    XQStringArray GetAttributeNames() const;

    /// Appends and owns the state.
    bool AddState(XQFxResultState* state);
    int GetNumStates() const { return m_states.GetSize(); }
    XQFxResultState* GetState(int index) const { return m_states[index]; }
    /// A single state of ID -1 answers every ID; otherwise the first exact match, or null.
    XQFxResultState* GetStateByID(int stateID) const;
    XQIntArray GetStateIDs() const;

private:
    void DeleteStates();

    XQString m_name;
    // The name was taken (TakeName): the block does not decode it again.
    bool m_nameTaken = false;
    XQFEMResultType m_resultType = XQ_RESTYPE_SCALAR;
    XQFEMStrainType m_strainType = XQ_STRAIN_NONE;
    XQFEMResultMappingType m_resultMapping = XQFEM_RESMAPPING_UNKNOWN;
    XQResultID m_resultID;
    float m_defaultScaleFactor = 1.0f;
    bool m_relativeDisplacements = false;
    std::map<XQString, XQString> m_attributes;
    int m_baseResultID = -1;
    XQFEMResultDeriveOperation m_deriveOperation = XQ_DERIVE_NONE;
    XQFEMResultType m_baseResultType = XQ_RESTYPE_NONE;
    XQOArray<XQFxResultState*, XQFxResultState*> m_states;
    bool m_metaDataResult = false;
};
