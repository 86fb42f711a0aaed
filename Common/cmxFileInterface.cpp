#include "cmxFileInterface.h"

namespace cmx {

int FileInterface::sm_nextFileId = 0;
int FileInterface::sm_nextDataSourceId = 0;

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

} // namespace cmx
