#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"

#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>

namespace
{

constexpr int GEOMETRY_MIN_HEADER_SIZE = 92;
// Steps created for a binary header before the read; more are created as their records are read.
constexpr int MAX_PLACEHOLDER_STEPS = 65536;

// The word after the first word of a line.
XQString SecondWord(XQString const& line)
{
    XQString words = line;
    words.GetFirstWord();
    return words.GetNextWord();
}

} // namespace

XQFLumarqGeometryBlock::XQFLumarqGeometryBlock(XQFParser* parser, int id)
    : XQFStepBlockBase(parser, id)
    , m_descriptionBlockID(0)
    , m_stateNumberFlag(false)
    , m_geometryIDFlag(false)
    , m_headerNumSteps(0)
{
    SetType(XQF_LUMARQGEOMETRY);
}

XQFLumarqGeometryBlock::~XQFLumarqGeometryBlock()
{
    DeleteSteps();
}

void XQFLumarqGeometryBlock::DeleteSteps()
{
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        delete m_steps[i];
    }
    m_steps.RemoveAll();
    m_stepOrder.clear();
}

XQFLumarqGeometryStep* XQFLumarqGeometryBlock::GetStep(int index)
{
    return index >= 0 && index < m_steps.GetSize() ? m_steps[index] : nullptr;
}

XQFLumarqGeometryStep const* XQFLumarqGeometryBlock::GetStep(int index) const
{
    return index >= 0 && index < m_steps.GetSize() ? m_steps[index] : nullptr;
}

bool XQFLumarqGeometryBlock::AddStep(XQFLumarqGeometryStep* step)
{
    if (!step)
    {
        return false;
    }
    if (GetStepIndexByStepNumber(step->m_stepNumber) >= 0)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Step %1 in geometry block (ID %2) already defined")
                                       .arg(step->m_stepNumber)
                                       .arg(GetID()));
        return false;
    }
    m_steps.InsertAt(GetStepInsertionIndex(step->m_stepNumber), step);
    return true;
}

XQString XQFLumarqGeometryBlock::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString::MakeFormWide(L"\nName: %ls\nNum Steps: %d", ~m_name, GetNumSteps());
    if (!IsRead())
    {
        return info;
    }
    for (int i = 0; i < GetNumSteps() && i < 3; ++i)
    {
        XQFLumarqGeometryStep const* step = m_steps[i];
        info += XQString::MakeFormWide(L"\nSTEP Idx:%d - Geo:%d, State:%d, StepNum:%d, Name:%ls", i + 1, step->m_geometryID,
                                       step->m_stateNumber, step->m_stepNumber, ~step->m_name);
        if (step->m_faceSetIDs.GetNumItems() > 0)
        {
            info += XQString(L"\n%INDEXEDFACESET\n");
            for (int k = 0; k < step->m_faceSetIDs.GetNumItems(); ++k)
            {
                info += XQString::MakeFormWide(L"%d, ", step->m_faceSetIDs[k]);
            }
        }
        if (step->m_elementBlockIDs.GetNumItems() > 0)
        {
            info += XQString(L"\n%ELEMENTS\n");
            for (int k = 0; k < step->m_elementBlockIDs.GetNumItems(); ++k)
            {
                info += XQString::MakeFormWide(L"%d, ", step->m_elementBlockIDs[k]);
            }
        }
    }
    return info;
}

bool XQFLumarqGeometryBlock::VerifyBlock()
{
    XQFParser* parser = GetParser();
    if (!IsParsed() || !parser)
    {
        return Error("Geometry block not parsed.", ZRF_CODE_LOCATION);
    }
    if (m_descriptionBlockID > 0 && !parser->GetBlock(XQF_DESCRIPTION, m_descriptionBlockID))
    {
        return Error(zrf::String("Description block (*DESCRIPTION) with ID = ") + zrf::String(m_descriptionBlockID) +
                         zrf::String(" not found in file."),
                     ZRF_CODE_LOCATION);
    }
    if (!IsRead())
    {
        return true;
    }
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        XQFLumarqGeometryStep const* step = m_steps[i];
        if (!XQFVerifyStepReferences(*this, step->m_faceSetIDs, XQF_INDEXEDFACESET,
                                     "Indexed face set (*INDEXEDFACESET)", step->m_stepNumber) ||
            !XQFVerifyStepReferences(*this, step->m_elementBlockIDs, XQF_ELEMENTS, "Element block (*ELEMENTS)",
                                     step->m_stepNumber))
        {
            return false;
        }
    }
    return true;
}

bool XQFLumarqGeometryBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    m_stateNumberFlag = false;
    m_geometryIDFlag = false;
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (!(parser->IsAsciiFile() ? ParseText() : ParseBinary()))
    {
        return false;
    }
    SetParsed(true);
    return true;
}

bool XQFLumarqGeometryBlock::ParseText()
{
    XQFParser* parser = GetParser();
    DeleteSteps();
    auto* first = new XQFLumarqGeometryStep();
    first->m_stepNumber = 1;
    first->m_stateNumber = 1;
    AddStep(first);
    m_stepOrder.push_back(1);
    XQFLumarqGeometryStep* current = first;
    bool idSeen = false;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got == XQFBlockLine::Failed)
        {
            return false;
        }
        if (got == XQFBlockLine::End)
        {
            break;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            idSeen = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%NAME"))
        {
            m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%DESCRIPTION"))
        {
            if (std::wcschr(text, L'#'))
            {
                m_descriptionBlockID = GetID(line);
            }
            else
            {
                m_description = GetString(line);
            }
        }
        else if (XQFFirstWordIs(text, "%STEP"))
        {
            int const number = SecondWord(line).AsInt(0);
            if (idSeen)
            {
                auto* step = new XQFLumarqGeometryStep();
                step->m_stepNumber = number;
                step->m_stateNumber = number;
                if (!AddStep(step))
                {
                    // A refused step is not kept anywhere.
                    delete step;
                    return false;
                }
                current = step;
                m_stepOrder.push_back(number);
            }
            else
            {
                // Before the first ID line a "%STEP" only renumbers the first (and only) step.
                current->m_stepNumber = number;
                current->m_stateNumber = number;
                m_stepOrder.back() = number;
            }
        }
        else if (XQFFirstWordIs(text, "%STEPNAME") || XQFFirstWordIs(text, "%STEPTIME") ||
                 XQFFirstWordIs(text, "%GEOMETRY_ID") || XQFFirstWordIs(text, "%INDEXEDFACESET") ||
                 XQFFirstWordIs(text, "%ELEMENTS"))
        {
            // Taken by the reading pass.
        }
        else
        {
            return Error("Illegal directive found.", ZRF_CODE_LOCATION);
        }
    }
    m_headerNumSteps = m_steps.GetSize();
    return true;
}

bool XQFLumarqGeometryBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFGeometryHeader header;
    // Flags that an older header lacks are off.
    header.m_stateNumberFlag = 0;
    header.m_geometryIDFlag = 0;
    if (!XQFReadHeader(*this, header, GEOMETRY_MIN_HEADER_SIZE))
    {
        return false;
    }
    int const dataSize = header.m_dataSize;
    int const numSteps = header.m_numSteps;
    m_stateNumberFlag = header.m_stateNumberFlag != 0;
    m_geometryIDFlag = header.m_geometryIDFlag != 0;
    XQString name = header.m_name.m_text;
    name.Trim();
    m_name = name;
    int64_t const record = StepRecordSize();
    if (!SkipDataSection(dataSize))
    {
        return false;
    }
    if (numSteps < 0 || (!parser->IsCompressedFile() && numSteps * record > dataSize))
    {
        return Error("Illegal number of steps.", ZRF_CODE_LOCATION);
    }
    DeleteSteps();
    m_headerNumSteps = numSteps;
    // Placeholders stand for the steps until the read. A compressed section's count is not backed by the
    // bytes it stores, so it gets no more of them than those bytes could hold as they are.
    int64_t placeholders = numSteps < MAX_PLACEHOLDER_STEPS ? numSteps : MAX_PLACEHOLDER_STEPS;
    if (parser->IsCompressedFile() && record > 0 && placeholders > dataSize / record)
    {
        placeholders = dataSize / record;
    }
    for (int i = 0; i < placeholders; ++i)
    {
        auto* step = new XQFLumarqGeometryStep();
        step->m_stepNumber = i + 1;
        m_steps.Add(step);
    }
    return true;
}

bool XQFLumarqGeometryBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !GotoBlockStart())
    {
        return false;
    }
    if (m_headerNumSteps == 0)
    {
        return Error("No steps in geometry block", ZRF_CODE_LOCATION);
    }
    if (!(parser->IsAsciiFile() ? ReadText() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    MakeGeometryIDsUnique();
    SetRead(true);
    return true;
}

bool XQFLumarqGeometryBlock::ReadText()
{
    XQFParser* parser = GetParser();
    // A list names blocks of the file: ranges beyond what the file can hold are refused.
    int const maxListCount = GetBlockIDListBound();
    size_t order = 0;
    XQFLumarqGeometryStep* current = m_stepOrder.empty() ? nullptr : GetStep(GetStepIndexByStepNumber(m_stepOrder[0]));
    if (!current)
    {
        return Error("No steps in geometry block", ZRF_CODE_LOCATION);
    }
    bool faceSets = true;
    bool idSeen = false;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            parser->SetPendingLine();
            XQIntArray* list = faceSets ? &current->m_faceSetIDs : &current->m_elementBlockIDs;
            if (!ReadCommaSeparatedData(list, maxListCount))
            {
                return false;
            }
            idSeen = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%STEP"))
        {
            if (idSeen)
            {
                // The steps are paired by number with those the parsing pass created, in the order of the
                // "%STEP" lines, whatever order the numbers come in.
                ++order;
                XQFLumarqGeometryStep* next =
                    order < m_stepOrder.size() ? GetStep(GetStepIndexByStepNumber(m_stepOrder[order])) : nullptr;
                if (!next)
                {
                    return Error("The geometry steps changed since the block was parsed.", ZRF_CODE_LOCATION);
                }
                current = next;
            }
        }
        else if (XQFFirstWordIs(text, "%STEPNAME"))
        {
            current->m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%STEPTIME"))
        {
            current->m_time = SecondWord(line).AsFloat(0.0f);
        }
        else if (XQFFirstWordIs(text, "%GEOMETRY_ID"))
        {
            current->m_geometryID = SecondWord(line).AsInt(0);
        }
        else if (XQFFirstWordIs(text, "%INDEXEDFACESET"))
        {
            faceSets = true;
        }
        else if (XQFFirstWordIs(text, "%ELEMENTS"))
        {
            faceSets = false;
        }
    }
}

bool XQFLumarqGeometryBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    // The steps list as many blocks as they like: the header does not bound the section.
    return XQFReadSectionBlock(*this, XQF_SECTION_SIZE_OPEN, [&] {
        bool ok = true;
        if (!CheckItemCount(m_headerNumSteps, StepRecordSize(), "Illegal number of steps."))
        {
            ok = false;
        }
        for (int i = 0; ok && i < m_headerNumSteps; ++i)
        {
            XQFLumarqGeometryStep* step = i < m_steps.GetSize() ? m_steps[i] : nullptr;
            if (!step)
            {
                step = new XQFLumarqGeometryStep();
                m_steps.Add(step);
            }
            XQFGeometrySubHeader sub;
            XQFRecordReader reader(*parser);
            OmitAbsentFields(sub, reader);
            XQFGeometrySubHeader::Fields(sub, reader);
            ok = reader.IsOk();
            if (!ok)
            {
                break;
            }
            int const elementCount = sub.m_numElementBlocks;
            int const faceSetCount = sub.m_numFaceSets;
            step->m_stepNumber = sub.m_stepNumber;
            step->m_name = sub.m_stepName.m_text;
            step->m_time = sub.m_stepTime;
            step->m_stateNumber = m_stateNumberFlag ? sub.m_stateNumber : sub.m_stepNumber;
            step->m_geometryID = m_geometryIDFlag ? sub.m_geometryID : sub.m_stepNumber;
            if (step->m_stateNumber < 0)
            {
                step->m_stateNumber = step->m_stepNumber;
            }
            if (elementCount < 0 || faceSetCount < 0)
            {
                ok = Error("Illegal number of blocks in a geometry step.", ZRF_CODE_LOCATION);
                break;
            }
            if (!CheckItemCount(static_cast<int64_t>(elementCount) + faceSetCount, 4, "Illegal number of blocks in a geometry step."))
            {
                ok = false;
                break;
            }
            step->m_elementBlockIDs.Alloc(elementCount, -1, true);
            step->m_faceSetIDs.Alloc(faceSetCount, -1, true);
            ok = (elementCount == 0 || ReadData(step->m_elementBlockIDs.GetData(), 1, elementCount, nullptr)) &&
                 (faceSetCount == 0 || ReadData(step->m_faceSetIDs.GetData(), 1, faceSetCount, nullptr));
        }
        return ok;
    });
}

void XQFLumarqGeometryBlock::MakeGeometryIDsUnique()
{
    int const count = m_steps.GetSize();
    if (count < 2)
    {
        return;
    }
    std::vector<int> ids(static_cast<size_t>(count));
    bool anyGiven = false;
    for (int i = 0; i < count; ++i)
    {
        ids[static_cast<size_t>(i)] = m_steps[i]->m_geometryID < 0 ? -1 : m_steps[i]->m_geometryID;
        anyGiven = anyGiven || m_steps[i]->m_geometryID >= 0;
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) == ids.end())
    {
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        m_steps[i]->m_geometryID = i + 1;
    }
    if (anyGiven)
    {
        ZRF_LOG_WARNING(GetLogger(), zrf::String("Non-unique Geometry IDs used. IDs are reassigned."));
    }
}

int XQFLumarqGeometryBlock::GetSize()
{
    if (!IsParsed())
    {
        return 0;
    }
    int64_t total = 0;
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        total += m_steps[i]->GetNumParts();
    }
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void XQFLumarqGeometryBlock::FreeBlock()
{
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        m_steps[i]->m_faceSetIDs.Free();
        m_steps[i]->m_elementBlockIDs.Free();
    }
    SetRead(false);
}

bool XQFLumarqGeometryBlock::WriteBlock()
{
    return XQFWriteBlockForms(*this, m_steps.GetSize() > 0, "No steps in block", [this] { return WriteText(); },
                              [this] { return WriteBinary(); });
}

bool XQFLumarqGeometryBlock::WriteText()
{
    XQFParser* parser = GetParser();
    if (!m_name.IsBlank() && !parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name))
    {
        return false;
    }
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        XQFLumarqGeometryStep const* step = m_steps[i];
        if (!WriteStepTextHeader(*step))
        {
            return false;
        }
        if (step->m_geometryID >= 0 && !parser->WriteLineForm(L"%%GEOMETRY_ID %d", step->m_geometryID))
        {
            return false;
        }
        if (step->m_faceSetIDs.GetNumItems() > 0 &&
            (!parser->WriteLine(XQString(L"%INDEXEDFACESET")) || !WriteCommaSeparatedData(step->m_faceSetIDs)))
        {
            return false;
        }
        if (step->m_elementBlockIDs.GetNumItems() > 0 &&
            (!parser->WriteLine(XQString(L"%ELEMENTS")) || !WriteCommaSeparatedData(step->m_elementBlockIDs)))
        {
            return false;
        }
    }
    return WriteEOB();
}

bool XQFLumarqGeometryBlock::WriteBinary()
{
    XQFParser* parser = GetParser();
    int64_t dataSize = 0;
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        dataSize += XQFRecordSize<XQFGeometrySubHeader>() + 4 * static_cast<int64_t>(m_steps[i]->GetNumParts());
    }
    auto writeSteps = [&] {
        for (int i = 0; i < m_steps.GetSize(); ++i)
        {
            XQFLumarqGeometryStep const* step = m_steps[i];
            XQFGeometrySubHeader sub;
            sub.m_stepNumber = step->m_stepNumber;
            sub.m_stepName.m_text = step->m_name;
            sub.m_stepTime = step->m_time;
            sub.m_numElementBlocks = step->m_elementBlockIDs.GetNumItems();
            sub.m_numFaceSets = step->m_faceSetIDs.GetNumItems();
            sub.m_stateNumber = step->m_stateNumber;
            sub.m_geometryID = step->m_geometryID;
            if (!XQFWriteRecord(*parser, sub) ||
                !parser->WriteInts(step->m_elementBlockIDs.GetData(), sub.m_numElementBlocks) ||
                !parser->WriteInts(step->m_faceSetIDs.GetData(), sub.m_numFaceSets))
            {
                return false;
            }
        }
        return true;
    };
    auto writeHeader = [&](int storedSize) {
        XQFGeometryHeader header;
        header.m_dataSize = storedSize;
        header.m_name.m_text = m_name;
        header.m_numSteps = m_steps.GetSize();
        return XQFWriteRecord(*parser, header);
    };
    return XQFWriteSectionBlock(*this, dataSize, "Too many steps for one block.", writeSteps, writeHeader);
}

void XQFLumarqGeometryBlock::OmitAbsentFields(XQFGeometrySubHeader const& sub, XQFRecordReader& reader) const
{
    if (!m_stateNumberFlag)
    {
        reader.Omit({&sub.m_stateNumber});
    }
    if (!m_geometryIDFlag)
    {
        reader.Omit({&sub.m_geometryID});
    }
}

int XQFLumarqGeometryBlock::StepRecordSize() const
{
    return XQFRecordSize<XQFGeometrySubHeader>() - (m_stateNumberFlag ? 0 : 4) - (m_geometryIDFlag ? 0 : 4);
}

int XQFLumarqGeometryBlock::GetGeometryIndex(int stateIndex) const
{
    int const count = m_steps.GetSize();
    if (stateIndex < 0 || count == 0)
    {
        return -1;
    }
    std::vector<int> numbers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        numbers[static_cast<size_t>(i)] = m_steps[i]->m_stepNumber;
    }
    return XQGetStepIndex(stateIndex, numbers.data(), count);
}

int XQFLumarqGeometryBlock::GetIndexedFaceSetID(int stateIndex, int part) const
{
    XQFLumarqGeometryStep const* step = GetStep(GetGeometryIndex(stateIndex));
    if (!step || part < 0 || part >= step->m_faceSetIDs.GetNumItems())
    {
        return -1;
    }
    return step->m_faceSetIDs[part];
}

int XQFLumarqGeometryBlock::GetElementBlockID(int stateIndex, int part) const
{
    XQFLumarqGeometryStep const* step = GetStep(GetGeometryIndex(stateIndex));
    if (!step || part < 0)
    {
        return -1;
    }
    int const index = part - step->m_faceSetIDs.GetNumItems();
    if (index < 0 || index >= step->m_elementBlockIDs.GetNumItems())
    {
        return -1;
    }
    return step->m_elementBlockIDs[index];
}

int XQFLumarqGeometryBlock::GetNodeBlockID(int stateIndex, int part) const
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return 0;
    }
    int const elementID = GetElementBlockID(stateIndex, part);
    if (elementID > 0)
    {
        auto const* block = static_cast<XQFElementBlock const*>(parser->GetBlock(XQF_ELEMENTS, elementID));
        return block ? block->GetNodeBlockID() : 0;
    }
    int const faceSetID = GetIndexedFaceSetID(stateIndex, part);
    if (faceSetID > 0)
    {
        auto const* block = static_cast<XQFIndexedFaceSetBlock const*>(parser->GetBlock(XQF_INDEXEDFACESET, faceSetID));
        return block ? block->GetNodeBlockID() : 0;
    }
    return 0;
}

void XQFLumarqGeometryBlock::FreePart(int stateIndex, int part)
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return;
    }
    int const elementID = GetElementBlockID(stateIndex, part);
    XQFBlock* block = elementID > 0 ? parser->GetBlock(XQF_ELEMENTS, elementID)
                                    : parser->GetBlock(XQF_INDEXEDFACESET, GetIndexedFaceSetID(stateIndex, part));
    if (block)
    {
        block->FreeBlock();
    }
}

int XQFLumarqGeometryBlock::GetNumIndexedFaceSets(int step) const
{
    XQFLumarqGeometryStep const* s = GetStep(step);
    return s ? s->m_faceSetIDs.GetNumItems() : 0;
}

int XQFLumarqGeometryBlock::GetNumElmentBlocks(int step) const
{
    XQFLumarqGeometryStep const* s = GetStep(step);
    return s ? s->m_elementBlockIDs.GetNumItems() : 0;
}

XQFLumarqGeometryStep const* XQFLumarqGeometryBlock::ResolveStep(int step) const
{
    if (step < 0)
    {
        int most = -1;
        GetMaxNumberOfParts(&most);
        if (most < 0)
        {
            return nullptr;
        }
        step = most;
    }
    return GetStep(step);
}

XQFBlock* XQFLumarqGeometryBlock::GetPartBlock(int part, int step) const
{
    XQFLumarqGeometryStep const* s = ResolveStep(step);
    XQFParser* parser = GetParser();
    if (!s || !parser || part < 0 || part >= s->GetNumParts())
    {
        return nullptr;
    }
    int const faceSets = s->m_faceSetIDs.GetNumItems();
    if (part < faceSets)
    {
        return parser->GetBlock(XQF_INDEXEDFACESET, s->m_faceSetIDs[part]);
    }
    return parser->GetBlock(XQF_ELEMENTS, s->m_elementBlockIDs[part - faceSets]);
}

XQString XQFLumarqGeometryBlock::GetPartName(int part, int step) const
{
    XQFBlock* block = GetPartBlock(part, step);
    if (!block)
    {
        return XQString(L"");
    }
    if (block->GetType() == XQF_INDEXEDFACESET)
    {
        return static_cast<XQFIndexedFaceSetBlock*>(block)->GetName();
    }
    return static_cast<XQFElementBlock*>(block)->GetName();
}

int XQFLumarqGeometryBlock::GetPartID(int part, int step) const
{
    XQFBlock* block = GetPartBlock(part, step);
    if (!block)
    {
        return -1;
    }
    if (block->GetType() == XQF_INDEXEDFACESET)
    {
        return static_cast<XQFIndexedFaceSetBlock*>(block)->GetPartID();
    }
    return static_cast<XQFElementBlock*>(block)->GetPartID();
}

bool XQFLumarqGeometryBlock::GetPartColor(XQRGBColor* color, int part, int step) const
{
    XQFBlock* block = GetPartBlock(part, step);
    if (!block || !color)
    {
        return false;
    }
    XQRGBColor const* found = block->GetType() == XQF_INDEXEDFACESET ? static_cast<XQFIndexedFaceSetBlock*>(block)->GetColor()
                                                                     : static_cast<XQFElementBlock*>(block)->GetColor();
    if (!found)
    {
        return false;
    }
    *color = *found;
    return true;
}

int XQFLumarqGeometryBlock::GetMaxNumberOfParts(int* step) const
{
    int most = 0;
    int index = -1;
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        int const parts = m_steps[i]->GetNumParts();
        if (index < 0 || parts > most)
        {
            most = parts;
            index = i;
        }
    }
    if (step)
    {
        *step = index;
    }
    return most;
}

XQString XQFLumarqGeometryBlock::GetName() const
{
    return m_name.IsBlank() ? m_description : m_name;
}

void XQFLumarqGeometryBlock::GetGeometryIDs(XQIntArray* ids) const
{
    if (!ids)
    {
        return;
    }
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        ids->AddGrow(m_steps[i]->GetGeometryID());
    }
}

int XQFLumarqGeometryBlock::GetElementBlockGeometryID(int elementBlockID) const
{
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        if (m_steps[i]->m_elementBlockIDs.Find(elementBlockID, 0, true) >= 0)
        {
            return m_steps[i]->GetGeometryID();
        }
    }
    return -1;
}
