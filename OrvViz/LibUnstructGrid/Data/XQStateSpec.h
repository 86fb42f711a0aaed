#pragma once

class XQIntArray;
class XQResultIDArray;

/// Request for loading a state (XQDatabase::AddState): nine optional ID lists that belong to the caller and
/// must outlive the call. Entries with a negative result ID are skipped; a section ID of -1 means no section.
class XQStateSpec
{
public:
    /// Every list null.
    XQStateSpec() = default;

    XQIntArray* m_pFEMModelIDs = nullptr;               ///< FEM models to load; null: all of the metadata
    XQResultIDArray* m_pScalarResultIDs = nullptr;      ///< scalar results; null: none
    XQResultIDArray* m_pVectorResultIDs = nullptr;      ///< vector results; null: none
    XQResultIDArray* m_pTensorResultIDs = nullptr;      ///< tensor results; null: none
    XQResultIDArray* m_pElementResultIDs = nullptr;     ///< position (element) results; null: none
    XQIntArray* m_pDisplacementResultIDs = nullptr;     ///< displacement results; null: none
    XQIntArray* m_pTransformationResultIDs = nullptr;   ///< transformation results; null: none
    XQIntArray* m_pVisibilityResultIDs = nullptr;       ///< visibility results; null: none
    XQIntArray* m_pSetIDs = nullptr;                    ///< element sets loaded with the state; null: none
};
