/*
 * Qt stacks override cursors, so only the count's step from zero and back to zero touches that
 * stack.
 */
#include "SXWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

long SXWaitCursor::sm_count = 0;

SXWaitCursor::SXWaitCursor()
{
    if (sm_count == 0) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++sm_count;
}

SXWaitCursor::~SXWaitCursor()
{
    if (sm_count-- == 1) QGuiApplication::restoreOverrideCursor();
}

long SXWaitCursor::count()
{
    return sm_count;
}
