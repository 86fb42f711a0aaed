#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

XQString XQFxExport::GetTextureFileName(const XQString& name, const XQString& caseFolder, bool raw)
{
    XQString const separator = XQFxAccess::GetPathSeparator();
    return caseFolder + separator + XQString(L"Textures") + separator + XQString(L"PartTexture_") + name +
           XQString(raw ? L".raw" : L".jpg");
}
