/*
 * Opens one case of an XQFx container, from disk or from a memory file, as a database attached to
 * the data source, and answers queries about that case. Each open creates a reader, hands it to a
 * new database and attaches that database once the open has succeeded; the directory is then built
 * from it. The later queries, the case properties and the 2D plot data, go back to that reader
 * through the attached database. The password and the shells-only setting are stored first and
 * read during an open, so they must be set beforehand.
 */
#include "OrvUnstructGrid/DataSourceXQFx.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/FileSourceProperties_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace orv {
namespace ug {

// Holds the settings that outlive a single open, plus the open steps themselves. The public
// methods check that the source is not already open and wrap these steps in the memory guard; the
// steps repeat neither, so they should be reached through the public methods.
class DataSourceXQFxPrivate
{
public:
    // Creates, opens and attaches the database over a new container reader for the name ("path" or
    // "path | case id"); byIndex: the shells-only flag is applied and the description set.
    bool openDatabase(DataSourceXQFx* source, const Str& databaseName, bool byIndex, Error* error);
    // The open of the case at the index of the container at the path (DataSourceXQFx::openCase).
    bool openCase(DataSourceXQFx* source, const Str& path, size_t caseIndex, Error* error);
    // The open of the case at the index of the memory file (DataSourceXQFx::openCase).
    bool openCase(DataSourceXQFx* source, const XQFxMemoryFile* file, size_t caseIndex, Error* error);
    // The container reader of the source's database (asserted).
    static XQDataXQFxInterface* reader(const DataSourceXQFx* source);

    // Copied into each new reader, and also into the container access that looks up a case id,
    // because both open the content separately.
    Str password;
    // Reaches the reader when a case is opened by index, from a path or from memory. An open by
    // case id does not apply it.
    bool readShellsOnly = false;
};

namespace {

// A function rather than a variable, so that its address can be passed to openWithinMemory().
zrf::Logger* xqfxSourceLogger()
{
    return ZRF_LOGGER("orv.comp.UnstructGrid.xqfx");
}

zrf::String xqfxSourceText(const Str& text)
{
    return zrf::String(text.toStdWString());
}

// Logs the message with the path at error level and stores the code; false.
bool xqfxSourceFail(Error* error, Error::Code code, const char* message, const Str& path)
{
    ZRF_LOG_ERROR(xqfxSourceLogger(), zrf::String(message).arg(xqfxSourceText(path)));
    Error::safeSetErrorCode(error, code);
    return false;
}

// The reader's code as the component's; an open that failed without one must not read as success and
// counts as an open error, as for the block-file source.
Error::Code xqfxSourceErrorCode(const XQError& xqError)
{
    // The conversion can yield NO_ERROR although the open returned false. A caller that looks at
    // the error alone would then take the failure for success, hence the replacement by
    // FILE_OPEN_ERROR.
    const Error::Code code = XQErrorCodeToErrorCode(xqError);
    return code != Error::NO_ERROR ? code : Error::FILE_OPEN_ERROR;
}

// The case count of an open container after its password is set: the wrong-password case gives
// WRONG_PASSWORD, an unreadable count FILE_READ_ERROR.
Error::Code xqfxSourceCaseCount(XQFxAccess* access, int* numCases)
{
    // The password is tested before the count is asked for, so that a wrong one is reported as
    // such and not as a read error. The caller must have called SetPassword() on the access by
    // then.
    if (access->IsEncrypted() && !access->IsPasswordValid()) return Error::WRONG_PASSWORD;
    // Refusing negative counts here lets xqfxSourceIndexInRange() cast the count to size_t; a
    // count of -1 would turn into a huge limit that accepts nearly every index.
    if (!access->GetNumCases(numCases) || *numCases < 0) return Error::FILE_READ_ERROR;
    return Error::NO_ERROR;
}

// With 3 cases the indices 0 to 2 pass, and 3 raises the assertion and gives INCONSISTENT_DATA. A
// container without cases refuses every index. The error is set here, so callers just return
// false.
bool xqfxSourceIndexInRange(size_t caseIndex, int numCasesInFile, Error* error)
{
    if (caseIndex < static_cast<size_t>(numCasesInFile)) return true;
    zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "caseIndex < static_cast<size_t>(numCasesInFile)", nullptr);
    Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
    return false;
}

} // namespace

DataSourceXQFx::DataSourceXQFx(int dataSourceId) : DataSourceInterface(dataSourceId), m_pimpl(new DataSourceXQFxPrivate)
{
}

DataSourceXQFx::~DataSourceXQFx()
{
}

void DataSourceXQFx::setPassword(const Str& password)
{
    // Just stored: a reader that is already open keeps the password it was given when it was made.
    m_pimpl->password = password;
}

void DataSourceXQFx::setReadShellsOnly(bool shellsOnly)
{
    // Takes effect at the next open by index, since the flag is handed to the reader before it
    // opens.
    m_pimpl->readShellsOnly = shellsOnly;
}

bool DataSourceXQFx::open(const Str& path, Error* error)
{
    // Index 0 makes openCase() pass the bare path on, without looking up a case id first.
    return openCase(path, 0, error);
}

void DataSourceXQFx::close()
{
    // The database is closed but not detached, so internal_database() still returns it afterwards.
    // Closing a source that has no database does nothing.
    if (internal_database()) internal_database()->Close();
}

bool DataSourceXQFx::isOpen() const
{
    const XQDatabase* database = internal_database();
    // Asks the database itself, since an attached database may have been closed. Having a database
    // is therefore not enough to count as open.
    return database && database->IsOpen();
}

bool DataSourceXQFx::openCase(const Str& path, size_t caseIndex, Error* error)
{
    if (isOpen())
    {
        // The error object is left untouched on this path; the return value alone tells the caller
        // that nothing was opened.
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "!isOpen()", nullptr);
        return false;
    }
    // A file that needs more memory than there is is refused as any other: what the open made is freed.
    return DataSourcePrivate::openWithinMemory(this, &xqfxSourceLogger, path, error,
                                               [&] { return m_pimpl->openCase(this, path, caseIndex, error); });
}

bool DataSourceXQFxPrivate::openCase(DataSourceXQFx* source, const Str& path, size_t caseIndex, Error* error)
{
    ZRF_LOG_DEBUG(xqfxSourceLogger(), zrf::String("Opening file: '%1'").arg(xqfxSourceText(path)));
    Str databaseName = path;
    // The checks below and the reader's open read the file's directory once.
    XQFxFileBrowser::SharedReadScope sharedRead;
    // Index 0 needs no id, so the container is not examined here and failures come from the
    // database's own open. For another index the container must be opened first, to translate the
    // position into an id. The checks run from the general to the specific, so that each failure
    // gets its own code: missing file, no read access, wrong type, container does not open,
    // password or count, index, case info.
    if (caseIndex != 0)
    {
        const XQString xqPath = Convert::toXQString(path);
        const std::filesystem::path fsPath = std::filesystem::u8path(path.toUtf8());
        // With an error code argument exists() reports a failure by returning false instead of
        // throwing, so a path that cannot be queried is treated as not found.
        std::error_code fsError;
        if (!std::filesystem::exists(fsPath, fsError))
            return xqfxSourceFail(error, Error::FILE_NOT_FOUND, "Error opening file, file not found: '%1'", path);
        // A trial open for reading tells a file that exists but may not be read from one of the
        // wrong type, which the next check would otherwise have to report.
        if (!std::ifstream(fsPath, std::ios::binary).is_open())
            return xqfxSourceFail(error, Error::FILE_OPEN_ERROR, "Error opening file, have not read access: '%1'", path);
        if (!XQFxAccess::IsXQFxFile(xqPath))
            return xqfxSourceFail(error, Error::UNSUPPORTED_FILE_TYPE, "Error opening file. The file is not a XQFx file: '%1'", path);
        XQFxAccess access;
        if (!access.Open(xqPath, XQ_ZIP_READ_ONLY))
            return xqfxSourceFail(error, Error::FILE_OPEN_ERROR, "Error opening file: '%1'", path);
        access.SetPassword(Convert::toXQString(password));
        int numCasesInFile = 0;
        const Error::Code countCode = xqfxSourceCaseCount(&access, &numCasesInFile);
        if (countCode != Error::NO_ERROR)
            return xqfxSourceFail(error, countCode, "Error getting num cases from file: '%1'", path);
        if (!xqfxSourceIndexInRange(caseIndex, numCasesInFile, error)) return false;
        // Only the case's id is needed: its name, which may be long, is not decoded.
        XQFxInfoCase info;
        if (!access.GetCase(static_cast<int>(caseIndex), &info, false))
            return xqfxSourceFail(error, Error::FILE_READ_ERROR, "Error getting case info from file: '%1'", path);
        // The database name carries the case's id, not its index, and the two may differ. For path
        // "a.xqfx" and index 2, where the third case has id 7, the name becomes "a.xqfx | 7".
        databaseName = path + Str(" | ") + Str::number(info.m_id);
        ZRF_LOG_DEBUG(xqfxSourceLogger(),
                      zrf::String("XQFxAccess success. Path with case number: '%1'").arg(xqfxSourceText(databaseName)));
        access.Close();
    }
    return openDatabase(source, databaseName, true, error);
}

bool DataSourceXQFx::openCaseById(const Str& path, int caseId, Error* error)
{
    if (isOpen())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "!isOpen()", nullptr);
        return false;
    }
    return DataSourcePrivate::openWithinMemory(this, &xqfxSourceLogger, path, error, [&] {
        // The id goes into the name unchecked, so an id that does not fit shows up as a failure of
        // the database's open. Passing false for byIndex leaves the shells-only setting and the
        // description out.
        return m_pimpl->openDatabase(this, path + Str(" | ") + Str::number(caseId), false, error);
    });
}

// Works on local objects until the open has succeeded. On failure the reference drops the new
// database, and the source keeps whatever it had attached before.
bool DataSourceXQFxPrivate::openDatabase(DataSourceXQFx* source, const Str& databaseName, bool byIndex, Error* error)
{
    // The unique pointer frees the reader if allocating the database throws, which the memory
    // guard around the open allows for. It is released once the database exists, as the reader
    // would otherwise be deleted twice.
    std::unique_ptr<XQDataXQFxInterface> made(new XQDataXQFxInterface);
    XQDataXQFxInterface* reader = made.get();
    // Password and shells-only flag must be set before database->Open(), which is where the reader
    // reads the file.
    reader->SetPassword(Convert::toXQString(password));
    if (byIndex) reader->SetReadShellsOnlyFlag(readShellsOnly);
    // The database owns the reader from here on.
    zrf::ref<XQDatabase> database(new XQDatabase(reader));
    made.release();
    // Gives the database the id of this data source, so the two can be matched.
    database->m_id = source->id();
    database->SetFilename(Convert::toXQString(databaseName));
    database->SetResultCalculatorRegistry(DataSourceInterface::internal_resultCalculatorRegistryInstance());
    XQError xqError;
    if (!database->Open(nullptr, &xqError))
    {
        ZRF_LOG_ERROR(xqfxSourceLogger(), zrf::String("Error opening XQFx file. (UnstructError: %1) '%2'")
                                              .arg(static_cast<int>(xqError.GetError()))
                                              .arg(xqfxSourceText(databaseName)));
        Error::safeSetErrorCode(error, xqfxSourceErrorCode(xqError));
        return false;
    }
    // Fetched after the open, because the reader has no file information before it.
    if (byIndex) database->m_description = reader->GetXQFxInfo();
    // The database must be attached first: updateDirectoryFromDatabase() takes no argument and
    // works from the attached one.
    source->internal_setDatabase(database.p());
    source->updateDirectoryFromDatabase();
    return true;
}

bool DataSourceXQFx::openCase(const XQFxMemoryFile* file, size_t caseIndex, Error* error)
{
    if (isOpen())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "!isOpen()", nullptr);
        return false;
    }
    if (!file)
    {
        // Unlike the assertion on an open source, this one also stores a code, INCONSISTENT_DATA.
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "file", nullptr);
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    // A file that needs more memory than there is is refused as any other: what the open made is freed.
    return DataSourcePrivate::openWithinMemory(this, &xqfxSourceLogger, Str("memory XQFx file"), error,
                                               [&] { return m_pimpl->openCase(this, file, caseIndex, error); });
}

// The counterpart of the open by path for content in memory. There is no file name to put a case
// id into, so the id is looked up for every index, 0 included, and given to the reader directly.
bool DataSourceXQFxPrivate::openCase(DataSourceXQFx* source, const XQFxMemoryFile* file, size_t caseIndex, Error* error)
{
    // Read only: the content is never written.
    auto* zipMemFile = const_cast<XQFxZipMemFile*>(file->internal_xqfxZipMemFile());
    XQFxInfoCase info;
    // Read in place, the content costs nothing more while this access stays open until the case's reader has
    // opened it: the reader then takes the main document parsed here.
    XQFxAccess access;
    {
        // Logs and stores the code like xqfxSourceFail(), but without a path, which memory content
        // does not have.
        const auto fail = [error](Error::Code code, const char* message) {
            ZRF_LOG_ERROR(xqfxSourceLogger(), zrf::String(message));
            Error::safeSetErrorCode(error, code);
            return false;
        };
        if (!access.Open(zipMemFile, XQ_ZIP_READ_ONLY)) return fail(Error::FILE_OPEN_ERROR, "Error opening memory XQFx file");
        access.SetPassword(Convert::toXQString(password));
        int numCasesInFile = 0;
        const Error::Code countCode = xqfxSourceCaseCount(&access, &numCasesInFile);
        if (countCode != Error::NO_ERROR) return fail(countCode, "Error getting num cases from memory file");
        // Returns without calling fail(), since the range check has already set the error.
        if (!xqfxSourceIndexInRange(caseIndex, numCasesInFile, error)) return false;
        if (!access.GetCase(static_cast<int>(caseIndex), &info, false)) return fail(Error::FILE_READ_ERROR, "Error getting case info from memory file");
    }

    std::unique_ptr<XQDataXQFxInterface> made(new XQDataXQFxInterface);
    XQDataXQFxInterface* reader = made.get();
    reader->SetPassword(Convert::toXQString(password));
    reader->SetReadShellsOnlyFlag(readShellsOnly);
    // The database owns the reader from here on.
    zrf::ref<XQDatabase> database(new XQDatabase(reader));
    made.release();
    database->m_id = source->id();
    database->SetResultCalculatorRegistry(DataSourceInterface::internal_resultCalculatorRegistryInstance());
    XQError xqError;
    // The reader is opened directly with the memory file and the case id, instead of through
    // database->Open(). That is why the metadata has to be requested in a step of its own below.
    if (!reader->Open(zipMemFile, info.m_id, nullptr, &xqError))
    {
        ZRF_LOG_ERROR(xqfxSourceLogger(),
                      zrf::String("Error opening XQFx file. (UnstructError: %1)").arg(static_cast<int>(xqError.GetError())));
        Error::safeSetErrorCode(error, xqfxSourceErrorCode(xqError));
        return false;
    }
    // A failure here comes after the reader has opened. The database is not attached yet, so
    // leaving the function drops it together with its reader.
    if (!database->UpdateMetaData(nullptr, &xqError))
    {
        ZRF_LOG_ERROR(xqfxSourceLogger(), zrf::String("Error getting meta data from XQFx file. (UnstructError: %1)")
                                              .arg(static_cast<int>(xqError.GetError())));
        Error::safeSetErrorCode(error, xqfxSourceErrorCode(xqError));
        return false;
    }
    source->internal_setDatabase(database.p());
    source->updateDirectoryFromDatabase();
    return true;
}

// Casts const away so that the const queries can call the reader's non-const methods. Gives null,
// after an assertion, when no database is attached or its data interface is of another type;
// callers must therefore test the result.
XQDataXQFxInterface* DataSourceXQFxPrivate::reader(const DataSourceXQFx* source)
{
    auto* database = const_cast<XQDatabase*>(source->internal_database());
    ZRF_ASSERT_RETURN_VALUE(database, nullptr);
    auto* reader = dynamic_cast<XQDataXQFxInterface*>(database->GetDataInterface());
    ZRF_ASSERT_RETURN_VALUE(reader, nullptr);
    return reader;
}

// For each kind of precomputed object the reader first fills the matching manager of the model's
// frame set, and then the model's private part is told to add its own objects. Keep this order, as
// the second call is given no data and depends on the manager being filled.
void DataSourceXQFx::internal_wasAssignedToModel(UnstructGridModel* model)
{
    ZRF_ASSERT_RETURN(model);
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    if (!reader) return;
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    UnstructGridModelPrivate* modelPrivate = model->internal_private();
    if (reader->HasPrecomputedCuttingPlanes())
    {
        reader->AddPrecomputedCuttingPlanes(frameSet->GetCutPlaneManager());
        modelPrivate->addPrecomputedCuttingPlanes();
    }
    if (reader->HasPrecomputedIsosurfaces())
    {
        reader->AddPrecomputedIsosurfaces(frameSet->GetIsoSurfaceManager());
        modelPrivate->addPrecomputedIsosurfaces();
    }
    if (reader->HasPrecomputedIsovolumes())
    {
        reader->AddPrecomputedIsovolumes(frameSet->GetIsoVolumeManager());
        modelPrivate->addPrecomputedIsovolumes();
    }
}

bool DataSourceXQFx::isDisplayModelOnly() const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    return reader && reader->IsDisplayModelOnly();
}

int DataSourceXQFx::caseId() const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    // -1 stands for no reader, so callers can tell that from an id delivered by the reader.
    return reader ? reader->GetCurrentCaseID() : -1;
}

Str DataSourceXQFx::caseName() const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    return reader ? Convert::toStr(reader->GetCurrentCaseName()) : Str();
}

Str DataSourceXQFx::caseDescription() const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    return reader ? Convert::toStr(reader->GetCurrentCaseDescription()) : Str();
}

namespace {

// Null images is allowed and adds nothing, though a missing entry in the collection still raises
// the assertion. Such an entry is skipped and the remaining ones are processed.
void xqfxSourceAddImages(const XQImageCollection& xqImages, ImageResources* images)
{
    for (int i = 0; i < xqImages.GetNumImages(); ++i)
    {
        const XQRGBImage* pImage = xqImages.GetImage(i);
        if (!pImage)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pImage", nullptr);
            continue;
        }
        if (!images) continue;
        fileSourceAddImage(*pImage, images, xqfxSourceLogger());
    }
}

} // namespace

bool DataSourceXQFx::caseProperties(PropertySetCollection* properties, ImageResources* images)
{
    // Checked before the reader is fetched, so an invalid call ends here with nothing changed.
    if (!fileSourcePropertiesCallValid(properties, isOpen())) return false;
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    if (!reader) return false;

    const int currentCase = reader->GetCurrentCaseID();
    zrf::ref<zrf::PropertySetCollection> collection(new zrf::PropertySetCollection);
    zrf::ref<XQImageCollection> xqImages(new XQImageCollection);
    const bool read = reader->GetCaseProperties(currentCase, collection.p(), xqImages.p());
    if (read) xqfxSourceAddImages(*xqImages, images);
    // Falls back to the legacy groups both when the case properties cannot be read and when they
    // are read but empty.
    if (!read || collection->count() == 0)
    {
        zrf::ref<XQLegacyPropertyGroupAPI> legacy(new XQLegacyPropertyGroupAPI);
        if (!reader->GetLegacyCaseProperties(currentCase, legacy.p(), xqImages.p())) return false;
        // The converter needs the metadata of the attached database as well as the groups, so the
        // conversion depends on a source whose open has completed.
        XQFxLegacyPropertyConverter converter(*legacy, *internal_database()->GetMetaData());
        collection = converter.convertToXQFx3Properties();
        xqfxSourceAddImages(*xqImages, images);
        if (collection.isNull() || collection->count() == 0) return false;
    }
    // Reached with a non-empty collection only, so properties stays unchanged whenever the method
    // returns false.
    fileSourceAddPropertySets(*collection, properties);
    return true;
}

size_t DataSourceXQFx::plotDataCount() const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    const int count = reader ? reader->GetNum2DPlots() : 0;
    // A missing reader or a negative count becomes 0; a negative value cast to size_t would look
    // like an enormous number of plots.
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t DataSourceXQFx::plotDataVariableCount(size_t plotIndex) const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    // The reader takes int indices. Without this test a 64-bit index such as 4294967296 would
    // typically wrap to 0 in the cast and address the first plot.
    if (!reader || plotIndex > static_cast<size_t>(INT_MAX)) return 0;
    const int count = reader->GetPlotNumVariablesX(static_cast<int>(plotIndex));
    return count > 0 ? static_cast<size_t>(count) : 0;
}

Str DataSourceXQFx::plotDataName(size_t plotIndex) const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    if (!reader || plotIndex > static_cast<size_t>(INT_MAX)) return Str();
    return Convert::toStr(reader->GetPlotName(static_cast<int>(plotIndex)));
}

Str DataSourceXQFx::plotDataVariableName(size_t plotIndex, size_t variableIndex) const
{
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    // This also guards the casts below: plotDataVariableCount() gives 0 for a plot index above
    // INT_MAX, so every variable index is refused, and an accepted one lies below a count that
    // fits an int.
    if (!reader || variableIndex >= plotDataVariableCount(plotIndex)) return Str();
    const XQStringArray names = reader->GetPlotVariableNamesX(static_cast<int>(plotIndex));
    // The name list is a separate query and may be shorter than the variable count, so its own
    // length is checked before indexing.
    if (variableIndex >= static_cast<size_t>(names.GetNumItems())) return Str();
    return Convert::toStr(names[static_cast<int>(variableIndex)]);
}

std::vector<double> DataSourceXQFx::plotDataVariableValues(size_t plotIndex, size_t variableIndex) const
{
    std::vector<double> values;
    XQDataXQFxInterface* reader = DataSourceXQFxPrivate::reader(this);
    // Tests only that both indices fit an int. Whether the plot and variable exist is left to
    // GetPlotValues(), and its failure gives an empty list, which looks the same as a variable
    // without values.
    if (!reader || plotIndex > static_cast<size_t>(INT_MAX) || variableIndex > static_cast<size_t>(INT_MAX)) return values;
    XQFloatArray floats;
    if (!reader->GetPlotValues(static_cast<int>(plotIndex), static_cast<int>(variableIndex), &floats)) return values;
    values.reserve(static_cast<size_t>(floats.GetNumItems()));
    for (int i = 0; i < floats.GetNumItems(); ++i) values.push_back(static_cast<double>(floats[i]));
    return values;
}

bool DataSourceXQFx::isXQFxFile(const Str& path)
{
    return XQFxFileBrowser::isXQFxFile(path);
}

} // namespace ug
} // namespace orv
