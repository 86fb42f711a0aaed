#pragma once

#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <cstddef>
#include <map>

namespace orv {
namespace ug {

class DataGeometry;
class DataResultGroup;
class DataResultScalar;
class DataResultVector;
class DataSourceDirectory;
class DataSourcePrivate;
class DataSourceReader;
class DataStateSpec;

// Private part of DataSourceReader: the reader, the file name and the derived results the directory
// lists beside the reader's own.
class DataSourceReaderPrivate
{
public:
    // How a derived result is computed: from the base result of that type and id, by the operation.
    struct DeriveInfo
    {
        ResultType baseType;
        int baseId;
        DeriveOperation operation;
    };
    using DeriveMap = std::map<int, DeriveInfo>;

    DataSourceReaderPrivate(DataReader* reader, DataSourcePrivate* source);

    DataReader* reader() const { return m_dataReader.get(); }
    const Str& filename() const { return m_filename; }
    void setFilename(const Str& filename) { m_filename = filename; }
    DataSourcePrivate* source() const { return m_source; }

    // The reader fills the directory, then the derived results are added; false (logged) when the reader
    // fails.
    bool initializeDirectory(DataSourceDirectory* directory, Error* error);
    // The geometry of the index in the source's first state, or null.
    DataGeometry* findSingleGeometry(size_t geometryIndex) const;
    // Reads what the state spec names and the state does not hold yet; see DataSourceReader::loadState.
    bool loadState(int stateId, const DataStateSpec& spec, Error* error);

    // Empties both maps and registers the derived results of the directory's vector, displacement and
    // symmetric tensor results, with ids above the directory's scalar and vector ids.
    void addDerivedResultsToDirectory(DataSourceDirectory* directory);
    void registerDerivedScalarResult(DataSourceDirectory* directory, int id, const Str& baseName,
                                     ResultMapping mapping, ResultType baseType, int baseId,
                                     DeriveOperation operation);
    void registerDerivedVectorResult(DataSourceDirectory* directory, int id, const Str& baseName,
                                     ResultMapping mapping, ResultType baseType, int baseId,
                                     DeriveOperation operation);
    // Compute one derived result of the state and geometry index into result (which carries the derived
    // id and mapping), reading the base result into the group first when the group lacks it. False with
    // the error's code when the base is not listed or cannot be read, or (INCONSISTENT_DATA) when a
    // displacement part does not match its geometry part's nodes.
    bool readDerivedScalarResult(DataResultGroup* group, const DeriveMap::value_type& entry, int stateId,
                                 size_t geometryIndex, DataResultScalar* result, Error* error);
    bool readDerivedVectorResult(DataResultGroup* group, const DeriveMap::value_type& entry, int stateId,
                                 size_t geometryIndex, DataResultVector* result, Error* error);

    const DeriveMap& derivedScalarResults() const { return m_derivedScalarResults; }
    const DeriveMap& derivedVectorResults() const { return m_derivedVectorResults; }

    // The range of a scalar (or vector length) result over every geometry of the state, read through the
    // reader and not kept. False when the directory does not list the result, a read fails, or no value
    // is defined.
    bool readResultRange(ResultType type, int stateId, int resultId, double* min, double* max);

    // A reader call failed: its code goes to the caller, or fallback when the reader set none, so that a
    // failure never reaches the caller as NO_ERROR.
    static void passReaderFailure(Error* error, const Error& readerError, Error::Code fallback);
    static DataSourceReaderPrivate* get(DataSourceReader* source);

private:
    PtrRef<DataReader> m_dataReader;
    DataSourcePrivate* m_source;
    Str m_filename;
    DeriveMap m_derivedScalarResults;
    DeriveMap m_derivedVectorResults;
};

} // namespace ug
} // namespace orv
