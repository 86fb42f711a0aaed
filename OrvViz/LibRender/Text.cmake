# Fonts, glyphs, the built-in atlas fonts, the screen and 3D text drawers, drawable labels and the
# text-box and image overlays.
list(APPEND LIB_SOURCES
  zrfGlyph.cpp
  zrfFont.cpp
  zrfFixedAtlasFont.cpp
  zrfFixedAtlasFontData.cpp
  zrfTextDrawer.cpp
  zrfTextDrawer3d.cpp
  zrfDrawableTextDetectVisible.cpp
  zrfDrawableText.cpp
  zrfOverlayTextBox.cpp
  zrfOverlayImage.cpp
  zrfTextDrawingUtils.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfFontTest.cpp
  Tests/zrfTextDrawerTest.cpp
  Tests/zrfOverlayTextImageTest.cpp
  Tests/zrfTextLabelTest.cpp
)

# Generator of zrfFixedAtlasFontData.cpp (see the comment at the top of Tools/zrfFixedAtlasFontGenerator.cpp).
find_package(Freetype REQUIRED)
add_executable(OrvFixedAtlasFontGenerator Tools/zrfFixedAtlasFontGenerator.cpp)
target_link_libraries(OrvFixedAtlasFontGenerator PRIVATE OrvLibCore Freetype::Freetype)
