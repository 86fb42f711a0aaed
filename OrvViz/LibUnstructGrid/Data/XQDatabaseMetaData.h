#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQPartID.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataElementPropertyInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMSimulationInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataResultSectionGroupInfo.h"
#include "LibUnstructGrid/Data/XQDataResultSectionInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"

/// Everything a reader can deliver from its result files, without the data: the simulation, FEM models,
/// states, geometries with their parts, results of each kind, transformations, sets and result sections.
/// A container of public record lists: producers append records in the order they list things, consumers
/// read them. The lists own their records and hold no null records. Reference-counted.
class XQDatabaseMetaData : public XQRefCountClass
{
public:
    /// Default simulation record, both flags off, every list empty.
    XQDatabaseMetaData() = default;
    /// Deletes every record.
    ~XQDatabaseMetaData() override = default;

    XQDatabaseMetaData(const XQDatabaseMetaData&) = delete;
    XQDatabaseMetaData& operator=(const XQDatabaseMetaData&) = delete;

    /// Deletes the records of every list except the section groups; the simulation record and both flags
    /// stay.
    void ClearAll();

    // ID lists: each empties the output, then appends in list order, each ID once (sets: every record).
    /// IDs of the state records that are not state groups.
    void GetAllStateIDs(XQIntArray* ids) const;
    /// FEM model IDs.
    void GetAllFEMModelIDs(XQIntArray* ids) const;
    /// Every ID of every geometry record's ID list.
    void GetAllFEMGeometryIDs(XQIntArray* ids) const;
    /// Scalar result IDs.
    void GetAllScalarIDs(XQIntArray* ids) const { CollectIDs(m_scalarInfos, ids); }
    /// Vector result IDs.
    void GetAllVectorIDs(XQIntArray* ids) const { CollectIDs(m_vectorInfos, ids); }
    /// Displacement result IDs.
    void GetAllDisplacementIDs(XQIntArray* ids) const { CollectIDs(m_displacementInfos, ids); }
    /// Tensor result IDs.
    void GetAllTensorIDs(XQIntArray* ids) const { CollectIDs(m_tensorInfos, ids); }
    /// Visibility result IDs.
    void GetAllVisibilityIDs(XQIntArray* ids) const { CollectIDs(m_visibilityInfos, ids); }
    /// Position (element) result IDs.
    void GetAllElementResultIDs(XQIntArray* ids) const { CollectIDs(m_elementResultInfos, ids); }
    /// Transformation result IDs.
    void GetAllTransformationResultIDs(XQIntArray* ids) const;
    /// The ID of every set record, in order, repeats kept.
    void GetAllSetIDs(XQIntArray* ids) const;
    /// Part IDs of all geometry records, each once.
    void GetAllPartIDs(XQIntArray* ids) const;
    /// (ID, -1) for a scalar record without sections, else (ID, section) per section; each pair once.
    void GetAllScalarResultIDs(XQResultIDArray* ids) const { CollectResultIDs(m_scalarInfos, ids); }
    /// As GetAllScalarResultIDs for vector results.
    void GetAllVectorResultIDs(XQResultIDArray* ids) const { CollectResultIDs(m_vectorInfos, ids); }
    /// As GetAllScalarResultIDs for displacement results.
    void GetAllDisplacementResultIDs(XQResultIDArray* ids) const { CollectResultIDs(m_displacementInfos, ids); }
    /// As GetAllScalarResultIDs for tensor results.
    void GetAllTensorResultIDs(XQResultIDArray* ids) const { CollectResultIDs(m_tensorInfos, ids); }
    /// As GetAllScalarResultIDs for position results.
    void GetAllElementResultResultIDs(XQResultIDArray* ids) const { CollectResultIDs(m_elementResultInfos, ids); }

    /// The result list of a kind (1 scalar, 2 vector, 3 displacement, 4 visibility, 5 tensor, 6 position);
    /// null for any other value.
    XQDataResultInfoINPArray* GetResults(XQFEMResultType type);
    /// Const twin of GetResults.
    const XQDataResultInfoINPArray* GetResults(XQFEMResultType type) const;

    /// The part record of (geometry ID, part ID): the first geometry record that applies to the geometry ID
    /// (an empty ID list applies to all; geometry ID -1 searches every record) and holds the part; null
    /// when none.
    const XQDataFEMPartInfo* GetFEMPartInfo(XQPartID partID) const;
    /// Non-const twin of GetFEMPartInfo.
    XQDataFEMPartInfo* GetFEMPartInfo(XQPartID partID);

    /// Looks through the scalar records for the first one with the calculator ID and effective ID string;
    /// on a match writes type 1 and its ID and returns true, else leaves the outputs and returns false.
    bool FindResultCalculatorResult(const XQString& calculatorID, const XQString& idString,
                                    XQFEMResultType* type, int* id) const;

    /// Text of a simulation type (as XQDataFEMSimulationInfo::GetSimulationTypeAsString).
    static XQString GetAnalysisTypeAsText(XQFEMSimulationType type);
    /// Text of a solution type (as XQDataFEMSimulationInfo::GetSolutionTypeAsString).
    static XQString GetSolutionTypeAsText(XQFEMSolutionType type);

    XQDataFEMSimulationInfo m_simulationInfo;                        ///< the simulation
    int m_hasPrecomputedFeatures = 0;                                ///< 1: the reader holds derived results
    bool m_usePartColors = false;                                    ///< take default colours from part records
    XQDataFEMModelInfoINPArray m_femModelInfos;                      ///< FEM models
    XQDataStateInfoINPArray m_stateInfos;                            ///< states and state groups
    XQDataFEMGeometryInfoINPArray m_femGeometryInfos;                ///< geometries with their parts
    XQDataResultInfoINPArray m_scalarInfos;                          ///< scalar results
    XQDataResultInfoINPArray m_vectorInfos;                          ///< vector results
    XQDataResultInfoINPArray m_tensorInfos;                          ///< tensor results
    XQDataResultInfoINPArray m_displacementInfos;                    ///< displacement results
    XQDataResultInfoINPArray m_visibilityInfos;                      ///< visibility results
    XQDataResultInfoINPArray m_elementResultInfos;                   ///< position (element) results
    XQDataTransformationInfoINPArray m_transformationInfos;          ///< transformation results
    XQDataSetInfoINPArray m_setInfos;                                ///< sets
    XQDataResultSectionInfoINPArray m_resultSectionInfos;            ///< result sections
    XQDataResultSectionGroupInfoINPArray m_resultSectionGroupInfos;  ///< groups of result sections
    XQDataElementPropertiesINPArray m_elementPropertyInfos;          ///< element properties

private:
    static void CollectIDs(const XQDataResultInfoINPArray& list, XQIntArray* ids);
    static void CollectResultIDs(const XQDataResultInfoINPArray& list, XQResultIDArray* ids);
};
