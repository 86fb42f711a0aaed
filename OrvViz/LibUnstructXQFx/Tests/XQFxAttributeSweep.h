#pragma once

// The sweep over what a container's documents hold: every attribute of every element of every XML document of a
// container, and the text of every element without elements that holds a text or nothing at all, found by
// walking a container the project's writer wrote (so that a field the writer learns joins the sweep by itself),
// and containers that hold hostile values in those fields. Shared by the reader's sweep and the main window's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xqfxtest {

/// One field of a container's documents, at the first place the walk met it.
struct SweepField
{
    /// The kind of document: its entry name with the digits taken out ("Database/Results/Results.xml").
    std::string kind;
    /// The entry that holds it.
    std::string entry;
    /// The names of the elements from the root to the field's element, joined by "/".
    std::string path;
    /// Which of the entry's elements of that path holds it (0 for the first, in document order).
    int ordinal = 0;
    /// The attribute's name; empty for the element's text.
    std::string attribute;
    /// What the writer wrote there.
    std::string written;
    /// The path with the name of each element that carries one (a property set's class, a property's key):
    /// fields on one path of elements that the reader tells apart by those names are fields of their own.
    std::string named;

    /// Whether the writer wrote a number or numbers there (an ID, a count, a list of IDs): texts of any other
    /// kind in it are not numbers, whatever their length.
    bool HoldsNumbers() const;

    /// "kind path@attribute" ("kind path#text" for an element's text), unique among the fields of a container;
    /// the named path where the field has one.
    std::string Label() const;
};

/// The fields that the reader reads of a container's documents while a SweepReads lives (every attribute asked
/// for by name, every element's text, every element asked for by name), whether the container holds them or not,
/// so that what the reader reads is swept and checked against what the fixture's writer writes.
class SweepReads
{
public:
    SweepReads();
    ~SweepReads();
    SweepReads(SweepReads const&) = delete;
    SweepReads& operator=(SweepReads const&) = delete;

    /// The attributes and texts read that the container's fields lack, each once, as fields of the first element
    /// of the container on their (named) path, written empty: the sweep sets them where the reader looks.
    std::vector<SweepField> Unwritten(std::vector<unsigned char> const& container) const;
    /// The elements asked for by name under an element of the container that the container holds none of on
    /// that path ("kind path/name").
    std::vector<std::string> UnwrittenElements(std::vector<unsigned char> const& container) const;
    /// How many different fields and elements were read.
    size_t Count() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The fields of a container's XML documents (entries whose names end in ".xml"), each (kind, path, attribute)
/// once, in entry and document order. Empty when the bytes are no container the zip layer reads.
std::vector<SweepField> SweepFields(std::vector<unsigned char> const& container);

/// One kind of hostile value.
struct SweepValue
{
    /// A short name for file names ("int-max", ...).
    std::string name;
    /// The value's text as the field holds it (before any XML escaping).
    std::string text;
};

/// The names of the hostile values, in the order of SweepValues.
inline constexpr char const* kSweepValueNames[] = {"text_8MiB_2048_lines", "array_of_1000000", "int_minus_1", "int_0", "int_max",
                                                   "int_beyond_max", "float_5e_324", "float_1e308", "float_nan", "float_inf"};
inline constexpr size_t kNumSweepValues = sizeof(kSweepValueNames) / sizeof(kSweepValueNames[0]);
/// The indices of the long text and of the array.
inline constexpr size_t SWEEP_LONG_TEXT = 0;
inline constexpr size_t SWEEP_LONG_ARRAY = 1;

/// The hostile values: a text of 8 MiB in 2,048 lines, an array of 10^6 entries, the integers -1, 0, 2^31 - 1
/// and 2^31 (just beyond the largest int), the floats 5e-324 (the smallest above 0), 1e308, not a number and
/// infinity.
std::vector<SweepValue> const& SweepValues();

/// The hostile value of that index (of SweepValues) made to take mostBytes bytes at most: a text or an array
/// that would take more is made shorter (a text keeps its 2,048 lines while they hold a letter each); the others
/// as they are.
std::string SweepValueWithin(size_t index, size_t mostBytes);

/// A text of numBytes bytes in numLines lines (each but the last ended by a line feed), of letters.
std::string SweepText(size_t numBytes, int numLines);

/// The fields' inert twins: the same value in an attribute of the same element that no reader knows (the field's
/// name behind "sweep_inert_"; an element's text: "sweep_inert_text"), the field keeping its written value, so
/// that the container holds and parses the same bytes and reads what the untouched container reads.
std::vector<SweepField> SweepInert(std::vector<SweepField> const& fields);

/// The container with every field of the list set to the value (at the place it was found); the documents
/// touched are written again whole, as stored entries. Empty when a field's entry or element is not found.
std::vector<unsigned char> SweepContainer(std::vector<unsigned char> const& container, std::vector<SweepField> const& fields,
                                          std::string const& value);

/// One extreme value of the data entries: the 32-bit word that every word of a binary entry takes, and the text
/// that every number of a text entry takes.
struct SweepEntryValue
{
    /// A short name for file and test names ("int_max", ...).
    std::string name;
    uint32_t word = 0;
    std::string text;
};

/// The extreme values of the data entries: -1; 0 (every ID the same); 2^31 - 1 and -2^31 (IDs and counts out of
/// any range); the largest float (the undefined value; 1e308 in text, beyond any float); infinity; not a number.
std::vector<SweepEntryValue> const& SweepEntryValues();

/// The entries of a container that hold no XML document (data entries, images, texts), in entry order.
std::vector<std::string> SweepDataEntries(std::vector<unsigned char> const& container);

/// The kind of an entry: its name with the digits taken out ("Database/ResultValues/ResultValues-IDs.dat").
std::string SweepEntryKind(std::string const& entry);

/// The content of the entry named so with every value set to the value: each number of a text entry (".txt"
/// in any letter case, as the reader tells them) replaced by the value's text, its lines kept; each whole 32-bit
/// word of any other entry set to the value's word (the bytes after the last whole word kept).
std::string SweepEntryContent(std::string const& content, std::string const& entry, SweepEntryValue const& value);

/// The inert twin of SweepEntryContent's content: the entry as written, of the same length where the value is
/// longer than what it replaces (each number of a text entry behind as many blanks as the value's text is
/// longer, so that the reader reads the same bytes and the written numbers); a binary entry as it is.
std::string SweepEntryInert(std::string const& content, std::string const& entry, SweepEntryValue const& value);

/// An entry's name and the content it takes.
using SweepEntryText = std::pair<std::string, std::string>;

/// Makes the containers of SweepContainer and SweepRewritten for one container: the container is split into
/// its entries and its documents are read once, a value is escaped once for all the containers that take it,
/// and each container is laid out in one pass into a buffer that the next one reuses (a sweep makes hundreds
/// of containers of megabytes each).
class SweepMaker
{
public:
    /// Empty containers (IsValid false) when the bytes are no container the zip layer reads.
    explicit SweepMaker(std::vector<unsigned char> const& container);
    ~SweepMaker();
    SweepMaker(SweepMaker const&) = delete;
    SweepMaker& operator=(SweepMaker const&) = delete;

    bool IsValid() const;
    /// The container with every field of the list set to the value; valid until the next call. Empty when a
    /// field's entry or element is not found.
    std::vector<unsigned char> const& Container(std::vector<SweepField> const& fields, std::string const& value);
    /// The container with the documents of the fields written again whole, every field keeping its value.
    std::vector<unsigned char> const& Rewritten(std::vector<SweepField> const& fields);
    /// The container with the entries named holding the contents given (as stored entries), every other entry
    /// as it is. Empty when an entry is not found.
    std::vector<unsigned char> const& Entries(std::vector<SweepEntryText> const& entries);
    /// The content of an entry of the container; empty when it is not found.
    std::string const& Content(std::string const& entry);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The container with every XML document written again whole, every field keeping its value: the measure of
/// what the rewriting alone changes.
std::vector<unsigned char> SweepRewritten(std::vector<unsigned char> const& container, std::vector<SweepField> const& fields);

/// The fields split into groups that are written to one container each: the fields of one kind of document
/// together, as far as the value's bytes of a group stay within mostBytes (a group holds one field at least).
std::vector<std::vector<SweepField>> SweepGroups(std::vector<SweepField> const& fields, size_t valueBytes, size_t mostBytes);

/// When the environment names a folder in ORV_SWEEP_OUTPUT_DIR, keeps the bytes there under the name; the path
/// written, or empty.
std::string KeepSweepFile(std::string const& name, std::vector<unsigned char> const& bytes);

/// A name made of the text fit for a file name (letters and digits kept, anything else "-").
std::string SweepFileName(std::string const& text);

} // namespace xqfxtest
