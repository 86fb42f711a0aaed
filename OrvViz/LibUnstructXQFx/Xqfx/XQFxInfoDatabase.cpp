/*
 * Sets the ID alone, since the text members construct themselves.
 */
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"

XQFxInfoDatabase::XQFxInfoDatabase()
    : m_id(-1)
{
}
