// libFuzzer target of the block-file parser: the input is written to a temporary file, parsed, and every
// block is read, asked for its size and description, freed and read again; the geometry blocks of the
// library (elements, face sets, geometry steps) are also turned into their data-model forms.

#include "LibUnstructGrid/Fuzz/XqfFuzzInput.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

void Exercise(XQFParser& parser)
{
    int const count = parser.GetNumBlocks();
    for (int i = 0; i < count; ++i)
    {
        XQFBlock* block = parser.GetBlock(i);
        if (!block)
        {
            continue;
        }
        block->GetBlockInfo();
        block->VerifyBlock();
        bool const read = block->ReadBlock();
        block->GetSize();
        switch (block->GetType())
        {
        case XQF_ELEMENTS:
        {
            auto* elements = static_cast<XQFElementBlock*>(block);
            if (XQDataFEMElements* fem = elements->GetFEMElements())
            {
                fem->addRef();
                fem->release();
            }
            elements->GetElementIndex(1);
            break;
        }
        case XQF_INDEXEDFACESET:
            if (XQIFS* ifs = static_cast<XQFIndexedFaceSetBlock*>(block)->GetIFS())
            {
                ifs->addRef();
                ifs->release();
            }
            break;
        case XQF_NODES:
            static_cast<XQFNodeBlock*>(block)->GetNodeIndex(1);
            break;
        case XQF_LUMARQGEOMETRY:
        {
            auto* geometry = static_cast<XQFLumarqGeometryBlock*>(block);
            for (int state = 0; state < 3; ++state)
            {
                geometry->GetNodeBlockID(state, 0);
                geometry->GetPartName(0, -1);
            }
            break;
        }
        default:
            break;
        }
        block->FreeBlock();
        if (read)
        {
            block->ReadBlock();
        }
    }
    parser.ReadBlocks();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    XqfFuzzQuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // One temporary file per process, rewritten for every input.
    std::string const& path = XqfFuzzInputPath("/tmp/xqf-fuzz-XXXXXX");
    if (!XqfFuzzWriteInput(path, data, size))
    {
        return 0;
    }

    XQFParser parser(XQString(path.c_str()));
    parser.IsXQFFile(XQString(path.c_str()));
    bool const parsed = parser.ParseFile();
    Exercise(parser);
    if (parsed)
    {
        // The same file with verification on.
        XQFParser checked(XQString(path.c_str()));
        checked.SetFastParsing(false);
        checked.ParseFile();
    }
    return 0;
}
