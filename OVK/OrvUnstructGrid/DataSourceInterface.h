#pragma once

#include "OrvUnstructGrid/DataSource.h"

class XQResultCalculatorRegistry;

namespace orv {

class Str;

namespace ug {

class DataStateSpec;
class Error;
class ResultCalculatorParams;

// A data source whose states, geometries and results live in a results database: the base of the file
// sources and of the source fed by a caller's reader. A derived source creates the database in open(),
// attaches it with internal_setDatabase() and then calls updateDirectoryFromDatabase().
//
// Without a database (not opened, or the open failed) primaryFilename() and description() give the
// empty text, loadState() fails with INCONSISTENT_DATA, and the range and calculator operations give
// false.
class DataSourceInterface : public DataSource
{
public:
    explicit DataSourceInterface(int dataSourceId);
    ~DataSourceInterface() override;

    // Loads, through this source's own loadState(), the plain results that the custom results named by
    // spec rest on. True when nothing is needed. A spec id the directory does not list adds nothing and
    // is logged as an error. A base of another kind than scalar, vector, displacement or symmetric tensor
    // gives false without loading anything.
    bool loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec) override;

    // Opens the source's file; false with the error's code on failure.
    virtual bool open(const Str& path, Error* error) = 0;
    virtual void close() = 0;

    // Computes the state spec's custom results (loading their bases first), then loads its results of the
    // state into the database and wraps what was loaded. Transformation results: only the file's first
    // one is loaded. False with the error's code on failure; states loaded earlier stay as they were.
    virtual bool loadState(int stateId, const DataStateSpec& spec, Error* error);
    // Removes the state with the id and its data-model state; an unknown id changes nothing.
    virtual void discardState(int stateId);
    // Value range of a result in a state, from the loaded values or else from the reader; false (outputs
    // untouched) when neither gives one. The vector range is that of the vector lengths, the displacement
    // range that of the distances moved.
    virtual bool scalarRange(int stateId, int resultId, double* min, double* max);
    virtual bool vectorRange(int stateId, int resultId, double* min, double* max);
    virtual bool displacementRange(int stateId, int resultId, double* min, double* max);

    // The first file name given to the database (a container case opened by index above 0 or by id adds
    // " | " and the case id); empty without a database or name.
    Str primaryFilename() const;
    // The database's description (the file summary of the file sources); empty when none.
    Str description() const;

    // Makes the directory describe what the database's metadata lists (geometry count included).
    void updateDirectoryFromDatabase();

    // Result calculators: no plugin can be loaded, and the process-wide registry stays empty, so creating
    // a calculator fails and the parameter operations find no result.
    static bool supportsResultCalculatorPlugins();
    // Reports that plugins are not enabled; false.
    bool loadResultCalculatorPlugin(const Str& path);
    bool createResultCalculator(const Str& calculatorId, const Str& resultName, const Str& idString);
    bool recreateResultCalculator(const Str& calculatorId, const Str& resultName, const Str& idString);
    bool deleteResultCalculator(const Str& calculatorId, const Str& resultName);
    // False when the metadata lists no result of that calculator under that name.
    bool setResultCalculatorParams(const Str& calculatorId, const Str& resultName, const ResultCalculatorParams& params);
    bool getResultCalculatorParams(const Str& calculatorId, const Str& resultName, ResultCalculatorParams* params);

    // The process-wide calculator registry, created empty on first use and kept until the process ends.
    static XQResultCalculatorRegistry* internal_resultCalculatorRegistryInstance();

protected:
    // The custom-result step of a state load: computeCustomResults(), and on failure error gets the code of
    // the failed base load, or INCONSISTENT_DATA when a generator or the gathering of the bases failed.
    // Sources that load states their own way call it first, as loadState() does.
    bool computeCustomResultsOfLoad(int stateId, const DataStateSpec& spec, Error* error);
    // Wraps what the database has loaded for the state, the state's own wrappers only.
    void wrapLoadedState(int stateId);
};

} // namespace ug
} // namespace orv
