#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFStepIDTable.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>

namespace
{

// Decodes n int32 into out.
void DecodeIDs(unsigned char const* view, int n, bool swap, int* out)
{
    if (swap)
    {
        for (int k = 0; k < n; ++k)
        {
            out[k] = XQFLoadInt<true>(view + 4 * k);
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            out[k] = XQFLoadInt<false>(view + 4 * k);
        }
    }
}

} // namespace

XQFResultStepBlockBase::XQFResultStepBlockBase(XQFParser* parser, int id, XQFBlockType type, bool keepDuplicates)
    : XQFStepBlockBase(parser, id)
    , m_descriptionBlockID(0)
    , m_resultID(-1)
    , m_stateNumberFlag(false)
    , m_keepDuplicates(keepDuplicates)
{
    SetType(type);
}

XQFResultStepBlockBase::~XQFResultStepBlockBase()
{
    DeleteSteps();
}

void XQFResultStepBlockBase::DeleteSteps()
{
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        if (m_steps[i] && !InStepPool(m_steps[i]))
        {
            delete m_steps[i];
        }
    }
    m_steps.RemoveAll();
    m_stepPool.reset();
    m_stepPoolSize = 0;
    std::vector<int>().swap(m_idPool);
    m_readAtParse = false;
    m_fileOrder.clear();
}

void XQFResultStepBlockBase::FreeResultBlockIDs()
{
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        m_steps[i]->m_resultBlockIDs.Free();
    }
    std::vector<int>().swap(m_idPool);
    m_readAtParse = false;
}

XQFResultStepInfo* XQFResultStepBlockBase::GetStep(int index)
{
    return (index >= 0 && index < m_steps.GetSize()) ? m_steps[index] : nullptr;
}

XQFResultStepInfo const* XQFResultStepBlockBase::GetStep(int index) const
{
    return (index >= 0 && index < m_steps.GetSize()) ? m_steps[index] : nullptr;
}

bool XQFResultStepBlockBase::AddStep(XQFResultStepInfo* step)
{
    if (!step)
    {
        return false;
    }
    if (GetStepIndexByStepNumber(step->m_stepNumber) >= 0)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Step already defined"));
        if (!m_keepDuplicates)
        {
            return false;
        }
    }
    // Room grows by half again when full: a writer may add a million steps one at a time.
    if (m_steps.GetSize() == m_steps.GetNumAllocated())
    {
        m_steps.SetSize(m_steps.GetSize(), std::max(4, m_steps.GetSize() / 2));
    }
    return m_steps.InsertAt(GetStepInsertionIndex(step->m_stepNumber), step);
}

void XQFResultStepBlockBase::CollectStepNumbers() const
{
    int const n = m_steps.GetSize();
    m_stepNumbers.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        m_stepNumbers[static_cast<size_t>(i)] = m_steps[i]->m_stepNumber;
    }
}

int XQFResultStepBlockBase::GetResultIndex(int stateIndex) const
{
    CollectStepNumbers();
    return XQGetStepIndex(stateIndex, m_stepNumbers.data(), static_cast<int>(m_stepNumbers.size()));
}

int XQFResultStepBlockBase::GetNumResultBlocks(int stateIndex) const
{
    XQFResultStepInfo const* step = GetStep(GetResultIndex(stateIndex));
    return step ? step->m_resultBlockIDs.GetNumItems() : -1;
}

int XQFResultStepBlockBase::GetResultBlockID(int stateIndex, int i) const
{
    XQFResultStepInfo const* step = GetStep(GetResultIndex(stateIndex));
    if (!step || i < 0 || i >= step->m_resultBlockIDs.GetNumItems())
    {
        return -1;
    }
    return step->m_resultBlockIDs[i];
}

bool XQFResultStepBlockBase::IsResultMappingPresent(int mapping, int stateIndex) const
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return false;
    }
    int first = 0;
    int last = m_steps.GetSize() - 1;
    if (stateIndex != -1)
    {
        first = last = GetResultIndex(stateIndex);
        if (first < 0)
        {
            return false;
        }
    }
    for (int i = first; i <= last; ++i)
    {
        XQIntArray const& ids = m_steps[i]->m_resultBlockIDs;
        for (int k = 0; k < ids.GetNumItems(); ++k)
        {
            // Looked up in the database array of result blocks, where the parser files every *RESULTS block.
            XQFResultBlock const* block =
                dynamic_cast<XQFResultBlock const*>(parser->GetBlockDB().GetBlockByID(XQF_RESULTS, ids[k]));
            if (block && block->GetMappingType() == mapping)
            {
                return true;
            }
        }
    }
    return false;
}

XQString XQFResultStepBlockBase::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += GetInfoFields();
    if (IsRead())
    {
        int const shown = GetNumSteps() < 3 ? GetNumSteps() : 3;
        for (int i = 0; i < shown; ++i)
        {
            XQFResultStepInfo const* step = m_steps[i];
            info += XQString::MakeFormWide(GetInfoStepFormat(), i + 1, step->m_stateNumber, step->m_stepNumber,
                                           ~step->m_name);
            for (int k = 0; k < step->m_resultBlockIDs.GetNumItems(); ++k)
            {
                info += XQString::MakeFormWide(L"%d, ", step->m_resultBlockIDs[k]);
            }
        }
    }
    return info;
}

bool XQFResultStepBlockBase::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Block not parsed.", ZRF_CODE_LOCATION);
    }
    for (int i = 0; IsRead() && i < m_steps.GetSize(); ++i)
    {
        XQFResultStepInfo const* step = m_steps[i];
        if (!XQFVerifyStepReferences(*this, step->m_resultBlockIDs, GetReferencedType(), GetReferencedText(),
                                     step->m_stepNumber))
        {
            return false;
        }
    }
    return true;
}

bool XQFResultStepBlockBase::ParseBlock()
{
    bool const ok = XQFParseBlockForms(
        *this, [this] { DeleteSteps(); return ParseText(); }, [this] { DeleteSteps(); return ParseBinary(); });
    SetParsed(ok || IsParsed());
    return ok;
}

bool XQFResultStepBlockBase::ParseBinary()
{
    int dataSize = 0;
    int numSteps = 0;
    m_stateNumberFlag = false;
    if (!ReadBinaryHeader(&dataSize, &numSteps))
    {
        return false;
    }
    // A compressed section backs its count only when it inflates to the records: they are read on the way
    // and kept for the block's read, which then inflates nothing.
    int const recordBytes = m_stateNumberFlag ? 96 : 92;
    std::vector<KeptStep> kept;
    std::vector<std::pair<int, XQString>> keptNames;
    auto readRecords = [&] { return ReadRecordsAtParse(dataSize, numSteps, &kept, &keptNames); };
    if (!XQFCheckStepCount(*this, numSteps, dataSize, recordBytes, true, readRecords))
    {
        return false;
    }
    // One allocation for all the steps (the count is bound by the section above), made before the list holds
    // any: where memory runs out, the block is left without steps.
    m_stepPool.reset(numSteps > 0 ? new XQFResultStepInfo[static_cast<size_t>(numSteps)] : nullptr);
    m_stepPoolSize = numSteps;
    m_steps.SetSize(numSteps);
    for (int i = 0; i < numSteps; ++i)
    {
        XQFResultStepInfo* step = &m_stepPool[static_cast<size_t>(i)];
        step->m_stepNumber = i + 1;
        m_steps[i] = step;
    }
    if (!kept.empty())
    {
        for (int i = 0; i < numSteps; ++i)
        {
            KeptStep const& record = kept[static_cast<size_t>(i)];
            XQFResultStepInfo* step = m_steps[i];
            step->m_stepNumber = record.m_stepNumber;
            step->m_time = record.m_time;
            step->m_stateNumber = record.m_stateNumber;
        }
        for (auto& named : keptNames)
        {
            m_steps[named.first]->m_name = std::move(named.second);
        }
        ShareIDPool([&](int i) { return kept[static_cast<size_t>(i)].m_numIDs; });
        m_readAtParse = true;
    }
    return SkipDataSection(dataSize);
}

zrf::TriState XQFResultStepBlockBase::ReadRecordsAtParse(int dataSize, int numSteps, std::vector<KeptStep>* kept,
                                                         std::vector<std::pair<int, XQString>>* names)
{
    XQFParser* parser = GetParser();
    fpos_t start;
    int rawSize = 0;
    if (numSteps <= 0 || !parser->GetCurrentFilePos(&start) || !parser->ReadOneInt(&rawSize) ||
        parser->GotoFilePos(start) != 0)
    {
        return zrf::TS_UNDEFINED;
    }
    // A section stored as it is (-1), or one that declares fewer bytes than the records take, is decided by
    // its sizes alone, without inflating.
    int64_t const needed = static_cast<int64_t>(numSteps) * (m_stateNumberFlag ? 96 : 92);
    if (rawSize < 0 || rawSize > XQF_MAX_SECTION_SIZE || needed > rawSize)
    {
        return zrf::TS_UNDEFINED;
    }
    int64_t const inflatedBefore = parser->GetInflatedBytes();
    RecordsRead got = RecordsRead::Short;
    if (parser->StartReadDataBlock(dataSize, nullptr, XQF_SECTION_SIZE_OPEN))
    {
        parser->StreamSection();
        // The records grow the list as the stream gives them: none is taken for a step the section does not
        // hold.
        got = ReadBinaryRecords(numSteps, true, [kept, names](int i, XQFResultStepSubHeader& sub) {
            kept->push_back(KeptStep{sub.m_stepNumber, sub.m_stepTime, sub.m_stateNumber, sub.m_numResultBlocks});
            if (!sub.m_stepName.m_text.IsEmpty())
            {
                names->emplace_back(i, std::move(sub.m_stepName.m_text));
            }
        });
        parser->FinishReadDataBlock();
    }
    bool const moved = parser->GotoFilePos(start) == 0;
    if (got == RecordsRead::Ok && moved)
    {
        return zrf::TS_TRUE;
    }
    std::vector<KeptStep>().swap(*kept);
    names->clear();
    std::vector<int>().swap(m_idPool);
    if (!moved)
    {
        return zrf::TS_FALSE;
    }
    // The records are not kept (the block's read reports what is wrong with them). The count stands when the
    // stream got as far as the records take; a stream that ended before does not back it.
    if (parser->GetInflatedBytes() - inflatedBefore >= needed)
    {
        return zrf::TS_TRUE;
    }
    return got == RecordsRead::Ended ? zrf::TS_FALSE : zrf::TS_UNDEFINED;
}

bool XQFResultStepBlockBase::ParseText()
{
    XQFParser* parser = GetParser();
    m_stateNumberFlag = false;
    XQString line;
    if (!parser->ReadLine(&line))
    {
        return false;
    }
    parser->SetPendingLine();

    XQFResultStepInfo* first = new XQFResultStepInfo;
    first->m_stepNumber = 1;
    first->m_stateNumber = 1;
    m_steps.Add(first);
    m_fileOrder.push_back(first);
    bool dataSeen = false;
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
            dataSeen = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%NAME"))
        {
            m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%DESCRIPTION"))
        {
            if (DescriptionNamesBlock() && XQFLineHas(text, L'#'))
            {
                m_descriptionBlockID = GetID(line);
            }
            else
            {
                m_description = GetString(line);
            }
        }
        else if (XQFFirstWordIs(text, "%RESULT_ID"))
        {
            m_resultID = GetID(line);
        }
        else if (XQFFirstWordIs(text, "%STEP"))
        {
            int const number = XQFDirectiveInt(text);
            if (!dataSeen)
            {
                first->m_stepNumber = number;
                first->m_stateNumber = number;
                continue;
            }
            XQFResultStepInfo* step = new XQFResultStepInfo;
            step->m_stepNumber = number;
            step->m_stateNumber = number;
            if (!AddStep(step))
            {
                // A dropped duplicate: its data lines are passed over when the block is read.
                delete step;
                step = nullptr;
            }
            m_fileOrder.push_back(step);
        }
        else if (XQFFirstWordIs(text, "%STEPNAME") || XQFFirstWordIs(text, "%STEPTIME"))
        {
            // Taken in the reading pass.
        }
        else if (ParseOwnDirective(line) == Directive::Illegal)
        {
            return Error("Illegal directive found.", ZRF_CODE_LOCATION);
        }
    }
}

bool XQFResultStepBlockBase::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart())
    {
        return false;
    }
    if (m_steps.GetSize() == 0)
    {
        return Error(GetNoStepsMessage(), ZRF_CODE_LOCATION);
    }
    if (m_readAtParse)
    {
        // The parse read the records to check the step count: they are here already.
        m_readAtParse = false;
        SetRead(true);
        return true;
    }
    FreeResultBlockIDs();
    bool const ok = parser->IsAsciiFile() ? ReadText() : ReadBinary();
    if (!ok)
    {
        FreeResultBlockIDs();
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFResultStepBlockBase::ReadText()
{
    XQFParser* parser = GetParser();
    size_t run = 0;
    XQFResultStepInfo* current = m_fileOrder.empty() ? nullptr : m_fileOrder[0];
    bool dataSeen = false;
    XQIntArray dropped;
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
            XQIntArray* target = current ? &current->m_resultBlockIDs : &dropped;
            // A step lists value blocks of the file: ranges beyond what the file can hold are refused.
            if (!ReadCommaSeparatedData(target, GetBlockIDListBound()))
            {
                return false;
            }
            dropped.SetNumItems(0);
            dataSeen = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%STEP"))
        {
            if (dataSeen)
            {
                ++run;
                current = run < m_fileOrder.size() ? m_fileOrder[run] : nullptr;
            }
        }
        else if (XQFFirstWordIs(text, "%STEPNAME"))
        {
            if (current)
            {
                current->m_name = GetString(line);
            }
        }
        else if (XQFFirstWordIs(text, "%STEPTIME"))
        {
            if (current)
            {
                current->m_time = XQFDirectiveFloat(text, 0.0f);
            }
        }
    }
}

template <class Take>
XQFResultStepBlockBase::RecordsRead XQFResultStepBlockBase::ReadBinaryRecords(int numSteps, bool quiet, Take const& take)
{
    XQFParser* parser = GetParser();
    int const recordBytes = m_stateNumberFlag ? 96 : 92;
    bool const swap = parser->IsSwapped();
    for (int i = 0; i < numSteps; ++i)
    {
        XQFResultStepSubHeader sub;
        // The record is decoded in place, its name converted only when it has one. A record that the section
        // does not hold is read field by field, which reports the field where it ends.
        bool const held = parser->GetRemainingReadBytes() >= recordBytes;
        if (!held && quiet)
        {
            return RecordsRead::Short;
        }
        unsigned char const* record = held ? parser->ReadView(recordBytes) : nullptr;
        if (held && !record)
        {
            // The stream is damaged, or goes on past the section's declared size.
            return RecordsRead::Ended;
        }
        if (record)
        {
            sub.m_stepNumber = swap ? XQFLoadInt<true>(record) : XQFLoadInt<false>(record);
            sub.m_stepTime = swap ? XQFLoadFloat<true>(record + 84) : XQFLoadFloat<false>(record + 84);
            sub.m_numResultBlocks = swap ? XQFLoadInt<true>(record + 88) : XQFLoadInt<false>(record + 88);
            sub.m_stateNumber =
                !m_stateNumberFlag ? -1 : (swap ? XQFLoadInt<true>(record + 92) : XQFLoadInt<false>(record + 92));
            char const* name = reinterpret_cast<char const*>(record + 4);
            bool blank = true;
            for (int k = 0; blank && k < XQF_C80_SIZE && name[k] != '\0'; ++k)
            {
                blank = name[k] == ' ' || name[k] == '\t' || name[k] == '\n' || name[k] == '\r';
            }
            if (!blank)
            {
                char text[XQF_C80_SIZE + 1];
                std::memcpy(text, name, XQF_C80_SIZE);
                text[XQF_C80_SIZE] = '\0';
                sub.m_stepName.m_text = XQString(text);
            }
        }
        else
        {
            XQFRecordReader reader(*parser);
            if (!m_stateNumberFlag)
            {
                reader.Omit({&sub.m_stateNumber});
                sub.m_stateNumber = -1;
            }
            XQFResultStepSubHeader::Fields(sub, reader);
            if (!reader.IsOk())
            {
                return RecordsRead::Short;
            }
        }
        int const count = sub.m_numResultBlocks;
        if (count < 0 || static_cast<int64_t>(count) * 4 > parser->GetRemainingReadBytes())
        {
            return RecordsRead::BadIDCount;
        }
        // A step without a name keeps no text: a block may have a million of them.
        XQString& stepName = sub.m_stepName.m_text;
        stepName = stepName.IsBlank() ? XQString() : stepName.AsTrimmed();
        sub.m_stateNumber = sub.m_stateNumber < 0 ? sub.m_stepNumber : sub.m_stateNumber;
        take(i, sub);
        if (count > 0)
        {
            unsigned char const* view = parser->ReadView(static_cast<int64_t>(count) * 4);
            if (!view)
            {
                return RecordsRead::Ended;
            }
            // Geometric growth: the section holds the IDs (checked above).
            size_t const start = m_idPool.size();
            m_idPool.resize(start + static_cast<size_t>(count));
            DecodeIDs(view, count, swap, m_idPool.data() + start);
        }
    }
    // Each step's list views its part of the pool, which no longer moves: held at the size it is.
    m_idPool.shrink_to_fit();
    return RecordsRead::Ok;
}

void XQFResultStepBlockBase::ShareIDPool(std::function<int(int i)> const& count)
{
    size_t start = 0;
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        int const n = count(i);
        if (n > 0)
        {
            m_steps[i]->m_resultBlockIDs.SetSharedDataPtr(m_idPool.data() + start, n);
        }
        start += static_cast<size_t>(n);
    }
}

bool XQFResultStepBlockBase::ReadBinary()
{
    XQFParser* parser = GetParser();
    // The steps list as many block IDs as they like: the header does not bound the section.
    return XQFReadSectionBlock(*this, XQF_SECTION_SIZE_OPEN, [&] {
        // The records are taken one after the other: a section of a million steps is not held whole.
        parser->StreamSection();
        std::vector<int> counts(static_cast<size_t>(m_steps.GetSize()), 0);
        RecordsRead const got =
            ReadBinaryRecords(m_steps.GetSize(), false, [&](int i, XQFResultStepSubHeader& sub) {
                XQFResultStepInfo* step = m_steps[i];
                step->m_stepNumber = sub.m_stepNumber;
                step->m_name = std::move(sub.m_stepName.m_text);
                step->m_time = sub.m_stepTime;
                step->m_stateNumber = sub.m_stateNumber;
                counts[static_cast<size_t>(i)] = sub.m_numResultBlocks;
            });
        if (got == RecordsRead::BadIDCount)
        {
            return Error("Illegal number of block IDs in step.", ZRF_CODE_LOCATION);
        }
        if (got != RecordsRead::Ok)
        {
            return false;
        }
        ShareIDPool([&](int i) { return counts[static_cast<size_t>(i)]; });
        return true;
    });
}

bool XQFResultStepBlockBase::WriteBlock()
{
    return XQFWriteBlockForms(*this, m_steps.GetSize() > 0, "No steps in block", [this] { return WriteText(); },
                              [this] { return WriteBinary(); });
}

bool XQFResultStepBlockBase::WriteText()
{
    XQFParser* parser = GetParser();
    if (!m_name.IsBlank() && !parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name))
    {
        return false;
    }
    if (m_resultID >= 0 && !parser->WriteLineForm(L"%%RESULT_ID #%d", m_resultID))
    {
        return false;
    }
    if (!WriteTextDirectives())
    {
        return false;
    }
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        XQFResultStepInfo const* step = m_steps[i];
        if (!WriteStepTextHeader(*step))
        {
            return false;
        }
        if (step->m_resultBlockIDs.GetNumItems() > 0 && !WriteCommaSeparatedData(step->m_resultBlockIDs))
        {
            return false;
        }
    }
    return WriteEOB();
}

namespace
{

void ResultStepSetStateNumber(XQFResultStepSubHeader& sub, int stateNumber)
{
    sub.m_stateNumber = stateNumber;
}

void ResultStepSetStateNumber(XQFVisibilitySubHeader&, int)
{
}

template <class SubHeader>
bool WriteResultStepRecords(XQFBlock& block, XQFResultStepInfo const* const* steps, int numSteps,
                            std::function<bool(int storedSize)> const& writeHeader)
{
    XQFParser* parser = block.GetParser();
    int64_t size = 0;
    for (int i = 0; i < numSteps; ++i)
    {
        size += XQFRecordSize<SubHeader>() + 4 * static_cast<int64_t>(steps[i]->m_resultBlockIDs.GetNumItems());
    }
    auto writeSteps = [&] {
        for (int i = 0; i < numSteps; ++i)
        {
            XQFResultStepInfo const* step = steps[i];
            SubHeader sub;
            sub.m_stepNumber = step->m_stepNumber;
            sub.m_stepName.m_text = step->m_name;
            sub.m_stepTime = step->m_time;
            sub.m_numResultBlocks = step->m_resultBlockIDs.GetNumItems();
            ResultStepSetStateNumber(sub, step->m_stateNumber);
            if (!XQFWriteRecord(*parser, sub) ||
                !parser->WriteInts(step->m_resultBlockIDs.GetData(), sub.m_numResultBlocks))
            {
                return false;
            }
        }
        return true;
    };
    return XQFWriteSectionBlock(block, size, "Too many block IDs for one block.", writeSteps, writeHeader);
}

} // namespace

bool XQFWriteResultStepSection(XQFBlock& block, XQFResultStepInfo const* const* steps, int numSteps,
                               bool withStateNumber, std::function<bool(int storedSize)> const& writeHeader)
{
    return withStateNumber
               ? WriteResultStepRecords<XQFResultStepSubHeader>(block, steps, numSteps, writeHeader)
               : WriteResultStepRecords<XQFVisibilitySubHeader>(block, steps, numSteps, writeHeader);
}

bool XQFResultStepBlockBase::WriteBinary()
{
    return XQFWriteResultStepSection(*this, m_steps.GetData(), m_steps.GetSize(), true,
                                     [this](int storedSize) { return WriteBinaryHeader(storedSize); });
}

void XQFResultStepBlockBase::FreeBlock()
{
    FreeResultBlockIDs();
    SetRead(false);
}
