/*
 * Supplies the reader interface's empty default name; the file operations are pure virtual.
 */
#include "OrvUnstructGrid/DataReader.h"

#include "OrvCore/Str.h"

namespace orv {
namespace ug {

DataReader::DataReader()
{
}

DataReader::~DataReader()
{
}

Str DataReader::readerName() const
{
    return Str();
}

} // namespace ug
} // namespace orv
