#pragma once

#include "SXUIMediaHint.h"

// Shared shape of the partner editions: a product name, a version text and a resource folder holding
// "window_16x16.png", "app_32x32.png", "logo_72x72.png", "vendor_logo.png", "logo.svg" and "help.html".
// Contact texts are empty. The program never presents a partner edition (the active one is 1002).
class SXUIMediaHintPartner : public SXUIMediaHint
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

protected:
    SXUIMediaHintPartner(int id, const char* name, const char* version, const char* resourceFolder);

private:
    QString resource(const char* file) const;

    const char* m_name;
    const char* m_version;
    const char* m_resourceFolder;
};
