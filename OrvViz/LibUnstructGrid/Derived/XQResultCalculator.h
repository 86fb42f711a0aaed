#pragma once

#include "LibCore/zrfObject.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <cstddef>

class XQDataFEMModel;
class XQDatabaseMetaData;
class XQResultCalculatorParams;

/// A calculator that produces a derived result (scalar, vector, displacement or tensor) from results that
/// a result file holds natively. Held by zrf::ref; created by an XQResultCalculatorFactory and kept by the
/// XQResultCalculatorManager of a database.
class XQResultCalculator : public zrf::Object
{
public:
    /// One input of the calculator: its result type (1, 2, 3 or 5) and result ID.
    struct Input
    {
        XQFEMResultType m_resultType = XQ_RESTYPE_NONE;  ///< kind of the input result
        int m_resultId = -1;                             ///< its result ID
    };

    XQResultCalculator();
    ~XQResultCalculator() override;

    /// Prepares the calculator for a database; false when it cannot work with that metadata.
    virtual bool initialize(const XQDatabaseMetaData& metaData, const XQString& initString,
                            const XQString& resultIdString) = 0;
    /// The calculator's ID string (the registry key).
    virtual XQString calculatorId() const = 0;
    /// The name of the calculated result (used in log lines).
    virtual XQString resultName() const = 0;
    /// The type of the calculated result: 1 scalar, 2 vector, 3 displacement, 5 tensor.
    virtual XQFEMResultType outputResultType() const = 0;
    /// The calculated result's ID string; may be blank.
    virtual XQString resultIdString() const = 0;
    /// The mapping of the calculated result (1 to 4, never 99).
    virtual XQFEMResultMappingType outputResultMapping() const = 0;
    /// Number of input results (at least 1).
    virtual size_t inputCount() const = 0;
    /// One input result (index below inputCount()).
    virtual Input inputResult(size_t index) const = 0;
    /// Writes the calculator's parameters; the base has none and returns false.
    virtual bool getParameters(XQResultCalculatorParams* params) const;
    /// Takes new parameters; the base has none and returns false.
    virtual bool setParameters(const XQResultCalculatorParams& params);
    /// Computes the result with the ID from the native results loaded into the FEM model and stores it
    /// there (with node averages when asked). Returns whether it succeeded.
    virtual bool compute(int resultId, bool computeNodeAverage, XQDataFEMModel* femModel) = 0;
};
