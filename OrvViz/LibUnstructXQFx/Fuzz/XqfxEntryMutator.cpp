/*
 * Turns one fuzzer input into another that still opens as a container: the entries are unpacked
 * into name and content pairs, one content is mutated, and the pairs are packed into a new
 * archive. XqfxFuzzMutateContainer chooses by seed between this path and libFuzzer's byte
 * mutation, and also takes the latter when the entry path returns 0. The caller's buffer is
 * overwritten only after the new archive is closed and known to fit, so the fallback still finds
 * the input unchanged.
 */
#include "XqfxEntryMutator.h"

#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Mutates the content of one entry of a container and writes the container again (unencrypted, fast deflate):
// a byte mutation of the archive itself mostly ends in a checksum or inflate error before any reader code
// runs. 0 when the input is no readable container or the result does not fit.
size_t XqfxFuzzMutateEntry(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    std::vector<std::pair<std::string, std::vector<unsigned char>>> entries;
    {
        // Declared ahead of the archive in this block, so the bytes outlive it.
        std::vector<unsigned char> copy(data, data + size);
        auto* mem = new XQFxZipMemFile;
        mem->addRef();
        mem->SetData(copy.data(), static_cast<int>(copy.size()));
        XQFxZipArchive archive;
        bool readable = archive.Open(mem, XQFxZipArchive::Mode::ReadOnly) && archive.SetPassword(xqfxfixture::kFixturePassword);
        for (int64_t i = 0; readable && i < archive.GetNumEntries() && i < 4096; ++i)
        {
            XQFxZipArchive::EntryInfo info;
            unsigned char* bytes = nullptr;
            size_t numBytes = 0;
            // The declared size is tested before Extract, so an entry larger than maxSize is
            // refused without being unpacked.
            readable = archive.GetEntryInfo(i, &info) && info.size <= maxSize && archive.Extract(i, &bytes, &numBytes);
            if (readable) entries.emplace_back(info.name, std::vector<unsigned char>(bytes, bytes + numBytes));
            std::free(bytes);
        }
        archive.Discard();
        mem->release();
        // An empty list must stop here, as the modulo below would divide by zero.
        if (!readable || entries.empty()) return 0;
    }
    std::vector<unsigned char>& bytes = entries[random() % entries.size()].second;
    const size_t old = bytes.size();
    // Room to grow: 100 bytes become 100 + 50 + 64 = 214, and an empty entry gets 64. The second
    // resize cuts back to the length the mutation returned.
    bytes.resize(old + old / 2 + 64);
    bytes.resize(LLVMFuzzerMutate(bytes.data(), old, bytes.size()));
    // May drop the entry just mutated; the reference bytes must not be used from here on.
    if (random() % 16 == 0) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(random() % entries.size()));

    auto* out = new XQFxZipMemFile;
    out->addRef();
    size_t written = 0;
    {
        XQFxZipArchive archive;
        bool ok = archive.Open(out, XQFxZipArchive::Mode::Create);
        for (auto const& entry : entries)
            ok = ok && archive.Add(entry.first, entry.second.data(), entry.second.size(), 1, XQFxZipArchive::SMART_STORE_TINY);
        // Close has to precede Length and Bytes, which are read from the finished archive.
        if (ok && archive.Close() && out->Length() <= maxSize)
        {
            std::memcpy(data, out->Bytes(), out->Length());
            written = out->Length();
        }
        else if (archive.IsOpen())
        {
            archive.Discard();
        }
    }
    out->release();
    return written;
}

} // namespace

size_t XqfxFuzzMutateContainer(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    // Seed 8 goes straight to the byte mutation, seed 9 tries an entry first.
    if (seed % 4 != 0)
    {
        const size_t written = XqfxFuzzMutateEntry(data, size, maxSize, seed);
        if (written > 0) return written;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
