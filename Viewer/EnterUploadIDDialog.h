#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QTextBrowser;

// The prompt for the upload ID: a welcome text with links to the service's account and sign-up pages at
// baseUrl, and the line edit the caller reads after exec().
class EnterUploadIDDialog : public QDialog
{
    Q_OBJECT
public:
    // The service's base address (ending in "/") names the links; the host is shown by name.
    EnterUploadIDDialog(QWidget* parent, const QString& baseUrl);

    QTextBrowser* textBrowser = nullptr;
    QLineEdit* lineEdit = nullptr;
};
