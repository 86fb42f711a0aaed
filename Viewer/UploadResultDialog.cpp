/*
 * Lays the dialog out once, in its constructor, with the browser and the button both made by
 * sxupload helpers that receive this dialog.
 */
#include "UploadResultDialog.h"

#include "SXUploadSupport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

UploadResultDialog::UploadResultDialog(QWidget* parent, const QString& title, const QString& htmlText)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    textBrowser = sxupload::linkBrowser(this, htmlText);
    layout->addWidget(textBrowser);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttonRow = new QHBoxLayout;
    // The expanding spacer sits before the button and takes the row's spare width, pushing OK to
    // the end.
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton* ok = sxupload::okButton(this);
    buttonRow->addWidget(ok);
    layout->addLayout(buttonRow);
    ok->setFocus();
}
