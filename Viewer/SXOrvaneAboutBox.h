#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class SXOrvaneAboutBox_base;
} // namespace Ui

// The application's About dialog: logo, product line, component line, the maker's addresses and an OK
// button. OK and Escape both close it. The owner fills the two text lines before running it.
class SXOrvaneAboutBox : public QDialog
{
    Q_OBJECT
public:
    // The form set up on the dialog, without the context-help button.
    SXOrvaneAboutBox(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SXOrvaneAboutBox() override;

    // Text of the product line (bold).
    void setApplicationName(const QString& text);
    // Text of the component line (word-wrapped).
    void setOrvaneComponentsVersion(const QString& text);

    // The product line of the About command: the active edition's application name, a blank, its version,
    // a hyphen and the build revision.
    static QString productLine();
    // The credit of the component SDK, ending in a line break.
    static QString creditLine();
    // The component line of the About command: the credit line, "Version: " and the visualization
    // component's version.
    static QString componentsVersionLine();

private:
    std::unique_ptr<Ui::SXOrvaneAboutBox_base> m_ui;
};
