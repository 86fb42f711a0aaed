#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"

/// Display attributes of one element set of a frame set: its ID and the colour its elements and its legend
/// entry are drawn in.
class XQFrameSetSetAttributes
{
public:
    /// Palette entry 0; the set ID is left to the owner (-1).
    XQFrameSetSetAttributes();
    virtual ~XQFrameSetSetAttributes();
    XQFrameSetSetAttributes(const XQFrameSetSetAttributes&) = delete;
    XQFrameSetSetAttributes& operator=(const XQFrameSetSetAttributes&) = delete;

    /// Copies the set ID and the colour.
    virtual void Copy(const XQFrameSetSetAttributes& other);
    /// The palette colour of the index; the set ID stays.
    virtual void SetDefaultAttributes(int index);

    /// Palette entry index modulo 13, entry 0 for a negative index.
    static XQByteColor GetDefaultSetColor(int index);

    void SetSetID(int id) { m_setID = id; }
    int GetSetID() const { return m_setID; }
    void SetColor(const XQByteColor& color) { m_color = color; }
    const XQByteColor& GetColor() const { return m_color; }

private:
    int m_setID = -1;
    XQByteColor m_color;
};
