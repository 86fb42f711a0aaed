/*
 * Gives each file interface its identity and holds what the formats have in common: path,
 * password, the file type check and the making of case descriptions stamped with the file's id.
 */
#include "cmxFileInterface.h"

#include "cmxCaseInfo.h"
#include "cmxError.h"

#include <utility>

namespace cmx {

int FileInterface::sm_nextFileId = 0;
int FileInterface::sm_nextDataSourceId = 0;

// The first interface gets 0, so 0 is a real file id and no marker for "none". An attempt that
// fails to open has used up its id too, which leaves gaps.
FileInterface::FileInterface() : m_id(sm_nextFileId++) {}

FileInterface::~FileInterface() {}

int FileInterface::id() const { return m_id; }
const orv::Str& FileInterface::fileName() const { return m_fileName; }
void FileInterface::setFileName(const orv::Str& path) { m_fileName = path; }
const orv::Str& FileInterface::password() const { return m_password; }
void FileInterface::setPassword(const orv::Str& password) { m_password = password; }

int FileInterface::nextDataSourceId()
{
    return sm_nextDataSourceId++;
}

bool FileInterface::acceptsFileType(const orv::Str& path, Error* error)
{
    if (isKnownFileType(path)) return true;
    orv::ug::Error::safeSetErrorCode(error, orv::ug::Error::UNSUPPORTED_FILE_TYPE);
    return false;
}

orv::PtrRef<CaseInfo> FileInterface::newCaseInfo(orv::Str name, orv::Str description, size_t fileCaseIndex) const
{
    orv::PtrRef<CaseInfo> info = new CaseInfo;
    info->setName(name);
    info->setDescription(description);
    info->setFileId(static_cast<uint64_t>(id()));
    info->setFileCaseIndex(fileCaseIndex);
    return info;
}

} // namespace cmx
