#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Description of one edition of the viewer: its names, version text, icons, logos and contact texts.
// Each edition is a subclass with one object of static storage duration that registers itself in SXUI
// under its number; hints are never deleted.
class SXUIMediaHint
{
public:
    // The edition number given at construction.
    int id() const;

    virtual QIcon windowTitleIcon() const = 0;
    virtual QIcon applicationIcon() const = 0;
    virtual QPixmap applicationLogo() const = 0;
    virtual QString applicationName() const = 0;
    virtual QString applicationVersion() const = 0;
    virtual QString applicationCopyright() const = 0;
    virtual QPixmap vendorLogo() const = 0;
    virtual QString vendorTelephone() const = 0;
    virtual QString vendorFax() const = 0;
    virtual QString vendorSkype() const = 0;
    // Support e-mail link, as HTML.
    virtual QString vendorEMail() const = 0;
    // Web-site link, as HTML.
    virtual QString vendorInternet() const = 0;
    virtual QString legalInformation() const = 0;
    // Resource path of the vector logo shown while no file is open.
    virtual QString logoFile() const = 0;
    // Resource path of the help page.
    virtual QString helpFile() const = 0;
    // Organisation and application names of the settings store: "Orvane" and "Orvane 3D Viewer" for every
    // edition.
    virtual QString registryOrganizationName() const;
    virtual QString registryApplicationName() const;

protected:
    // Stores the id and registers the hint under it in SXUI.
    explicit SXUIMediaHint(int id);
    // Hints are never deleted through the base.
    ~SXUIMediaHint() = default;

    SXUIMediaHint(const SXUIMediaHint&) = delete;
    SXUIMediaHint& operator=(const SXUIMediaHint&) = delete;

private:
    int m_id;
};
