#include "cmxError.h"

#include "OrvCore/AssertHelper.h"
#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/LogManager.h"

namespace cmx {

Error::Error() {}

Error::~Error() {}

void Error::setError(const orv::Str& message, orv::ug::Error::Code code)
{
    setErrorCode(code);
    m_message = message;
}

bool Error::hasError() const
{
    return !m_message.isEmpty() || errorCode() != NO_ERROR;
}

orv::Str Error::description() const
{
    if (!m_message.isEmpty()) return m_message;
    switch (errorCode())
    {
    case INCONSISTENT_DATA: return "Inconsistent data.";
    case FILE_NOT_FOUND: return "File not found.";
    case FILE_OPEN_ERROR: return "File open error.";
    case FILE_READ_ERROR: return "File read error.";
    case UNSUPPORTED_FILE_TYPE: return "Unsupported file type.";
    case INVALID_FILE_FORMAT: return "Invalid file format.";
    case WRONG_PASSWORD: return "Wrong XQFx password.";
    default: return orv::Str();
    }
}

const orv::Str& Error::message() const
{
    return m_message;
}

void Error::logError(const orv::Str& message, const orv::CodeLocation& location)
{
    orv::CoreComponent::logManager()->logError("orv.viewer", message, location);
}

bool Error::refuse(const char* conditionText, const char* function, const char* file, int line)
{
    logError(orv::Str("Failed precondition: ") + orv::Str(conditionText), orv::CodeLocation(file, function, line));
    orv::AssertHelper::handleFailedAssert(file, line, conditionText, function);
    return false;
}

} // namespace cmx
