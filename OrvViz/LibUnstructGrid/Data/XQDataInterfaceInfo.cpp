/*
 * Starts a reader description with placeholder texts for GetInfo() to replace.
 */
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"

XQDataInterfaceInfo::XQDataInterfaceInfo() : m_name(L"UNKNOWN"), m_description(L""), m_fileMask(L"")
{
}
