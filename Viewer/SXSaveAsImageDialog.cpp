#include "SXSaveAsImageDialog.h"

#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXShownText.h"

#include "ui_SXSaveAsImageDialog.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Image.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// A file name holds 255 bytes; the base name leaves room for "(n).png" with any int n.
const int SAVE_IMAGE_BASE_NAME_BYTES = 255 - 17;

} // namespace

SXSaveAsImageDialog::SXSaveAsImageDialog(cmx::ViewManager* viewManager, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::SXSaveImage_base)
    , m_viewManager(viewManager)
    , m_aspectRatio(1.0f)
{
    m_ui->setupUi(this);
    // Filled before the size slots are connected, so that the view's own size is proposed unchanged.
    setDefaults(false);

    connect(m_ui->m_dialogButtons, SIGNAL(accepted()), this, SLOT(slotFinished()));
    connect(m_ui->m_dialogButtons, SIGNAL(rejected()), this, SLOT(reject()));
    connect(m_ui->m_fileButton, SIGNAL(clicked()), this, SLOT(slotFileButtonClicked()));
    connect(m_ui->m_resetButton, SIGNAL(clicked()), this, SLOT(slotResetButtonClicked()));
    connect(m_ui->m_heightSpinbox, SIGNAL(valueChanged(int)), this, SLOT(slotHeightChanged(int)));
    connect(m_ui->m_widthSpinbox, SIGNAL(valueChanged(int)), this, SLOT(slotWidthChanged(int)));
}

SXSaveAsImageDialog::~SXSaveAsImageDialog() = default;

void SXSaveAsImageDialog::setDefaults(bool sizesOnly)
{
    cmx::View* view = m_viewManager ? m_viewManager->activeView() : nullptr;
    if (!view)
    {
        return;
    }
    const orv::vis::Camera* camera = view->view()->camera();
    const unsigned int viewWidth = camera->viewportWidth();
    const unsigned int viewHeight = camera->viewportHeight();
    // The spin boxes bring the values into their range; values beyond int are beyond the range anyway.
    const auto spinValue = [](unsigned int value) { return static_cast<int>(std::min(value, 1u << 30)); };
    m_ui->m_widthSpinbox->setValue(spinValue(viewWidth));
    m_ui->m_heightSpinbox->setValue(spinValue(viewHeight));
    m_aspectRatio = static_cast<float>(viewWidth) / static_cast<float>(viewHeight);

    if (sizesOnly)
    {
        return;
    }
    const QDir folder(SXApplication::instance()->persistentSettings()->lastSaveImageFolder());
    QString baseName;
    if (const cmx::Case* caseObj = view->assignedCase())
    {
        // The case name as a file name's base: a name from the file may hold any characters and be of any length.
        baseName = SXShownText::fileBaseName(caseObj->info()->name(), SAVE_IMAGE_BASE_NAME_BYTES);
    }
    if (baseName.isEmpty())
    {
        baseName = QStringLiteral("untitled");
    }
    QString candidate = baseName + QStringLiteral(".png");
    for (int n = 1; folder.exists(candidate); ++n)
    {
        candidate = baseName + QStringLiteral("(%1).png").arg(n);
    }
    m_ui->m_fileLineEdit->setText(folder.absoluteFilePath(candidate));
    updateOkButton();
}

QImage SXSaveAsImageDialog::toQImage(const orv::Image& image)
{
    const int width = static_cast<int>(image.width());
    const int height = static_cast<int>(image.height());
    const unsigned char* source = image.rawPointer();
    if (width == 0 || height == 0 || !source)
    {
        return QImage();
    }
    QImage result(width, height, QImage::Format_RGB888);
    for (int row = 0; row < height; ++row)
    {
        const unsigned char* in = source + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        unsigned char* out = result.scanLine(height - 1 - row);
        for (int x = 0; x < width; ++x)
        {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
    }
    return result;
}

void SXSaveAsImageDialog::slotWidthChanged(int width)
{
    keepAspectRatio(m_ui->m_widthSpinbox, width, m_ui->m_heightSpinbox, SLOT(slotHeightChanged(int)));
}

void SXSaveAsImageDialog::slotHeightChanged(int height)
{
    keepAspectRatio(m_ui->m_heightSpinbox, height, m_ui->m_widthSpinbox, SLOT(slotWidthChanged(int)));
}

void SXSaveAsImageDialog::keepAspectRatio(QSpinBox* changed, int value, QSpinBox* other, const char* otherSlot)
{
    if (!m_ui->m_keepAspectRatioCheck->isChecked())
    {
        return;
    }
    const bool widthChanged = changed == m_ui->m_widthSpinbox;
    for (;;)
    {
        const float wanted = std::floor(widthChanged ? static_cast<float>(value) / m_aspectRatio
                                                     : static_cast<float>(value) * m_aspectRatio);
        // Written so that NaN and infinity count as out of range, before anything is converted to int.
        if (wanted >= static_cast<float>(other->minimum()) && wanted <= static_cast<float>(other->maximum()))
        {
            disconnect(other, SIGNAL(valueChanged(int)), this, otherSlot);
            other->setValue(static_cast<int>(wanted));
            connect(other, SIGNAL(valueChanged(int)), this, otherSlot);
            return;
        }
        // The other size does not fit: the edited one steps down until it does or reaches its minimum.
        // The steps run here rather than through the spin box's signal, so that a long way down does
        // not nest one slot call per step.
        if (value <= changed->minimum())
        {
            return;
        }
        const QSignalBlocker blocker(changed);
        changed->stepDown();
        value = changed->value();
    }
}

void SXSaveAsImageDialog::slotResetButtonClicked()
{
    setDefaults(true);
}

void SXSaveAsImageDialog::slotFileButtonClicked()
{
    const QString start = QFileInfo(m_ui->m_fileLineEdit->text()).absoluteFilePath();
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save View As"), start,
                                                          tr("PNG (*.png);;JPEG (*.jpg *.jpeg)"), nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
    if (!fileName.isEmpty())
    {
        m_ui->m_fileLineEdit->setText(fileName);
    }
    updateOkButton();
}

void SXSaveAsImageDialog::slotFinished()
{
    const QString fileName = m_ui->m_fileLineEdit->text();
    const int width = m_ui->m_widthSpinbox->value();
    const int height = m_ui->m_heightSpinbox->value();
    const orv::PtrRef<orv::Image> image =
        m_viewManager->getActiveViewAsImage(static_cast<size_t>(width), static_cast<size_t>(height));
    const QImage picture = image.notNull() ? toQImage(*image) : QImage();

    bool write = true;
    const QFileInfo fileInfo(fileName);
    if (!fileName.isEmpty() && fileInfo.exists())
    {
        QMessageBox question(QMessageBox::Question, tr("Save as Image"),
                             tr("Do you want to overwrite %1?\n").arg(fileName),
                             QMessageBox::Yes | QMessageBox::No, this, Qt::Tool);
        question.setDefaultButton(QMessageBox::No);
        write = question.exec() == QMessageBox::Yes;
    }
    if (write && !picture.save(fileName))
    {
        QMessageBox::warning(this, QStringLiteral("Error saving file"), QStringLiteral("Could not save image file"),
                             QMessageBox::Ok);
    }
    SXApplication::instance()->persistentSettings()->setLastSaveImageFolder(fileInfo.absolutePath());
    close();
}

void SXSaveAsImageDialog::updateOkButton()
{
    m_ui->m_dialogButtons->button(QDialogButtonBox::Ok)->setEnabled(!m_ui->m_fileLineEdit->text().isEmpty());
}
