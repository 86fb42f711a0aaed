#include "SXSaveAsImageDialog.h"

#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXShownText.h"

#include "ui_SXSaveAsImageDialog.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"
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
#include <climits>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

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

QString SXSaveAsImageDialog::noMemoryText(int width, int height)
{
    return tr("There is not enough memory for a picture of %1 x %2 pixels.").arg(width).arg(height);
}

QString SXSaveAsImageDialog::notDrawnText(int width, int height)
{
    return tr("The view could not be drawn at %1 x %2 pixels.").arg(width).arg(height);
}

QImage SXSaveAsImageDialog::toQImage(const orv::Image& image, int reduction)
{
    const unsigned int sourceWidth = image.width();
    const unsigned int sourceHeight = image.height();
    const unsigned char* source = image.rawPointer();
    if (sourceWidth == 0 || sourceHeight == 0 || !source)
    {
        return QImage();
    }
    const unsigned int k = static_cast<unsigned int>(std::max(1, reduction));
    const unsigned int width = std::max(1u, sourceWidth / k);
    const unsigned int height = std::max(1u, sourceHeight / k);
    // The size comes from a file or the user: a QImage that cannot be had is null, and nothing is written to it.
    QImage result;
    if (width <= static_cast<unsigned int>(std::numeric_limits<int>::max()) &&
        height <= static_cast<unsigned int>(std::numeric_limits<int>::max()))
    {
        result = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
    }
    if (result.isNull())
    {
        orv::CoreComponent::logManager()->logError(
            "orv.viewer", orv::Str(noMemoryText(static_cast<int>(std::min<unsigned int>(width, INT_MAX)),
                                                static_cast<int>(std::min<unsigned int>(height, INT_MAX)))
                                       .toStdWString()),
            ORV_CODE_LOCATION);
        return QImage();
    }
    const size_t rowBytes = static_cast<size_t>(sourceWidth) * 4;
    std::vector<unsigned int> sums(k > 1 ? static_cast<size_t>(width) * 3 : 0);
    for (unsigned int row = 0; row < height; ++row)
    {
        unsigned char* out = result.scanLine(static_cast<int>(height - 1 - row));
        if (k == 1)
        {
            const unsigned char* in = source + static_cast<size_t>(row) * rowBytes;
            for (unsigned int x = 0; x < width; ++x)
            {
                out[3 * x] = in[4 * x];
                out[3 * x + 1] = in[4 * x + 1];
                out[3 * x + 2] = in[4 * x + 2];
            }
            continue;
        }
        // The last block row and column take the rest of the picture.
        const unsigned int rowEnd = row + 1 == height ? sourceHeight : (row + 1) * k;
        const unsigned int columnEnd = width * k < sourceWidth ? sourceWidth : width * k;
        std::fill(sums.begin(), sums.end(), 0u);
        for (unsigned int y = row * k; y < rowEnd; ++y)
        {
            const unsigned char* in = source + static_cast<size_t>(y) * rowBytes;
            for (unsigned int x = 0; x < std::min(columnEnd, sourceWidth); ++x)
            {
                const size_t column = std::min(x / k, width - 1);
                sums[3 * column] += in[4 * x];
                sums[3 * column + 1] += in[4 * x + 1];
                sums[3 * column + 2] += in[4 * x + 2];
            }
        }
        for (unsigned int x = 0; x < width; ++x)
        {
            const unsigned int blockWidth = (x + 1 == width ? sourceWidth : (x + 1) * k) - x * k;
            const unsigned int count = blockWidth * (rowEnd - row * k);
            out[3 * x] = static_cast<unsigned char>(sums[3 * x] / count);
            out[3 * x + 1] = static_cast<unsigned char>(sums[3 * x + 1] / count);
            out[3 * x + 2] = static_cast<unsigned char>(sums[3 * x + 2] / count);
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
    // The size is the user's: the picture, its capture and its QImage may be more than the machine has. Without
    // them nothing is written, and the user is told why.
    QImage picture;
    QString refusal;
    try
    {
        const orv::PtrRef<orv::Image> image =
            m_viewManager->getActiveViewAsImage(static_cast<size_t>(width), static_cast<size_t>(height));
        // A view the renderer could not draw at the size asked for comes back at its own size: that is no picture
        // of the size the user chose (the capture's width is the nearest multiple of 4).
        const bool drawn = image.notNull() && image->rawPointer();
        if (drawn && (static_cast<int>(image->height()) != height || std::abs(static_cast<int>(image->width()) - width) > 2))
        {
            refusal = notDrawnText(width, height);
            orv::CoreComponent::logManager()->logError("orv.viewer", orv::Str(refusal.toStdWString()), ORV_CODE_LOCATION);
        }
        else if (drawn)
        {
            picture = toQImage(*image);
            if (picture.isNull()) refusal = noMemoryText(width, height);
        }
    }
    catch (const std::bad_alloc&)
    {
        refusal = noMemoryText(width, height);
        orv::CoreComponent::logManager()->logError("orv.viewer", orv::Str(refusal.toStdWString()), ORV_CODE_LOCATION);
    }
    if (!refusal.isEmpty())
    {
        QMessageBox::warning(this, QStringLiteral("Error saving file"), refusal, QMessageBox::Ok);
        SXApplication::instance()->persistentSettings()->setLastSaveImageFolder(QFileInfo(fileName).absolutePath());
        close();
        return;
    }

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
