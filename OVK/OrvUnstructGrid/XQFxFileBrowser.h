#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <memory>

namespace orv {

class Image;
class PropertySet;
class Str;

namespace ug {

class XQFxFileBrowserPrivate;
class XQFxMemoryFile;

// Looks into an XQFx container without loading data: its cases with names, ids, descriptions and
// snapshots, the file information, the layout generation and the user text files. Every operation but
// the statics, setPassword() and fileInfo() needs a container opened by initialize() (asserted); case
// operations assert an index below caseCount(). Unreadable data gives empty texts, -1, null or false.
class XQFxFileBrowser
{
public:
    // Closed, no password.
    XQFxFileBrowser();
    // Closes the container.
    ~XQFxFileBrowser();
    XQFxFileBrowser(const XQFxFileBrowser&) = delete;
    XQFxFileBrowser& operator=(const XQFxFileBrowser&) = delete;

    // While one lives on a thread, the checks and opens of a container file on that thread (isXQFxFile(),
    // isEncrypted(), initialize(), the data source's opens) share one reading of its directory, which is given back
    // when the scope ends. Without one, an open shares the directory of a browser or data source holding the same
    // unchanged file open. Scopes nest.
    class SharedReadScope
    {
    public:
        SharedReadScope();
        ~SharedReadScope();
        SharedReadScope(const SharedReadScope&) = delete;
        SharedReadScope& operator=(const SharedReadScope&) = delete;

    private:
        struct Held;
        std::unique_ptr<Held> m_held;
    };

    // Whether the path names an XQFx container (".xqfx" in any letter case, a zip archive holding "XQF.xml").
    // The file is read whole to tell: without memory for it std::bad_alloc is thrown, as by initialize() and the
    // reads of an initialized browser.
    static bool isXQFxFile(const Str& path);
    // Whether the file opens as an archive with at least one encrypted entry; false when it cannot be opened.
    static bool isEncrypted(const Str& path);

    // Stored for the following initialize() from a path.
    void setPassword(const Str& password);
    // Closes an open container and opens the file read-only with the stored password; false when it cannot
    // be opened.
    bool initialize(const Str& path);
    // Closes an open container and opens the memory file read-only; the stored password is not applied.
    bool initialize(const XQFxMemoryFile* memoryFile);

    // Whether the container's main document reads with the current password (also true without encryption).
    bool isPasswordValid() const;
    // The number of cases; 0 when the main document cannot be read.
    size_t caseCount() const;
    // The case's name; empty when the case cannot be read.
    Str caseName(size_t caseIndex) const;
    // The case's HTML description; empty when there is none.
    Str caseDescriptionHtml(size_t caseIndex) const;
    // The case's id; -1 when the case cannot be read.
    int caseId(size_t caseIndex) const;
    // The index of the first case with the id; -1 when none.
    int caseIndex(int caseId) const;
    // The case's snapshot, or null. The browser keeps the image until the next call or its own end; a
    // caller that keeps it takes its own reference. It is a thumbnail: made, as it is read, no larger than
    // about SNAPSHOT_WIDTH x SNAPSHOT_HEIGHT (twice the largest thumbnail the case list draws).
    Image* caseSnapshot(size_t caseIndex) const;
    static constexpr int SNAPSHOT_WIDTH = 256;
    static constexpr int SNAPSHOT_HEIGHT = 192;
    // Sets "ExportDate" ("YYYY-MM-DD  hh:mm:ss", zeros when the file gives none), "VendorName",
    // "VendorAppName" and "DatabaseName" (empty without a database) as texts; false for a null set. The file
    // information is there to be shown: each name is what a panel shows of it (ShownText::cut), read from the
    // main document's stored text no further than that.
    bool fileInfo(PropertySet* properties);
    // Whether the first case's folder holds "Properties.xml" (the older layout).
    bool isLegacyFile() const;
    // The entry at the archive path as text; empty when absent or unreadable.
    Str readTextFile(const Str& path) const;
    // The number of entries directly in the folder "UserData".
    size_t userTextFileCount() const;
    // The entry's name without folder and extension; empty for an index out of range.
    Str userTextFileName(size_t index) const;
    // The entry's text; empty for an index out of range or an unreadable entry.
    Str userTextFileContent(size_t index) const;

private:
    internal::PimplPointerHolder<XQFxFileBrowserPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
