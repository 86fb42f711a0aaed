#pragma once

#include "LibUnstructGrid/Base/XQString.h"

/// Writes frame sets into XQFx containers.
class XQFxExport
{
public:
    /// The entry of a part texture: the case folder, "Textures" and "PartTexture_<name>" with ".raw" (raw RGB)
    /// or ".jpg", joined by the container's path separator.
    static XQString GetTextureFileName(const XQString& name, const XQString& caseFolder, bool raw);
};
