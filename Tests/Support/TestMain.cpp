// The main of the project's test executables: GoogleTest with the OpenGL error check installed.

#include "Tests/Support/OpenGLErrorCheck.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    orv::test::OpenGLErrorCheck::install();
    return RUN_ALL_TESTS();
}
