#pragma once

#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class Str;

namespace ug {

class DataGeometry;
class DataResultDisplacement;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultTransformation;
class DataResultVector;
class DataSourceDirectory;
class Error;

// The reader a caller implements to feed a DataSourceReader from a file format of its own. The data
// source opens the file through it, lets it describe the file in the directory, and asks it for one
// geometry or one result of a state and geometry index at a time. Every operation that can fail returns
// false and may set the error's code (the data source passes the code on, or FILE_OPEN_ERROR for a
// failed open and FILE_READ_ERROR for any other failure when the reader sets none). All calls come on
// the caller's thread.
class DataReader : public RefCountedObject
{
public:
    DataReader();
    ~DataReader() override;

    // Left to the implementer: the data source never calls it. Empty by default.
    virtual Str readerName() const;

    // Opens the file; called by DataSourceReader::open and, after close(), by reload.
    virtual bool open(const Str& path, Error* error) = 0;
    virtual void close() = 0;
    // The number of geometries in every state; read after each successful open.
    virtual size_t geometryCount() = 0;
    // Fills the new, empty directory: part informations of each geometry index, state informations,
    // scalar, vector, displacement and symmetric tensor result informations (id, name, mapping), and
    // whatever else the file offers (transformation and visibility flags, sets).
    virtual bool initializeDirectory(DataSourceDirectory* directory, Error* error) = 0;
    // True when the geometry of the index differs from state to state; false when all states share it
    // (it is then read once, for the first state loaded).
    virtual bool isTransientGeometry(size_t geometryIndex) = 0;
    // Fills the empty geometry with the parts that the directory's part informations of the index list,
    // in the same order.
    virtual bool readGeometry(int stateId, size_t geometryIndex, DataGeometry* geometry, Error* error) = 0;
    // Add one part array per part of the geometry, by part index (null for a part without values), to
    // the empty result, whose id and mapping are set. The data source asks only for ids the directory
    // lists (displacement ids: as the caller's spec names them).
    virtual bool readScalarResult(int stateId, size_t geometryIndex, int resultId, DataResultScalar* result,
                                  Error* error) = 0;
    virtual bool readVectorResult(int stateId, size_t geometryIndex, int resultId, DataResultVector* result,
                                  Error* error) = 0;
    // The part arrays hold displaced node positions, one per node of the geometry part.
    virtual bool readDisplacementResult(int stateId, size_t geometryIndex, int resultId,
                                        DataResultDisplacement* result, Error* error) = 0;
    virtual bool readSymmetricTensorResult(int stateId, size_t geometryIndex, int resultId,
                                           DataResultSymmetricTensor* result, Error* error) = 0;
    // Adds the part transformations of the state and geometry index.
    virtual bool readTransformationResult(int stateId, size_t geometryIndex, DataResultTransformation* result,
                                          Error* error) = 0;
};

} // namespace ug
} // namespace orv
