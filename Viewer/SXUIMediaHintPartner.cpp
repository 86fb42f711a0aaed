/*
 * Answers the whole edition interface from three C strings, so a partner edition needs only a
 * constructor call and a static object. Icon, logo and help queries go through resource, which
 * joins the edition's folder to a fixed file name. Name and version are converted on each call.
 */
#include "SXUIMediaHintPartner.h"

#include <QObject>

// Keeps the pointers, not copies, so the texts must outlive the hint; the subclasses pass string
// literals, which last for the whole program.
SXUIMediaHintPartner::SXUIMediaHintPartner(int id, const char* name, const char* version, const char* resourceFolder)
    : SXUIMediaHint(id)
    , m_name(name)
    , m_version(version)
    , m_resourceFolder(resourceFolder)
{
}

// Folder "RIMO" and file "logo.svg" give ":/RIMO/logo.svg"; the leading colon makes Qt look in its
// resource system.
QString SXUIMediaHintPartner::resource(const char* file) const
{
    return QStringLiteral(":/%1/%2").arg(QLatin1String(m_resourceFolder), QLatin1String(file));
}

QIcon SXUIMediaHintPartner::windowTitleIcon() const
{
    return QIcon(resource("window_16x16.png"));
}

QIcon SXUIMediaHintPartner::applicationIcon() const
{
    return QIcon(resource("app_32x32.png"));
}

QPixmap SXUIMediaHintPartner::applicationLogo() const
{
    return QPixmap(resource("logo_72x72.png"));
}

QString SXUIMediaHintPartner::applicationName() const
{
    return QString::fromLatin1(m_name);
}

QString SXUIMediaHintPartner::applicationVersion() const
{
    return QString::fromLatin1(m_version);
}

QString SXUIMediaHintPartner::applicationCopyright() const
{
    return applicationName();
}

QPixmap SXUIMediaHintPartner::vendorLogo() const
{
    return QPixmap(resource("vendor_logo.png"));
}

QString SXUIMediaHintPartner::vendorTelephone() const
{
    return QString();
}

QString SXUIMediaHintPartner::vendorFax() const
{
    return QString();
}

QString SXUIMediaHintPartner::vendorSkype() const
{
    return QString();
}

QString SXUIMediaHintPartner::vendorEMail() const
{
    return QString();
}

QString SXUIMediaHintPartner::vendorInternet() const
{
    return QString();
}

QString SXUIMediaHintPartner::legalInformation() const
{
    return QObject::tr("");
}

QString SXUIMediaHintPartner::logoFile() const
{
    return resource("logo.svg");
}

QString SXUIMediaHintPartner::helpFile() const
{
    return resource("help.html");
}
