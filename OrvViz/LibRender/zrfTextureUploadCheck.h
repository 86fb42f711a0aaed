#pragma once

#include <cstdint>

namespace zrf {

class OpenGLContext;

/// Whether a texture can be given to the driver before it is: the driver refuses a side larger than its largest
/// texture, and copies the pixels (with the levels of their mipmap) into memory of the process.
class TextureUploadCheck
{
public:
    /// Whether width x height pixels of bytesPerPixel bytes, layers times (6 for a cube map), with their mipmap
    /// levels when mipmaps, can be uploaded now: no side above the context's largest (maxSizeQuery: the
    /// glGetIntegerv name of the limit; a context that answers nothing sets none), and the bytes there for the
    /// process. Otherwise the upload is refused: logged at error level through the context group's logger with
    /// its reason when log (a texture asked again at every frame logs its refusal once), and false.
    static bool canUpload(OpenGLContext* oglContext, unsigned int width, unsigned int height, uint64_t bytesPerPixel,
                          unsigned int layers, bool mipmaps, unsigned int maxSizeQuery, bool log = true);

    /// The glGetIntegerv names of the largest texture of each kind.
    static const unsigned int MAX_TEXTURE_SIZE = 0x0D33;
    static const unsigned int MAX_RECTANGLE_TEXTURE_SIZE = 0x84F8;
    static const unsigned int MAX_CUBE_MAP_TEXTURE_SIZE = 0x851C;
};

} // namespace zrf
