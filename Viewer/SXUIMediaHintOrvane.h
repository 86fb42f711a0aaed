/*
 * Declares the edition that SXUI::activeMediaHint returns once its static object has been
 * constructed. The constructor is private, so outside code cannot create a second one; it reaches
 * the object through the registry, as a pointer to the base class.
 */
#pragma once

#include "SXUIMediaHint.h"

// The maker's own edition, the one the program presents: registered under 1002 and also under 1001,
// 1009, 1012, 1013, 1014 and 1015.
class SXUIMediaHintOrvane : public SXUIMediaHint
{
public:
    QIcon windowTitleIcon() const override;
    QIcon applicationIcon() const override;
    QPixmap applicationLogo() const override;
    QString applicationName() const override;
    QString applicationVersion() const override;
    QString applicationCopyright() const override;
    QPixmap vendorLogo() const override;
    QString vendorTelephone() const override;
    QString vendorFax() const override;
    QString vendorSkype() const override;
    QString vendorEMail() const override;
    QString vendorInternet() const override;
    QString legalInformation() const override;
    QString logoFile() const override;
    QString helpFile() const override;

private:
    SXUIMediaHintOrvane();

    // Its construction does the registering, so no other code has to refer to it by name.
    static const SXUIMediaHintOrvane sm_registrar;
};
