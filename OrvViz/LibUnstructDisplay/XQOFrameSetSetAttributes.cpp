/*
 * Keeps an element set's ID and colour together and hands out repeatable default colours from a
 * fixed table of 13 entries.
 */
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"

namespace {

const XQByteColor XQ_DEFAULT_SET_COLORS[13] = {
    {255, 0, 0},     {0, 255, 0},     {255, 255, 0},  {255, 0, 255},   {0, 255, 255},
    {198, 113, 113}, {113, 198, 113}, {142, 142, 56}, {113, 113, 198}, {142, 56, 142},
    {56, 142, 142},  {170, 170, 170}, {200, 200, 200},
};

} // namespace

XQFrameSetSetAttributes::XQFrameSetSetAttributes() : m_color(GetDefaultSetColor(0)) {}

XQFrameSetSetAttributes::~XQFrameSetSetAttributes() = default;

void XQFrameSetSetAttributes::Copy(const XQFrameSetSetAttributes& other)
{
    m_setID = other.m_setID;
    m_color = other.m_color;
}

void XQFrameSetSetAttributes::SetDefaultAttributes(int index)
{
    m_color = GetDefaultSetColor(index);
}

XQByteColor XQFrameSetSetAttributes::GetDefaultSetColor(int index)
{
    // The sign is tested first because % keeps it: -1 % 13 is -1, before the table. Index 15 gives
    // entry 2.
    return XQ_DEFAULT_SET_COLORS[index < 0 ? 0 : index % 13];
}
