#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataFEMModelList.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <set>

class XQBox;
class XQDataElementResult;
class XQDataFEMGeometry;
class XQDataFEMPart;
class XQDataPartDisplacements;
class XQDataPartElementResult;
class XQDataPartScalarResult;
class XQDataPartTensorResult;
class XQDataPartVectorResult;
class XQDataPartVisibilityResult;
class XQDataStateInfo;
class XQDatabase;
class XQIntArray;
class XQMatrix4;
class XQRealMinMax;
class XQResultIDArray;

/// One loaded state of the results database (a time step, frequency or load case): the FEM models the
/// database loaded for it, in the order it added them. Answers part lookups by part instance ID, walks the
/// parts of its models in one global order and gives ranges and bounding boxes.
///
/// Global part order: parts are numbered 0, 1, 2 ... over the models in slot order and, within a model, in
/// its geometry's part order. With a list of FEM model IDs the numbering runs over the listed IDs in list
/// order instead, each ID standing for the first model that has it. Empty slots, unlisted IDs and models
/// without a geometry contribute no parts.
///
/// Reference-counted. The database pointer is a plain back pointer: the database sets it when it adds the
/// state and clears it when it lets the state go, so a state that outlives its database answers null.
class XQDataState : public XQRefCountClass
{
public:
    /// ID -1, no models, no database.
    XQDataState();
    /// Releases every model.
    ~XQDataState() override;

    XQDataState(const XQDataState&) = delete;
    XQDataState& operator=(const XQDataState&) = delete;

    /// The state ID.
    int GetID() const { return m_id; }
    /// Sets the state ID. Changing the ID of a state that a state list has stored counts as one of the
    /// GetListedIDChangeCount() changes, since the lists' ID lookups rest on their states' IDs.
    void SetID(int id);
    /// How many times a state stored in a state list has changed its ID (all states together).
    static unsigned long long GetListedIDChangeCount();
    /// The database holding the state, or null.
    XQDatabase* GetDatabase() const { return m_database; }
    /// Sets the back pointer to the database (not counted; null clears it).
    void SetDatabase(XQDatabase* database) { m_database = database; }
    /// The same as SetDatabase; called by the database's state array when it stores the state, which marks
    /// the state as listed for good.
    void SetParent(XQDatabase* database)
    {
        m_database = database;
        m_listed = true;
    }
    /// The first state info of the database's metadata with this state's ID; null without a database or such
    /// an info.
    XQDataStateInfo* GetMetaData();
    /// Const twin of GetMetaData.
    const XQDataStateInfo* GetMetaData() const;

    // ---- FEM models ----
    /// Number of model slots.
    int GetNumFEMModels() const { return m_models.GetNum(); }
    /// Sets the number of slots (models beyond released, new slots empty, 0 frees). True.
    bool SetNumFEMModels(int n) { return m_models.SetNum(n); }
    /// The model in a slot (may be null).
    XQDataFEMModel* GetFEMModel(int index) { return m_models.Get(index); }
    /// Const twin of GetFEMModel.
    const XQDataFEMModel* GetFEMModel(int index) const { return m_models.Get(index); }
    /// Index of the first model with the FEM model ID, or -1.
    int GetFEMModelIndex(int id) const { return m_models.IndexOf(id); }
    /// The first model with the FEM model ID, or null.
    XQDataFEMModel* GetFEMModelByID(int id) { return m_models.GetByID(id); }
    /// Const twin of GetFEMModelByID.
    const XQDataFEMModel* GetFEMModelByID(int id) const { return m_models.GetByID(id); }
    /// Stores a model in a slot (old one released, new one referenced; the same one does nothing).
    void SetFEMModel(int index, XQDataFEMModel* model) { m_models.Set(index, model); }
    /// References and appends a model; returns its index. IDs are not checked.
    int AddFEMModel(XQDataFEMModel* model) { return m_models.Add(model); }
    /// Releases and removes a slot; false for an empty slot.
    bool DeleteFEMModel(int index) { return m_models.Delete(index); }
    /// Appends the ID of every non-empty slot, in slot order (repeats kept).
    void GetFEMModelIDs(XQIntArray* ids) const;
    /// The geometry of the first model whose geometry has the ID, or null.
    XQDataFEMGeometry* GetFEMGeometryByID(int geometryID);
    /// Const twin of GetFEMGeometryByID.
    const XQDataFEMGeometry* GetFEMGeometryByID(int geometryID) const;
    /// Appends, each once, the geometry ID of every model with a geometry (only models whose ID is listed,
    /// when femModelIDs is given).
    void GetFEMGeometryIDs(XQIntArray* ids, const XQIntArray* femModelIDs) const;
    /// Index of the first model whose geometry has the ID, or -1.
    int GetFEMModelIndexFromGeometryID(int geometryID) const;

    // ---- Parts in global order (femModelIDs may be null: all models) ----
    /// Number of parts in the global order.
    int GetNumParts(const XQIntArray* femModelIDs) const;
    /// The model holding the part with the global index and the part's index in its geometry. The global
    /// index must be 0 or more and piLocalIndex given (assertions). False, outputs untouched, past the end.
    bool GetFEMModelAndPartIndex(int iGlobalIndex, int* piLocalIndex, XQDataFEMModel** model,
                                 const XQIntArray* femModelIDs);
    /// Const twin of GetFEMModelAndPartIndex.
    bool GetFEMModelAndPartIndex(int iGlobalIndex, int* piLocalIndex, const XQDataFEMModel** model,
                                 const XQIntArray* femModelIDs) const;
    /// The model holding the part with the global index, or null.
    XQDataFEMModel* GetFEMModelByPartIndex(int iGlobalIndex, const XQIntArray* femModelIDs);
    /// The part with the global index, or null.
    XQDataFEMPart* GetFEMPart(int iGlobalIndex, const XQIntArray* femModelIDs);
    /// Const twin of GetFEMPart.
    const XQDataFEMPart* GetFEMPart(int iGlobalIndex, const XQIntArray* femModelIDs) const;
    /// Part instance ID (geometry, part, this state, model) of the part with the global index; all -1 when
    /// there is no such part.
    XQPartInstanceID GetPartInstanceID(int iGlobalIndex, const XQIntArray* femModelIDs) const;

    // ---- Per-part results of a part instance ----
    // Found through the first model with the instance's FEM model ID and the part index of its part ID in
    // that model's geometry; the instance's geometry and state IDs take no part. Null when anything is
    // missing. Result IDs with result ID -1 (and displacement ID -1) give null.
    /// The scalar part result.
    XQDataPartScalarResult* GetScalarPart(const XQPartInstanceID& part, XQResultID id);
    const XQDataPartScalarResult* GetScalarPart(const XQPartInstanceID& part, XQResultID id) const;
    /// The vector part result.
    XQDataPartVectorResult* GetVectorPart(const XQPartInstanceID& part, XQResultID id);
    const XQDataPartVectorResult* GetVectorPart(const XQPartInstanceID& part, XQResultID id) const;
    /// The tensor part result.
    XQDataPartTensorResult* GetTensorPart(const XQPartInstanceID& part, XQResultID id);
    const XQDataPartTensorResult* GetTensorPart(const XQPartInstanceID& part, XQResultID id) const;
    /// The position-result part.
    XQDataPartElementResult* GetElementResultPart(const XQPartInstanceID& part, XQResultID id);
    const XQDataPartElementResult* GetElementResultPart(const XQPartInstanceID& part, XQResultID id) const;
    /// The displacement part.
    XQDataPartDisplacements* GetDisplacementPart(const XQPartInstanceID& part, int displacementID);
    const XQDataPartDisplacements* GetDisplacementPart(const XQPartInstanceID& part, int displacementID) const;
    /// The visibility part (the ID is used unchanged, -1 included).
    XQDataPartVisibilityResult* GetVisibilityPart(const XQPartInstanceID& part, int visibilityID);
    const XQDataPartVisibilityResult* GetVisibilityPart(const XQPartInstanceID& part, int visibilityID) const;
    /// The transformation result's matrix for the part; null when the result has no matrix for it.
    const XQMatrix4* GetTransformationMatrix(const XQPartInstanceID& part, int transformationID) const;

    // ---- Ranges, boxes, counts, clean-up ----
    /// Merges, into a reset mm, the valid scalar ranges of every model with the FEM model ID (-1: all),
    /// undefined bounds skipped. Whether mm's range is valid.
    bool GetScalarMinMax(int femModelID, XQResultID id, XQRealMinMax* mm, XQFEMResultMappingType mapping) const;
    /// The same over the models' vector-length ranges.
    bool GetVectorMinMax(int femModelID, XQResultID id, XQRealMinMax* mm) const;
    /// The same over the models' displacement ranges.
    bool GetDisplacementMinMax(int femModelID, int displacementID, XQRealMinMax* mm) const;
    /// Resets box and adds the box of every model that has one; true when the state has a model.
    bool GetBoundingBox(XQBox* box, int displacementID, int transformationID);
    /// Sum of the geometry node totals of the models with a geometry (a shared geometry counts per model).
    int GetTotalNumNodes() const;
    /// The same for elements.
    int GetTotalNumElements() const;
    /// The same for element-node references.
    int GetTotalNumElementNodes() const;
    /// XQDataFEMModel::ScaleDisplacements on every model.
    void ScaleDisplacements(double factor, int displacementID, XQResultID vectorID);
    /// XQDataFEMModel::DeleteUnreferencedItems on every model; the total removed.
    int DeleteUnreferencedItems(const XQResultIDArray& usedScalarIDs, const XQResultIDArray& usedVectorIDs,
                                bool deleteUnreferenced, std::set<zrf::ref<XQRefCountClass>>* staleObjectSet);

private:
    // The model with the instance's FEM model ID and the part index of its part ID; null / -1 when missing.
    const XQDataFEMModel* FindInstance(const XQPartInstanceID& part, int* partIndex) const;

    int m_id = -1;
    XQDataFEMModelList<XQDataFEMModel, int> m_models;
    XQDatabase* m_database = nullptr;
    // Set once a state list has stored the state: its ID changes are counted from then on.
    bool m_listed = false;
};
