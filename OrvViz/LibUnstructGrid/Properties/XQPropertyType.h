#pragma once

/// Type code of a legacy property value: how its bytes are read.
enum XQPropertyType : int
{
    XQ_PT_UNDEFINED = 0,  ///< no bytes
    XQ_PT_INT = 1,        ///< one int32
    XQ_PT_FLOAT = 2,      ///< one float32
    XQ_PT_BOOL = 3,       ///< one byte, 1 or 0
    XQ_PT_VECTOR = 4,     ///< three doubles
    XQ_PT_MATRIX = 5,     ///< sixteen doubles in the matrix's storage order
    XQ_PT_STRING = 6,     ///< 32-bit code units and one zero unit
    XQ_PT_COLOR = 7,      ///< red, green, blue bytes
    XQ_PT_RESULT_ID = 8,  ///< result ID, section ID (int32 each)
    XQ_PT_POINTER = 9,    ///< address of a reference-counted object (holds one reference)
    XQ_PT_RAW = 10,       ///< uninterpreted bytes
    XQ_PT_RGBA_COLOR = 11,///< four floats
    XQ_PT_PART_ITEM = 12  ///< geometry, part, state, FEM model IDs, item index, item type byte, 3 filler bytes
};

/// Largest valid type code.
inline constexpr int XQ_PT_LAST = XQ_PT_PART_ITEM;
