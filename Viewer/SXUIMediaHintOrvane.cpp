/*
 * Supplies the names, texts and resource paths of the edition the program presents. One static
 * object enters itself in SXUI under seven numbers: the base constructor takes the active one,
 * this class's constructor the other six. The overrides keep no state and build their answer on
 * each call.
 */
#include "SXUIMediaHintOrvane.h"

#include "SXUI.h"

#include <QObject>

const SXUIMediaHintOrvane SXUIMediaHintOrvane::sm_registrar;

SXUIMediaHintOrvane::SXUIMediaHintOrvane()
    : SXUIMediaHint(SXUI::ACTIVE_MEDIA_HINT_ID)
{
    // Seven map entries thus point to this one object, whose id stays 1002. A later registration
    // under one of these numbers would replace its entry.
    for (int number : {1001, 1009, 1012, 1013, 1014, 1015}) SXUI::instance()->registerMediaHint(number, this);
}

QIcon SXUIMediaHintOrvane::windowTitleIcon() const
{
    return QIcon(QStringLiteral(":/swiftel_window_16x16.png"));
}

QIcon SXUIMediaHintOrvane::applicationIcon() const
{
    return QIcon(QStringLiteral(":/swiftel_app_32x32.png"));
}

QPixmap SXUIMediaHintOrvane::applicationLogo() const
{
    return QPixmap(QStringLiteral(":/swiftel_logo_72x72.png"));
}

QString SXUIMediaHintOrvane::applicationName() const
{
    return QStringLiteral("Orvane 3D Viewer");
}

QString SXUIMediaHintOrvane::applicationVersion() const
{
    // Gives "1.6-0", as each arg call fills the lowest-numbered marker left.
    return QStringLiteral("%1.%2-%3").arg(1).arg(6).arg(0);
}

QString SXUIMediaHintOrvane::applicationCopyright() const
{
    return applicationName() + QStringLiteral(" - Copyright Orvane. All rights reserved.");
}

QPixmap SXUIMediaHintOrvane::vendorLogo() const
{
    // A null pixmap, unlike the partner editions, which load a logo from their folder.
    return QPixmap();
}

QString SXUIMediaHintOrvane::vendorTelephone() const
{
    return QString();
}

QString SXUIMediaHintOrvane::vendorFax() const
{
    return QString();
}

QString SXUIMediaHintOrvane::vendorSkype() const
{
    return QString();
}

QString SXUIMediaHintOrvane::vendorEMail() const
{
    return QStringLiteral("<a href=\"mailto:support@orvane.example\">support@orvane.example</a>");
}

QString SXUIMediaHintOrvane::vendorInternet() const
{
    return QStringLiteral("<a href=\"https://www.orvane.example\">www.orvane.example</a>");
}

QString SXUIMediaHintOrvane::legalInformation() const
{
    return QObject::tr("");
}

QString SXUIMediaHintOrvane::logoFile() const
{
    return QStringLiteral(":/orvane_logo.svg");
}

QString SXUIMediaHintOrvane::helpFile() const
{
    return QStringLiteral(":/Lumarq Swiftel Help.html");
}
