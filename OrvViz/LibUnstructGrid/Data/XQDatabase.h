#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataStateIPArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

#include <map>
#include <set>

class XQBox;
class XQDataFEMGeometry;
class XQDataFEMGeometryPtrArray;
class XQDataFEMModel;
class XQDataFEMModelPtrArray;
class XQDataInterface;
class XQDataSetManager;
class XQDatabaseMetaData;
class XQError;
class XQPartItem;
class XQProgress;
class XQResultCalculatorManager;
class XQResultCalculatorParams;
class XQResultCalculatorRegistry;
class XQStateSpec;

/// The in-memory results database of one result file (or one set of files read together), built over one
/// reader (XQDataInterface) that it owns. Open fills the metadata; AddState pulls the geometry and results
/// of one state out of the reader into XQDataState objects, reusing geometries across states and results
/// already loaded; DeleteUnreferencedItems throws away what no client (frame set) uses.
///
/// Failures return false and write an error line to the logger "orv.zrf.unstruct"; the XQError argument is
/// handed to the reader, which sets the code. Single-threaded. Reference-counted.
class XQDatabase : public XQRefCountClass
{
public:
    /// Over a reader (owned from now on; null allowed: then IsOpen is false and AddState/AddSets do
    /// nothing). Empty metadata, a set manager, no states.
    explicit XQDatabase(XQDataInterface* dataInterface);
    /// Releases the metadata, deletes the set manager and the reader, releases the calculators, the stale
    /// objects and the states (whose back pointers are cleared).
    ~XQDatabase() override;

    XQDatabase(const XQDatabase&) = delete;
    XQDatabase& operator=(const XQDatabase&) = delete;

    // ---- Files, opening, closing ----
    /// The file list becomes exactly this one name.
    void SetFilename(const XQString& fileName);
    /// The file list becomes a copy of the names (element 0 the primary file).
    void SetFilenames(const XQStringArray& fileNames);
    /// The file list handed to the reader on Open.
    const XQStringArray& GetFilenames() const { return m_filenames; }
    /// The reader's open state; false without a reader.
    virtual bool IsOpen() const;
    /// Opens the reader on the file list, fills the metadata, sets the primary file name in the simulation
    /// info, sets up the calculators and applies the metadata's displacement scale factors.
    virtual bool Open(XQProgress* progress, XQError* error);
    /// Closes the reader; states, metadata and sets stay.
    virtual bool Close();
    /// Close and Open again, keeping the loaded states when the metadata's lists are unchanged (IDs are
    /// re-synchronised by state name) and dropping them all when anything changed. When reopening fails the
    /// database ends empty and false is returned.
    virtual bool Reload(XQProgress* progress, XQError* error);
    /// Empties the metadata and lets the reader fill it again; loaded states are not touched.
    virtual bool UpdateMetaData(XQProgress* progress, XQError* error);
    /// The reader, or null.
    XQDataInterface* GetDataInterface() { return m_dataInterface; }
    /// Const twin of GetDataInterface.
    const XQDataInterface* GetDataInterface() const { return m_dataInterface; }
    /// The metadata (never null).
    XQDatabaseMetaData* GetMetaData() { return m_metaData; }
    /// Const twin of GetMetaData.
    const XQDatabaseMetaData* GetMetaData() const { return m_metaData; }
    /// The set manager (never null).
    XQDataSetManager* GetSetManager() { return m_setManager; }
    /// Const twin of GetSetManager.
    const XQDataSetManager* GetSetManager() const { return m_setManager; }

    // ---- Loaded states ----
    /// The loaded states in load order; callers may append, remove and empty it directly (a state added
    /// gets this database as its database, a state let go loses it).
    XQDataStateIPArray& GetStates() { return m_states; }
    /// Const twin of GetStates.
    const XQDataStateIPArray& GetStates() const { return m_states; }
    /// Number of loaded states.
    int GetNumStates() const { return m_states.GetSize(); }
    /// The state at a list index (0 to count-1), may be null.
    XQDataState* GetState(int index) { return m_states[index]; }
    /// Const twin of GetState.
    const XQDataState* GetState(int index) const { return m_states[index]; }
    /// The first loaded state with the ID, or null.
    XQDataState* GetStateByID(int stateID) { return m_states.GetByID(stateID); }
    /// Const twin of GetStateByID.
    const XQDataState* GetStateByID(int stateID) const { return m_states.GetByID(stateID); }

    // ---- Loading ----
    /// Loads one state: creates it when missing, and per requested FEM model gets or reuses the geometry,
    /// loads the requested sets and the requested results (scalar, vector, tensor, displacement,
    /// transformation, visibility, element), reading only what is missing or stale (everything with force).
    /// Progress runs 5 ... 100. True when everything requested is loaded. Where memory runs out, false (the
    /// error logged, read error code) with the states and sets as they were before the call.
    virtual bool AddState(int stateID, const XQStateSpec& spec, bool force, XQProgress* progress, XQError* error);
    /// AddState for each ID in order (no error record); stops at the first failure with false.
    virtual bool AddStates(const XQIntArray& stateIDs, const XQStateSpec& spec, bool force, XQProgress* progress);

    // ---- Data lifetime ----
    /// Deletes states that only the database holds and, in the others, results no client uses (with the
    /// delete-unreferenced flag off: only stale ones). True.
    virtual bool DeleteUnreferencedItems();
    /// Loads the listed element sets into the set manager (negative and loaded IDs skipped).
    virtual bool AddSets(const XQIntArray* setIDs, XQError* error);
    /// Releases every state, empties the metadata and removes all sets. Stale objects, clients, scale
    /// factors and calculators stay.
    virtual void ClearAll();
    /// Flags the loaded results of the type (1 scalar, 2 vector, 3 displacement by result ID, 5 tensor) with
    /// the ID as stale: the next AddState reads them again.
    void SetResultAsStale(XQFEMResultType type, XQResultID id);
    /// Flags the loaded transformation results with the ID as stale.
    void SetTransformationResultAsStale(int transformationID);
    /// Flags the geometries of all FEM models with the FEM model ID as stale.
    void SetGeometryAsStale(int femModelID);
    /// Whether the object is flagged stale.
    bool IsObjectStale(XQRefCountClass* object) const;
    /// Forgets every stale flag (releasing the references the flags held).
    void ClearStaleFlags();
    /// Records the scalar and vector results a client uses (replacing its earlier record).
    void RegisterClientResultUsage(void* client, const XQResultIDArray& scalarIDs, const XQResultIDArray& vectorIDs);
    /// Forgets a client (nothing for an unknown one).
    void RemoveClient(void* client);
    /// Appends every scalar and vector result ID any client registered, each once, clients in pointer order.
    void GetResultsReferencedByClients(XQResultIDArray* scalarIDs, XQResultIDArray* vectorIDs) const;
    /// Whether unreferenced results are deleted (default true).
    bool GetDeleteUnreferencedData() const { return m_deleteUnreferencedData; }
    /// Sets whether unreferenced results are deleted.
    void SetDeleteUnreferencedData(bool deleteData) { m_deleteUnreferencedData = deleteData; }
    /// Turns the displacement result into the vector result (displacementID, -1) in every FEM model of every
    /// state and adds a vector result info copied from the displacement info (which is removed unless
    /// keepDisplacements). False at the first model that cannot convert.
    bool CreateVectorResult(int displacementID, bool keepDisplacements, bool replaceExisting);

    // ---- Queries over the loaded states ----
    /// The FEM model with the ID in the first state with the state ID, or null.
    XQDataFEMModel* GetFEMModel(int stateID, int femModelID);
    /// Const twin of GetFEMModel.
    const XQDataFEMModel* GetFEMModel(int stateID, int femModelID) const;
    /// Appends each distinct FEM model of the selected states (null: all; empty: none) and models (null:
    /// all), only those with that geometry ID when geometryID >= 0.
    void GatherFEMModels(int geometryID, XQDataFEMModelPtrArray* models, const XQIntArray* stateIDs,
                         const XQIntArray* femModelIDs);
    /// Appends each distinct geometry of the selected states and models (null or empty lists: all).
    void GatherFEMGeometries(XQDataFEMGeometryPtrArray* geometries, const XQIntArray* stateIDs,
                             const XQIntArray* femModelIDs) const;
    /// The first distinct geometry, in state and model order, with the ID; null when none has it.
    XQDataFEMGeometry* GetFEMGeometryByID(int geometryID);
    /// Const twin of GetFEMGeometryByID.
    const XQDataFEMGeometry* GetFEMGeometryByID(int geometryID) const;
    /// The largest part count over the selected states (null: all; each listed ID: its first state); the
    /// first state reaching it goes to state when given. 0, state untouched, when no state qualifies.
    int GetNumParts(const XQIntArray* stateIDs, const XQIntArray* femModelIDs, XQDataState** state) const;
    /// The part instance ID of a part index in the state GetNumParts picks; all -1 when there is none.
    XQPartInstanceID GetPartID(int partIndex, const XQIntArray* stateIDs, const XQIntArray* femModelIDs) const;
    /// Resets box and adds every state's box for the displacement and transformation results; true when a
    /// state exists.
    bool GetBoundingBox(XQBox* box, int displacementID, int transformationID);
    /// The user ID of a node (type 1) or element (types 4 to 7) item of a loaded part; -1 when missing.
    int GetPartItemID(XQItemType type, const XQPartItem& item) const;
    /// The smallest non-negative ID no loaded geometry carries.
    int GetUnusedFEMGeometryID();
    /// False when two distinct loaded geometries carry the same ID.
    bool VerifyFEMGeometryIDs();

    // ---- Displacement scale factors ----
    /// Scales the displacement result in every state (from the vector result when one is named) and
    /// remembers the factor for the ID.
    void ScaleDisplacements(double factor, int displacementID, XQResultID vectorID);
    /// The remembered factor of the ID, or the largest double when none.
    double GetDisplacementScaleFactor(int displacementID) const;
    /// Forgets every remembered factor (loaded displacements stay scaled).
    void ClearAllDisplacementScaleFactors();
    /// Applies and remembers the scale factors of the metadata's displacement infos that are not 1.
    void SetDisplacementScalingFromMetaData();

    // ---- Result calculators ----
    /// Holds the registry calculators are drawn from at the next Open (null allowed).
    void SetResultCalculatorRegistry(const XQResultCalculatorRegistry* registry);
    /// Adds a calculator from the registry entry calculatorID with the init string; its result is described
    /// in the metadata. False (logged) without a calculator manager.
    bool CreateResultCalculator(const XQString& calculatorID, const XQString& idString, const XQString& initString);
    /// Rebuilds the calculator (calculatorID, idString) with a new init string and flags its loaded results
    /// stale. False (logged) without a calculator manager.
    bool RecreateResultCalculator(const XQString& calculatorID, const XQString& idString, const XQString& initString);
    /// Removes the calculator (calculatorID, idString) and its result info. False (logged) without a
    /// calculator manager.
    bool DeleteResultCalculator(const XQString& calculatorID, const XQString& idString);
    /// The parameters of the calculator that produces the result. False (logged) without a calculator
    /// manager; a calculator of another output type is a failed assertion.
    bool GetResultCalculatorParams(XQFEMResultType type, int resultID, XQResultCalculatorParams* params) const;
    /// Sets the parameters of the calculator that produces the result and flags the result stale. False
    /// (logged) without a calculator manager or when the calculator refuses them.
    bool SetResultCalculatorParams(XQFEMResultType type, int resultID, const XQResultCalculatorParams& params);
    /// The calculator manager, or null (none while the registry is empty).
    XQResultCalculatorManager* GetResultCalculatorManager() { return m_compatibleResCalcs.p(); }

    int m_id = -1;            ///< identifier set by the owner; shown in log lines
    XQString m_description;   ///< free description set by the owner

private:
    // Distinct geometry objects of the loaded states in state and model order.
    void CollectDistinctGeometries(std::vector<XQDataFEMGeometry*>* geometries) const;
    // Remembers a factor for the displacement ID (replacing an earlier one).
    void RememberScaleFactor(int displacementID, double factor);
    // Removes the object from the stale set; whether it was there.
    bool TakeStale(XQRefCountClass* object);
    // Whether the calculator manager exists; otherwise logs and returns false.
    bool CheckCalculatorManager() const;
    // Loads the requested results of one kind into the FEM model (AddState step by step).
    class StateLoader;
    friend class StateLoader;
    // What a state load may change (the state list, each state's FEM models, their geometries and results,
    // the stale set), taken before the load and put back where it runs out of memory.
    class LoadSnapshot;
    // AddState's load; throws std::bad_alloc when memory runs out.
    bool LoadState(int stateID, const XQStateSpec& request, bool force, XQProgress* progress, XQError* error);

    XQStringArray m_filenames;
    XQDataInterface* m_dataInterface;
    XQDatabaseMetaData* m_metaData;
    XQDataSetManager* m_setManager;
    XQDataStateIPArray m_states;
    XQIntArray m_displacementScaleIDs;
    XQRealArray m_displacementScaleFactors;
    int m_lastStateInfoIndex = -2;
    std::map<void*, XQResultIDArray> m_clientScalarResults;
    std::map<void*, XQResultIDArray> m_clientVectorResults;
    zrf::ref<zrf::Logger> m_logger;
    std::set<zrf::ref<XQRefCountClass>> m_staleObjects;
    bool m_deleteUnreferencedData = true;
    zrf::cref<XQResultCalculatorRegistry> m_resultCalculatorRegistry;
    zrf::ref<XQResultCalculatorManager> m_compatibleResCalcs;
};
