// Writes the edge order table source: XQElementEdgeHardTabGen <output .cpp>
// Regenerate Fem/XQElementEdgeHardTab.cpp with it whenever the element edge or face tables change.
#include "LibUnstructGrid/Tools/XQElementEdgeHardTabGenerator.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    std::vector<int> rows;
    std::string error;
    if (!XQGenerateElementEdgeHardTab(&rows, &error))
    {
        std::fprintf(stderr, "edge order table not generated: %s\n", error.c_str());
        return 1;
    }
    if (!XQWriteElementEdgeHardTabSource(rows, argv[1]))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
