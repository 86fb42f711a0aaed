#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

bool XQDataXQFxInterface::GetCaseProperties(int /*caseID*/, zrf::PropertySetCollection* /*properties*/,
                                            XQImageCollection* /*images*/)
{
    return false;
}

bool XQDataXQFxInterface::GetLegacyCaseProperties(int /*caseID*/, XQLegacyPropertyGroupAPI* /*root*/,
                                                  XQImageCollection* /*images*/)
{
    return false;
}

bool XQDataXQFxInterface::ReadPropertiesFromArchive(int /*caseID*/, zrf::PropertySetCollection* /*properties*/)
{
    return false;
}

bool XQDataXQFxInterface::ReadLegacyPropertiesFromArchive(int /*caseID*/, XQLegacyPropertyGroupAPI* /*root*/)
{
    return false;
}

bool XQDataXQFxInterface::LoadReferencedResources(const zrf::PropertySetCollection* /*properties*/,
                                                  XQImageCollection* /*images*/, XQString /*caseFolder*/)
{
    return false;
}

bool XQDataXQFxInterface::ImportRGBImageProperty(int /*caseID*/, XQPropertyValue* /*property*/)
{
    return false;
}

bool XQDataXQFxInterface::HasProperties(int /*caseID*/)
{
    return false;
}
