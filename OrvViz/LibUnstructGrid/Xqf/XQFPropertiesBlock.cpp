/*
 * Stores a group of typed property values as a binary block: a 20-byte header, then a data section
 * with the context and one tagged record per property. Parsing takes the class type and property
 * count from the header and steps over the data. Reading comes later, returns to the block start
 * and fills the reference-counted group, relying on the class type that parsing set. Writing
 * produces the data section before the header, since the header needs the stored size and the
 * number of records written. Text files are refused in all three paths.
 */
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"

#include "LibUnstructGrid/Properties/XQLegacyAPIPropDocDirectory.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Xqf/XQFNarrowText.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <vector>

namespace
{

// Data types of the property records.
enum DataType
{
    // These codes are stored in the file and also index FIXED_SIZES, so an existing number must
    // keep its meaning and a new one needs its own table entry and new upper bounds in the range
    // checks.
    DT_INT = 1,
    DT_FLOAT = 2,
    DT_BOOL = 3,
    DT_VECTOR = 4,
    DT_MATRIX = 5,
    DT_STRING = 6,
    DT_COLOR = 7,
    DT_RESULT_ID = 8,
    DT_RAW = 9,
    DT_RGBA_COLOR = 10,
    DT_PART_ITEM = 11
};

// Value bytes of the data types with a fixed size (index: data type); 0 for the others.
constexpr int FIXED_SIZES[12] = {0, 4, 4, 4, 12, 64, 0, 12, 8, 0, 16, 24};

} // namespace

XQFPropertiesBlock::XQFPropertiesBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numProperties(0)
    , m_group(new XQLegacyPropertyGroupAPI)
{
    SetType(XQF_PROPERTIES);
    // From here on the block holds one reference and the pointer stays non-null: SetPropertyGroup
    // ignores null and FreeBlock installs a new object. The other methods use the group unchecked
    // because of this.
    m_group->addRef();
}

XQFPropertiesBlock::~XQFPropertiesBlock()
{
    XQRefCountClass::SafeRelease(m_group);
}

void XQFPropertiesBlock::SetPropertyGroup(XQLegacyPropertyGroupAPI* group)
{
    if (!group || group == m_group)
    {
        return;
    }
    // The new reference is taken before the old one is dropped, so a group kept alive only through
    // the old one would survive the exchange.
    group->addRef();
    XQRefCountClass::SafeRelease(m_group);
    m_group = group;
}

bool XQFPropertiesBlock::HasFixedContext(int classType)
{
    // Accepts 100 to 129 without 106, so 100 and 129 pass while 106 and 130 do not. ParseBlock
    // checks the context size only for these class types, and ReadBlock reads values only for
    // them.
    return classType >= 100 && classType <= 129 && classType != 106;
}

int XQFPropertiesBlock::GetDataType(XQPropertyType type)
{
    switch (type)
    {
    case XQ_PT_INT:
        return DT_INT;
    case XQ_PT_FLOAT:
        return DT_FLOAT;
    case XQ_PT_BOOL:
        return DT_BOOL;
    case XQ_PT_VECTOR:
        return DT_VECTOR;
    case XQ_PT_MATRIX:
        return DT_MATRIX;
    case XQ_PT_STRING:
        return DT_STRING;
    case XQ_PT_COLOR:
        return DT_COLOR;
    case XQ_PT_RESULT_ID:
        return DT_RESULT_ID;
    case XQ_PT_RAW:
        return DT_RAW;
    case XQ_PT_RGBA_COLOR:
        return DT_RGBA_COLOR;
    case XQ_PT_PART_ITEM:
        return DT_PART_ITEM;
    case XQ_PT_UNDEFINED:
    case XQ_PT_POINTER:
        break;
    }
    // Also reached by values outside the enumeration. A result of 0 makes the writer drop the
    // value and GetDataSize report 0 bytes.
    return 0;
}

int XQFPropertiesBlock::GetDataSize(XQPropertyValue const& value)
{
    int const dataType = GetDataType(value.GetPropertyType());
    if (dataType == DT_STRING)
    {
        // Measured on the converted text because that is what gets written. A text that converts
        // to 3 bytes takes 4 with its terminator.
        return static_cast<int>(XQFToNarrowText(value.GetString()).size()) + 1;
    }
    if (dataType == DT_RAW)
    {
        return value.GetNumDataBytes();
    }
    // The range check keeps the table index valid. A colour gives 12 bytes, as its three channels
    // are stored as full integers.
    return dataType > 0 && dataType < 12 ? FIXED_SIZES[dataType] : 0;
}

int XQFPropertiesBlock::GetPropertiesSize(XQLegacyPropertyGroupAPI const* group) const
{
    if (!group)
    {
        return 0;
    }
    // Summed in 64 bits so that many long values cannot wrap the total before it is clamped at the
    // end.
    int64_t size = 0;
    for (int i = 0; i < group->GetNumProperties(); ++i)
    {
        XQPropertyValue const* value = group->GetProperty(i);
        // The 16 bytes are the sub-header. A bool therefore counts 16 + 4 = 20 bytes, a colour 16
        // + 12 = 28.
        size += 16;
        switch (value->GetPropertyType())
        {
        // Bools and colours have their own cases because the file stores them as one and three
        // integers, whatever they occupy in memory.
        case XQ_PT_BOOL:
            size += 4;
            break;
        case XQ_PT_COLOR:
            size += 12;
            break;
        case XQ_PT_STRING:
            // Uses the character count without converting the text, which is one reason why the
            // result is only an estimate; GetDataSize does the conversion.
            size += value->GetString().Length() + 1;
            break;
        default:
            size += value->GetNumDataBytes();
            break;
        }
    }
    return size > XQF_MAX_SECTION_SIZE ? XQF_MAX_SECTION_SIZE : static_cast<int>(size);
}

XQString XQFPropertiesBlock::GetBlockInfo()
{
    int const classType = m_group->GetClassType();
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString::MakeFormWide(L"\nID: %d\nNum properties: %d", GetID(), m_numProperties);
    XQString const classToken = XQLegacyAPIPropDocDirectory::GetClassTypeToken(classType);
    info += XQString::MakeFormWide(L"\nClass Type: %ls (ID: %d)", ~classToken, classType);
    // Up to here the text needs only what ParseBlock took from the header. Context and values are
    // listed only once the block is marked as read.
    if (!IsRead())
    {
        return info;
    }
    if (m_group->GetNumContextItems() > 0)
    {
        info += XQString(L"\nContext: ");
        for (int i = 0; i < m_group->GetNumContextItems(); ++i)
        {
            info += XQString::MakeFormWide(L"[%d]:%d  ", i, m_group->GetContext(i));
        }
    }
    for (int i = 0; i < m_group->GetNumProperties(); ++i)
    {
        XQPropertyValue const* value = m_group->GetProperty(i);
        XQString const token = XQLegacyAPIPropDocDirectory::GetPropertyToken(value->GetID());
        info += XQString::MakeFormWide(L"\n%ls (%d) = ", ~token, value->GetID()) + value->GetAsString();
    }
    return info;
}

bool XQFPropertiesBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("ASCII Settings not supported"));
        return false;
    }
    XQFPropertiesHeader header;
    // Restarts the byte count at the first header field. The five integers below take 20 bytes,
    // the smallest header size accepted; SkipRestOfHeader passes over whatever a longer header
    // adds.
    parser->SetBytesRead(0);
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
        !ValidateHeaderSize(header.m_headerSize, 20) || !parser->ReadOneInt(&header.m_classType) ||
        !parser->ReadOneInt(&header.m_numProperties) || !parser->ReadOneInt(&header.m_contextSize) ||
        !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    // ReadBlock and FreeBlock take the class type from the group, so it has to be set during
    // parsing.
    m_group->SetClassType(header.m_classType);
    if (header.m_numProperties < 0)
    {
        return Error("Illegal number of properties.", ZRF_CODE_LOCATION);
    }
    m_numProperties = header.m_numProperties;
    if (HasFixedContext(header.m_classType))
    {
        int const n = XQLegacyPropertyGroupAPI::GetNumContextItems(header.m_classType);
        // The size covers the context count and the context integers. With 3 context integers it
        // must be 4 * 3 + 4 = 16.
        if (header.m_contextSize != 4 * n + 4)
        {
            return Error("Illegal context size specified", ZRF_CODE_LOCATION);
        }
        // Every record holds at least its 16-byte sub-header.
        if (!parser->IsCompressedFile() &&
            static_cast<int64_t>(header.m_contextSize) + 16 * static_cast<int64_t>(m_numProperties) > header.m_dataSize)
        {
            // With 2 context integers and 5 properties the section needs at least 12 + 80 = 92
            // bytes. Compressed files are exempt because their header gives the stored size, which
            // may be smaller than the records. The 64-bit product keeps a huge count from wrapping
            // past the test.
            return Error("Illegal number of properties.", ZRF_CODE_LOCATION);
        }
    }
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    SetParsed(true);
    return true;
}

bool XQFPropertiesBlock::ReadBlock()
{
    // A repeated call costs nothing and keeps the group as it is. FreeBlock clears the mark, which
    // allows the values to be read again.
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("ASCII Settings not supported"));
        return false;
    }
    // Other blocks may have been handled since parsing, so the file position is set anew and the
    // header is passed over again.
    if (!GotoBlockStart() || !SkipHeader())
    {
        return false;
    }
    if (!HasFixedContext(m_group->GetClassType()))
    {
        // Variable contexts (and class types the definitions do not know) are not read.
        if (!SkipDataSection(GetDataSectionSize()))
        {
            return false;
        }
        // The block counts as read although no properties were added, while GetSize still returns
        // the count from the header.
        SetRead(true);
        return true;
    }
    // Texts and unknown values have the sizes their records give: the header does not bound the section.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr, XQF_SECTION_SIZE_OPEN))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // The result is kept rather than returned at once, so that the data block is also finished
    // after a failed read.
    bool const ok = ReadProperties();
    parser->FinishReadDataBlock();
    if (!ok)
    {
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFPropertiesBlock::ReadProperties()
{
    XQFParser* parser = GetParser();
    int numContexts = 0;
    if (!parser->ReadOneInt(&numContexts))
    {
        return Error("Error reading properties", ZRF_CODE_LOCATION);
    }
    if (numContexts != 1)
    {
        return Error("One and only one context per group supported.", ZRF_CODE_LOCATION);
    }
    // The data section does not say how many integers a context has; the number follows from the
    // class type set in ParseBlock.
    int const numContextItems = m_group->GetNumContextItems();
    if (numContextItems <= 0)
    {
        return Error("Illegal class type specified", ZRF_CODE_LOCATION);
    }
    XQIntArray context;
    context.Alloc(numContextItems, -1, true);
    for (int i = 0; i < numContextItems; ++i)
    {
        if (!parser->ReadOneInt(&context[i]))
        {
            return Error("Error reading properties", ZRF_CODE_LOCATION);
        }
    }
    // Removes whatever an earlier, failed attempt left in the group, so that a repeated read does
    // not add to it.
    m_group->DeleteAllProperties();
    m_group->SetID(GetID());
    m_group->SetContext(context);
    // Every record holds at least its sub-header: room is reserved only for records the section really has.
    if (parser->HasReadBytes(static_cast<int64_t>(m_numProperties) * 16))
    {
        // Without the reservation the loop still runs and fails at the first record it cannot read
        // in full.
        m_group->ReserveProperties(m_numProperties);
    }

    // Declared outside the loop so that successive strings can reuse the same memory.
    std::vector<char> text;
    for (int p = 0; p < m_numProperties; ++p)
    {
        XQFPropertiesSubHeader sub;
        if (!parser->ReadOneInt(&sub.m_size) || !parser->ReadOneInt(&sub.m_dataSize) ||
            !parser->ReadOneInt(&sub.m_propertyID) || !parser->ReadOneInt(&sub.m_dataType))
        {
            return Error("Error reading properties", ZRF_CODE_LOCATION);
        }
        if (sub.m_size < 16 || sub.m_size > XQF_MAX_HEADER_SIZE)
        {
            return Error("Illegal header size found.", ZRF_CODE_LOCATION);
        }
        // Steps over fields that a longer sub-header has beyond the four read above: a size of 24
        // skips 8 bytes. The value's bytes are checked before a text buffer is sized from
        // m_dataSize.
        if (!parser->SeekForward(sub.m_size - 16) || !parser->HasReadBytes(sub.m_dataSize))
        {
            return Error("Error reading properties", ZRF_CODE_LOCATION);
        }
        int const type = sub.m_dataType;
        bool const known = type >= DT_INT && type <= DT_PART_ITEM && type != DT_RAW;
        // Testing known first keeps the table index between 1 and 11. Strings may have any length,
        // but a vector record with 16 bytes instead of 12 is skipped.
        bool const sizeFits = known && (type == DT_STRING || sub.m_dataSize == FIXED_SIZES[type]);
        if (!sizeFits)
        {
            // No encoding is defined for these values: they are passed over, never guessed at.
            ZRF_LOG_WARNING(GetLogger(), zrf::String("Property %1 with data type %2 and %3 bytes skipped")
                                             .arg(sub.m_propertyID)
                                             .arg(type)
                                             .arg(sub.m_dataSize));
            if (!parser->SeekForward(sub.m_dataSize))
            {
                return Error("Error reading properties", ZRF_CODE_LOCATION);
            }
            // A skipped record is no error, so the group can end up with fewer properties than the
            // header announced.
            continue;
        }
        int const id = sub.m_propertyID;
        // Cleared by a short read or by an Add call that returns false; either one ends the whole
        // read with an error.
        bool ok = true;
        int ints[6] = {};
        float floats[16] = {};
        switch (type)
        {
        case DT_INT:
            ok = parser->ReadOneInt(&ints[0]) && m_group->AddInt(id, ints[0], false);
            break;
        case DT_FLOAT:
            ok = parser->ReadOneFloat(&floats[0]) && m_group->AddFloat(id, floats[0], false);
            break;
        case DT_BOOL:
            ok = parser->ReadOneInt(&ints[0]) && m_group->AddBool(id, ints[0] != 0, false);
            break;
        case DT_VECTOR:
        {
            XQVector v;
            ok = parser->ReadOneVector(&v) && m_group->AddVector(id, v, false);
            break;
        }
        case DT_MATRIX:
        {
            // The file holds floats while the matrix is filled from doubles, so each element is
            // widened on its way. The matrix is set only when all 16 were read.
            double elements[16];
            for (int k = 0; ok && k < 16; ++k)
            {
                ok = parser->ReadOneFloat(&floats[k]);
                elements[k] = floats[k];
            }
            XQMatrix4 m;
            if (ok)
            {
                m.SetFromArray(elements);
            }
            ok = ok && m_group->AddMatrix4(id, m, false);
            break;
        }
        case DT_STRING:
            // The extra byte holds the terminator set below, so the text is terminated even if the
            // file stores none, and a size of 0 still gives a valid buffer.
            text.resize(static_cast<size_t>(sub.m_dataSize) + 1);
            ok = parser->ReadBytes(reinterpret_cast<unsigned char*>(text.data()), sub.m_dataSize);
            text[static_cast<size_t>(sub.m_dataSize)] = '\0';
            ok = ok && m_group->AddString(id, XQFFromNarrowText(text.data(), sub.m_dataSize), false);
            break;
        case DT_COLOR:
            // Each channel is a full integer of which only the low 8 bits are kept, so a stored
            // 300 becomes 44.
            ok = parser->ReadOneInt(&ints[0]) && parser->ReadOneInt(&ints[1]) && parser->ReadOneInt(&ints[2]) &&
                 m_group->AddByteColor(id,
                                       XQByteColor(static_cast<unsigned char>(ints[0] & 0xFF),
                                                   static_cast<unsigned char>(ints[1] & 0xFF),
                                                   static_cast<unsigned char>(ints[2] & 0xFF)),
                                       false);
            break;
        case DT_RESULT_ID:
            ok = parser->ReadOneInt(&ints[0]) && parser->ReadOneInt(&ints[1]) &&
                 m_group->AddResultID(id, XQResultID(ints[0], ints[1]), false);
            break;
        case DT_RGBA_COLOR:
            for (int k = 0; ok && k < 4; ++k)
            {
                ok = parser->ReadOneFloat(&floats[k]);
            }
            ok = ok && m_group->AddRGBAColor(id, XQRGBAColor(floats[0], floats[1], floats[2], floats[3]), false);
            break;
        case DT_PART_ITEM:
            // File order: FEM model, state, geometry, part, item index, item type.
            for (int k = 0; ok && k < 6; ++k)
            {
                ok = parser->ReadOneInt(&ints[k]);
            }
            // The constructor takes the state before the FEM model, the reverse of the file order,
            // hence ints[1] before ints[0]. WritePropertiesBlock fills the array in file order and
            // must stay in step.
            ok = ok && m_group->AddPartItem(id,
                                            XQPartItem(ints[1], ints[0], ints[2], ints[3], ints[4],
                                                       static_cast<unsigned char>(ints[5] & 0xFF)),
                                            false);
            break;
        default:
            break;
        }
        if (!ok)
        {
            return Error("Error reading properties", ZRF_CODE_LOCATION);
        }
    }
    return true;
}

bool XQFPropertiesBlock::WriteBlock()
{
    return WritePropertiesBlock(m_group);
}

bool XQFPropertiesBlock::WritePropertiesBlock(XQLegacyPropertyGroupAPI const* group)
{
    XQFParser* parser = GetParser();
    if (!parser || !group)
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("ASCII Settings not supported"));
        return false;
    }
    int const classType = group->GetClassType();
    // Checked before the first write, so a group with an illegal context puts nothing into the
    // file.
    if (!group->VerifyContext())
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Property block (class: %1) has an illegal context").arg(classType));
        return false;
    }
    int const numContextItems = group->GetNumContextItems();
    if (!parser->Write(classType < 125 ? 1030 : 1036) || !parser->Write(GetID()))
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    // The leading 4 bytes are the context count. Three context integers and one bool property give
    // 4 + 12 + 20 = 36. This only announces a size; the header gets the one reported by
    // FinishWriteDataBlock.
    int64_t const expected = 4 + 4 * static_cast<int64_t>(numContextItems) + GetPropertiesSize(group);
    if (!parser->StartWriteDataBlock(expected > XQF_MAX_SECTION_SIZE ? XQF_MAX_SECTION_SIZE : static_cast<int>(expected)))
    {
        return false;
    }
    bool ok = parser->Write(1) && parser->WriteInts(group->GetContext().GetData(), numContextItems);
    // Counts the records actually written. Values left out below must not appear in the header, or
    // a reader would look for records that do not exist.
    int written = 0;
    for (int i = 0; ok && i < group->GetNumProperties(); ++i)
    {
        XQPropertyValue const* value = group->GetProperty(i);
        int const dataType = GetDataType(value->GetPropertyType());
        int const id = value->GetID();
        int ints[6] = {};
        float floats[16] = {};
        XQVector vector;
        XQMatrix4 matrix;
        XQByteColor color;
        XQResultID resultID;
        XQRGBAColor rgba;
        XQPartItem item;
        XQString string;
        // Only values whose bytes fit their type are written: undefined, pointer and raw values have no
        // encoding a reader could rely on.
        bool encoded = true;
        int valueBytes = dataType > 0 && dataType < 12 ? FIXED_SIZES[dataType] : 0;
        switch (dataType)
        {
        case DT_INT:
            encoded = value->GetInt(&ints[0]);
            break;
        case DT_FLOAT:
            encoded = value->GetFloat(&floats[0]);
            break;
        case DT_BOOL:
        {
            bool b = false;
            encoded = value->GetBool(&b);
            ints[0] = b ? 1 : 0;
            break;
        }
        case DT_VECTOR:
            encoded = value->GetVector(&vector);
            break;
        case DT_MATRIX:
            encoded = value->GetMatrix4(&matrix);
            // Also runs when GetMatrix4 failed; the numbers are then discarded with the value
            // below.
            for (int k = 0; k < 16; ++k)
            {
                floats[k] = XQFNarrowToFloat(matrix.Get(k));
            }
            break;
        case DT_STRING:
            encoded = value->GetString(&string);
            break;
        case DT_COLOR:
            encoded = value->GetByteColor(&color);
            ints[0] = color.r;
            ints[1] = color.g;
            ints[2] = color.b;
            break;
        case DT_RESULT_ID:
            encoded = value->GetResultID(&resultID);
            ints[0] = resultID.GetResultID();
            ints[1] = resultID.GetSectionID();
            break;
        case DT_RGBA_COLOR:
            encoded = value->GetRGBAColor(&rgba);
            floats[0] = rgba.r;
            floats[1] = rgba.g;
            floats[2] = rgba.b;
            floats[3] = rgba.a;
            break;
        case DT_PART_ITEM:
            encoded = value->GetPartItem(&item);
            ints[0] = item.GetFEMModelID();
            ints[1] = item.GetStateID();
            ints[2] = item.GetGeometryID();
            ints[3] = item.GetPartID();
            ints[4] = item.GetItemIndex();
            ints[5] = item.GetSubIndex();
            break;
        default:
            encoded = false;
            break;
        }
        if (!encoded)
        {
            // Leaves before the sub-header is written, so a dropped value leaves no trace in the
            // section.
            continue;
        }
        std::string narrow;
        if (dataType == DT_STRING)
        {
            // Converted before the sub-header goes out, because the sub-header states the byte
            // count ahead of the text.
            narrow = XQFToNarrowText(string);
            // The limit leaves room for the terminator and keeps the cast to int in range. Leaving
            // the loop with ok cleared still lets the data block be finished below.
            if (narrow.size() >= static_cast<size_t>(XQF_MAX_SECTION_SIZE))
            {
                ok = false;
                break;
            }
            valueBytes = static_cast<int>(narrow.size()) + 1;
        }
        ok = parser->Write(16) && parser->Write(valueBytes) && parser->Write(id) && parser->Write(dataType);
        switch (dataType)
        {
        case DT_INT:
        case DT_BOOL:
            ok = ok && parser->Write(ints[0]);
            break;
        case DT_COLOR:
            ok = ok && parser->WriteInts(ints, 3);
            break;
        case DT_RESULT_ID:
            ok = ok && parser->WriteInts(ints, 2);
            break;
        case DT_PART_ITEM:
            ok = ok && parser->WriteInts(ints, 6);
            break;
        case DT_FLOAT:
            ok = ok && parser->Write(floats[0]);
            break;
        case DT_RGBA_COLOR:
            ok = ok && parser->WriteFloats(floats, 4);
            break;
        case DT_MATRIX:
            ok = ok && parser->WriteFloats(floats, 16);
            break;
        case DT_VECTOR:
            ok = ok && parser->Write(vector);
            break;
        case DT_STRING:
            // valueBytes includes the terminator that c_str() supplies.
            ok = ok && parser->Write(reinterpret_cast<unsigned char const*>(narrow.c_str()), valueBytes);
            break;
        default:
            break;
        }
        ++written;
    }
    int dataSize = 0;
    // Runs even after a failed record, and yields the stored size that the header needs.
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    // Field order must match ParseBlock. Because ok is tested first, no header fields follow a
    // failed record.
    bool const headerOk = ok && parser->Write(20) && parser->Write(dataSize) && parser->Write(classType) &&
                          parser->Write(written) && parser->Write(4 * numContextItems + 4);
    // WriteDataBlock comes first in the condition so that it is called even when the header
    // failed. On success it puts the section after the header.
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

void XQFPropertiesBlock::FreeBlock()
{
    // A new group is used instead of emptying the old one, so anyone who holds a reference to the
    // old group keeps its values.
    auto* fresh = new XQLegacyPropertyGroupAPI;
    fresh->addRef();
    int const classType = m_group->GetClassType();
    // The class type is carried over because ReadBlock depends on it and does not parse the header
    // again; -1 is not passed on.
    if (classType != -1)
    {
        fresh->SetClassType(classType);
    }
    XQRefCountClass::SafeRelease(m_group);
    m_group = fresh;
    // Only the read mark is cleared here, so ReadBlock can load the values again from the same
    // block.
    SetRead(false);
}
