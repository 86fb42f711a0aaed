#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataInterfaceFactory.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

class XQCutPlaneGrid;
class XQCutPlaneParameters;
class XQCutSurfaceParameters;
class XQCutSurfaceResult;
class XQDataDisplacements;
class XQDataElementResult;
class XQDataFEMGeometry;
class XQDataScalarResult;
class XQDataSet;
class XQDataTensorResult;
class XQDataTransformations;
class XQDataValueCollection;
class XQDataVectorResult;
class XQDataVisibilityResult;
class XQDatabaseMetaData;
class XQError;
class XQFEMGeometrySpec;
class XQFEMQuerySpec;
class XQFEMResultSpec;
class XQFEMSetSpec;
class XQFeatureExtractionResultPtrArray;
class XQIsoSurfaceParameters;
class XQIsoVolumeParameters;
class XQParticleTraceData;
class XQParticleTraceParameters;
class XQProgress;
class XQRealMinMax;

/// Abstract reader through which a results database (XQDatabase) gets everything it holds. A reader is
/// opened on a list of result files (element 0 the primary file), describes them in an XQDatabaseMetaData
/// and then delivers one geometry, result or set at a time into objects that the caller creates and owns.
///
/// Calling order: Open -> GetMetaData -> any number of getters -> Close -> optionally Open again. Getters
/// that a reader does not override fail with the assertion "Not implemented"; the derived computations and
/// OpenSecondaryFiles fail quietly. The progress and error arguments may be null everywhere.
class XQDataInterface : public XQDataInterfaceFactory
{
public:
    /// A closed reader of the interface type; compute node average on, display-model flag off.
    explicit XQDataInterface(int type);
    /// Releases nothing of its own.
    ~XQDataInterface() override;

    /// Opens the result files; on success calls Open() so that IsOpen() is true. On failure returns false,
    /// sets an error code when error is given and stays closed.
    virtual bool Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error) = 0;
    /// Opens further files beside the primary ones; the base returns false.
    virtual bool OpenSecondaryFiles(const XQStringArray& fileNames, XQProgress* progress, XQError* error);
    /// Closes the result files; the base clears the open flag and returns true. Overrides call the base.
    virtual bool Close();
    /// Fills an empty metadata object with everything the result files hold.
    virtual bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error) = 0;
    /// The range of one result in one state (the int before the state ID is ignored by the readers).
    virtual bool GetResultMinMax(XQFEMResultType type, XQResultID resultID, int reserved, int stateID,
                                 XQRealMinMax* minMax);
    /// Fills a new geometry with the parts of the geometry the request names.
    virtual bool GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                             XQError* error);
    /// Fills a set with the items of the set the request names.
    virtual bool GetSet(const XQFEMSetSpec& spec, XQDataSet* set, XQProgress* progress, XQError* error);
    /// Fills a new scalar result, one per-part result per part of the requested geometry.
    virtual bool GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress,
                           XQError* error);
    /// Fills a new vector result.
    virtual bool GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress,
                           XQError* error);
    /// Fills a new displacement result.
    virtual bool GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result, XQProgress* progress,
                                 XQError* error);
    /// Fills a new visibility result.
    virtual bool GetVisibility(const XQFEMResultSpec& spec, XQDataVisibilityResult* result, XQProgress* progress,
                               XQError* error);
    /// Fills a new tensor result.
    virtual bool GetTensor(const XQFEMResultSpec& spec, XQDataTensorResult* result, XQProgress* progress,
                           XQError* error);
    /// Fills a new position (element) result.
    virtual bool GetElementResult(const XQFEMResultSpec& spec, XQDataElementResult* result, XQProgress* progress,
                                  XQError* error);
    /// Appends the values of the requested result at the requested items to the collection.
    virtual bool Query(const XQFEMQuerySpec& spec, XQDataValueCollection* collection, XQProgress* progress,
                       XQError* error);
    /// Fills a new transformation result.
    virtual bool GetTransformations(const XQFEMResultSpec& spec, XQDataTransformations* result,
                                    XQProgress* progress, XQError* error);
    /// A precomputed cutting plane; the base returns false.
    virtual bool GetCutPlane(const XQCutPlaneParameters& params, int stateID, XQFeatureExtractionResultPtrArray* results,
                             XQCutPlaneGrid** grid, XQProgress* progress, XQError* error);
    /// A precomputed isosurface; the base returns false.
    virtual bool GetIsoSurface(const XQIsoSurfaceParameters& params, int stateID,
                               XQFeatureExtractionResultPtrArray* results, XQProgress* progress, XQError* error);
    /// A precomputed isovolume; the base returns false.
    virtual bool GetIsoVolume(const XQIsoVolumeParameters& params, int stateID,
                              XQFeatureExtractionResultPtrArray* results, XQProgress* progress, XQError* error);
    /// A precomputed cutting surface; the base returns false.
    virtual bool GetCutSurface(const XQCutSurfaceParameters& params, int stateID, XQCutSurfaceResult* result,
                               XQProgress* progress, XQError* error);
    /// A precomputed particle trace; the base returns false.
    virtual bool GetParticleTrace(int groupID, int traceID, const XQParticleTraceParameters& params, int stateID,
                                  XQParticleTraceData* trace, XQProgress* progress, XQError* error);
    /// Switches caching of loaded data; the base does nothing.
    virtual void EnableResultCaching(bool enable);
    /// Drops cached data; the base does nothing.
    virtual void ClearCachedResults();

    /// Marks the reader open; readers call it when their Open(fileNames, ...) succeeds. Returns true.
    bool Open();
    /// Whether the reader is open.
    bool IsOpen() const { return m_isOpen; }

private:
    bool m_isOpen = false;
};
