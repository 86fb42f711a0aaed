#pragma once

#include <QDialog>

#include <memory>

class QImage;
class QSpinBox;

namespace Ui {
class SXSaveImage_base;
} // namespace Ui

namespace cmx {
class ViewManager;
} // namespace cmx

namespace orv {
class Image;
} // namespace orv

// Saves the active view of a view manager as a PNG or JPEG file at a chosen size (2 to 8192 pixels per
// side). It proposes the view's size and a free file name in the folder of the last saved image, keeps
// the view's aspect ratio while one size is edited, asks before overwriting and stores the folder of the
// chosen file whenever OK is pressed. The view manager must have an active view with a case; it is not
// owned and must outlive the dialog.
class SXSaveAsImageDialog : public QDialog
{
    Q_OBJECT
public:
    SXSaveAsImageDialog(cmx::ViewManager* viewManager, QWidget* parent = nullptr);
    ~SXSaveAsImageDialog() override;

    // Fills in the view's size and the aspect ratio and, unless sizesOnly is set, the proposed file name.
    void setDefaults(bool sizesOnly);

    // A bottom-up RGBA image as a top-down RGB888 QImage, each pixel the average of a block of reduction x
    // reduction pixels (the blocks of the right and top edges cut at the edge), so that a picture drawn small is
    // made small; a null QImage when it has no pixels or there is no memory for the QImage (logged).
    static QImage toQImage(const orv::Image& image, int reduction = 1);
    // Why a picture of that size could not be made, as the user is told: no memory for it, or the view could not
    // be drawn at that size (the renderer ran out of memory or does not take it).
    static QString noMemoryText(int width, int height);
    static QString notDrawnText(int width, int height);

public Q_SLOTS:
    void slotWidthChanged(int width);
    void slotHeightChanged(int height);
    void slotResetButtonClicked();
    void slotFileButtonClicked();
    void slotFinished();

private:
    // With "Keep aspect ratio" on: gives the other spin box the size that keeps the ratio, stepping the
    // changed one down while the other would leave its range.
    void keepAspectRatio(QSpinBox* changed, int value, QSpinBox* other, const char* otherSlot);
    // OK is enabled exactly when a file name is given.
    void updateOkButton();

    std::unique_ptr<Ui::SXSaveImage_base> m_ui;
    cmx::ViewManager* m_viewManager;
    float m_aspectRatio;
};
