/*
 * Checks what Texture, Texture2D_FF and Sampler send to OpenGL by reading the calls back from a
 * recording function table instead of looking at pixels. A test builds a texture, empties the
 * recording, runs the step under test and then compares the kept upload and parameter arguments,
 * call counts and texture names. The recording lives in the fixture and keeps growing, so it has
 * to be cleared right before the step whose calls are counted. The upload refusal test also
 * watches the log and, for one case, lowers the address space limit of the process itself.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfRecordingOpenGLFunctions.h"
#include "Tests/Support/OpenGLErrorCheck.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace zrf;

namespace {

const unsigned int kTex2D = 0x0DE1;
const unsigned int kTexRect = 0x84F5;
const unsigned int kTexCubePosX = 0x8515;
const unsigned int kRgba = 0x1908;
const unsigned int kRgba32F = 0x8814;
const unsigned int kDepth24 = 0x81A6;
const unsigned int kDepthComponent = 0x1902;
const unsigned int kUnsignedByte = 0x1401;
const unsigned int kFloat = 0x1406;
const unsigned int kWrapS = 0x2802;
const unsigned int kWrapT = 0x2803;
const unsigned int kMinFilter = 0x2801;
const unsigned int kMagFilter = 0x2800;
const unsigned int kCompareMode = 0x884C;
const unsigned int kClampToEdge = 0x812F;
const unsigned int kNearest = 0x2600;
const unsigned int kLinear = 0x2601;

// Arguments of one level 0 upload, kept by value so that they can be compared after the call has
// returned.
struct TexImageCall
{
    unsigned int target;
    int internalFormat;
    int width;
    int height;
    unsigned int format;
    unsigned int type;
    // Whether pixels were passed at all. The pointer itself is not kept, as the memory behind it
    // need not outlive the call.
    bool hasData;
};

// One integer texture parameter in the order it was set, so both the first target and the last
// value can be asked for.
struct TexParamCall
{
    unsigned int target;
    unsigned int pname;
    int param;
};

// Recording table that also keeps the arguments of texture uploads and parameters.
class TextureRecording : public FixedRecordingOpenGLFunctions
{
public:
    // Notes the upload and then hands it on to the recording base, so checks by call name go on
    // working next to the checks of arguments.
    void glTexImage2D(unsigned int target, int level, int internalformat, int width, int height, int border, unsigned int format,
                      unsigned int type, const void* pixels) override
    {
        // Further mipmap levels are skipped, so the size of m_texImages counts images or cube
        // faces: 1 for a 2D texture, 6 for a cube map.
        if (level == 0) m_texImages.push_back({ target, internalformat, width, height, format, type, pixels != nullptr });
        RecordingOpenGLFunctions::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }
    // Covers the integer form of the call. Parameters set through glTexParameterfv do not arrive
    // here and are checked by call count instead.
    void glTexParameteri(unsigned int target, unsigned int pname, int param) override
    {
        m_texParams.push_back({ target, pname, param });
        RecordingOpenGLFunctions::glTexParameteri(target, pname, param);
    }
    // Searches from the newest entry backwards, so a parameter set twice yields the value that is
    // in force. The target is not compared. A result of -1 means the parameter was not set since
    // the last clear.
    int paramValue(unsigned int pname) const
    {
        for (auto it = m_texParams.rbegin(); it != m_texParams.rend(); ++it)
            if (it->pname == pname) return it->param;
        return -1;
    }
    // Empties the call log of the base together with both argument lists. With clearCalls() alone,
    // uploads of an earlier step would still be counted.
    void clearAll()
    {
        clearCalls();
        m_texImages.clear();
        m_texParams.clear();
    }
    std::vector<TexImageCall> m_texImages;
    std::vector<TexParamCall> m_texParams;
};

// Returns an image filled with one color. Callers pass on .p() of the temporary, which lives until
// the end of that statement, so the texture has to take its own reference within it.
ref<TextureImage> makeImage(unsigned int width, unsigned int height, const Color4ub& color)
{
    ref<TextureImage> image = new TextureImage;
    image->allocate(width, height);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x) image->setPixel(x, y, color);
    return image;
}

} // namespace

// Puts TextureRecording in as the function table, which gives m_recording the upload and parameter
// lists used below.
class TextureGL : public RecordingGLTestFixture<TextureRecording>
{
};

// Follows the version tick through the life of a texture: the upload adds one and dropping the
// OpenGL texture adds another, while a setting that changes nothing leaves it alone.
TEST_F(TextureGL, ImageWithMipmapGenerationUploadsAndGenerates)
{
    ref<Texture> texture = new Texture(makeImage(256, 256, Color4ub(10, 20, 30, 255)).p());
    texture->enableMipmapGeneration(true);
    // Read after mipmap generation is enabled, so whatever that setting does to the tick stays out
    // of the comparison.
    const unsigned int tick = texture->versionTick();
    m_recording->clearAll();
    ASSERT_TRUE(texture->setupTexture(context()));
    EXPECT_NE(0u, texture->textureOglId());
    ASSERT_EQ(1u, m_recording->m_texImages.size());
    const TexImageCall& call = m_recording->m_texImages[0];
    EXPECT_EQ(kTex2D, call.target);
    EXPECT_EQ(static_cast<int>(kRgba), call.internalFormat);
    EXPECT_EQ(kRgba, call.format);
    EXPECT_EQ(kUnsignedByte, call.type);
    EXPECT_TRUE(call.hasData);
    // The smaller levels are to come from one glGenerateMipmap call after the level 0 upload.
    EXPECT_EQ(1, m_recording->callCount("glGenerateMipmap"));
    EXPECT_TRUE(texture->hasMipmap());
    EXPECT_EQ(tick + 1, texture->versionTick());

    // Enabling again changes nothing; disabling drops the OpenGL texture.
    texture->enableMipmapGeneration(true);
    EXPECT_EQ(tick + 1, texture->versionTick());
    // The existing texture was built with mipmaps, so its name goes back to 0 and the tick ends at
    // tick + 2: one for setup, one for this.
    texture->enableMipmapGeneration(false);
    EXPECT_EQ(0u, texture->textureOglId());
    EXPECT_FALSE(texture->hasMipmap());
    EXPECT_EQ(tick + 2, texture->versionTick());
}

// Textures with a size but no image still need a pixel format and type that OpenGL accepts
// together with the internal format. The table pins that choice per texture type; RGBA32F, for
// example, goes with GL_FLOAT on a 2D texture and with GL_UNSIGNED_BYTE on a rectangle one.
TEST_F(TextureGL, AllocationFormatsByTypeAndFormat)
{
    struct Case
    {
        Texture::TextureType type;
        Texture::InternalFormat format;
        unsigned int target;
        unsigned int internalFormat;
        unsigned int pixelFormat;
        unsigned int pixelType;
    };
    const Case cases[] = {
        { Texture::TEXTURE_2D, Texture::RGBA32F, kTex2D, kRgba32F, kRgba, kFloat },
        { Texture::TEXTURE_RECTANGLE, Texture::RGBA32F, kTexRect, kRgba32F, kRgba, kUnsignedByte },
        { Texture::TEXTURE_2D, Texture::RGBA, kTex2D, kRgba, kRgba, kUnsignedByte },
        { Texture::TEXTURE_RECTANGLE, Texture::DEPTH24, kTexRect, kDepth24, kDepthComponent, kFloat },
        { Texture::TEXTURE_2D, Texture::DEPTH24, kTex2D, kDepth24, kDepthComponent, kFloat },
    };
    for (const Case& c : cases)
    {
        // Type times ten plus format is printed with a failure and leads back to the row of the
        // table.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.format));
        ref<Texture> texture = new Texture(c.type, c.format);
        texture->setSize(80, 60);
        m_recording->clearAll();
        ASSERT_TRUE(texture->setupTexture(context()));
        ASSERT_EQ(1u, m_recording->m_texImages.size());
        const TexImageCall& call = m_recording->m_texImages[0];
        EXPECT_EQ(c.target, call.target);
        EXPECT_EQ(static_cast<int>(c.internalFormat), call.internalFormat);
        EXPECT_EQ(80, call.width);
        EXPECT_EQ(60, call.height);
        EXPECT_EQ(c.pixelFormat, call.format);
        EXPECT_EQ(c.pixelType, call.type);
        // No image was set, so storage is reserved with a null pointer and its contents stay
        // undefined.
        EXPECT_FALSE(call.hasData);
        EXPECT_EQ(0, m_recording->callCount("glGenerateMipmap"));
        texture->deleteTexture(context());
    }
}

// Applies one sampler to a 2D and a rectangle depth texture and looks at which target the compare
// mode call names.
TEST_F(TextureGL, DepthComparisonOnlyFor2DDepthTextures)
{
    Sampler sampler;
    // Rectangle textures allow neither repeating wrap modes nor mipmap filters, so the sampler is
    // limited to values that are valid for both types.
    sampler.setWrapMode(Sampler::CLAMP_TO_EDGE);
    sampler.setMinFilter(Sampler::NEAREST);
    for (Texture::TextureType type : { Texture::TEXTURE_2D, Texture::TEXTURE_RECTANGLE })
    {
        ref<Texture> texture = new Texture(type, Texture::DEPTH24);
        texture->setSize(16, 16);
        ASSERT_TRUE(texture->setupTexture(context()));
        // Texture parameters go to whatever is bound to the target, so the texture has to be bound
        // before the sampler is applied.
        texture->bind(context());
        // Cleared after setup and bind, so that the list holds just what the sampler call sets.
        m_recording->clearAll();
        texture->setupTextureParamsFromSampler(context(), sampler);
        // The comparison always names GL_TEXTURE_2D: a bound rectangle texture keeps comparison off.
        int compareCalls = 0;
        for (const TexParamCall& call : m_recording->m_texParams)
        {
            if (call.pname != kCompareMode) continue;
            ++compareCalls;
            EXPECT_EQ(kTex2D, call.target);
        }
        EXPECT_EQ(1, compareCalls);
        // The first parameter goes to the target of the texture itself, unlike the compare mode
        // checked above.
        EXPECT_EQ(static_cast<int>(type == Texture::TEXTURE_RECTANGLE ? kTexRect : kTex2D),
                  static_cast<int>(m_recording->m_texParams.front().target));
        texture->deleteTexture(context());
    }
}

// Images given in a mixed order must still be uploaded by face index, since the OpenGL face
// targets are consecutive numbers.
TEST_F(TextureGL, CubeFacesUploadInFaceOrder)
{
    ref<Texture> texture = new Texture(Texture::TEXTURE_CUBE_MAP, Texture::RGBA);
    const Texture::CubeMapFace order[] = { Texture::NEGATIVE_Z, Texture::POSITIVE_X, Texture::POSITIVE_Z,
                                           Texture::NEGATIVE_X, Texture::NEGATIVE_Y, Texture::POSITIVE_Y };
    for (Texture::CubeMapFace face : order)
        texture->setCubeMapImage(face, makeImage(8, 8, Color4ub(static_cast<unsigned char>(face), 0, 0, 255)).p());
    // The size was never set here; it comes from the face images.
    EXPECT_EQ(8u, texture->width());
    m_recording->clearAll();
    ASSERT_TRUE(texture->setupTexture(context()));
    ASSERT_EQ(6u, m_recording->m_texImages.size());
    for (unsigned int face = 0; face < 6; ++face)
    {
        // The target is the base plus the face index, so the last face is 0x8515 + 5 = 0x851A.
        EXPECT_EQ(kTexCubePosX + face, m_recording->m_texImages[face].target);
        EXPECT_TRUE(m_recording->m_texImages[face].hasData);
    }

    // Without faces: six empty faces of the set size.
    ref<Texture> empty = new Texture(Texture::TEXTURE_CUBE_MAP, Texture::RGBA);
    empty->setSize(4, 4);
    m_recording->clearAll();
    ASSERT_TRUE(empty->setupTexture(context()));
    ASSERT_EQ(6u, m_recording->m_texImages.size());
    EXPECT_FALSE(m_recording->m_texImages[5].hasData);
    EXPECT_EQ(kTexCubePosX + 5, m_recording->m_texImages[5].target);
    texture->deleteTexture(context());
    empty->deleteTexture(context());
}

// A texture the driver could not have is refused before anything is given to it, with its reason: a side larger
// than the driver's largest texture, or pixels whose copy the process has no room for (address space limited to
// half of them above what it maps). No OpenGL error and no OpenGL texture, for either kind of texture; the refusal
// is logged once however often the texture is asked for.
TEST_F(TextureGL, AnUploadThatCannotBeHadIsRefusedWithItsReason)
{
    int maxSize = 0;
    context()->functions()->glGetIntegerv(0x0D33, &maxSize); // GL_MAX_TEXTURE_SIZE
    ASSERT_GT(maxSize, 0);
    const unsigned int largest = static_cast<unsigned int>(maxSize);
    // Stays within the driver's limit, so that this size can be refused for memory but not for a
    // side. With 16384 a side, the pixels take 16384 * 16384 * 4 bytes = 1 GiB.
    const unsigned int square = std::min(largest, 16384u);
    struct Case
    {
        const char* name;
        unsigned int width;
        unsigned int height;
        bool limitAddressSpace;
        const char* reason;
    };
    // The first two rows have one side of 4, so they hold few pixels and memory cannot be the
    // reason. The second exceeds the limit by just one, which tests the boundary.
    const Case cases[] = {
        {"wider than the largest", largest * 2, 4, false, "a side is larger than the"},
        {"taller than the largest", 4, largest + 1, false, "a side is larger than the"},
        {"more than the process can take", square, square, true, "needs more than the"},
    };
    for (const Case& c : cases)
    {
        for (const bool fixedFunction : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (fixedFunction ? ", fixed function" : ""));
            // The fixed-function texture uploads its image: one that is only too large for the driver is made.
            if (fixedFunction && c.limitAddressSpace) continue;
            ref<Texture> texture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
            texture->setSize(c.width, c.height);
            ref<Texture2D_FF> fixed;
            if (fixedFunction)
            {
                ref<TextureImage> image = new TextureImage;
                // The image itself must fit in memory; otherwise the refusal would say nothing
                // about the driver's limit.
                ASSERT_TRUE(image->allocate(c.width, c.height));
                fixed = new Texture2D_FF(image.p(), Texture2D_FF::MIPMAP_NEVER);
            }
            m_recording->clearAll();
            // Opened per case and after the textures are made, so a message of an earlier case
            // cannot satisfy the search below.
            LogCaptureScope capture("orv.zrf");
            rlimit before = {};
            if (c.limitAddressSpace)
            {
                // The first number in statm is the total size of the process in pages, the same
                // measure that RLIMIT_AS limits.
                std::ifstream statm("/proc/self/statm");
                uint64_t pages = 0;
                statm >> pages;
                // Half of the bytes of an RGBA image, 512 MiB for 16384 a side: room for ordinary
                // allocations, but not for a copy of the pixels. The cast comes first so that the
                // product is formed in 64 bits.
                const uint64_t half = uint64_t(c.width) * c.height * 4 / 2;
                ASSERT_EQ(0, getrlimit(RLIMIT_AS, &before));
                // Just the soft limit is lowered. The hard limit keeps its value, because an
                // unprivileged process could not raise it again.
                const rlimit limited = {pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + half, before.rlim_max};
                ASSERT_EQ(0, setrlimit(RLIMIT_AS, &limited));
            }
            // The result is stored rather than checked at once, so the limit is lifted before a
            // failing check can allocate memory or leave the test.
            const bool setUp = fixedFunction ? fixed->setupTexture(context()) : texture->setupTexture(context());
            if (c.limitAddressSpace) setrlimit(RLIMIT_AS, &before);
            EXPECT_FALSE(setUp);
            EXPECT_EQ(0u, fixedFunction ? fixed->textureOglId() : texture->textureOglId());
            EXPECT_TRUE(m_recording->m_texImages.empty());
            bool logged = false;
            for (const String& message : capture.messages())
            {
                // The size, the reason and the ending must all be in the same message. With a
                // largest side of 16384, the first case looks for "Texture of 32768 x 4 pixels".
                logged = logged || (message.startsWith(String("Texture of %1 x %2 pixels").arg(c.width).arg(c.height)) &&
                                    message.find(c.reason) != String::npos && message.endsWith("; it is left out"));
                EXPECT_FALSE(message.startsWith("Operation: Setup texture")) << message.toStdString();
            }
            EXPECT_TRUE(logged);
            // Asked for again (as at every frame), it is refused again without a second message.
            if (!c.limitAddressSpace)
            {
                // Asked again for the size cases alone: the address space limit is lifted by now,
                // so the memory case could succeed on a second try.
                const size_t messages = capture.messages().size();
                EXPECT_FALSE(fixedFunction ? fixed->setupTexture(context()) : texture->setupTexture(context()));
                EXPECT_EQ(messages, capture.messages().size());
            }
        }
    }
}

// Checks the mapping functions on their own first, then that the same values reach OpenGL when a
// sampler is applied to a texture.
TEST_F(TextureGL, SamplerMapsWrapModesAndFilters)
{
    // A wrap mode cast from a plain number must still give a valid OpenGL value, here
    // GL_CLAMP_TO_EDGE.
    EXPECT_EQ(kClampToEdge, Sampler::wrapModeOpenGL(static_cast<Sampler::WrapMode>(7)));
    EXPECT_EQ(kNearest, Sampler::minFilterOpenGL(Sampler::NEAREST));
    EXPECT_EQ(0x2702u, Sampler::minFilterOpenGL(Sampler::NEAREST_MIPMAP_LINEAR));
    EXPECT_EQ(kLinear, Sampler::magFilterOpenGL(Sampler::LINEAR));
    EXPECT_EQ(kNearest, Sampler::magFilterOpenGL(Sampler::NEAREST));

    ref<Texture> texture = new Texture(makeImage(4, 4, Color4ub(255, 0, 0, 255)).p());
    ASSERT_TRUE(texture->setupTexture(context()));
    // Setup leaves the texture bound, which is why the sampler can be applied below without a call
    // to bind().
    EXPECT_TRUE(texture->isBound(context()));
    Sampler sampler;
    sampler.setWrapMode(static_cast<Sampler::WrapMode>(7));
    sampler.setMinFilter(Sampler::NEAREST);
    sampler.setMagFilter(Sampler::NEAREST);
    m_recording->clearAll();
    texture->setupTextureParamsFromSampler(context(), sampler);
    EXPECT_EQ(static_cast<int>(kClampToEdge), m_recording->paramValue(kWrapS));
    EXPECT_EQ(static_cast<int>(kClampToEdge), m_recording->paramValue(kWrapT));
    EXPECT_EQ(static_cast<int>(kNearest), m_recording->paramValue(kMinFilter));
    EXPECT_EQ(static_cast<int>(kNearest), m_recording->paramValue(kMagFilter));
    // An RGBA texture has no depth to compare, so the compare mode must not be set at all.
    EXPECT_EQ(-1, m_recording->paramValue(kCompareMode));
    EXPECT_EQ(1, m_recording->callCount("glTexParameterfv"));

    // Unbinds past the texture object, so isBound() has to go by the state of the context and not
    // by what the texture did last.
    context()->functions()->glBindTexture(kTex2D, 0);
    EXPECT_FALSE(texture->isBound(context()));
    // This texture has no OpenGL name yet, so its name 0 equals the binding just set to 0. That
    // must not count as bound.
    ref<Texture> unnamed = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    EXPECT_FALSE(unnamed->isBound(context()));
    texture->deleteTexture(context());
}

// A width of 100 is not a power of two. The same image is set up twice, and the capabilities of
// the context decide whether it is uploaded directly or handed to gluBuild2DMipmaps.
TEST_F(TextureGL, FixedFunctionNpotImageOnLegacyContextGoesThroughGlu)
{
    ref<Texture2D_FF> texture = new Texture2D_FF(makeImage(100, 64, Color4ub(0, 255, 0, 255)).p(), Texture2D_FF::MIPMAP_NEVER);

    ASSERT_TRUE(m_recording->fixedFunctions() != nullptr);
    // Shader-pipeline context: uploaded directly.
    m_recording->clearAll();
    ASSERT_TRUE(texture->setupTexture(context()));
    EXPECT_EQ(1u, m_recording->m_texImages.size());
    EXPECT_EQ(0, m_recording->ffCount("gluBuild2DMipmaps"));
    // Without the deletion the second setup would find a finished texture and have nothing to
    // upload.
    texture->deleteTexture(context());

    overrideLegacyCapabilities();
    m_recording->clearAll();
    ASSERT_TRUE(texture->setupTexture(context()));
    // The GLU call is recorded in place of a direct upload, so no level 0 image shows up in the
    // list.
    EXPECT_EQ(0u, m_recording->m_texImages.size());
    EXPECT_EQ(1, m_recording->ffCount("gluBuild2DMipmaps"));
    EXPECT_NE(0u, texture->textureOglId());
    texture->deleteTexture(context());
}

// With MIPMAP_BY_FILTER the min filter decides whether mipmaps are needed. A change between two
// filters with the same need keeps the OpenGL texture; a change of the need discards it.
TEST_F(TextureGL, FixedFunctionMinFilterDropsOnlyWhenMipmapNeedChanges)
{
    ref<Texture2D_FF> texture = new Texture2D_FF(makeImage(64, 64, Color4ub(0, 0, 255, 255)).p(), Texture2D_FF::MIPMAP_BY_FILTER);
    // The default min filter uses mipmaps, so it is replaced before the first setup.
    texture->setMinFilter(Texture2D_FF::LINEAR);
    m_recording->clearAll();
    ASSERT_TRUE(texture->setupTexture(context()));
    EXPECT_EQ(-1, m_recording->paramValue(0x8191)); // no GL_GENERATE_MIPMAP
    const unsigned int name = texture->textureOglId();
    ASSERT_NE(0u, name);

    texture->setMinFilter(Texture2D_FF::NEAREST);
    EXPECT_EQ(name, texture->textureOglId());
    // The texture was made without mipmaps, which this filter needs, so its name drops to 0 and
    // the next setup builds it anew.
    texture->setMinFilter(Texture2D_FF::LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(0u, texture->textureOglId());

    m_recording->clearAll();
    ASSERT_TRUE(texture->setupTexture(context()));
    EXPECT_EQ(1, m_recording->paramValue(0x8191));
    texture->bind(context());
    EXPECT_TRUE(texture->isBound(context()));
    // Cleared again so that the values read below come from setupTextureParams() and not from the
    // setup before it.
    m_recording->clearAll();
    texture->setupTextureParams(context());
    EXPECT_EQ(0x2703, m_recording->paramValue(kMinFilter));
    EXPECT_EQ(static_cast<int>(kLinear), m_recording->paramValue(kMagFilter));
    EXPECT_EQ(0x2901, m_recording->paramValue(kWrapS));

    // Other modes only store the filter.
    ref<Texture2D_FF> never = new Texture2D_FF(makeImage(8, 8, Color4ub(0, 0, 0, 255)).p(), Texture2D_FF::MIPMAP_NEVER);
    ASSERT_TRUE(never->setupTexture(context()));
    never->setMinFilter(Texture2D_FF::NEAREST);
    EXPECT_NE(0u, never->textureOglId());
    EXPECT_EQ(static_cast<unsigned int>(0x2600), never->filterTypeOpenGL(Texture2D_FF::NEAREST));
    // The argument is translated, not the stored filter, which is NEAREST at this point.
    EXPECT_EQ(static_cast<unsigned int>(0x2701), never->filterTypeOpenGL(Texture2D_FF::LINEAR_MIPMAP_NEAREST));
    texture->deleteTexture(context());
    never->deleteTexture(context());
}
