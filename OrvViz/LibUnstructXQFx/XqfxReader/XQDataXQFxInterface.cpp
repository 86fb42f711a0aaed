/*
 * Opens one case of an XQFx container from disk or memory and switches between its cases and
 * databases. Both Open variants get the archive open and then share OpenCase, which applies the
 * password, reads the listing, finds the case and its database and parses that database; its
 * failures go through AbandonOpen, which leaves no archive, database or case. The access object,
 * the database and the current case are the shared state that the queries read. Close keeps
 * database and case, and SetCurrentCaseID changes case and database together or not at all.
 */
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

#include <climits>
#include <utility>

XQDataXQFxInterface::XQDataXQFxInterface()
    : XQDataInterface(XQ_INTERFACE_XQFX),
      m_pAccess(new XQFxAccess()),
      m_memFile(nullptr),
      m_pDatabase(nullptr),
      m_readShellsOnly(false),
      m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"))
{
}

XQDataXQFxInterface::~XQDataXQFxInterface()
{
    m_pAccess->Close();
    delete m_pAccess;
    delete m_pDatabase;
    XQRefCountClass::SafeRelease(m_memFile);
}

XQDataInterfaceInfo XQDataXQFxInterface::GetInfo() const
{
    XQDataInterfaceInfo info;
    info.m_name = XQString(L"XQFx");
    info.m_description = XQString(L"XQFx (XQF 2.x) File");
    info.m_fileMask = XQString(L"*.xqfx");
    return info;
}

bool XQDataXQFxInterface::IsDatabase(const XQStringArray& fileNames) const
{
    return fileNames.GetNumItems() > 0 && XQFxAccess::IsXQFxFile(fileNames[0]);
}

XQDataInterface* XQDataXQFxInterface::CreateInterface() const
{
    auto* reader = new XQDataXQFxInterface();
    reader->CopySettings(this);
    return reader;
}

namespace
{

// Splits "path|ID" (blanks allowed around the bar): the trimmed path and the case ID (-1 without a bar).
// False when the text after the bar starts with no decimal number or one that does not fit an int.
bool XQFxReaderSplitCaseName(XQString const& name, XQString* path, int* caseID)
{
    // The first bar splits the name. For "a.xqfx | 12" bar is 7, the left part trims to "a.xqfx",
    // and the scan starts at index 8, skips the blank and reads 12.
    int const bar = name.Find(L'|');
    if (bar < 0)
    {
        *path = name;
        *caseID = -1;
        return true;
    }
    *path = name.Left(bar).AsTrimmed();
    wchar_t const* p = ~name + bar + 1;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n' || *p == L'\v' || *p == L'\f')
    {
        ++p;
    }
    bool negative = false;
    if (*p == L'+' || *p == L'-')
    {
        negative = *p == L'-';
        ++p;
    }
    // At least one digit must follow the blanks and sign, so "a.xqfx|" and "a.xqfx|x" fail. *path
    // is already set by then, but *caseID is not.
    if (*p < L'0' || *p > L'9')
    {
        return false;
    }
    long long value = 0;
    // Stops at the first character that is no digit and ignores the rest, so "12abc" gives 12.
    for (; *p >= L'0' && *p <= L'9'; ++p)
    {
        value = value * 10 + (*p - L'0');
        // Tested after each digit, so value is at most INT_MAX before the next multiplication and
        // the long long cannot overflow.
        if (value > INT_MAX)
        {
            return false;
        }
    }
    if (!negative && value == INT_MAX)
    {
        return false;
    }
    *caseID = static_cast<int>(negative ? -value : value);
    return true;
}

} // namespace

bool XQDataXQFxInterface::Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error)
{
    // A bad list or case ID returns before the access object is touched, which leaves an already
    // open case as it is.
    if (fileNames.GetNumItems() != 1)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                         zrf::String("Only one file supported, %1 supplied").arg(fileNames.GetNumItems()));
        return false;
    }
    XQString path;
    int caseID = -1;
    if (!XQFxReaderSplitCaseName(fileNames[0], &path, &caseID))
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("Could not parse case ID"));
        return false;
    }
    // Checked to be a container and opened from one reading of the file: a container holds megabytes.
    XQString refusal;
    if (!m_pAccess->OpenXQFxFile(path, &refusal))
    {
        if (!refusal.IsEmpty())
        {
            // A container that cannot be opened says why.
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("The container '%1' is refused: %2").arg(zrf::String(path)).arg(zrf::String(refusal)));
            return false;
        }
        XQFX_READER_FAIL(error, XQError::XQ_ERR_UNSUPPORTED,
                         zrf::String("'%1' is not a .xqfx file").arg(zrf::String(path)));
        return false;
    }
    XQProgress::SafeSetMessage(progress, L"Opening XQFx file...");
    // From here the reader is backed by a file. The pointer must be null, because Reload takes the
    // memory path whenever it is set.
    XQRefCountClass::SafeRelease(m_memFile);
    m_memFile = nullptr;
    return OpenCase(caseID, false, progress, error);
}

bool XQDataXQFxInterface::Open(const XQFxZipMemFile* memFile, int caseID, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(memFile != nullptr, false);
    // Held for the call: the reader may hold the only other reference and release it on the way.
    XQFxZipMemFile* file = const_cast<XQFxZipMemFile*>(memFile);
    file->addRef();
    XQProgress::SafeSetMessage(progress, L"Opening XQFx file...");
    m_pAccess->Close();
    bool ok = m_pAccess->Open(file, XQ_ZIP_READ_ONLY);
    if (!ok)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_CONTAINER_OPEN, zrf::String("Error opening XQFx file"));
        AbandonOpen();
    }
    else if ((ok = OpenCase(caseID, true, progress, error)))
    {
        // The reader already holds a reference when the same file is opened again, as in Reload,
        // and a second one would never be released. Otherwise the new file is referenced before
        // the old one is let go.
        if (m_memFile != file)
        {
            file->addRef();
            XQRefCountClass::SafeRelease(m_memFile);
            m_memFile = file;
        }
    }
    file->release();
    return ok;
}

// The password comes first, since the main document may be encrypted; then listing, case, database
// record and parse, each step using what the one before it found. The current case is set only
// after the parse succeeds.
bool XQDataXQFxInterface::OpenCase(int caseID, bool fromMemory, XQProgress* progress, XQError* error)
{
    // Fails the open: code and message, then the archive is closed and the database dropped.
    auto fail = [&](XQError::ErrorCode code, zrf::String const& message) {
        XQFX_READER_FAIL(error, code, message);
        AbandonOpen();
        return false;
    };
    if (!m_password.IsBlank())
    {
        if (!m_pAccess->SetPassword(m_password))
        {
            // The access object has logged why.
            XQError::SafeSetError(error, XQError::XQ_ERR_CONTAINER_OPEN);
            AbandonOpen();
            return false;
        }
    }
    // A wrong or missing password shows as an encrypted main document that cannot be extracted (the access
    // object closes the archive then). Any other main document that cannot be read is a damaged file: the
    // listing below reports it.
    bool const encrypted = m_pAccess->IsMainDocumentEncrypted();
    if (!m_pAccess->IsPasswordValid() && encrypted && m_pAccess->IsClosed())
    {
        return fail(XQError::XQ_ERR_WRONG_PASSWORD, zrf::String("Incorrect password set for password protected file."));
    }
    int numDatabases = 0;
    if (!m_pAccess->GetNumDatabases(&numDatabases))
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT,
                    zrf::String(fromMemory ? "Invalid file structure" : "Error accessing file."));
    }
    // Only the file variant counts the cases. For a memory file, an empty case list is left to the
    // case lookup below.
    if (!fromMemory)
    {
        int numCases = 0;
        if (!m_pAccess->GetNumCases(&numCases))
        {
            return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error accessing file."));
        }
        if (numDatabases <= 0)
        {
            return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No databases found in file."));
        }
        if (numCases <= 0)
        {
            return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No cases found in file."));
        }
    }
    else if (numDatabases <= 0)
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No databases found in file"));
    }

    XQFxInfoCase caseInfo;
    std::string caseName;
    // Any negative ID means the first case, so "a.xqfx|-5" opens it just as a name without a bar
    // does.
    if (caseID < 0)
    {
        if (!m_pAccess->GetCase(0, &caseInfo, true, &caseName))
        {
            return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error getting first case."));
        }
    }
    else
    {
        if (!m_pAccess->GetCaseByID(caseID, &caseInfo, &caseName))
        {
            return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error accessing file."));
        }
        // The lookup can succeed without finding anything: false means it failed, true with ID -1
        // means no such case. GetDatabaseByID is read the same way below.
        if (caseInfo.m_id == -1)
        {
            return fail(XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("The specified case does not exist (case ID %1)").arg(caseID));
        }
    }
    // Refused before the lookup, because a database ID of -1 also marks one that was not found.
    if (caseInfo.m_databaseId < 0)
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Invalid database ID in case"));
    }
    XQFxInfoDatabase databaseInfo;
    if (!m_pAccess->GetDatabaseByID(caseInfo.m_databaseId, &databaseInfo, false))
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Invalid file structure"));
    }
    if (databaseInfo.m_id == -1)
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT,
                    zrf::String("Did not find database with ID=%1").arg(caseInfo.m_databaseId));
    }
    // The old database goes before the new one is parsed, so a parse failure leaves none.
    // SetActiveDatabase works the other way round and keeps the old one.
    delete m_pDatabase;
    m_pDatabase = new XQFxDatabase(m_pAccess);
    if (!m_pDatabase->Parse(databaseInfo.m_xmlFile, progress))
    {
        return fail(fromMemory ? XQError::XQ_ERR_INVALID_FORMAT : XQError::XQ_ERR_READ,
                    zrf::String("Error parsing database"));
    }
    XQProgress::SafeSetMessage(progress, L"XQFx file opened");
    m_currentCase = std::move(caseInfo);
    m_currentCaseName = std::move(caseName);
    // Drops the decoded name of the previous case; GetCurrentCaseName would return it otherwise.
    m_currentCaseNameText.reset();
    XQDataInterface::Open();
    return true;
}

// Resets what describes the open case, down to the part-ID lists and derived results, which go
// with the dropped database. m_memFile and the password are kept.
void XQDataXQFxInterface::AbandonOpen()
{
    m_pAccess->Close();
    delete m_pDatabase;
    m_pDatabase = nullptr;
    m_geometryArrPartIdArr.clear();
    m_derivedResultInfos.clear();
    m_currentCase = XQFxInfoCase();
    m_currentCaseName.reset();
    m_currentCaseNameText.reset();
    // The base version is called by name: the override would clear cached results and close the
    // archive again.
    XQDataInterface::Close();
}

// Keeps m_memFile and m_currentCase, so Reload still has the memory file and the case ID after a
// Close.
bool XQDataXQFxInterface::Close()
{
    ClearCachedResults();
    m_pAccess->Close();
    m_geometryArrPartIdArr.clear();
    return XQDataInterface::Close();
}

void XQDataXQFxInterface::EnableResultCaching(bool enable)
{
    m_keepLoadedValues = enable;
    if (!enable)
    {
        ClearCachedResults();
    }
}

void XQDataXQFxInterface::ClearCachedResults()
{
    if (m_pDatabase)
    {
        m_pDatabase->FreeKeptBlocks();
    }
}

bool XQDataXQFxInterface::Reload()
{
    if (!m_pAccess)
    {
        return false;
    }
    // Read first, because a failing Open resets m_currentCase. With no case chosen it is -1 and
    // Open takes the first case.
    int const caseID = m_currentCase.m_id;
    if (m_memFile)
    {
        // Held for the call: Open takes its own reference.
        XQFxZipMemFile* file = m_memFile;
        file->addRef();
        Close();
        bool const ok = Open(file, caseID, nullptr, nullptr);
        file->release();
        return ok;
    }
    XQString name = m_pAccess->GetFilename();
    if (caseID >= 0)
    {
        // Builds the form that XQFxReaderSplitCaseName takes apart: "a.xqfx" and case 7 give
        // "a.xqfx|7".
        name += XQString(zrf::String("|%1").arg(caseID));
    }
    Close();
    XQStringArray names;
    names.AddGrow(name);
    return Open(names, nullptr, nullptr);
}

void XQDataXQFxInterface::SetPassword(const XQString& password)
{
    m_password = password;
}

void XQDataXQFxInterface::SetReadShellsOnlyFlag(const bool& shellsOnly)
{
    m_readShellsOnly = shellsOnly;
}

// A result of 0 stands for an unreadable listing as well as an empty one; only the log tells them
// apart.
int XQDataXQFxInterface::GetNumCases()
{
    int count = 0;
    if (!m_pAccess->GetNumCases(&count))
    {
        XQFX_READER_LOG(zrf::String("Error accessing file."));
        return 0;
    }
    return count;
}

bool XQDataXQFxInterface::GetCase(int caseIndex, XQFxInfoCase* info)
{
    if (!m_pAccess->GetCase(caseIndex, info))
    {
        XQFX_READER_LOG(zrf::String("Error getting case."));
        return false;
    }
    return true;
}

// *changed becomes true only when a new database is in place; a failure and a database already
// loaded both leave it false.
bool XQDataXQFxInterface::SetActiveDatabase(int databaseID, bool* changed)
{
    if (changed)
    {
        *changed = false;
    }
    if (m_pDatabase && m_pDatabase->GetID() == databaseID)
    {
        return true;
    }
    XQFxInfoDatabase databaseInfo;
    if (!m_pAccess->GetDatabaseByID(databaseID, &databaseInfo, false))
    {
        XQFX_READER_LOG(zrf::String("Invalid file structure"));
        return false;
    }
    if (databaseInfo.m_id == -1)
    {
        XQFX_READER_LOG(zrf::String("Did not find database with ID=%1").arg(databaseID));
        return false;
    }
    // Parsed beside the current one: a database that does not parse leaves the reader where it was.
    std::unique_ptr<XQFxDatabase> database(new XQFxDatabase(m_pAccess));
    if (!database->Parse(databaseInfo.m_xmlFile, nullptr))
    {
        XQFX_READER_LOG(zrf::String("Error parsing database (DB ID %1)").arg(databaseID));
        return false;
    }
    delete m_pDatabase;
    m_pDatabase = database.release();
    // Emptied because what was gathered from the old database need not hold for the new one.
    m_geometryArrPartIdArr.clear();
    m_derivedResultInfos.clear();
    if (changed)
    {
        *changed = true;
    }
    return true;
}

bool XQDataXQFxInterface::SetCurrentCaseID(int caseID, bool* changed)
{
    XQFxInfoCase caseInfo;
    std::string caseName;
    if (!m_pAccess->GetCaseByID(caseID, &caseInfo, &caseName))
    {
        XQFX_READER_LOG(zrf::String("Error accessing file."));
        return false;
    }
    if (caseInfo.m_id == -1)
    {
        XQFX_READER_LOG(zrf::String("The specified case does not exist (case ID %1)").arg(caseID));
        return false;
    }
    // No member has been changed up to here. The old case and name are moved aside so that a
    // failed database switch can put them back.
    XQFxInfoCase previous = std::move(m_currentCase);
    std::optional<std::string> previousName = std::move(m_currentCaseName);
    m_currentCase = caseInfo;
    m_currentCaseName = std::move(caseName);
    m_currentCaseNameText.reset();
    if (!SetActiveDatabase(caseInfo.m_databaseId, changed))
    {
        m_currentCase = std::move(previous);
        m_currentCaseName = std::move(previousName);
        // The decoded text was not saved, so the next request decodes the restored name again.
        m_currentCaseNameText.reset();
        return false;
    }
    return true;
}

// Although const, it fills a mutable cache, so code that changes m_currentCaseName must reset
// m_currentCaseNameText too.
XQString XQDataXQFxInterface::GetCurrentCaseName() const
{
    if (!m_currentCaseName) return XQString();
    // Decoded once per case chosen: a name may be long.
    if (!m_currentCaseNameText) m_currentCaseNameText = XQStringFromUtf8(m_currentCaseName->data(), m_currentCaseName->size());
    return *m_currentCaseNameText;
}

XQString XQDataXQFxInterface::GetCurrentCaseDescription() const
{
    XQString text;
    if (!m_pAccess->GetCaseDescription(m_currentCase.m_id, &text))
    {
        return XQString();
    }
    return text;
}

XQString XQDataXQFxInterface::GetXQFxInfo()
{
    // Details that GetFileDetails leaves unset show as "No".
    bool compressed = false;
    bool encrypted = false;
    bool binary = false;
    m_pAccess->GetFileDetails(&compressed, &encrypted, &binary);
    auto yesNo = [](bool flag) { return XQString(flag ? L"Yes" : L"No"); };
    return XQString(L"Filename : ") + m_pAccess->GetFilename() + XQString(L" Compressed : ") + yesNo(compressed) +
           XQString(L" Encrypted : ") + yesNo(encrypted) + XQString(L" Binary : ") + yesNo(binary);
}

bool XQDataXQFxInterface::HasGeometry() const
{
    // Needs an earlier successful open. Close keeps the database, so the answer stays available
    // after it.
    ZRF_ASSERT_RETURN_VALUE(m_pDatabase != nullptr, false);
    return m_pDatabase->GetGeometryBlock() != nullptr;
}

bool XQDataXQFxInterface::IsDisplayModelOnly()
{
    bool displayModelOnly = false;
    if (m_pAccess->IsDisplayModelOnly(&displayModelOnly))
    {
        return displayModelOnly;
    }
    // Reached when the access object has no answer. The cast gives null for a missing block as
    // well as for one of another type, and both end in false, as does a block without states.
    // Otherwise the first state speaks for all.
    auto* stateInfo = m_pDatabase ? dynamic_cast<XQFxStateInfoBlock*>(m_pDatabase->GetStateInfoBlock()) : nullptr;
    if (stateInfo && stateInfo->GetNumStates() > 0)
    {
        return stateInfo->GetStateInfo(0)->m_polygonModel;
    }
    return false;
}
