/*
 * Wraps the framework's navigation cube, which draws the cube, holds its settings and works out
 * what lies under a window position. Setters convert the library's colours, strings, vectors and
 * images to framework types and pass them on; the colour and size getters read back from the
 * framework cube. For mouse handling, updateHighlight() and processSelection() first ask the
 * view's overlay where the cube is laid out, then hand that rectangle and the position to the
 * framework cube. processSelection() only reports the wanted direction and up vector and leaves
 * the camera as it is.
 */
#include "OrvVisualization/OverlayNavigationCube.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/View.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfOverlayNavigationCube.h"

namespace orv {
namespace vis {

namespace {

const char* const kNavigationCubeInvalidColor = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

// The caller has already turned unknown values into POS_X, so the default case names the face that
// is really meant.
const char* navigationCubeFaceLogText(OverlayNavigationCube::NavCubeFace face)
{
    switch (face)
    {
        case OverlayNavigationCube::NEG_X: return "NegX";
        case OverlayNavigationCube::POS_Y: return "PosY";
        case OverlayNavigationCube::NEG_Y: return "NegY";
        case OverlayNavigationCube::POS_Z: return "PosZ";
        case OverlayNavigationCube::NEG_Z: return "NegZ";
        default: return "PosX";
    }
}

} // namespace

// Holds the framework cube together with the camera and the font it was built from.
class OverlayNavigationCubePrivate
{
public:
    // The rectangle the overlay of the view gives the cube.
    void layoutRectangle(const View& view, OverlayItem* cube, zrf::Vector2<int>* position, zrf::Vector2<unsigned int>* size) const
    {
        *position = zrf::Vector2<int>(0, 0);
        *size = zrf::Vector2<unsigned int>(0, 0);
        // A view without an overlay leaves the rectangle at position 0, 0 with size 0 x 0, as set
        // above.
        const Overlay* overlay = view.overlay();
        if (!overlay) return;
        // A const view gives out a const overlay, while the layout query goes through a non-const
        // one; hence the cast.
        const_cast<Overlay*>(overlay)->internal_private()->itemPosAndSize(cube, position, size);
    }

    zrf::ref<zrf::OverlayNavigationCube> m_zrfCube;
    PtrRef<Camera> m_camera;
    // The font the cube was built with; setFont() does not replace it here.
    PtrRef<Font> m_font;
};

OverlayNavigationCube::OverlayNavigationCube(Camera* camera, Font* font) : m_pimpl(new OverlayNavigationCubePrivate)
{
    ZRF_ASSERT_MSG(camera, "A camera must be provided (cannot be NULL).");
    ZRF_ASSERT_MSG(font, "A font must be provided (cannot be NULL).");
    m_pimpl->m_camera = camera;
    // After a reported null font the axis labels use the normal font rather than none.
    m_pimpl->m_font = font ? PtrRef<Font>(font) : Font::createNormalFont();
    // Comes after the font is settled, since m_font is dereferenced here and must not be null.
    m_pimpl->m_zrfCube = new zrf::OverlayNavigationCube(camera ? camera->internal_zrfCamera() : nullptr,
                                                        m_pimpl->m_font->internal_zrfFont());
}

OverlayNavigationCube::~OverlayNavigationCube()
{
}

unsigned int OverlayNavigationCube::width() const
{
    return m_pimpl->m_zrfCube->sizeHint().x();
}

unsigned int OverlayNavigationCube::height() const
{
    return m_pimpl->m_zrfCube->sizeHint().y();
}

void OverlayNavigationCube::setSize(unsigned int width, unsigned int height)
{
    m_pimpl->m_zrfCube->setSize(zrf::Vector2<unsigned int>(width, height));
}

int OverlayNavigationCube::priority() const
{
    return m_pimpl->m_zrfCube->priority();
}

void OverlayNavigationCube::setPriority(int priority)
{
    m_pimpl->m_zrfCube->setPriority(priority);
}

zrf::OverlayItem* OverlayNavigationCube::internal_zrfOverlayItem()
{
    return m_pimpl->m_zrfCube.p();
}

void OverlayNavigationCube::setFont(Font* font)
{
    // A null font is refused, and the labels keep the font they have.
    ZRF_ASSERT_RETURN(font);
    m_pimpl->m_zrfCube->setFont(font->internal_zrfFont());
}

void OverlayNavigationCube::setTextColor(const Color3f& color)
{
    // The assertion does not leave the method: a colour out of range is still passed on.
    ZRF_ASSERT_MSG(color.isValid(), kNavigationCubeInvalidColor);
    m_pimpl->m_zrfCube->setAxisLabelsColor(Convert::toZrfColor3f(color));
}

Color3f OverlayNavigationCube::textColor() const
{
    return Convert::toColor3f(m_pimpl->m_zrfCube->axisLabelsColor());
}

void OverlayNavigationCube::setAxisLabels(const Str& xLabel, const Str& yLabel, const Str& zLabel)
{
    m_pimpl->m_zrfCube->setAxisLabels(Convert::toZrfString(xLabel), Convert::toZrfString(yLabel), Convert::toZrfString(zLabel));
}

void OverlayNavigationCube::setAxisArrowColors(const Color3f& xColor, const Color3f& yColor, const Color3f& zColor)
{
    m_pimpl->m_zrfCube->setAxisArrowColors(Convert::toZrfColor3f(xColor), Convert::toZrfColor3f(yColor), Convert::toZrfColor3f(zColor));
}

void OverlayNavigationCube::setHome(const Vec3d& direction, const Vec3d& up)
{
    m_pimpl->m_zrfCube->setHome(Convert::toZrfVec3d(direction), Convert::toZrfVec3d(up));
}

void OverlayNavigationCube::setFaceTexture(NavCubeFace face, const Image& image)
{
    // The unsigned comparison catches negative values as well as those above 5; both -1 and 7
    // become POS_X.
    const unsigned int faceValue = static_cast<unsigned int>(face);
    const NavCubeFace knownFace = faceValue <= 5 ? face : POS_X;
    // An image that has a size but no pixel data counts as empty too. Testing before the texture
    // is made keeps the face as it was.
    if (image.width() == 0 || image.height() == 0 || !image.rawPointer())
    {
        zrf::Logger* logger = zrf::LogManager::instance()->logger(zrf::String("orv.comp.Visualization"));
        ZRF_LOG_WARNING(logger, zrf::String("Trying to set an invalid texture on the %1 face of the Navigation Cube. Texture not loaded?")
                                    .arg(zrf::String(navigationCubeFaceLogText(knownFace))));
        return;
    }

    zrf::ref<zrf::TextureImage> texture = new zrf::TextureImage;
    // Without memory for the copy (logged) the face keeps what it showed.
    if (!texture->setData(image.rawPointer(), image.width(), image.height())) return;
    // The cast keeps the number, so the framework's faces must be numbered in the same order as
    // NavCubeFace.
    m_pimpl->m_zrfCube->setFaceTexture(static_cast<zrf::OverlayNavigationCube::NavCubeFace>(knownFace), texture.p());
}

bool OverlayNavigationCube::updateHighlight(int x, int y, const View& view)
{
    // The rectangle is fetched at each call rather than stored, so the test uses the place the
    // overlay gives the cube at that moment.
    zrf::Vector2<int> position;
    zrf::Vector2<unsigned int> size;
    m_pimpl->layoutRectangle(view, this, &position, &size);
    return m_pimpl->m_zrfCube->updateHighlight(x, y, position, size);
}

bool OverlayNavigationCube::processSelection(int x, int y, const View& view, Vec3d* direction, Vec3d* up)
{
    // Both pointers are tested before any work, so when either is null neither output is written.
    ZRF_ASSERT_RETURN_VALUE(direction, false);
    ZRF_ASSERT_RETURN_VALUE(up, false);

    zrf::Vector2<int> position;
    zrf::Vector2<unsigned int> size;
    m_pimpl->layoutRectangle(view, this, &position, &size);
    zrf::Vector3<double> zrfDirection;
    zrf::Vector3<double> zrfUp;
    // The result is held back until both vectors are converted. They are converted on a miss too,
    // so a caller must test the returned value before applying them to a camera.
    const bool hit = m_pimpl->m_zrfCube->processSelection(x, y, position, size, &zrfDirection, &zrfUp);
    *direction = Convert::toVec3d(zrfDirection);
    *up = Convert::toVec3d(zrfUp);
    return hit;
}

} // namespace vis
} // namespace orv
