#include "SXUploadSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

QString parseTopLevelJsonValue(QString json, QString key)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject()) return QString();
    const QJsonValue value = document.object().value(key);
    return value.isString() ? value.toString() : QString();
}

namespace {

QString sxUploadSettingOfScope(QSettings::Scope scope)
{
    QSettings settings(QSettings::NativeFormat, scope, QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // A user-scope store falls back on the system scope by itself; the scope's own entry is wanted here.
    settings.setFallbacksEnabled(false);
    return settings.value(QStringLiteral("Cloud/serviceUrl")).toString();
}

} // namespace

QString orvaneUploadCloudUrl(QString* problem)
{
    QString address = sxUploadSettingOfScope(QSettings::SystemScope);
    if (address.isEmpty()) address = sxUploadSettingOfScope(QSettings::UserScope);
    const QUrl url(address, QUrl::StrictMode);
    const bool usable = address.startsWith(QLatin1String("https://")) && address.endsWith(QLatin1Char('/')) && url.isValid() &&
                        !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
    if (usable) return address;
    if (problem)
    {
        *problem = address.isEmpty()
                       ? QObject::tr("No address of the service is set: the setting \"serviceUrl\" of the group \"Cloud\" is missing.")
                       : QObject::tr("The setting \"serviceUrl\" of the group \"Cloud\" does not hold an \"https://\" address "
                                     "ending in \"/\".");
    }
    return QString();
}

namespace sxupload {

QString percentEncoded(const QString& text) { return QString::fromLatin1(text.toUtf8().toPercentEncoding()); }

QString withoutQuery(const QString& text, const QUrl& requestUrl, const QString& secret)
{
    QString result = text;
    const QString bare = requestUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QStringList spellings = {requestUrl.toString(QUrl::FullyEncoded), requestUrl.toString(), requestUrl.toDisplayString(),
                                   requestUrl.toString(QUrl::PrettyDecoded | QUrl::EncodeSpaces)};
    for (const QString& spelling : spellings)
    {
        if (!spelling.isEmpty()) result.replace(spelling, bare);
    }
    // Any other address keeps its path only.
    static const QRegularExpression addressQuery(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#]*)[?#]\\S*"));
    result.replace(addressQuery, QStringLiteral("\\1"));
    if (!secret.isEmpty())
    {
        // The spellings of the ID as the query's value: as typed, percent-encoded, as the request's address
        // writes it, and trimmed; the longest first, so that a shorter one never splits a longer one.
        QStringList spellings = {secret, percentEncoded(secret), secret.trimmed()};
        const QUrlQuery query(requestUrl);
        for (QUrl::ComponentFormattingOptions format : {QUrl::FullyEncoded, QUrl::PrettyDecoded, QUrl::FullyDecoded})
        {
            spellings << query.queryItemValue(QStringLiteral("uploadId"), format);
        }
        spellings.removeAll(QString());
        spellings.removeDuplicates();
        std::stable_sort(spellings.begin(), spellings.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& spelling : spellings)
        {
            // The value ends where the next query item, a fragment or the text does; another character of a
            // value would mean a longer value, which is not the ID.
            const QRegularExpression value(QStringLiteral("(uploadId=)") + QRegularExpression::escape(spelling) +
                                           QStringLiteral("(?![A-Za-z0-9%._~+-])"));
            result.replace(value, QStringLiteral("\\1(upload ID)"));
        }
    }
    return result;
}

QTextBrowser* linkBrowser(QWidget* parent, const QString& html)
{
    auto* browser = new QTextBrowser(parent);
    browser->setOpenExternalLinks(true);
    browser->setHtml(html);
    return browser;
}

QPushButton* okButton(QDialog* dialog)
{
    auto* ok = new QPushButton(QObject::tr("&OK"), dialog);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, SIGNAL(clicked()), dialog, SLOT(accept()));
    return ok;
}

} // namespace sxupload
