#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <cstddef>

class XQUbyteArray;

/// Reference-counted in-memory container file. XQFxAccess opens it like a disk file: it hands the content
/// to the zip layer and, when an archive opened for writing is closed, writes the new content back.
///
/// The content is in one of three states:
/// - owned and growable (construction): allocated with malloc, grows as needed;
/// - attached (SetData): the caller's buffer, neither copied nor freed; the caller keeps it alive and
///   unchanged while the content is used; it cannot grow beyond its size;
/// - loaded (Load): allocated by Load and owned, but not growable, like an attached buffer.
/// New content that does not fit an attached or loaded buffer is refused and the content stays unchanged.
class XQFxZipMemFile : public XQRefCountClass
{
public:
    /// Empty, owned and growable content.
    XQFxZipMemFile();
    ~XQFxZipMemFile() override;
    XQFxZipMemFile(XQFxZipMemFile const&) = delete;
    XQFxZipMemFile& operator=(XQFxZipMemFile const&) = delete;

    /// Releases the current content, then attaches the caller's buffer (not copied, not freed, not
    /// growable) of size bytes as the content.
    void SetData(unsigned char* buffer, int size);
    /// Resizes the array to the content's length and copies the content into it. True.
    bool GetData(XQUbyteArray* data) const;
    /// Makes the content exactly the array's bytes. An owned content grows as needed; an attached or
    /// loaded content too small for them gives false and stays unchanged.
    bool CopyData(XQUbyteArray const& data);
    /// Writes the whole content to a disk file at the path (created or truncated). False when the file
    /// cannot be created or written.
    bool Save(XQString const& path) const;
    /// Reads the whole disk file into a new buffer, which becomes the (loaded) content. False when the file
    /// cannot be opened or read; the content is then unchanged.
    bool Load(XQString const& path);

    /// The content's bytes (null when there is no buffer) and length.
    unsigned char const* Bytes() const { return m_data; }
    size_t Length() const { return m_length; }
    /// Bytes the content can hold without growing (the length for attached and loaded contents).
    size_t Capacity() const { return m_capacity; }
    /// True for the owned, growable state.
    bool IsGrowable() const { return m_state == State::Owned; }
    /// Replaces the content by count bytes (the zip layer's new archive): copied into an owned buffer that
    /// grows in steps of 1024 bytes, or over an attached or loaded buffer when they fit. False, content
    /// unchanged, when they do not fit.
    bool ReplaceContent(unsigned char const* bytes, size_t count);
    /// A buffer of at least count bytes for new content written in place (an owned content grows; an
    /// attached or loaded one must hold them), or null when it cannot. The content's length is unchanged
    /// until CommitContent; the bytes before it may be overwritten.
    unsigned char* PrepareContent(size_t count);
    /// Sets the content's length after PrepareContent.
    void CommitContent(size_t count) { m_length = count <= m_capacity ? count : m_capacity; }

private:
    enum class State
    {
        Owned,
        Attached,
        Loaded
    };
    void Release();

    unsigned char* m_data = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
    State m_state = State::Owned;
};
