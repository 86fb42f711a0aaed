#pragma once

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataResultVisibility.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <vector>

namespace orv {
namespace ug {

class DataResultGroup;
class ResultWrapperIndex;

// Private part of DataResultGroup: the result wrappers, list by list with the FEM model.
class DataResultGroupPrivate
{
public:
    explicit DataResultGroupPrivate(DataGeometry* geometry);

    DataGeometry* geometry() { return m_geometry.get(); }
    void setGeometry(DataGeometry* geometry) { m_geometry = geometry; }
    XQDataFEMModel* xqModel() { return m_xqModel.p(); }
    const XQDataFEMModel* xqModel() const { return m_xqModel.p(); }
    void setXqModel(XQDataFEMModel* model) { m_xqModel = model; }

    // The first wrapper of the list whose data-library result is that object, or null.
    DataResultScalar* findScalar(const XQDataScalarResult* xqResult) const;
    DataResultVector* findVector(const XQDataVectorResult* xqResult) const;
    DataResultSymmetricTensor* findSymmetricTensor(const XQDataTensorResult* xqResult) const;
    DataResultDisplacement* findDisplacement(const XQDataDisplacements* xqResult) const;

    void addScalarResult(DataResultScalar* scalar);
    void addVectorResult(DataResultVector* vector);
    void addSymmetricTensorResult(DataResultSymmetricTensor* tensor);
    void addDisplacementResult(DataResultDisplacement* displacement);
    void setTransformationResult(DataResultTransformation* transformation);
    void setVisibilityResult(DataResultVisibility* visibility);

    // Rebuilds the wrappers from the FEM model: a wrapper of the same data-library object is taken from
    // the index (the data source's, holding every group's wrappers; null: this group's own), else created
    // and added to the index.
    void updateLkObjects(ResultWrapperIndex* index);
    // Adds this group's wrappers to the index (those already indexed stay first).
    void addToIndex(ResultWrapperIndex* index) const;

    // Data-library values outside the tables log a warning and give the fallback; public values
    // outside them fail an assertion.
    static ResultMapping mappingType(XQFEMResultMappingType mapping);
    static XQFEMResultMappingType mappingType(ResultMapping mapping);
    static StrainType strainType(XQFEMStrainType strainType);
    static XQFEMStrainType strainType(StrainType strainType);
    static ResultType resultType(XQFEMResultType resultType);
    static XQFEMResultType resultType(ResultType resultType);
    static DeriveOperation deriveOperation(XQFEMResultDeriveOperation operation);
    static XQFEMResultDeriveOperation deriveOperation(DeriveOperation operation);

    static DataResultGroupPrivate* get(DataResultGroup* group);
    static const DataResultGroupPrivate* get(const DataResultGroup* group);

    std::vector<PtrRef<DataResultScalar>> m_scalars;
    std::vector<PtrRef<DataResultVector>> m_vectors;
    std::vector<PtrRef<DataResultDisplacement>> m_displacements;
    std::vector<PtrRef<DataResultSymmetricTensor>> m_tensors;
    PtrRef<DataResultTransformation> m_transformation;
    PtrRef<DataResultVisibility> m_visibility;

private:
    PtrRef<DataGeometry> m_geometry;
    zrf::ref<XQDataFEMModel> m_xqModel;
};

} // namespace ug
} // namespace orv
