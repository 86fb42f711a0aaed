#pragma once

#include "OrvUnstructGrid/DataSourceInterface.h"

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class Str;

namespace ug {

class DataReader;
class DataSourceReaderPrivate;
class DataStateSpec;
class Error;

// A data source fed by a caller's DataReader: the reader opens the file, describes it in the directory
// and reads geometries and results state by state. On top of the reader's results the directory lists
// derived ones (components and lengths of vectors and displacements, displacement vectors, tensor
// components, von Mises, principal values and directions) with ids above the reader's; a load computes
// them from their base results, which it reads once and keeps in the state.
class DataSourceReader : public DataSourceInterface
{
public:
    // The reader must not be null; the source holds a reference to it until it dies.
    DataSourceReader(int dataSourceId, DataReader* reader);
    ~DataSourceReader() override;

    // Opens the file with the reader and describes it in a fresh database and directory (the states of an
    // earlier open are removed). False with the reader's code, nothing else changed, when the reader
    // cannot open it; false when the directory cannot be initialised (the file name is then not kept).
    bool open(const Str& path, Error* error) override;
    // Closes the reader and forgets the file name; states, directory and database stay.
    void close() override;
    // Computes the state spec's custom results, then reads what the state lacks through the reader,
    // geometry by geometry (a shared geometry is taken from the first state). A new state is added only
    // when everything was read; a failed load leaves an existing state with what it held before plus what
    // was read up to the failure. An id the directory does not list, or lists with an unknown mapping,
    // fails with INCONSISTENT_DATA.
    bool loadState(int stateId, const DataStateSpec& spec, Error* error) override;
    // The range over the loaded state, else read through the reader for every geometry (and not kept).
    bool scalarRange(int stateId, int resultId, double* min, double* max) override;
    bool vectorRange(int stateId, int resultId, double* min, double* max) override;

    // Reopens the file and describes it again. The states are kept when the file still describes the same
    // results and parts (a state the file no longer lists is removed) and removed when anything changed or
    // forceReset is set. Custom results registered before stay registered. False with INCONSISTENT_DATA
    // when the source was never opened, or with the reader's code.
    virtual bool reload(bool forceReset, Error* error);

private:
    friend class DataSourceReaderPrivate;
    internal::PimplPointerHolder<DataSourceReaderPrivate> m_readerPimpl;
};

} // namespace ug
} // namespace orv
