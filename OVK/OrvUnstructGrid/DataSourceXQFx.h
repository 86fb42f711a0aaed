#pragma once

#include "OrvUnstructGrid/DataSourceInterface.h"

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace orv {

class ImageResources;
class PropertySetCollection;
class Str;

namespace ug {

class DataSourceXQFxPrivate;
class Error;
class XQFxMemoryFile;

// Data source of one case of an XQFx container, read from a path or from an XQFxMemoryFile, with the
// password set before the open. Opening reads the case's listing and block metadata only; values are
// read when states are loaded. Logs on "orv.comp.UnstructGrid.xqfx". The case, property and plot
// operations need an open source (asserted).
class DataSourceXQFx : public DataSourceInterface
{
public:
    // Empty password, shells-only reading off, not open.
    explicit DataSourceXQFx(int dataSourceId);
    ~DataSourceXQFx() override;

    // Used by the following opens; empty for an unprotected file.
    void setPassword(const Str& password);
    // When set, the following opens by index read only the shell elements.
    void setReadShellsOnly(bool shellsOnly);

    // openCase(path, 0, error).
    bool open(const Str& path, Error* error) override;
    // Closes the database; it stays attached until the next open replaces it.
    void close() override;
    bool isOpen() const;

    // Opens the case at the index of the file's case list. An index above 0 gives the database the name
    // "<path> | <case id>". Fails (false, logged, code set) for a missing, unreadable or foreign file, a wrong
    // password (code 8), an index not below the case count (asserted; code 2) or an unreadable case. Every
    // open fails alike when memory runs out ("Not enough memory to open '<path>'", OUT_OF_MEMORY), with what it made
    // freed and the source as before; nothing is thrown.
    bool openCase(const Str& path, size_t caseIndex, Error* error);
    // Opens the case with the id; the description stays empty and shells-only reading is not applied.
    bool openCaseById(const Str& path, int caseId, Error* error);
    // Opens the case at the index of a container held in memory (the database has no file name). The
    // memory file's content must stay alive while the source is open.
    bool openCase(const XQFxMemoryFile* file, size_t caseIndex, Error* error);

    // Whether the file was written as a display model only.
    bool isDisplayModelOnly() const;
    int caseId() const;
    Str caseName() const;
    Str caseDescription() const;
    // Appends the case's property sets (legacy groups converted when the case has no sets) and adds their
    // images under their names. False, with properties untouched, when the case has neither.
    bool caseProperties(PropertySetCollection* properties, ImageResources* images);

    // The case's 2D plots: count, variables per plot, names and values (widened to double; empty when the
    // values cannot be read). Indices out of range give 0 or empty.
    size_t plotDataCount() const;
    size_t plotDataVariableCount(size_t plotIndex) const;
    Str plotDataName(size_t plotIndex) const;
    Str plotDataVariableName(size_t plotIndex, size_t variableIndex) const;
    std::vector<double> plotDataVariableValues(size_t plotIndex, size_t variableIndex) const;

    // Whether the path names an XQFx container.
    static bool isXQFxFile(const Str& path);

    // Hands the cutting planes, isosurfaces and isovolumes stored with the case to the model as
    // precomputed objects. The source must be open.
    void internal_wasAssignedToModel(UnstructGridModel* model) override;

private:
    internal::PimplPointerHolder<DataSourceXQFxPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
