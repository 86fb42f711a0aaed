/*
 * Builds the prompt in its constructor: rich text with the account and sign-up links on top, then
 * the input row, then the buttons. The typed text is not checked or stored here; it stays in the
 * line edit, which the caller reads through the public pointer while the dialog object still
 * exists.
 */
#include "EnterUploadIDDialog.h"

#include "SXUploadSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

EnterUploadIDDialog::EnterUploadIDDialog(QWidget* parent, const QString& baseUrl)
    : QDialog(parent)
{
    setWindowTitle(tr("Enter your OrvaneCloud Upload ID"));
    // Escaped because it goes into both the href attributes and the visible text, where a quote or
    // an ampersand would break the markup.
    const QString base = baseUrl.toHtmlEscaped();
    // QUrl finds a host only when the address has a scheme; without one the host is empty and the
    // sentence ends after "page on".
    const QString host = QUrl(baseUrl).host().toHtmlEscaped();
    const QString html = tr("<h1>Welcome to OrvaneCloud</h1>") +
                         tr("<p>Please enter your OrvaneCloud Upload ID in the field below.<p>") +
                         "<p>" + tr("You find this value in your ") + "<a href=\"" + base + "myAccount\">" + tr("My Account") +
                         "</a> " + tr("page on ") + host + "</p>" +
                         tr("<p>If you do not have an account on OrvaneCloud, please sign up at <br>") + "<a href=\"" + base +
                         "signup\">" + base + "signup</a>" + tr(" for a free account.");

    auto* layout = new QVBoxLayout(this);
    textBrowser = sxupload::linkBrowser(this, html);
    layout->addWidget(textBrowser);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(tr("My Upload ID:"), this));
    lineEdit = new QLineEdit(this);
    idRow->addWidget(lineEdit);
    layout->addLayout(idRow);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    // Keeps Cancel from becoming the dialog's default button, so that Return in the line edit does
    // not reject the dialog.
    cancel->setAutoDefault(false);
    connect(cancel, SIGNAL(clicked()), this, SLOT(reject()));
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(sxupload::okButton(this));
    layout->addLayout(buttonRow);

    lineEdit->setFocus();
}
