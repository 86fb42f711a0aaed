/*
 * Registers each hint from the base constructor, when the derived part does not exist yet; the
 * registry only stores the pointer.
 */
#include "SXUIMediaHint.h"

#include "SXUI.h"

SXUIMediaHint::SXUIMediaHint(int id)
    : m_id(id)
{
    SXUI::instance()->registerMediaHint(id, this);
}

int SXUIMediaHint::id() const
{
    return m_id;
}

QString SXUIMediaHint::registryOrganizationName() const
{
    return QStringLiteral("Orvane");
}

QString SXUIMediaHint::registryApplicationName() const
{
    return QStringLiteral("Orvane 3D Viewer");
}
