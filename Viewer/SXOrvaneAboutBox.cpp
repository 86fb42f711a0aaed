#include "SXOrvaneAboutBox.h"

#include "ui_SXOrvaneAboutBox.h"

SXOrvaneAboutBox::SXOrvaneAboutBox(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(new Ui::SXOrvaneAboutBox_base)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_ui->pushButton, SIGNAL(clicked()), this, SLOT(close()));
    connect(this, SIGNAL(rejected()), this, SLOT(close()));
}

SXOrvaneAboutBox::~SXOrvaneAboutBox() = default;

void SXOrvaneAboutBox::setApplicationName(const QString& text)
{
    m_ui->productLabel->setText(text);
}

void SXOrvaneAboutBox::setOrvaneComponentsVersion(const QString& text)
{
    m_ui->versionLabel->setText(text);
}
