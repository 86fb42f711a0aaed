/*
 * Tests the HTML that PropertyDocumenter writes, both by using the class directly and through
 * XQFxPropDefCollection::generateDocumentation. Each test makes its own temporary folder, has a
 * document written there, and reads the file back as raw bytes, split into lines where positions
 * matter. The first test passes in a fixed clock so that the date line can be compared exactly;
 * the others use no fixed time and stay clear of that line. Together they cover the page layout,
 * the handling of file names and existing files, and how wide characters become bytes.
 */
#include "LibUnstructXQFx/Properties/PropertyDocumenter.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructXQFx/Properties/XQFxPropDefCollection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{

// A fresh folder, removed with its files at the end of the test.
class DocumenterFolder
{
public:
    // mkdtemp replaces the six X characters in the buffer itself, so the pattern must be a
    // writable string. On failure it returns null and the path stays empty, which is why each test
    // first asserts that the path is not empty.
    DocumenterFolder()
    {
        std::string pattern = ::testing::TempDir() + "xqfxdoc_XXXXXX";
        char const* made = ::mkdtemp(&pattern[0]);
        m_path = made ? made : "";
    }
    // Goes one level deep: rmdir removes only an empty folder, so a test that put a filled
    // subfolder here would leave it behind. With an empty path opendir fails and nothing is
    // deleted.
    ~DocumenterFolder()
    {
        if (DIR* dir = ::opendir(m_path.c_str()))
        {
            while (dirent* entry = ::readdir(dir))
            {
                std::string const name = entry->d_name;
                if (name != "." && name != "..")
                {
                    std::remove((m_path + "/" + name).c_str());
                }
            }
            ::closedir(dir);
        }
        ::rmdir(m_path.c_str());
    }
    std::string const& path() const { return m_path; }
    // Only joins the names; nothing is created on disk.
    std::string file(char const* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Counts each entry except "." and "..", subfolders included. A folder that cannot be opened
// counts as 0, the same as an empty one.
size_t CountFiles(std::string const& path)
{
    size_t count = 0;
    if (DIR* dir = ::opendir(path.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
        {
            std::string const name = entry->d_name;
            count += (name != "." && name != "..") ? 1 : 0;
        }
        ::closedir(dir);
    }
    return count;
}

bool FileExists(std::string const& path) { return ::access(path.c_str(), F_OK) == 0; }

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFileBytes(std::string const& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Empty lines are kept, but a final newline adds no further line: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> SplitLines(std::string const& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// Serves as the documenter's clock. Month, day, hour, minute and second are all single digits, so
// the expected "2021-3-7 9:7:0" also shows that no field is padded with zeros.
XQSystemTime SeventhOfMarch()
{
    XQSystemTime time{};
    time.year = 2021;
    time.month = 3;
    time.day = 7;
    time.hour = 9;
    time.minute = 7;
    time.second = 0;
    return time;
}

// Returns lines.size() when no line matches, so a caller must check the result before using it as
// an index.
size_t IndexOf(std::vector<std::string> const& lines, std::string const& line)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i] == line)
        {
            return i;
        }
    }
    return lines.size();
}

} // namespace

TEST(PropertyDocumenter, DocumentLayout)
{
    DocumenterFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string const path = folder.file("properties.html");
    {
        // The inner block destroys the documenter before the file is read back, so the test does
        // not read while the writer still exists.
        PropertyDocumenter documenter(&SeventhOfMarch);
        ASSERT_TRUE(documenter.createDocumentation(zrf::String::fromUtf8(path)));
    }
    std::string const text = ReadFileBytes(path);
    std::vector<std::string> const lines = SplitLines(text);
    // Guards the fixed indexes below, which go up to 51. They are absolute, so a line added to the
    // page's head shifts each one after it.
    ASSERT_GT(lines.size(), 60u);

    EXPECT_EQ(lines[0], "<HTML>");
    EXPECT_EQ(lines[1], "<HEAD>");
    EXPECT_EQ(lines[2], "<TITLE>Orvane XQFx File Format - Properties Documentation</TITLE>");
    EXPECT_EQ(lines[3], "  <style type=\"text/css\">");
    EXPECT_EQ(lines[4], "    body, table, div, p, dl {");
    EXPECT_EQ(lines[6], "      font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;");
    EXPECT_EQ(lines[29], "    a::link {");
    EXPECT_EQ(lines[41], "  </style>");
    EXPECT_EQ(lines[42], "  <br>");
    EXPECT_EQ(lines[43], "</HEAD>");
    EXPECT_EQ(lines[44], "<BODY>");
    EXPECT_EQ(lines[45], "");
    EXPECT_EQ(lines[46], "<div class=\"contents\">");
    EXPECT_EQ(lines[47], "<h1>Orvane XQFx File Format - Properties Documentation</h1>");
    EXPECT_EQ(lines[48], "  <p>This file contains a detailed description of each property available in the XQFx format.");
    EXPECT_EQ(lines[49], "     This documentation is a part of the Orvane Export documentation and describes the "
                         "contents of the PropertySetCollection specified in orv::xqfx::Case::setProperties()</p>");
    EXPECT_EQ(lines[50], "  <hr>");
    EXPECT_EQ(lines[51], "</div>");

    // Class sections in document order.
    std::vector<std::string> sections;
    size_t rows = 0;
    for (std::string const& line : lines)
    {
        if (line.rfind("<h2>Class type='", 0) == 0)
        {
            // The prefix has 16 characters and the closing "'</h2>" has 6. For the camera heading,
            // 28 characters in all, that leaves 28 - 16 - 6 = 6: "camera".
            sections.push_back(line.substr(16, line.size() - 16 - 6));
        }
        // The header row starts with the table tag and has a class on its tr, so it does not match
        // and only property rows are counted.
        if (line.rfind("<tr><td width='220'>", 0) == 0)
        {
            ++rows;
        }
    }
    std::vector<std::string> const expectedSections = {
        "background",      "overlay_image",        "camera",
        "result_selection", "state_selection",     "color_mapper_filled_contours_uniform",
        "color_mapper_filled_contours", "color_mapper_continuous", "overlay_color_legend",
        "scalar_settings", "vector_settings",      "part_settings",
        "cutting_plane",   "isosurface",           "isovolume",
        "particle_trace_group", "mirror_settings", "viewer"};
    EXPECT_EQ(sections, expectedSections);
    // 259 definitions, less the 34 of the four undocumented classes and the 5 internal ones.
    EXPECT_EQ(rows, 220u);

    // One section in full.
    size_t const camera = IndexOf(lines, "<h2>Class type='camera'</h2>");
    // Also catches a missing heading, since IndexOf then returns lines.size().
    ASSERT_LT(camera + 10, lines.size());
    EXPECT_EQ(lines[camera + 1], "<p>Spesification of the default camera configuration to use when the file is opened. "
                                 "Only one camera group is supported in one property set.</p>");
    EXPECT_EQ(lines[camera + 2], "<table width='100%'><tr class='tableHeader'><td width='220'>Property name</td>"
                                 "<td width='80'>Type</td><td width='70'>Default Value</td><td width='200'>Legal "
                                 "Values</td><td>Description</td></tr>");
    EXPECT_EQ(lines[camera + 3], "<tr><td width='220'>eye</td><td width='80'>Vec3d</td><td width='70'></td>"
                                 "<td width='200'></td><td>Eye point</td></tr>");
    EXPECT_EQ(lines[camera + 6], "<tr><td width='220'>projection_type</td><td width='80'>String</td>"
                                 "<td width='70'>perspective</td><td width='200'>perspective, ortho</td>"
                                 "<td>Projection type</td></tr>");
    // Rows start at camera + 3, so the table's end here leaves room for exactly six lines, camera
    // + 3 to camera + 8.
    EXPECT_EQ(lines[camera + 9], "</table>");

    // Internal definitions have no row; texts come out byte for byte.
    for (char const* keyword : {"contour_lines_type", "contour_lines_color_by_scalar", "contour_lines_line_width",
                                "max_num_tick_marks"})
    {
        // The closing tag makes this match a whole cell, so a longer keyword that merely starts
        // the same way cannot trip it.
        EXPECT_EQ(text.find(std::string("<td width='220'>") + keyword + "</td>"), std::string::npos) << keyword;
    }
    EXPECT_NE(text.find("<td width='220'>contour_lines_single_color</td>"), std::string::npos);  // scalar_settings
    // C2 A0 is the UTF-8 form of a no-break space; both bytes must reach the file.
    EXPECT_NE(text.find("property.\xC2\xA0This group"), std::string::npos);

    ASSERT_GE(lines.size(), 4u);
    // The footer is addressed from the end, so it does not depend on how many rows come before it.
    size_t const last = lines.size() - 1;
    EXPECT_EQ(lines[last - 3], "<hr><p>File updated: 2021-3-7 9:7:0<br>");
    EXPECT_NE(lines[last - 2].find("2021"), std::string::npos);
    EXPECT_EQ(lines[last - 2].substr(lines[last - 2].size() - 4), "</p>");
    EXPECT_EQ(lines[last - 1], "</BODY>");
    EXPECT_EQ(lines[last], "</HTML>");
    // Checked on the raw text because SplitLines gives the same lines with or without a final
    // newline.
    EXPECT_EQ(text.back(), '\n');
}

TEST(PropertyDocumenter, FileNames)
{
    DocumenterFolder folder;
    ASSERT_FALSE(folder.path().empty());

    // A folder that does not exist: false and no file.
    std::string const missing = folder.path() + "/no_such_folder/properties.html";
    {
        // Lives only for this block, so the single message expected below comes from the failed
        // call alone.
        zrf::LogCaptureScope capture;
        EXPECT_FALSE(XQFxPropDefCollection::generateDocumentation(zrf::String::fromUtf8(missing)));
        std::vector<zrf::String> const logged = capture.messages();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], zrf::String("Cannot open '%1' for writing").arg(zrf::String::fromUtf8(missing)));
    }
    EXPECT_FALSE(FileExists(missing));

    // A name with non-ASCII letters is written under that very name.
    std::string const nordic = folder.file("egenskaper_\xC3\xA6\xC3\xB8\xC3\xA5_\xE2\x82\xAC.html");
    EXPECT_TRUE(XQFxPropDefCollection::generateDocumentation(zrf::String::fromUtf8(nordic)));
    ASSERT_TRUE(FileExists(nordic));
    EXPECT_EQ(ReadFileBytes(nordic).rfind("<HTML>\n<HEAD>\n", 0), 0u);
    // Shows that the name was not also written in some altered spelling, and that the failed call
    // above left nothing here. It has to run before existing.html is created.
    EXPECT_EQ(CountFiles(folder.path()), 1u);

    // An existing file is replaced.
    std::string const existing = folder.file("existing.html");
    {
        std::ofstream old(existing);
        // Long filler, so that writing over the start of the file without truncating it would
        // leave a run of x behind a shorter document. The block closes the stream before the file
        // is written again.
        old << std::string(200000, 'x');
    }
    EXPECT_TRUE(XQFxPropDefCollection::generateDocumentation(zrf::String::fromUtf8(existing)));
    // Looks for 21 x in a row, a run that ordinary words in the document do not contain.
    EXPECT_EQ(ReadFileBytes(existing).find('x' + std::string(20, 'x')), std::string::npos);
}

TEST(PropertyDocumenter, WriteLineNarrowsToEightBits)
{
    DocumenterFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string const path = folder.file("line.txt");
    {
        PropertyDocumenter documenter;
        ASSERT_TRUE(documenter.createDocumentation(zrf::String::fromUtf8(path)));
        documenter.writeLine(zrf::String(L"a\u00e6\u20acb"));
    }
    std::vector<std::string> const lines = SplitLines(ReadFileBytes(path));
    ASSERT_FALSE(lines.empty());
    // U+00E6 fits in eight bits and becomes the single byte E6, not its two-byte UTF-8 form;
    // U+20AC is above FF and becomes a question mark.
    EXPECT_EQ(lines.back(), "a\xE6?b");
}
