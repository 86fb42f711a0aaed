#pragma once

#include "OrvUnstructGrid/DataSourceInterface.h"

#include <cstddef>
#include <vector>

namespace orv {

class Image;
class ImageResources;
class PropertySetCollection;
class Str;

namespace ug {

class Error;

// The data source of an XQF block file (text, binary or the binary variant, of either byte order and
// viewer generation). A block file holds one case. open() reads the block structure and the metadata;
// geometry and values are read when states are loaded. The static operations read a file without a data
// source. Logs on "orv.comp.UnstructGrid.xqf".
class DataSourceXQF : public DataSourceInterface
{
public:
    // Not open.
    explicit DataSourceXQF(int dataSourceId);
    ~DataSourceXQF() override;

    // Opens the file and builds the directory; description() then gives the reader's file summary. On
    // failure the error gets the converted reader code and the source stays closed (it may be opened
    // again). Opening an open source (also after close()) is a failed assertion ("!isOpen()"). A file that
    // needs more memory than there is fails alike ("Not enough memory to open '<path>'", OUT_OF_MEMORY),
    // with what the open made freed; nothing is thrown.
    bool open(const Str& path, Error* error) override;
    // Closes the file; the database stays attached (isOpen() stays true).
    void close() override;
    // True once a database is attached.
    bool isOpen() const;

    // Hands the cutting planes and isosurfaces stored in the file, with their stored settings, to the
    // model as precomputed objects. A second plane (or isosurface) with an id already taken is skipped
    // with a warning. The source must be open.
    void internal_wasAssignedToModel(UnstructGridModel* model) override;

    // Appends the file's view properties (converted from its legacy property groups) to properties and
    // adds the file's images to images under their names. False, properties unchanged, when the file has
    // no legacy groups or they convert to nothing. properties must not be null; the source must be open.
    bool fileProperties(PropertySetCollection* properties, ImageResources* images);

    // Whether the file is a block file of either variant.
    static bool isXQFFile(const Str& path);
    // The snapshot picture stored in the file; false (image untouched) when there is none.
    static bool snapshotImage(const Str& path, Image* image);
    // The number of 2D plot data blocks; -1 when the file does not parse.
    static int plotDataCount(const Str& path);
    // A summary of the file's blocks (the count of each block type present); empty when the file does not
    // parse.
    static Str fileContentsInfo(const Str& path);
    // Appends the names, units and values (widened to double) of the variables of the plot with the index.
    // False, lists untouched, when the file does not parse, the index is not below plotDataCount(), the
    // block does not read, has no variables, or its unit or type list does not fit its name list.
    static bool read2dPlotData(const Str& path, size_t plotIndex, std::vector<Str>* names, std::vector<Str>* units,
                               std::vector<std::vector<double>>* values);
};

} // namespace ug
} // namespace orv
