/*
 * Silences objects and restores their signals on destruction; the guarded pointers turn null when
 * an object dies, and unblock ignores null.
 */
#include "SXSignalBlocker.h"

#include <QObject>

SXSignalBlocker::SXSignalBlocker(QObject* object)
{
    block(object);
}

SXSignalBlocker::~SXSignalBlocker()
{
    unblockAll();
}

void SXSignalBlocker::block(QObject* object)
{
    if (!object) return;
    object->blockSignals(true);
    m_objects.append(object);
}

void SXSignalBlocker::unblock(QObject* object)
{
    if (object) object->blockSignals(false);
}

void SXSignalBlocker::unblockAll()
{
    for (const QPointer<QObject>& object : m_objects) unblock(object.data());
    m_objects.clear();
}
