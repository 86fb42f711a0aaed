#pragma once

// The container exported from the first picture's block file (LibUnstructDisplay/Tests/Support/
// XQOFirstPictureFixture.h): the full element model of states 1 and 2 with fringes of the node scalar, the
// vector and the displacement, protected by a password. Shared by the grid model's pixel tests and the example
// program's fixture writer. Nothing here uses GoogleTest.

#include <functional>
#include <string>
#include <vector>

class XQFrameSet;

namespace zrf {
class PropertySetCollection;
}

namespace first_picture {

// Reads the block file at xqfPath, generates its frames and exports them as one case into a new container at
// xqfxPath protected by the password; false on failure.
bool WriteContainer(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password);

// One case of a container written by WriteContainerCases: its name and HTML description (the writer's defaults
// when empty), a snapshot of side x side pixels (none for 0) and the property sets stored with it (none when
// null).
struct ContainerCase
{
    std::string name;
    std::string descriptionHtml;
    int snapshotSide = 0;
    const zrf::PropertySetCollection* properties = nullptr;
    // With plotData, the case holds one 2D plot's data ("Forces": "Time" and "Force", three values each), which an
    // overlay plot curve of data index 0 draws.
    bool plotData = false;
    // Pictures of 4 x 4 pixels stored with the case as part textures under these names, which a property set's
    // image or texture name can name.
    std::vector<std::string> pictures;
    // Another block file whose frames the case exports (WriteContainerCasesOf only; empty: the one given to it),
    // in a database of its own.
    std::string xqfPath;
};

// As WriteContainer, with the frames exported once per case of the list (a container without cases for an
// empty list) and a password only when it is not empty.
bool WriteContainerCases(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password,
                         const std::vector<ContainerCase>& cases);

// What the frames exported by WriteContainerCasesOf are made of: the states (1 and 2 by default), a step run on
// the frame set before its frames are generated, the form of the model (with polygonModel the displayed
// surfaces, with the frame set's planes, isosurfaces, isovolumes and traces as precomputed objects), and the
// compression level of the container's entries (-1: the writer's default).
struct ContainerFrames
{
    std::vector<int> states = {1, 2};
    std::function<void(XQFrameSet*)> prepare;
    bool polygonModel = false;
    int compressionLevel = -1;
};

// As WriteContainerCases, with the frames made as given.
bool WriteContainerCasesOf(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password,
                           const std::vector<ContainerCase>& cases, const ContainerFrames& frames);

} // namespace first_picture
