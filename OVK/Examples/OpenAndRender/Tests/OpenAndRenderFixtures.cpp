// Writes the example's inputs with the project's own writers:
//   OpenAndRenderFixtures <file.xqf> <file.xqfx> <password>
// the first picture's block file (binary), and the full element model container exported from it (states 1
// and 2, fringes of the node scalar, the vector and the displacement) protected by the password.

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4)
    {
        std::fprintf(stderr, "Usage: OpenAndRenderFixtures <file.xqf> <file.xqfx> <password>\n");
        return 2;
    }
    if (!first_picture::WriteModel(argv[1], XqfTestFiles::BINARY))
    {
        std::fprintf(stderr, "The block file could not be written\n");
        return 1;
    }
    if (!first_picture::WriteContainer(argv[1], argv[2], argv[3]))
    {
        std::fprintf(stderr, "The container could not be written\n");
        return 1;
    }
    return 0;
}
