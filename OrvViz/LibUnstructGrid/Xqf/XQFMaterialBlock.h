#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// "*MATERIALS" (type 3): one material with ambient, diffuse, specular and emissive colours, shininess and
/// alpha. Text form only ("%AMBIENT r g b", "%DIFFUSE r g b", "%SPECULAR r g b", "%EMISSIVE r g b",
/// "%SHININESS s", "%ALPHA a"); the values are taken while parsing. A binary file is refused.
class XQFMaterialBlock : public XQFBlock
{
public:
    /// Colour channels of the material.
    enum Component
    {
        AMBIENT,
        DIFFUSE,
        SPECULAR,
        EMISSIVE,
        NUM_COMPONENTS
    };

    /// Material with ambient 0.2, diffuse 0.8, no specular and emissive colour, shininess 0, alpha 1.
    XQFMaterialBlock(XQFParser* parser, int id);
    ~XQFMaterialBlock() override;

    bool ParseBlock() override;
    /// Sets the loaded flag: the values come from the parsing pass.
    bool ReadBlock() override;
    /// Text only: the keyword line and all six value lines; fails for a block that was not parsed.
    bool WriteBlock() override;
    /// Always 1.
    int GetSize() override { return 1; }
    /// Clears the loaded flag; the values stay.
    void FreeBlock() override;

    /// Red, green and blue of one colour.
    float const* GetColor(Component which) const { return m_colors[which]; }
    /// Shininess.
    float GetShininess() const { return m_shininess; }
    /// Alpha.
    float GetAlpha() const { return m_alpha; }

private:
    float m_colors[NUM_COMPONENTS][3];
    float m_shininess;
    float m_alpha;
};
