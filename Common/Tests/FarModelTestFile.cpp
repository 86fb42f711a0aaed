/*
 * Copies a container to a temporary path and overwrites its stored node block with the corners of
 * one axis-aligned square, all at the z of the given corner.
 */
#include "FarModelTestFile.h"

#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

namespace cmxtest {

std::string farModelFile(const std::string& source, const orv::Vec3d& corner, double size)
{
    const std::string path = XqfTestFiles::TempPath("cmx-far-model", ".xqfx");
    if (source.empty() || !XqfTestFiles::WriteBytes(path, XqfTestFiles::ReadBytes(source))) return std::string();
    const double offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float nodes[12];
    for (int i = 0; i < 4; ++i)
    {
        // The sum is formed in double and narrowed last. Floats near 1e17 lie about 8.6e9 apart,
        // so a size of 1 there gives four equal nodes.
        nodes[3 * i] = static_cast<float>(corner.x() + offsets[i][0] * size);
        nodes[3 * i + 1] = static_cast<float>(corner.y() + offsets[i][1] * size);
        nodes[3 * i + 2] = static_cast<float>(corner.z());
    }
    XQFxAccess access;
    const bool written = access.Open(XQString(path.c_str()), XQ_ZIP_READ_WRITE) &&
                         access.WriteDataRaw(XQString("Database001\\Nodes\\Nodes0001.dat"), nodes, sizeof(nodes), true);
    access.Close();
    return written ? path : std::string();
}

} // namespace cmxtest
