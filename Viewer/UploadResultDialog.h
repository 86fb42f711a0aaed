#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// The answer of an upload: the HTML text in a browser and an OK button.
class UploadResultDialog : public QDialog
{
    Q_OBJECT
public:
    UploadResultDialog(QWidget* parent, const QString& title, const QString& htmlText);

    QTextBrowser* textBrowser = nullptr;
};
