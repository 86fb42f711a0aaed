#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QTextBrowser;
class QUrl;
class QWidget;

// The value of the key among the top-level members of the JSON object in the text: empty when the text is
// not an object, the key is missing or its value is not a string. Nested members are not looked at.
QString parseTopLevelJsonValue(QString json, QString key);

// The service's base address: the setting "serviceUrl" of the group "Cloud", from the system scope when it
// holds one, else from the user scope. Empty, with the reason in problem (may be null), when neither holds an
// "https://" address with a host that ends in "/".
QString orvaneUploadCloudUrl(QString* problem = nullptr);

namespace sxupload {

// The UTF-8 bytes of the text with every byte but ASCII letters, digits and "-", ".", "_", "~" written as
// "%" and two upper-case hexadecimal digits.
QString percentEncoded(const QString& text);

// The text with the query of every address in it removed, the request's address in any of its spellings
// first; and with the secret, when given, replaced by a mark where it stands as the value of "uploadId=",
// in its encoded and decoded spellings. Elsewhere the secret's characters are left alone: a short ID such
// as " 1" must not mangle an address like "127.0.0.1".
QString withoutQuery(const QString& text, const QUrl& requestUrl, const QString& secret);

// A text browser showing the HTML that hands its links to the desktop's browser.
QTextBrowser* linkBrowser(QWidget* parent, const QString& html);
// The dialog's "&OK" button: default and auto-default, accepts the dialog.
QPushButton* okButton(QDialog* dialog);

} // namespace sxupload
