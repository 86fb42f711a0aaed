#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Blocks the signals of objects for its lifetime. Unblocking is unconditional: an object whose signals
// were blocked before it was taken has them unblocked afterwards. An object destroyed
// while blocked is skipped.
class SXSignalBlocker
{
public:
    explicit SXSignalBlocker(QObject* object);
    ~SXSignalBlocker();

    SXSignalBlocker(const SXSignalBlocker&) = delete;
    SXSignalBlocker& operator=(const SXSignalBlocker&) = delete;

    // Blocks the object's signals and remembers it.
    void block(QObject* object);
    // Unblocks the object's signals; it stays remembered.
    void unblock(QObject* object);
    // Unblocks every remembered object in order and forgets them.
    void unblockAll();

private:
    QList<QPointer<QObject>> m_objects;
};
