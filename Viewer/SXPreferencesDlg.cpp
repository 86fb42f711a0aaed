/*
 * Keeps each preference twice, as a stored value and as the state of its control. The setters
 * write both, the getters return only the stored value, and slotAccepted carries the controls over
 * after OK. Cancel therefore needs no undo of the values, but the controls keep the abandoned
 * edits until the setters run again, so call these before each showing.
 */
#include "SXPreferencesDlg.h"

SXPreferencesDlg::SXPreferencesDlg(QWidget* parent)
    : QDialog(parent)
{
    // Creates the controls that the connection below and the setters use, so it must come first.
    setupUi(this);
    // After the form's own connection to accept(): the dialog has closed (and announced the old values)
    // before the controls are copied.
    connect(m_okCancelButtonBox, SIGNAL(accepted()), this, SLOT(slotAccepted()));
}

void SXPreferencesDlg::setUseSoftwareOpenGL(bool on)
{
    m_useSoftwareOpenGL = on;
    m_swOpenGLChkBox->setChecked(on);
}

void SXPreferencesDlg::setUseMultisampling(bool on)
{
    m_useMultisampling = on;
    m_multiSampleCheckBox->setChecked(on);
}

void SXPreferencesDlg::setUseVertexBufferObjects(bool on)
{
    m_useVertexBufferObjects = on;
    m_vertexBufferCheckBox->setChecked(on);
}

void SXPreferencesDlg::setOptimizePartRendering(bool on)
{
    m_optimizePartRendering = on;
    m_optimizePartRenderingCheckBox->setChecked(on);
}

void SXPreferencesDlg::setTransparencyMode(cmx::View::TransparencyMode mode)
{
    m_transparencyMode = mode;
    // The mode's number is used as the row, so the combo box entries must stand in the order of
    // the enum; slotAccepted converts back the same way.
    m_transparencyModeComboBox->setCurrentIndex(static_cast<int>(mode));
}

void SXPreferencesDlg::setUseAutomaticRotationPoint(bool on)
{
    m_useAutomaticRotationPoint = on;
    m_autoRotationCheckBox->setChecked(on);
}

void SXPreferencesDlg::setShowPickingPanelWhenPicking(bool on)
{
    m_showPickingPanelWhenPicking = on;
    m_showPickingPanelCheckBox->setChecked(on);
}

void SXPreferencesDlg::setUseZoomNavigation(bool on)
{
    m_useZoomNavigation = on;
    m_zoomNavigationCheckBox->setChecked(on);
}

void SXPreferencesDlg::setUseCompactCaseList(bool on)
{
    m_useCompactCaseList = on;
    m_compactCaseCheckBox->setChecked(on);
}

bool SXPreferencesDlg::useSoftwareOpenGL() const
{
    return m_useSoftwareOpenGL;
}

bool SXPreferencesDlg::useMultisampling() const
{
    return m_useMultisampling;
}

bool SXPreferencesDlg::useVertexBufferObjects() const
{
    return m_useVertexBufferObjects;
}

bool SXPreferencesDlg::optimizePartRendering() const
{
    return m_optimizePartRendering;
}

cmx::View::TransparencyMode SXPreferencesDlg::transparencyMode() const
{
    return m_transparencyMode;
}

bool SXPreferencesDlg::useAutomaticRotationPoint() const
{
    return m_useAutomaticRotationPoint;
}

bool SXPreferencesDlg::showPickingPanelWhenPicking() const
{
    return m_showPickingPanelWhenPicking;
}

bool SXPreferencesDlg::useZoomNavigation() const
{
    return m_useZoomNavigation;
}

bool SXPreferencesDlg::useCompactCaseList() const
{
    return m_useCompactCaseList;
}

// Pressing OK runs accept() and then this slot within the same signal, so a caller waiting in
// exec() gets control back only after the new values are in place.
void SXPreferencesDlg::slotAccepted()
{
    m_useSoftwareOpenGL = m_swOpenGLChkBox->isChecked();
    m_useMultisampling = m_multiSampleCheckBox->isChecked();
    m_useVertexBufferObjects = m_vertexBufferCheckBox->isChecked();
    m_optimizePartRendering = m_optimizePartRenderingCheckBox->isChecked();
    // The list holds exactly the nine modes, so its index is a valid mode.
    m_transparencyMode = static_cast<cmx::View::TransparencyMode>(m_transparencyModeComboBox->currentIndex());
    m_useAutomaticRotationPoint = m_autoRotationCheckBox->isChecked();
    m_showPickingPanelWhenPicking = m_showPickingPanelCheckBox->isChecked();
    m_useZoomNavigation = m_zoomNavigationCheckBox->isChecked();
    m_useCompactCaseList = m_compactCaseCheckBox->isChecked();
    // This is the dialog's own signal, not the button box's, so it does not call this slot again.
    Q_EMIT accepted();
}
