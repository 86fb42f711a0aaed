// The main of the project's test executables: GoogleTest with the OpenGL error check installed.

#include "Tests/Support/OpenGLErrorCheck.h"
#include "Tests/Support/SoftwareDriverPin.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    orv::test::keepSoftwareDriverLoaded();
    testing::InitGoogleTest(&argc, argv);
    orv::test::OpenGLErrorCheck::install();
    return RUN_ALL_TESTS();
}
