/*
 * Gives the number and flag members defined values; the texts construct themselves.
 */
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"

XQFxInfoCase::XQFxInfoCase()
    : m_id(-1)
    , m_databaseId(-1)
    , m_fullDatabase(false)
{
}
