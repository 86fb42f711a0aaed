#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataFEMModelList.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"

#include <set>

class XQBox;
class XQDataFEMGeometry;
class XQDataSet;
class XQIntArray;
class XQRealMinMax;
class XQResultIDArray;

/// One FEM model inside one state of the results database: one geometry (possibly shared with the models
/// of other states) and every result loaded for the model in that state, in seven lists. Every result holds
/// one per-part object per geometry part, at the part's index in the geometry. A container with lookups:
/// it checks no consistency and does not refuse repeated IDs (lookups find the first slot).
/// Reference-counted; nothing points back to it.
class XQDataFEMModel : public XQRefCountClass
{
public:
    /// ID -1, no geometry, seven empty lists.
    XQDataFEMModel();
    /// Releases the results (displacements, scalars, vectors, position results, transformations,
    /// visibility, tensors), then the geometry.
    ~XQDataFEMModel() override;

    XQDataFEMModel(const XQDataFEMModel&) = delete;
    XQDataFEMModel& operator=(const XQDataFEMModel&) = delete;

    /// The FEM model ID.
    int GetID() const { return m_id; }
    /// Sets the FEM model ID.
    void SetID(int id) { m_id = id; }
    /// The geometry, or null.
    XQDataFEMGeometry* GetGeometry() { return m_geometry; }
    /// The geometry, or null.
    const XQDataFEMGeometry* GetGeometry() const { return m_geometry; }
    /// Releases the old geometry and references the new one (null allowed); the same one does nothing.
    void SetGeometry(XQDataFEMGeometry* geometry);
    /// The geometry's index of the part with the part ID; -1 without a geometry or such a part.
    int GetPartIndex(int partID) const;

    // ---- Displacements (int IDs) ----
    /// Number of slots.
    int GetNumDisplacements() const { return m_displacements.GetNum(); }
    /// Sets the number of slots (released beyond, empty new slots). True.
    bool SetNumDisplacements(int n) { return m_displacements.SetNum(n); }
    /// The result in a slot (may be null).
    XQDataDisplacements* GetDisplacements(int index) { return m_displacements.Get(index); }
    const XQDataDisplacements* GetDisplacements(int index) const { return m_displacements.Get(index); }
    /// Index of the first slot with the ID, or -1.
    int GetDisplacementsIndex(int id) const { return m_displacements.IndexOf(id); }
    /// The first result with the ID, or null.
    XQDataDisplacements* GetDisplacementsByID(int id) { return m_displacements.GetByID(id); }
    const XQDataDisplacements* GetDisplacementsByID(int id) const { return m_displacements.GetByID(id); }
    /// Stores a result in a slot (old one released, new one referenced).
    void SetDisplacements(int index, XQDataDisplacements* result) { m_displacements.Set(index, result); }
    /// References and appends a result; returns its index.
    int AddDisplacements(XQDataDisplacements* result) { return m_displacements.Add(result); }
    /// Releases and removes a slot; false for an empty slot.
    bool DeleteDisplacements(int index) { return m_displacements.Delete(index); }
    /// Removes the first slot with the ID; false when none has it.
    bool DeleteDisplacementsByID(int id) { return m_displacements.DeleteByID(id); }
    /// Null: releases every displacement result; otherwise removes the first slot of each listed ID. True.
    bool DeleteDisplacementsByID(const XQIntArray* ids);

    // ---- Scalars (XQResultID) ----
    // Count, resize, get by index, index of ID, get by ID, set, add, delete by index and by ID: as for the
    // displacements above (first slot in slot order wins, empty slots passed over).
    int GetNumScalars() const { return m_scalars.GetNum(); }
    bool SetNumScalars(int n) { return m_scalars.SetNum(n); }
    XQDataScalarResult* GetScalar(int index) { return m_scalars.Get(index); }
    const XQDataScalarResult* GetScalar(int index) const { return m_scalars.Get(index); }
    int GetScalarIndex(const XQResultID& id) const { return m_scalars.IndexOf(id); }
    XQDataScalarResult* GetScalarByID(const XQResultID& id) { return m_scalars.GetByID(id); }
    const XQDataScalarResult* GetScalarByID(const XQResultID& id) const { return m_scalars.GetByID(id); }
    void SetScalar(int index, XQDataScalarResult* result) { m_scalars.Set(index, result); }
    int AddScalar(XQDataScalarResult* result) { return m_scalars.Add(result); }
    bool DeleteScalar(int index) { return m_scalars.Delete(index); }
    bool DeleteScalarByID(const XQResultID& id) { return m_scalars.DeleteByID(id); }
    /// Removes the first slot of each listed ID (absent IDs skipped). True.
    bool DeleteScalarsByID(const XQResultIDArray& ids);

    // ---- Vectors (XQResultID) ----
    // Count, resize, get by index, index of ID, get by ID, set, add, delete by index and by ID: as for the
    // displacements above (first slot in slot order wins, empty slots passed over).
    int GetNumVectors() const { return m_vectors.GetNum(); }
    bool SetNumVectors(int n) { return m_vectors.SetNum(n); }
    XQDataVectorResult* GetVector(int index) { return m_vectors.Get(index); }
    const XQDataVectorResult* GetVector(int index) const { return m_vectors.Get(index); }
    int GetVectorIndex(const XQResultID& id) const { return m_vectors.IndexOf(id); }
    XQDataVectorResult* GetVectorByID(const XQResultID& id) { return m_vectors.GetByID(id); }
    const XQDataVectorResult* GetVectorByID(const XQResultID& id) const { return m_vectors.GetByID(id); }
    void SetVector(int index, XQDataVectorResult* result) { m_vectors.Set(index, result); }
    int AddVector(XQDataVectorResult* result) { return m_vectors.Add(result); }
    bool DeleteVector(int index) { return m_vectors.Delete(index); }
    bool DeleteVectorByID(const XQResultID& id) { return m_vectors.DeleteByID(id); }
    /// Removes the first slot of each listed ID (absent IDs skipped). True.
    bool DeleteVectorsByID(const XQResultIDArray& ids);

    // ---- Tensors (XQResultID) ----
    // Count, resize, get by index, index of ID, get by ID, set, add, delete by index and by ID: as for the
    // displacements above (first slot in slot order wins, empty slots passed over).
    int GetNumTensors() const { return m_tensors.GetNum(); }
    bool SetNumTensors(int n) { return m_tensors.SetNum(n); }
    XQDataTensorResult* GetTensor(int index) { return m_tensors.Get(index); }
    const XQDataTensorResult* GetTensor(int index) const { return m_tensors.Get(index); }
    int GetTensorIndex(const XQResultID& id) const { return m_tensors.IndexOf(id); }
    XQDataTensorResult* GetTensorByID(const XQResultID& id) { return m_tensors.GetByID(id); }
    const XQDataTensorResult* GetTensorByID(const XQResultID& id) const { return m_tensors.GetByID(id); }
    void SetTensor(int index, XQDataTensorResult* result) { m_tensors.Set(index, result); }
    int AddTensor(XQDataTensorResult* result) { return m_tensors.Add(result); }
    bool DeleteTensor(int index) { return m_tensors.Delete(index); }
    bool DeleteTensorByID(const XQResultID& id) { return m_tensors.DeleteByID(id); }

    // ---- Position results (XQResultID) ----
    // Count, resize, get by index, index of ID, get by ID, set, add, delete by index and by ID: as for the
    // displacements above (first slot in slot order wins, empty slots passed over).
    int GetNumElementResults() const { return m_elementResults.GetNum(); }
    bool SetNumElementResults(int n) { return m_elementResults.SetNum(n); }
    XQDataElementResult* GetElementResult(int index) { return m_elementResults.Get(index); }
    const XQDataElementResult* GetElementResult(int index) const { return m_elementResults.Get(index); }
    int GetElementResultIndex(const XQResultID& id) const { return m_elementResults.IndexOf(id); }
    XQDataElementResult* GetElementResultByID(const XQResultID& id) { return m_elementResults.GetByID(id); }
    const XQDataElementResult* GetElementResultByID(const XQResultID& id) const { return m_elementResults.GetByID(id); }
    void SetElementResult(int index, XQDataElementResult* result) { m_elementResults.Set(index, result); }
    int AddElementResult(XQDataElementResult* result) { return m_elementResults.Add(result); }
    bool DeleteElementResult(int index) { return m_elementResults.Delete(index); }
    bool DeleteElementResultByID(const XQResultID& id) { return m_elementResults.DeleteByID(id); }
    /// Removes the first slot of each listed ID (absent IDs skipped). True.
    bool DeleteElementResultsByID(const XQResultIDArray& ids);

    // ---- Transformations (int IDs) ----
    // Count, resize, get by index, index of ID, get by ID, set, add, delete by index and by ID: as for the
    // displacements above (first slot in slot order wins, empty slots passed over).
    int GetNumTransformations() const { return m_transformations.GetNum(); }
    bool SetNumTransformations(int n) { return m_transformations.SetNum(n); }
    XQDataTransformations* GetTransformations(int index) { return m_transformations.Get(index); }
    const XQDataTransformations* GetTransformations(int index) const { return m_transformations.Get(index); }
    int GetTransformationsIndex(int id) const { return m_transformations.IndexOf(id); }
    XQDataTransformations* GetTransformationsByID(int id) { return m_transformations.GetByID(id); }
    const XQDataTransformations* GetTransformationsByID(int id) const { return m_transformations.GetByID(id); }
    void SetTransformations(int index, XQDataTransformations* result) { m_transformations.Set(index, result); }
    int AddTransformations(XQDataTransformations* result) { return m_transformations.Add(result); }
    bool DeleteTransformations(int index) { return m_transformations.Delete(index); }
    bool DeleteTransformationsByID(int id) { return m_transformations.DeleteByID(id); }
    /// Releases every transformation result.
    void DeleteAllTransformations() { m_transformations.Clear(); }

    // ---- Visibility results (int IDs) ----
    // Count, resize, get by index, index of ID, get by ID, set, add, delete by index and by ID: as for the
    // displacements above (first slot in slot order wins, empty slots passed over).
    int GetNumVisibilityResults() const { return m_visibility.GetNum(); }
    bool SetNumVisibilityResults(int n) { return m_visibility.SetNum(n); }
    XQDataVisibilityResult* GetVisibilityResult(int index) { return m_visibility.Get(index); }
    const XQDataVisibilityResult* GetVisibilityResult(int index) const { return m_visibility.Get(index); }
    int GetVisibilityResultIndex(int id) const { return m_visibility.IndexOf(id); }
    XQDataVisibilityResult* GetVisibilityResultByID(int id) { return m_visibility.GetByID(id); }
    const XQDataVisibilityResult* GetVisibilityResultByID(int id) const { return m_visibility.GetByID(id); }
    void SetVisibilityResult(int index, XQDataVisibilityResult* result) { m_visibility.Set(index, result); }
    int AddVisibilityResult(XQDataVisibilityResult* result) { return m_visibility.Add(result); }
    bool DeleteVisibilityResult(int index) { return m_visibility.Delete(index); }
    bool DeleteVisibilityResultByID(int id) { return m_visibility.DeleteByID(id); }
    /// Releases every visibility result.
    void DeleteAllVisibilityResults() { m_visibility.Clear(); }

    // ---- Ranges ----
    /// Merges, into a reset mm, the scalar min/max for the mapping of every result with the ID (every result
    /// when the result ID is -1), undefined bounds included. Whether mm's range is valid.
    bool GetScalarMinMax(XQResultID id, XQRealMinMax* mm, XQFEMResultMappingType mapping) const;
    /// The same over the vector lengths of the vector results, undefined bounds skipped.
    bool GetVectorMinMax(XQResultID id, XQRealMinMax* mm) const;
    /// The same over the displacement results with the ID (-1: all), undefined bounds skipped.
    bool GetDisplacementMinMax(int id, XQRealMinMax* mm) const;

    // ---- Derived results ----
    /// Rescales the displacement result with the ID to the factor, rebuilt from the vector result with
    /// exactly vectorID when one exists (and its result ID is 0 or more). Nothing without such displacements
    /// or without a geometry.
    void ScaleDisplacements(double factor, int displacementID, XQResultID vectorID);
    /// Builds the vector result (displacementID, -1) from the displacement result: displaced minus geometry
    /// position per node. An existing one is kept (true) unless replaceExisting, then refilled in place. The
    /// displacement result is removed unless keepDisplacements. False without such displacements or geometry.
    bool CreateVectorResult(int displacementID, bool keepDisplacements, bool replaceExisting);
    /// Builds the displacement result (vectorID's result ID) from the vector result: geometry position plus
    /// nodal vector. An existing one is kept (true) unless replaceExisting, then refilled in place. The vector
    /// result is removed unless keepVectorResult. False without such a vector result or geometry.
    bool CreateDisplacements(XQResultID vectorID, bool keepVectorResult, bool replaceExisting);

    // ---- Boxes ----
    /// Box of one part's nodes (displaced ones when the displacement result exists), transformed by the
    /// transformation result's matrix for the part when that result exists. False without geometry, part or
    /// nodes.
    bool GetPartBoundingBox(XQBox* box, int partIndex, int displacementID, int transformationID);
    /// Resets box and adds the box of every part that has one. False, box untouched, without a geometry.
    bool GetBoundingBox(XQBox* box, int displacementID, int transformationID);

    // ---- Sets ----
    /// Adds to an element set the elements of the part (partID -1: all parts) whose scalar element value
    /// (average) lies in the range. False without such a scalar result or without a geometry.
    bool AddToSetByScalar(XQDataSet* set, XQResultID scalarID, int partID, XQRealRange range) const;
    /// Adds to an element set the elements of the part (-1: all) whose value in the user-property column is
    /// one of values. False for a set that is not an element set or without a geometry.
    bool AddToSetByUserProperty(XQDataSet* set, int propertyColumn, int partID, const XQIntArray& values);

    // ---- Clean-up ----
    /// Removes results nobody uses: scalars and vectors not listed as used, position and displacement
    /// results whose parts nobody else holds. A candidate in the stale-object set leaves the set and is
    /// removed; others are removed only with deleteUnreferenced. The set must be given (assertion
    /// "staleObjectSet"). Returns the number of results removed.
    int DeleteUnreferencedItems(const XQResultIDArray& usedScalarIDs, const XQResultIDArray& usedVectorIDs,
                                bool deleteUnreferenced, std::set<zrf::ref<XQRefCountClass>>* staleObjectSet);

private:
    int m_id = -1;
    XQDataFEMGeometry* m_geometry = nullptr;
    XQDataFEMModelList<XQDataDisplacements, int> m_displacements;
    XQDataFEMModelList<XQDataScalarResult, XQResultID> m_scalars;
    XQDataFEMModelList<XQDataVectorResult, XQResultID> m_vectors;
    XQDataFEMModelList<XQDataTensorResult, XQResultID> m_tensors;
    XQDataFEMModelList<XQDataElementResult, XQResultID> m_elementResults;
    XQDataFEMModelList<XQDataTransformations, int> m_transformations;
    XQDataFEMModelList<XQDataVisibilityResult, int> m_visibility;
};
