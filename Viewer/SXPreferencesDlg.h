#pragma once

#include "ui_SXPreferencesDlg.h"

#include "cmxView.h"

#include <QDialog>

// The dialog of the Preferences command. It neither reads nor writes the settings: its owner fills it
// through the setters before showing it and reads the getters when it reports acceptance. The getters
// return the values, not the controls: after a cancelled showing they still give what the setters gave.
// On OK the dialog's accepted() is emitted twice, first with the old values (the dialog closing) and then
// with the values copied from the controls.
class SXPreferencesDlg : public QDialog, public Ui::SXPreferencesDlgUIBase
{
    Q_OBJECT
public:
    explicit SXPreferencesDlg(QWidget* parent);

    // Each setter stores the value and sets its control.
    void setUseSoftwareOpenGL(bool on);
    void setUseMultisampling(bool on);
    void setUseVertexBufferObjects(bool on);
    void setOptimizePartRendering(bool on);
    void setTransparencyMode(cmx::View::TransparencyMode mode);
    void setUseAutomaticRotationPoint(bool on);
    void setShowPickingPanelWhenPicking(bool on);
    void setUseZoomNavigation(bool on);
    void setUseCompactCaseList(bool on);

    bool useSoftwareOpenGL() const;
    bool useMultisampling() const;
    bool useVertexBufferObjects() const;
    bool optimizePartRendering() const;
    cmx::View::TransparencyMode transparencyMode() const;
    bool useAutomaticRotationPoint() const;
    bool showPickingPanelWhenPicking() const;
    bool useZoomNavigation() const;
    bool useCompactCaseList() const;

private Q_SLOTS:
    // Copies every control into its value and emits accepted() again.
    void slotAccepted();

private:
    bool m_useSoftwareOpenGL = false;
    bool m_useMultisampling = false;
    bool m_useVertexBufferObjects = false;
    bool m_optimizePartRendering = false;
    cmx::View::TransparencyMode m_transparencyMode = cmx::View::TRANSPARENCY_AUTO;
    bool m_useAutomaticRotationPoint = false;
    bool m_showPickingPanelWhenPicking = false;
    bool m_useZoomNavigation = false;
    bool m_useCompactCaseList = false;
};
