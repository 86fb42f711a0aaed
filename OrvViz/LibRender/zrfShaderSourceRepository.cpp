/*
 * Holds GLSL texts as C strings and hands them out by ident. The macros are pieces of text pasted
 * into the table entries by string concatenation, so an edit to one reaches each entry that uses
 * it. Texts joined into one stage meet through shared function names such as srcFragment and
 * lightFragment, and through the ZRF_..._IMPL defines, which makes their order in the stage
 * matter. shaderSource fetches a text through rawShaderSource and puts a version line in front
 * where one is needed. Ident value, text and name share one index, so the three lists must stay in
 * the same order.
 */
#include "LibRender/zrfShaderSourceRepository.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLCapabilities.h"

#include <cstring>

namespace zrf {

namespace {

// Blocks shared by the snippet texts. The snippets are GLSL 1.20; these map its words onto the
// later versions the combiner may raise a stage to.
#define ZRF_SNIPPET_VS_COMPAT \
    "#if __VERSION__ >= 130\n" \
    "#define attribute in\n" \
    "#define varying out\n" \
    "#endif\n"

// The fragment side of the same mapping: varying becomes in here but out in the vertex block, so
// the two blocks cannot share a stage. Two texts of one stage may both carry this block, since
// GLSL accepts a macro defined again with the same body. The preprocessor replaces whole words
// only, so a sampler named u_texture2D keeps its name while a call to texture2D becomes texture.
// Put the block above the first varying or texture2D of a text.
#define ZRF_SNIPPET_FS_COMPAT \
    "#if __VERSION__ >= 130\n" \
    "#define varying in\n" \
    "#define texture2D texture\n" \
    "#define texture2DRect texture\n" \
    "#endif\n"

// Lets a main write ZRF_FRAG_COLOR at whatever version the stage ends up with. The switch is at
// 140, not at 130 as in the compat blocks, so a stage at 130 uses in and out for its varyings but
// still writes gl_FragColor. The block declares a global output, so it belongs in the text that
// holds main.
#define ZRF_SNIPPET_FS_COLOR_OUT \
    "#if __VERSION__ >= 140\n" \
    "out vec4 o_zrfFragColor;\n" \
    "#define ZRF_FRAG_COLOR o_zrfFragColor\n" \
    "#else\n" \
    "#define ZRF_FRAG_COLOR gl_FragColor\n" \
    "#endif\n"

// The same switch for several render targets. The C++ preprocessor turns count into text, so a
// count of 3 yields "out vec4 o_zrfFragData[3];", while ZRF_FRAG_DATA(i) sits inside the string
// and is left for the GLSL preprocessor. The count must cover the highest index the main writes:
// the peel text writes 0, 1 and 2 and passes 3.
#define ZRF_SNIPPET_FS_DATA_OUT(count) \
    "#if __VERSION__ >= 140\n" \
    "out vec4 o_zrfFragData[" #count "];\n" \
    "#define ZRF_FRAG_DATA(i) o_zrfFragData[i]\n" \
    "#else\n" \
    "#define ZRF_FRAG_DATA(i) gl_FragData[i]\n" \
    "#endif\n"

// Declares the normal that leaves the vertex stage. The flat form takes the value of one vertex
// for the whole triangle instead of interpolating. ZRF_NORMAL_INTERPOLATION_FLAT has to be defined
// for both stages or for neither, so that this declaration and the one in the fragment block
// agree. The last branch still says varying, so the vertex compat block must come first.
#define ZRF_SNIPPET_VS_NORMAL \
    "#ifdef ZRF_NORMAL_INTERPOLATION_FLAT\n" \
    "#if __VERSION__ >= 130\n" \
    "flat out vec3 v_ecNormal;\n" \
    "#else\n" \
    "flat varying vec3 v_ecNormal;\n" \
    "#endif\n" \
    "#else\n" \
    "varying vec3 v_ecNormal;\n" \
    "#endif\n"

// The fragment counterpart of the block above, with in for out. Keep the branches, the type and
// the name v_ecNormal the same in both, because the stages are linked by name.
#define ZRF_SNIPPET_FS_NORMAL \
    "#ifdef ZRF_NORMAL_INTERPOLATION_FLAT\n" \
    "#if __VERSION__ >= 130\n" \
    "flat in vec3 v_ecNormal;\n" \
    "#else\n" \
    "flat varying vec3 v_ecNormal;\n" \
    "#endif\n" \
    "#else\n" \
    "varying vec3 v_ecNormal;\n" \
    "#endif\n"

// Defines the local N that the lighting code goes on to use. The flat branch ignores v_ecNormal
// and takes the cross product of the screen derivatives of the eye position, which is the normal
// of the face itself: for a face square to the view, dFdx along (1,0,0) and dFdy along (0,1,0)
// give N = (0,0,1), pointing at the viewer. The other branch normalizes again, because
// interpolating between unit normals shortens them.
#define ZRF_SNIPPET_LIGHT_NORMAL \
    "#ifdef ZRF_FRAGMENT_COMPUTED_FLAT_NORMALS\n" \
    "    vec3 N = normalize(cross(dFdx(v_ecPosition), dFdy(v_ecPosition)));\n" \
    "#else\n" \
    "    vec3 N = normalize(v_ecNormal);\n" \
    "#endif\n"

// The vertex text calcClipDistances and the fragment text checkDiscard_ClipDistances both declare
// this uniform. In OpenGL ES an int is highp by default in a vertex shader and mediump in a
// fragment shader, and a uniform shared by two stages must have one precision, so it is spelled
// out. ZRF_GLSL_OPENGL_ES has to be defined above the text for that branch to be taken.
#define ZRF_SNIPPET_CLIP_COUNT_UNIFORM \
    "#ifdef ZRF_GLSL_OPENGL_ES\n" \
    "uniform mediump int u_clipPlaneCount;\n" \
    "#else\n" \
    "uniform int u_clipPlaneCount;\n" \
    "#endif\n"

// Calls the clip test only if its text is in the stage. ZRF_CHECK_DISCARD_FRAGMENT_IMPL is defined
// at the top of checkDiscard_ClipDistances, so that text must come before the one with main.
// Placed after it, the call would drop out without a compile error and nothing would be clipped.
#define ZRF_SNIPPET_DISCARD_CHECK \
    "#ifdef ZRF_CHECK_DISCARD_FRAGMENT_IMPL\n" \
    "    checkDiscardFragment();\n" \
    "#endif\n"

// Declares the function that yields the base colour, so a main can be compiled ahead of the text
// defining it. Each src_ text defines srcFragment with this signature, so a stage takes exactly
// one of them.
#define ZRF_SNIPPET_SRC_PROTO "vec4 srcFragment();\n"
// The same for the lighting step, which a stage takes from exactly one light_ text. shadowFactor
// runs from 0.0 for full shadow to 1.0 for fully lit; mains without a shadow map pass 1.0.
// light_PassThrough returns the colour untouched.
#define ZRF_SNIPPET_LIGHT_PROTO "vec4 lightFragment(vec4 srcFragColor, float shadowFactor);\n"

// Opens main and leaves its brace open for the text that follows to close. The discard check is
// the first statement, so a clipped fragment is dropped before colour and lighting are worked out.
#define ZRF_SNIPPET_FS_MAIN_BEGIN \
    "void main()\n" \
    "{\n" \
    ZRF_SNIPPET_DISCARD_CHECK

// Puts both prototypes at global scope before opening main, since the peel and blend mains that
// use this call srcFragment and lightFragment themselves. Like the macro it builds on, it leaves
// the brace of main open.
#define ZRF_SNIPPET_FS_LIT_MAIN_BEGIN \
    ZRF_SNIPPET_SRC_PROTO \
    ZRF_SNIPPET_LIGHT_PROTO \
    ZRF_SNIPPET_FS_MAIN_BEGIN

// A complete text, leading newline included, used for both fs_VectorSimple and
// fs_UnlitInstancedDrawer; a change here alters both. It needs no compat block because it has
// neither varyings nor texture calls. u_color has three components, so the output alpha is fixed
// at 1.0.
#define ZRF_SNIPPET_FS_UNIFORM_COLOR \
    "\n" \
    ZRF_SNIPPET_FS_COLOR_OUT \
    "uniform vec3 u_color;\n" \
    ZRF_SNIPPET_FS_MAIN_BEGIN \
    "    ZRF_FRAG_COLOR = vec4(u_color, 1.0);\n" \
    "}\n"

// Needs the locals sum, n and background. sum holds colour times alpha in rgb and alpha in a,
// added up over the layers, and n is the number of layers; the Init text writes those terms for
// one fragment. Two layers of alpha 0.5 give sum.a = 1.0 and n = 2, so averageAlpha is 0.5, T is
// 0.5 squared = 0.25, and a quarter of the background shows through. The first test guards both
// divisions: with no layer, or only fully transparent ones, the background is written alone and
// return leaves main.
#define ZRF_SNIPPET_WEIGHTED_AVERAGE_RESOLVE \
    "    if (n == 0.0 || sum.a == 0.0)\n" \
    "    {\n" \
    "        ZRF_FRAG_COLOR = vec4(background.rgb, 1.0);\n" \
    "        return;\n" \
    "    }\n" \
    "    vec3 averageColor = sum.rgb / sum.a;\n" \
    "    float averageAlpha = sum.a / n;\n" \
    "    float T = pow(1.0 - averageAlpha, n);\n" \
    "    ZRF_FRAG_COLOR = vec4(averageColor * (1.0 - T) + background.rgb * T, 1.0);\n"

// Compat block and sampler in one, for the src_ texts that read an ordinary 2D texture.
// src_TextureMultiSample takes the compat block by itself, because it declares u_texture2D as a
// sampler2DMS.
#define ZRF_SNIPPET_FS_TEXTURE2D \
    ZRF_SNIPPET_FS_COMPAT \
    "uniform sampler2D u_texture2D;\n"

// Declarations and the first fourteen texture units of multiTextureSample(i, tc).
#define ZRF_SNIPPET_MT_SAMPLER_BEGIN \
    "uniform float u_textureMixFactor;\n" \
    "varying vec2 v_texCoord;\n" \
    "varying vec2 v_worldPos2d;\n" \
    "vec4 multiTextureSample(int i, vec2 tc)\n" \
    "{\n" \
    ZRF_SNIPPET_MT_SAMPLE(0) ZRF_SNIPPET_MT_SAMPLE(1) ZRF_SNIPPET_MT_SAMPLE(2) ZRF_SNIPPET_MT_SAMPLE(3) \
    ZRF_SNIPPET_MT_SAMPLE(4) ZRF_SNIPPET_MT_SAMPLE(5) ZRF_SNIPPET_MT_SAMPLE(6) ZRF_SNIPPET_MT_SAMPLE(7) \
    ZRF_SNIPPET_MT_SAMPLE(8) ZRF_SNIPPET_MT_SAMPLE(9) ZRF_SNIPPET_MT_SAMPLE(10) ZRF_SNIPPET_MT_SAMPLE(11) \
    ZRF_SNIPPET_MT_SAMPLE(12) ZRF_SNIPPET_MT_SAMPLE(13)

// MAX_NUM_TEXTURES must be defined above this and must match the units multiTextureSample handles.
// src_MultiTexture_SG2 uses 16: units 0 to 14 are tested and 15 is the final return.
// src_MultiTexture_Fringes_SG2 uses 15, with 14 as the final return, and so has one sampler more
// for u_texture2D. In u_textureWC, xy is the corner that maps to texture coordinate (0,0) and zw
// the one that maps to (1,1), measured after u_textureMat has been applied.
#define ZRF_SNIPPET_MT_ARRAYS \
    "uniform sampler2D u_multiTexture2D[MAX_NUM_TEXTURES];\n" \
    "uniform vec4 u_textureWC[MAX_NUM_TEXTURES];\n" \
    "uniform mat4 u_textureMat[MAX_NUM_TEXTURES];\n"

// Returns the first texture whose world rectangle holds the fragment, mixed with base.
#define ZRF_SNIPPET_MT_WORLD_LOOKUP(base) \
    "    vec4 w = vec4(v_worldPos2d.x, v_worldPos2d.y, 0.0, 1.0);\n" \
    "    for (int i = 0; i < MAX_NUM_TEXTURES; ++i)\n" \
    "    {\n" \
    "        if (i >= u_textureCount) break;\n" \
    "        vec4 p = u_textureMat[i] * w;\n" \
    "        vec4 wc = u_textureWC[i];\n" \
    "        vec2 tc = vec2((p.x - wc.x) / (wc.z - wc.x), (p.y - wc.y) / (wc.w - wc.y));\n" \
    "        if (tc.x >= 0.0 && tc.x <= 1.0 && tc.y >= 0.0 && tc.y <= 1.0)\n" \
    "        {\n" \
    "            return vec4(mix(" base ", multiTextureSample(i, tc), u_textureMixFactor).rgb, 1.0);\n" \
    "        }\n" \
    "    }\n"

// Opens lightFragment with N ready for use and leaves the brace open. v_ecPosition is declared
// first because the flat branch of the normal code takes its derivatives. The fragment compat
// block must stand above this, as both declarations rely on varying.
#define ZRF_SNIPPET_LIGHT_BEGIN \
    "varying vec3 v_ecPosition;\n" \
    ZRF_SNIPPET_FS_NORMAL \
    "vec4 lightFragment(vec4 srcFragColor, float shadowFactor)\n" \
    "{\n" \
    ZRF_SNIPPET_LIGHT_NORMAL

// Needs the locals L, N and ka. The eye is the origin of eye space, so the direction to the viewer
// is just the negated position. reflect expects a vector running towards the surface while L runs
// from the surface to the light, hence the minus sign. light_PhongDual does not use this, because
// it needs one R for each of its two lights.
#define ZRF_SNIPPET_LIGHT_VIEW_TERMS \
    "    vec3 V = normalize(-v_ecPosition);\n" \
    "    vec3 R = normalize(reflect(-L, N));\n" \
    "    vec3 ambient = srcFragColor.rgb * ka;\n"

// Opens srcFragment for texts that sample with the interpolated texture coordinate, and leaves the
// brace open. The fragment compat block has to come before it, or varying stays unmapped at
// version 130 and above.
#define ZRF_SNIPPET_TEXCOORD_SRC_BEGIN \
    "varying vec2 v_texCoord;\n" \
    "vec4 srcFragment()\n" \
    "{\n"

// Needs a local named color and the uniform u_alpha, and closes srcFragment. Alpha is multiplied
// rather than replaced, so a texel of alpha 0.5 under u_alpha 0.5 ends at 0.25 and a clear texel
// stays clear. src_TextureModulateGlobalAlpha differs: it returns u_alpha and drops the alpha of
// the texel.
#define ZRF_SNIPPET_SRC_GLOBAL_ALPHA_END \
    "    color.a *= u_alpha;\n" \
    "    return color;\n" \
    "}\n"

// One step of the unrolled loop over the twelve planes. With w = 1 in ecPosition the dot product
// is a*x + b*y + c*z + d: plane (0,0,1,5) and a point at z = -7 give -2, the negative side.
// Entries at or above u_clipPlaneCount are not written, so a reader must check the count before
// using them.
#define ZRF_SNIPPET_CLIP_DIST(i) "    if (u_clipPlaneCount > " #i ") v_clipDist[" #i "] = dot(u_ecClipPlanes[" #i "], ecPosition);\n"
// Counts the enabled planes that have the fragment on their negative side. The count is tested
// first, which keeps entries the vertex stage left unwritten out of the result.
// checkDiscardFragment then compares the total with u_numPlanesRequiredForDiscard: with three
// planes, a requirement of 1 cuts away whatever lies behind any plane, while 3 removes only the
// corner behind all of them. A requirement of 0 would discard every fragment, since a count of 0
// already meets it.
#define ZRF_SNIPPET_DISCARD_DIST(i) \
    "    if (u_clipPlaneCount > " #i " && u_clipPlaneEnabled[" #i "] != 0 && v_clipDist[" #i "] < 0.0) count++;\n"

// One branch per texture unit, so that each sampler is picked with a literal index; GLSL versions
// from 1.30 on restrict indexing a sampler array with a loop variable. The function ends in an
// unconditional return for the last unit, so each path returns a value. The sampler macro further
// up can already name this one, because macros are expanded where they are used, in the table.
#define ZRF_SNIPPET_MT_SAMPLE(i) "    if (i == " #i ") return texture2D(u_multiTexture2D[" #i "], tc);\n"

#define ZRF_SNIPPET_FRINGES_LOOKUP \
    "    const float topT = 0.993749976;\n" \
    "    const float bottomT = 0.118749999;\n" \
    "    const float deltaT = topT - bottomT;\n" \
    "    const float splitT = bottomT + deltaT / 2.0;\n" \
    "    vec2 tc = v_texCoord;\n" \
    "    float t = v_texCoord.t;\n" \
    "    if (t > 0.119)\n" \
    "    {\n" \
    "        if (t < splitT) tc = vec2(0.5 + deltaT * (v_texCoord.s - 0.5) / (topT - t), bottomT);\n" \
    "        else tc = vec2(0.5, topT);\n" \
    "    }\n" \
    "    vec4 color = texture2D(u_texture2D, tc);\n" \
    "    if (color.a < 0.003) discard;\n"

// Moves along the line from the undisplaced to the displaced position. Factor 0 gives
// a_undispVertex, 1 gives zrfa_vertex, and negative factors swing to the other side: x going from
// 2 to 3 with factor -0.5 gives 1.5. If w is 1 in both attributes it stays 1 for any factor.
#define ZRF_SNIPPET_MODE_SHAPE_VERTEX \
    "    vec4 blendedVertex = a_undispVertex + (zrfa_vertex - a_undispVertex) * u_modeShapeFactor;\n"
// Blends the normal with the same factor as the position, so shading follows the shape. The result
// is generally not of unit length; the sphere map code and the fragment lighting normalize it
// before use.
#define ZRF_SNIPPET_MODE_SHAPE_NORMAL \
    "    vec3 blendedNormal = a_undispNormal + (zrfa_normal - a_undispNormal) * u_modeShapeFactor;\n"
// The undefined row of a fringe legend (t above 0.119) is no value: it is never scaled.
#define ZRF_SNIPPET_MODE_SHAPE_TEXCOORD \
    "    vec2 blendedTexCoord = zrfa_texCoord;\n" \
    "    if (zrfa_texCoord.y <= 0.119) blendedTexCoord.x = u_modeShapeZeroTextureCoord.x + (zrfa_texCoord.x - u_modeShapeZeroTextureCoord.x) * u_modeShapeFactorScalar;\n"

// Must follow the eye outputs, because it reads v_ecPosition and v_ecNormal back after they are
// written. The view direction is reflected about the normal and turned into a sphere map
// coordinate, replacing any texture coordinate of the mesh. A normal facing the eye has u =
// (0,0,-1) and r = (0,0,1), so m = 2 * 2 = 4 and the lookup lands in the centre of the map, (0.5,
// 0.5).
#define ZRF_SNIPPET_SPHERE_MAP \
    "    vec3 u = normalize(v_ecPosition);\n" \
    "    vec3 n = normalize(v_ecNormal);\n" \
    "    vec3 r = reflect(u, n);\n" \
    "    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n" \
    "    v_texCoord = vec2(r.x / m + 0.5, r.y / m + 0.5);\n"

// Starts with the compat block so that the attribute and varying lines placed after it are mapped.
// Normals get a matrix of their own, because the model view matrix would tilt them under
// non-uniform scaling.
#define ZRF_SNIPPET_LIT_VS_UNIFORMS \
    ZRF_SNIPPET_VS_COMPAT \
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n" \
    "uniform mat4 zrfu_modelViewMatrix;\n" \
    "uniform mat3 zrfu_normalMatrix;\n"

// The declarations shared by the vs_Standard and environment mapping texts. The varying names are
// the link to the fragment side: the src_ texts read v_texCoord, and the light_ texts read
// v_ecPosition and v_ecNormal. Renaming one here means renaming it in those texts too.
#define ZRF_SNIPPET_STANDARD_VS_DECL \
    ZRF_SNIPPET_LIT_VS_UNIFORMS \
    "attribute vec4 zrfa_vertex;\n" \
    "attribute vec3 zrfa_normal;\n" \
    "attribute vec2 zrfa_texCoord;\n" \
    "varying vec3 v_ecPosition;\n" \
    "varying vec2 v_texCoord;\n" \
    ZRF_SNIPPET_VS_NORMAL

// Declares the model view matrix only when clip distances are computed, as the minimal mains need
// it for nothing else. The calcClipDistances text must therefore come earlier in the stage, so
// that its define is seen both here and at the call.
#define ZRF_SNIPPET_MINIMAL_VS_DECL \
    ZRF_SNIPPET_VS_COMPAT \
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n" \
    "#ifdef ZRF_CALC_CLIP_DISTANCES_IMPL\n" \
    "uniform mat4 zrfu_modelViewMatrix;\n" \
    "#endif\n"

// The argument is a C string naming a GLSL variable, "zrfa_vertex" or "blendedVertex", pasted in
// twice so that clipping uses the same point as drawing. w is set to 1.0 for the clip call so the
// constant term of a plane counts exactly once. This tail is the one place that calls
// calcPointSize, so the text calc_PointSizeDirect takes effect only with the vs_Minimal and
// vs_MinimalTexture texts and their mode shape forms.
#define ZRF_SNIPPET_MINIMAL_VS_TAIL(vertex) \
    "    vec4 pos = zrfu_modelViewProjectionMatrix * " vertex ";\n" \
    "    gl_Position = pos;\n" \
    "#ifdef ZRF_CALC_CLIP_DISTANCES_IMPL\n" \
    "    calcClipDistances(vec4((zrfu_modelViewMatrix * " vertex ").xyz, 1.0));\n" \
    "#endif\n" \
    "#ifdef ZRF_CALC_POINT_SIZE_IMPL\n" \
    "    calcPointSize(pos);\n" \
    "#endif\n"

// Active only if the calcShadowCoord text comes earlier in the stage. That function writes
// v_shadowCoord, which fs_Shadow_v33 reads. The light matrix has to lead to the range 0 to 1 after
// the divide by w, because that main treats x or y outside this range as fully lit.
#define ZRF_SNIPPET_SHADOW_CALL \
    "#ifdef ZRF_CALC_SHADOW_COORD_IMPL\n" \
    "    calcShadowCoord();\n" \
    "#endif\n"

// position is a C string holding a GLSL vec4 expression in eye space, the space of u_ecClipPlanes.
// It sits inside the #ifdef, so without clipping the expression is not compiled and the matrices
// it names need not be declared.
#define ZRF_SNIPPET_CLIP_CALL(position) \
    "#ifdef ZRF_CALC_CLIP_DISTANCES_IMPL\n" \
    "    calcClipDistances(" position ");\n" \
    "#endif\n"

// Both arguments are C strings naming GLSL variables, so the plain and the mode shape mains can
// share this. It has to run before the sphere map code and the tail below, which read
// v_ecPosition. The normal leaves the vertex stage without being normalized.
#define ZRF_SNIPPET_EYE_OUTPUTS(vertex, normal) \
    ZRF_SNIPPET_SHADOW_CALL \
    "    v_ecPosition = (zrfu_modelViewMatrix * " vertex ").xyz;\n" \
    "    v_ecNormal = zrfu_normalMatrix * " normal ";\n"

// Passes the eye position already stored in v_ecPosition to the clip test, so the eye outputs must
// come first. The argument must name the same vertex as there; otherwise the clip distances would
// belong to a different point than the one drawn.
#define ZRF_SNIPPET_EYE_TAIL(vertex) \
    ZRF_SNIPPET_CLIP_CALL("vec4(v_ecPosition, 1.0)") \
    "    gl_Position = zrfu_modelViewProjectionMatrix * " vertex ";\n"

// Builds the rotation and scale part from three column vectors and drops the translation, which
// must not move a normal. The long form also compiles as GLSL ES 1.00, where a mat3 cannot be
// constructed from a mat4.
#define ZRF_SNIPPET_TRANSFORM_MAT3 "mat3(u_transformationMatrix[0].xyz, u_transformationMatrix[1].xyz, u_transformationMatrix[2].xyz)"

// u_transformationMatrix is applied before the model view matrix and places the drawn shape in the
// model. These lines are kept apart from the opening of main so that a text can add its own
// uniforms in between, as vs_FixedPixelSize does.
#define ZRF_SNIPPET_VECTOR_VS_UNIFORMS \
    ZRF_SNIPPET_LIT_VS_UNIFORMS \
    "uniform mat4 u_transformationMatrix;\n"

// Declares the inputs and opens main, leaving the brace open. It must stand after the uniforms
// above, since it uses both attribute and varying. The clip call transforms the vertex itself
// because these mains have no v_ecPosition to reuse.
#define ZRF_SNIPPET_VECTOR_VS_MAIN_BEGIN \
    "attribute vec4 zrfa_vertex;\n" \
    "attribute vec3 zrfa_normal;\n" \
    "varying float v_diffuse;\n" \
    "void main()\n" \
    "{\n" \
    ZRF_SNIPPET_CLIP_CALL("zrfu_modelViewMatrix * u_transformationMatrix * zrfa_vertex")

// Shades by how squarely the surface faces the viewer: the z of a unit normal in eye space is the
// cosine of its angle to the view axis, so a tilt of 60 degrees gives 0.5. abs lights both sides
// alike, and normalize removes the uniform scale carried by the transformation. fs_VectorDrawer
// multiplies u_color by the result.
#define ZRF_SNIPPET_VECTOR_DIFFUSE \
    "    v_diffuse = abs(normalize(zrfu_normalMatrix * " ZRF_SNIPPET_TRANSFORM_MAT3 " * zrfa_normal).z);\n"

// Unlike the other vertex texts this needs the projection matrix by itself, because the body
// widens the trace in eye space and projects afterwards. v_circleFactors tells the fragment stage
// where in the sprite a fragment lies.
#define ZRF_SNIPPET_PARTICLE_VS_DECL \
    ZRF_SNIPPET_LIT_VS_UNIFORMS \
    "uniform mat4 zrfu_projectionMatrix;\n" \
    "uniform float u_lineRadius;\n" \
    "attribute vec4 zrfa_vertex;\n" \
    "attribute vec2 zrfa_texCoord;\n" \
    "attribute vec3 a_fwdVector;\n" \
    "attribute vec2 a_circleFactors;\n" \
    "varying vec3 v_ecPosition;\n" \
    "varying vec2 v_texCoord;\n" \
    "varying vec2 v_circleFactors;\n"

// Widens each vertex into a sprite that lies along the trace and turns towards the eye. The eye is
// at the origin, so ecVertex is also the view ray, and the cross product is at right angles to
// both ray and trace. With ecFwd (1,0,0) and a vertex at (0,0,-10), ecSide is (0,1,0); radius 2
// and factors (1,0) move the vertex to (0,2,-10). ecSide must be computed before ecVertex changes.
// ecFwd is not normalized, so the length of a_fwdVector scales the sprite along the trace.
#define ZRF_SNIPPET_PARTICLE_VS_BODY \
    "    vec4 ecVertex = zrfu_modelViewMatrix * zrfa_vertex;\n" \
    "    vec3 ecFwd = zrfu_normalMatrix * a_fwdVector;\n" \
    "    vec3 ecSide = normalize(cross(ecFwd, ecVertex.xyz));\n" \
    "    ecVertex.xyz += u_lineRadius * (a_circleFactors.x * ecSide + a_circleFactors.y * ecFwd);\n" \
    "    v_ecPosition = ecVertex.xyz;\n" \
    "    v_texCoord = zrfa_texCoord;\n" \
    "    v_circleFactors = a_circleFactors;\n" \
    ZRF_SNIPPET_CLIP_CALL("vec4(v_ecPosition, 1.0)") \
    "    gl_Position = zrfu_projectionMatrix * ecVertex;\n"

// Needs a vec3 N with xy set and a float m of at most 1, since 1 - m goes under the square root.
// Where m is the squared distance from the centre, N becomes the normal of a unit sphere: a
// distance of 0.6 gives m = 0.36 and N.z = 0.8. The light shines along the view axis, so diffuse
// is 0.8 as well, and falls to 0 at the rim.
#define ZRF_SNIPPET_SHADED_DISC_TAIL \
    "    N.z = sqrt(1.0 - m);\n" \
    "    float diffuse = max(0.0, dot(vec3(0.0, 0.0, 1.0), N));\n"

// Rectangle samplers take texel coordinates, which is why the texts using them can pass
// gl_FragCoord.xy directly. With enable, a driver lacking the extension warns instead of failing
// at this line. A text that begins with this line begins with "#", so on desktop OpenGL
// shaderSource puts no version line above it.
#define ZRF_SNIPPET_RECT_EXT "#extension GL_ARB_texture_rectangle : enable\n"

// Snippet texts by ident. A text that does not begin with "#" is GLSL 1.20.
const char* const kShaderSnippets[] = {
    // 0 calc_PointSizeDirect
    "\n"
    "#define ZRF_CALC_POINT_SIZE_IMPL\n"
    "uniform float u_pointSize;\n"
    "void calcPointSize(vec4 position)\n"
    "{\n"
    "    gl_PointSize = u_pointSize;\n"
    "}\n",

    // 1 calcClipDistances
    "\n"
    "#define ZRF_CALC_CLIP_DISTANCES_IMPL\n"
    ZRF_SNIPPET_VS_COMPAT
    ZRF_SNIPPET_CLIP_COUNT_UNIFORM
    "uniform vec4 u_ecClipPlanes[12];\n"
    "varying float v_clipDist[12];\n"
    "void calcClipDistances(vec4 ecPosition)\n"
    "{\n"
    ZRF_SNIPPET_CLIP_DIST(0) ZRF_SNIPPET_CLIP_DIST(1) ZRF_SNIPPET_CLIP_DIST(2) ZRF_SNIPPET_CLIP_DIST(3)
    ZRF_SNIPPET_CLIP_DIST(4) ZRF_SNIPPET_CLIP_DIST(5) ZRF_SNIPPET_CLIP_DIST(6) ZRF_SNIPPET_CLIP_DIST(7)
    ZRF_SNIPPET_CLIP_DIST(8) ZRF_SNIPPET_CLIP_DIST(9) ZRF_SNIPPET_CLIP_DIST(10) ZRF_SNIPPET_CLIP_DIST(11)
    "}\n",

    // 2 calcShadowCoord
    "\n"
    "#define ZRF_CALC_SHADOW_COORD_IMPL\n"
    ZRF_SNIPPET_VS_COMPAT
    "uniform mat4 zrfu_modelViewMatrix;\n"
    "uniform mat4 u_lightViewProjectionMatrix;\n"
    "attribute vec4 zrfa_vertex;\n"
    "varying vec4 v_shadowCoord;\n"
    "void calcShadowCoord()\n"
    "{\n"
    "    v_shadowCoord = u_lightViewProjectionMatrix * zrfu_modelViewMatrix * zrfa_vertex;\n"
    "}\n",

    // 3 src_Color
    "\n"
    "uniform vec4 u_color;\n"
    "vec4 srcFragment()\n"
    "{\n"
    "    return u_color;\n"
    "}\n",

    // 4 src_TwoSidedColor
    "\n"
    "uniform vec4 u_color;\n"
    "uniform vec4 u_backColor;\n"
    "vec4 srcFragment()\n"
    "{\n"
    "    return gl_FrontFacing ? u_color : u_backColor;\n"
    "}\n",

    // 5 src_Texture
    "\n"
    ZRF_SNIPPET_FS_TEXTURE2D
    ZRF_SNIPPET_TEXCOORD_SRC_BEGIN
    "    return texture2D(u_texture2D, v_texCoord);\n"
    "}\n",

    // 6 src_TextureGlobalAlpha
    "\n"
    ZRF_SNIPPET_FS_TEXTURE2D
    "uniform float u_alpha;\n"
    ZRF_SNIPPET_TEXCOORD_SRC_BEGIN
    "    vec4 color = texture2D(u_texture2D, v_texCoord);\n"
    ZRF_SNIPPET_SRC_GLOBAL_ALPHA_END,

    // 7 src_TextureFromPointCoord
    "\n"
    ZRF_SNIPPET_FS_TEXTURE2D
    "vec4 srcFragment()\n"
    "{\n"
    "    return texture2D(u_texture2D, gl_PointCoord);\n"
    "}\n",

    // 8 src_TextureMultiSample
    "#version 330\n"
    ZRF_SNIPPET_FS_COMPAT
    "uniform sampler2DMS u_texture2D;\n"
    "uniform int u_numSamples;\n"
    ZRF_SNIPPET_TEXCOORD_SRC_BEGIN
    "    ivec2 texel = ivec2(floor(vec2(textureSize(u_texture2D)) * v_texCoord));\n"
    "    vec4 sum = vec4(0.0);\n"
    "    for (int i = 0; i < u_numSamples; ++i)\n"
    "    {\n"
    "        sum += texelFetch(u_texture2D, texel, i);\n"
    "    }\n"
    "    return sum / float(u_numSamples);\n"
    "}\n",

    // 9 src_TextureRectFromFragCoord_v33
    "#version 330\n"
    "uniform sampler2DRect u_texture2DRect;\n"
    "vec4 srcFragment()\n"
    "{\n"
    "    return texture(u_texture2DRect, gl_FragCoord.xy);\n"
    "}\n",

    // 10 src_TextureModulateGlobalAlpha
    "\n"
    ZRF_SNIPPET_FS_TEXTURE2D
    "uniform vec4 u_color;\n"
    "uniform float u_alpha;\n"
    ZRF_SNIPPET_TEXCOORD_SRC_BEGIN
    "    vec4 texel = texture2D(u_texture2D, v_texCoord);\n"
    "    return vec4(texel.rgb * u_color.rgb, u_alpha);\n"
    "}\n",

    // 11 src_TextureFringes
    "\n"
    ZRF_SNIPPET_FS_TEXTURE2D
    ZRF_SNIPPET_TEXCOORD_SRC_BEGIN
    ZRF_SNIPPET_FRINGES_LOOKUP
    "    return color;\n"
    "}\n",

    // 12 src_TextureFringesGlobalAlpha
    "\n"
    ZRF_SNIPPET_FS_TEXTURE2D
    "uniform float u_alpha;\n"
    ZRF_SNIPPET_TEXCOORD_SRC_BEGIN
    ZRF_SNIPPET_FRINGES_LOOKUP
    ZRF_SNIPPET_SRC_GLOBAL_ALPHA_END,

    // 13 src_MultiTexture_SG2
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    "#define MAX_NUM_TEXTURES 16\n"
    "uniform vec4 u_color;\n"
    "uniform int u_textureCount;\n"
    ZRF_SNIPPET_MT_ARRAYS
    ZRF_SNIPPET_MT_SAMPLER_BEGIN
    ZRF_SNIPPET_MT_SAMPLE(14)
    "    return texture2D(u_multiTexture2D[15], tc);\n"
    "}\n"
    "vec4 srcFragment()\n"
    "{\n"
    ZRF_SNIPPET_MT_WORLD_LOOKUP("u_color")
    "    return u_color;\n"
    "}\n",

    // 14 src_MultiTexture_Fringes_SG2
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    "#define MAX_NUM_TEXTURES 15\n"
    "varying vec2 v_texCoord;\n"
    "uniform int u_textureCount;\n"
    ZRF_SNIPPET_MT_ARRAYS
    "uniform sampler2D u_texture2D;\n"
    ZRF_SNIPPET_MT_SAMPLER_BEGIN
    "    return texture2D(u_multiTexture2D[14], tc);\n"
    "}\n"
    "vec4 srcFragment()\n"
    "{\n"
    "    vec4 fringes = texture2D(u_texture2D, v_texCoord);\n"
    ZRF_SNIPPET_MT_WORLD_LOOKUP("fringes")
    "    return fringes;\n"
    "}\n",

    // 15 light_PassThrough
    "\n"
    "vec4 lightFragment(vec4 srcFragColor, float shadowFactor)\n"
    "{\n"
    "    return srcFragColor;\n"
    "}\n",

    // 16 light_Phong
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    "uniform vec3 u_ecLightPosition;\n"
    "uniform float u_ambientIntensity;\n"
    ZRF_SNIPPET_LIGHT_BEGIN
    "    float ka = u_ambientIntensity;\n"
    "    vec3 L = normalize(u_ecLightPosition - v_ecPosition);\n"
    ZRF_SNIPPET_LIGHT_VIEW_TERMS
    "    vec3 diffuse = (0.25 + 0.75 * shadowFactor) * srcFragColor.rgb * (1.0 - ka) * max(dot(N, L), 0.0);\n"
    "    float specular = shadowFactor * 0.5 * pow(max(dot(R, V), 0.0), 8.0);\n"
    "    return vec4(ambient + diffuse + vec3(specular), srcFragColor.a);\n"
    "}\n",

    // 17 light_PhongDual
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    "uniform vec3 u_ecLightPosition;\n"
    "uniform vec3 u_ecLightPosition2;\n"
    "uniform float u_ambientIntensity;\n"
    ZRF_SNIPPET_LIGHT_BEGIN
    "    float ka = u_ambientIntensity;\n"
    "    vec3 L1 = normalize(u_ecLightPosition - v_ecPosition);\n"
    "    vec3 L2 = normalize(u_ecLightPosition2 - v_ecPosition);\n"
    "    vec3 V = normalize(-v_ecPosition);\n"
    "    vec3 R1 = normalize(reflect(-L1, N));\n"
    "    vec3 R2 = normalize(reflect(-L2, N));\n"
    "    vec3 ambient = srcFragColor.rgb * ka;\n"
    "    vec3 diffuse = (0.25 + 0.75 * shadowFactor) * srcFragColor.rgb * (1.0 - ka) * (0.8 * max(dot(N, L1), 0.0) + 0.2 * max(dot(N, L2), 0.0));\n"
    "    float specular = shadowFactor * 0.5 * (0.8 * pow(max(dot(R1, V), 0.0), 20.0) + 0.2 * pow(max(dot(R2, V), 0.0), 20.0));\n"
    "    return vec4(ambient + diffuse + vec3(specular), srcFragColor.a);\n"
    "}\n",

    // 18 light_SimpleHeadlight
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_LIGHT_BEGIN
    "    const vec3 lightPosition = vec3(0.5, 5.0, 7.0);\n"
    "    const float ka = 0.2;\n"
    "    vec3 L = normalize(lightPosition - v_ecPosition);\n"
    ZRF_SNIPPET_LIGHT_VIEW_TERMS
    "    vec3 diffuse = srcFragColor.rgb * (1.0 - ka) * abs(dot(N, L));\n"
    "    float specular = 0.5 * pow(max(dot(R, V), 0.0), 8.0);\n"
    "    return vec4(ambient + diffuse + vec3(specular), srcFragColor.a);\n"
    "}\n",

    // 19 light_Headlight
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    "uniform float u_specularIntensity;\n"
    "uniform float u_ambientIntensity;\n"
    "uniform vec3 u_ecLightPosition;\n"
    "uniform vec3 u_emissiveColor;\n"
    ZRF_SNIPPET_LIGHT_BEGIN
    "    float ka = u_ambientIntensity;\n"
    "    vec3 L = normalize(u_ecLightPosition - v_ecPosition);\n"
    ZRF_SNIPPET_LIGHT_VIEW_TERMS
    "    vec3 diffuse = srcFragColor.rgb * (1.0 - ka) * abs(dot(N, L));\n"
    "    float specular = u_specularIntensity * pow(max(dot(R, V), 0.0), 8.0);\n"
    "    return vec4(ambient + diffuse + vec3(specular) + u_emissiveColor, srcFragColor.a);\n"
    "}\n",

    // 20 checkDiscard_ClipDistances
    "\n"
    "#define ZRF_CHECK_DISCARD_FRAGMENT_IMPL\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_CLIP_COUNT_UNIFORM
    "uniform int u_clipPlaneEnabled[12];\n"
    "uniform int u_numPlanesRequiredForDiscard;\n"
    "varying float v_clipDist[12];\n"
    "void checkDiscardFragment()\n"
    "{\n"
    "    int count = 0;\n"
    ZRF_SNIPPET_DISCARD_DIST(0) ZRF_SNIPPET_DISCARD_DIST(1) ZRF_SNIPPET_DISCARD_DIST(2) ZRF_SNIPPET_DISCARD_DIST(3)
    ZRF_SNIPPET_DISCARD_DIST(4) ZRF_SNIPPET_DISCARD_DIST(5) ZRF_SNIPPET_DISCARD_DIST(6) ZRF_SNIPPET_DISCARD_DIST(7)
    ZRF_SNIPPET_DISCARD_DIST(8) ZRF_SNIPPET_DISCARD_DIST(9) ZRF_SNIPPET_DISCARD_DIST(10) ZRF_SNIPPET_DISCARD_DIST(11)
    "    if (count >= u_numPlanesRequiredForDiscard) discard;\n"
    "}\n",

    // 21 vs_Standard
    "\n"
    ZRF_SNIPPET_STANDARD_VS_DECL
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_EYE_OUTPUTS("zrfa_vertex", "zrfa_normal")
    "    v_texCoord = zrfa_texCoord;\n"
    ZRF_SNIPPET_EYE_TAIL("zrfa_vertex")
    "}\n",

    // 22 vs_EnvironmentMapping
    "\n"
    ZRF_SNIPPET_STANDARD_VS_DECL
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_EYE_OUTPUTS("zrfa_vertex", "zrfa_normal")
    ZRF_SNIPPET_SPHERE_MAP
    ZRF_SNIPPET_EYE_TAIL("zrfa_vertex")
    "}\n",

    // 23 vs_FullScreenQuad
    "\n"
    ZRF_SNIPPET_VS_COMPAT
    "attribute vec4 zrfa_vertex;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    v_texCoord = zrfa_vertex.xy;\n"
    "    gl_Position = vec4(2.0 * zrfa_vertex.x - 1.0, 2.0 * zrfa_vertex.y - 1.0, zrfa_vertex.z, zrfa_vertex.w);\n"
    "}\n",

    // 24 vs_Minimal
    "\n"
    ZRF_SNIPPET_MINIMAL_VS_DECL
    "attribute vec4 zrfa_vertex;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_MINIMAL_VS_TAIL("zrfa_vertex")
    "}\n",

    // 25 vs_MinimalTexture
    "\n"
    ZRF_SNIPPET_MINIMAL_VS_DECL
    "attribute vec2 zrfa_texCoord;\n"
    "attribute vec4 zrfa_vertex;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    v_texCoord = zrfa_texCoord;\n"
    ZRF_SNIPPET_MINIMAL_VS_TAIL("zrfa_vertex")
    "}\n",

    // 26 vs_VectorDrawer
    "\n"
    ZRF_SNIPPET_VECTOR_VS_UNIFORMS
    ZRF_SNIPPET_VECTOR_VS_MAIN_BEGIN
    "    gl_Position = zrfu_modelViewProjectionMatrix * u_transformationMatrix * zrfa_vertex;\n"
    ZRF_SNIPPET_VECTOR_DIFFUSE
    "}\n",

    // 27 vs_VectorSimple
    "\n"
    ZRF_SNIPPET_MINIMAL_VS_DECL
    "uniform mat4 u_transformationMatrix;\n"
    "attribute vec4 zrfa_vertex;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_CLIP_CALL("zrfu_modelViewMatrix * u_transformationMatrix * zrfa_vertex")
    "    gl_Position = zrfu_modelViewProjectionMatrix * u_transformationMatrix * zrfa_vertex;\n"
    "}\n",

    // 28 vs_DistanceScaledPoints
    "\n"
    ZRF_SNIPPET_VS_COMPAT
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n"
    "uniform mat4 zrfu_modelViewMatrix;\n"
    "uniform float zrfu_pixelHeightAtUnitDistance;\n"
    "uniform float u_pointRadius;\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec2 zrfa_texCoord;\n"
    "varying vec3 v_ecPosition;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    v_ecPosition = (zrfu_modelViewMatrix * zrfa_vertex).xyz;\n"
    "    v_texCoord = zrfa_texCoord;\n"
    "    vec4 pos = zrfu_modelViewProjectionMatrix * zrfa_vertex;\n"
    "    gl_Position = pos;\n"
    ZRF_SNIPPET_CLIP_CALL("vec4(v_ecPosition, 1.0)")
    "    gl_PointSize = 2.0 * u_pointRadius / (zrfu_pixelHeightAtUnitDistance * pos.w);\n"
    "}\n",

    // 29 vs_ParticleTraceArrows
    "\n"
    ZRF_SNIPPET_PARTICLE_VS_DECL
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_PARTICLE_VS_BODY
    "}\n",

    // 30 vs_ParticleTraceComets
    "\n"
    ZRF_SNIPPET_PARTICLE_VS_DECL
    "attribute float a_alpha;\n"
    "varying float v_alpha;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_PARTICLE_VS_BODY
    "    v_alpha = a_alpha;\n"
    "}\n",

    // 31 vs_FixedPixelSize
    "\n"
    ZRF_SNIPPET_VECTOR_VS_UNIFORMS
    "uniform float zrfu_pixelHeightAtUnitDistance;\n"
    ZRF_SNIPPET_VECTOR_VS_MAIN_BEGIN
    "    vec4 c = zrfu_modelViewProjectionMatrix * u_transformationMatrix * vec4(0.0, 0.0, 0.0, 1.0);\n"
    "    float scale = zrfu_pixelHeightAtUnitDistance * c.w;\n"
    "    mat4 S = mat4(scale, 0.0, 0.0, 0.0, 0.0, scale, 0.0, 0.0, 0.0, 0.0, scale, 0.0, 0.0, 0.0, 0.0, 1.0);\n"
    "    gl_Position = zrfu_modelViewProjectionMatrix * u_transformationMatrix * S * zrfa_vertex;\n"
    ZRF_SNIPPET_VECTOR_DIFFUSE
    "}\n",

    // 32 vs_Standard_WorldPos
    "\n"
    ZRF_SNIPPET_STANDARD_VS_DECL
    "varying vec2 v_worldPos2d;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_EYE_OUTPUTS("zrfa_vertex", "zrfa_normal")
    "    v_texCoord = zrfa_texCoord;\n"
    "    v_worldPos2d = zrfa_vertex.xy;\n"
    ZRF_SNIPPET_EYE_TAIL("zrfa_vertex")
    "}\n",

    // 33 vs_Standard_ModeShape
    "\n"
    ZRF_SNIPPET_STANDARD_VS_DECL
    "uniform float u_modeShapeFactor;\n"
    "uniform float u_modeShapeFactorScalar;\n"
    "uniform vec2 u_modeShapeZeroTextureCoord;\n"
    "attribute vec4 a_undispVertex;\n"
    "attribute vec3 a_undispNormal;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_MODE_SHAPE_VERTEX
    ZRF_SNIPPET_MODE_SHAPE_NORMAL
    ZRF_SNIPPET_MODE_SHAPE_TEXCOORD
    ZRF_SNIPPET_EYE_OUTPUTS("blendedVertex", "blendedNormal")
    "    v_texCoord = blendedTexCoord;\n"
    ZRF_SNIPPET_EYE_TAIL("blendedVertex")
    "}\n",

    // 34 vs_Standard_NoTexture_ModeShape
    "\n"
    ZRF_SNIPPET_LIT_VS_UNIFORMS
    "uniform float u_modeShapeFactor;\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec3 zrfa_normal;\n"
    "attribute vec4 a_undispVertex;\n"
    "attribute vec3 a_undispNormal;\n"
    "varying vec3 v_ecPosition;\n"
    ZRF_SNIPPET_VS_NORMAL
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_MODE_SHAPE_VERTEX
    ZRF_SNIPPET_MODE_SHAPE_NORMAL
    ZRF_SNIPPET_EYE_OUTPUTS("blendedVertex", "blendedNormal")
    ZRF_SNIPPET_EYE_TAIL("blendedVertex")
    "}\n",

    // 35 vs_EnvironmentMapping_ModeShape
    "\n"
    ZRF_SNIPPET_STANDARD_VS_DECL
    "uniform float u_modeShapeFactor;\n"
    "attribute vec4 a_undispVertex;\n"
    "attribute vec3 a_undispNormal;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_MODE_SHAPE_VERTEX
    ZRF_SNIPPET_MODE_SHAPE_NORMAL
    ZRF_SNIPPET_EYE_OUTPUTS("blendedVertex", "blendedNormal")
    ZRF_SNIPPET_SPHERE_MAP
    ZRF_SNIPPET_EYE_TAIL("blendedVertex")
    "}\n",

    // 36 vs_Minimal_ModeShape
    "\n"
    ZRF_SNIPPET_MINIMAL_VS_DECL
    "uniform float u_modeShapeFactor;\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec4 a_undispVertex;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_MODE_SHAPE_VERTEX
    ZRF_SNIPPET_MINIMAL_VS_TAIL("blendedVertex")
    "}\n",

    // 37 vs_MinimalTexture_ModeShape
    "\n"
    ZRF_SNIPPET_MINIMAL_VS_DECL
    "uniform float u_modeShapeFactor;\n"
    "uniform float u_modeShapeFactorScalar;\n"
    "uniform vec2 u_modeShapeZeroTextureCoord;\n"
    "attribute vec2 zrfa_texCoord;\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec4 a_undispVertex;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    ZRF_SNIPPET_MODE_SHAPE_VERTEX
    ZRF_SNIPPET_MODE_SHAPE_TEXCOORD
    "    v_texCoord = blendedTexCoord;\n"
    ZRF_SNIPPET_MINIMAL_VS_TAIL("blendedVertex")
    "}\n",

    // 38 fs_Standard
    "\n"
    ZRF_SNIPPET_FS_COLOR_OUT
    ZRF_SNIPPET_FS_MAIN_BEGIN
    "    ZRF_FRAG_COLOR = lightFragment(srcFragment(), 1.0);\n"
    "}\n",

    // 39 fs_Shadow_v33
    "#version 330\n"
    ZRF_SNIPPET_FS_COMPAT
    "uniform sampler2DShadow u_shadowMap;\n"
    "varying vec4 v_shadowCoord;\n"
    "out vec4 o_fragColor;\n"
    ZRF_SNIPPET_SRC_PROTO
    ZRF_SNIPPET_LIGHT_PROTO
    "void main()\n"
    "{\n"
    "    vec4 color = srcFragment();\n"
    "    vec4 c = v_shadowCoord;\n"
    "    c.z -= 0.0005;\n"
    "    float sum = 0.0;\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(-1, -1));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(1, -1));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(-1, 1));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(1, 1));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(0, 0));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(1, 0));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(0, 1));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(-1, 0));\n"
    "    sum += textureProjOffset(u_shadowMap, c, ivec2(0, -1));\n"
    "    float shadowFactor = sum * 0.111111;\n"
    "    vec3 p = c.xyz / c.w;\n"
    "    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) shadowFactor = 1.0;\n"
    "    o_fragColor = lightFragment(color, shadowFactor);\n"
    "}\n",

    // 40 fs_Unlit
    "\n"
    ZRF_SNIPPET_FS_COLOR_OUT
    ZRF_SNIPPET_SRC_PROTO
    ZRF_SNIPPET_FS_MAIN_BEGIN
    "    ZRF_FRAG_COLOR = srcFragment();\n"
    "}\n",

    // 41 fs_Void
    "\n"
    "void main()\n"
    "{\n"
    "}\n",

    // 42 fs_FixedColorMagenta
    "\n"
    ZRF_SNIPPET_FS_COLOR_OUT
    "void main()\n"
    "{\n"
    "    ZRF_FRAG_COLOR = vec4(1.0, 0.0, 1.0, 1.0);\n"
    "}\n",

    // 43 fs_Text
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2D u_texture2D;\n"
    "uniform vec3 u_color;\n"
    "varying vec2 v_texCoord;\n"
    ZRF_SNIPPET_FS_MAIN_BEGIN
    "    ZRF_FRAG_COLOR = vec4(u_color, texture2D(u_texture2D, v_texCoord).a);\n"
    "}\n",

    // 44 fs_VectorDrawer
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform vec3 u_color;\n"
    "varying float v_diffuse;\n"
    ZRF_SNIPPET_FS_MAIN_BEGIN
    "    ZRF_FRAG_COLOR = vec4(u_color * v_diffuse, 1.0);\n"
    "}\n",

    // 45 fs_VectorSimple
    ZRF_SNIPPET_FS_UNIFORM_COLOR,

    // 46 fs_UnlitInstancedDrawer
    ZRF_SNIPPET_FS_UNIFORM_COLOR,

    // 47 fs_CenterLitSpherePoints
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "varying vec3 v_ecPosition;\n"
    ZRF_SNIPPET_FS_LIT_MAIN_BEGIN
    "    vec3 N;\n"
    "    N.xy = gl_PointCoord * vec2(2.0, -2.0) + vec2(-1.0, 1.0);\n"
    "    float m = dot(N.xy, N.xy);\n"
    "    if (m > 1.0) discard;\n"
    ZRF_SNIPPET_SHADED_DISC_TAIL
    "    vec4 color = srcFragment();\n"
    "    ZRF_FRAG_COLOR = vec4(color.rgb * diffuse, color.a);\n"
    "}\n",

    // 48 fs_ParticleTraceArrows
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "varying vec2 v_circleFactors;\n"
    ZRF_SNIPPET_SRC_PROTO
    ZRF_SNIPPET_FS_MAIN_BEGIN
    "    vec3 N;\n"
    "    N.xy = v_circleFactors;\n"
    "    float m = abs(N.x) + abs(N.y);\n"
    "    if (m > 1.0) discard;\n"
    "    if (N.y < 0.0001)\n"
    "    {\n"
    "        if (abs(N.x) > 0.5) discard;\n"
    "        N.x *= 2.0;\n"
    "        m = abs(N.x) + abs(N.y);\n"
    "    }\n"
    ZRF_SNIPPET_SHADED_DISC_TAIL
    "    ZRF_FRAG_COLOR = vec4(srcFragment().rgb * diffuse, 1.0);\n"
    "}\n",

    // 49 fs_ParticleTraceComets
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "varying vec2 v_circleFactors;\n"
    "varying float v_alpha;\n"
    ZRF_SNIPPET_SRC_PROTO
    ZRF_SNIPPET_FS_MAIN_BEGIN
    "    vec3 N;\n"
    "    N.xy = v_circleFactors;\n"
    "    float m = dot(N.xy, N.xy);\n"
    "    if (m > 1.0) discard;\n"
    ZRF_SNIPPET_SHADED_DISC_TAIL
    "    ZRF_FRAG_COLOR = vec4(srcFragment().rgb * diffuse, v_alpha);\n"
    "}\n",

    // 50 fs_GradientTopBottom
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform vec4 u_topColor;\n"
    "uniform vec4 u_bottomColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    float t = v_texCoord.y;\n"
    "    ZRF_FRAG_COLOR = u_bottomColor + (u_topColor - u_bottomColor) * t;\n"
    "}\n",

    // 51 fs_GradientTopMiddleBottom
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform vec4 u_topColor;\n"
    "uniform vec4 u_middleColor;\n"
    "uniform vec4 u_bottomColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    float t = v_texCoord.y;\n"
    "    if (t > 0.5) ZRF_FRAG_COLOR = u_middleColor + (u_topColor - u_middleColor) * 2.0 * (t - 0.5);\n"
    "    else ZRF_FRAG_COLOR = u_bottomColor + (u_middleColor - u_bottomColor) * 2.0 * t;\n"
    "}\n",

    // 52 fs_HighlightStencilBlur_v33
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_DATA_OUT(1)
    "uniform sampler2DRect u_texture2DRect;\n"
    "void main()\n"
    "{\n"
    "    vec4 kept = vec4(0.0);\n"
    "    for (int y = 0; y < 5; ++y)\n"
    "    {\n"
    "        for (int x = 0; x < 5; ++x)\n"
    "        {\n"
    "            vec4 t = texture2DRect(u_texture2DRect, gl_FragCoord.xy + vec2(float(x - 2), float(y - 2)));\n"
    "            if (t.a > kept.a) kept = t;\n"
    "        }\n"
    "    }\n"
    "    ZRF_FRAG_DATA(0) = kept;\n"
    "}\n",

    // 53 fs_HighlightStencilDraw
    "\n"
    ZRF_SNIPPET_FS_DATA_OUT(1)
    "uniform vec4 u_color;\n"
    "void main()\n"
    "{\n"
    "    ZRF_FRAG_DATA(0) = u_color;\n"
    "}\n",

    // 54 fs_HighlightStencilMix_v33
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2DRect u_texture2DRect;\n"
    "void main()\n"
    "{\n"
    "    vec4 t = texture2DRect(u_texture2DRect, gl_FragCoord.xy);\n"
    "    if (t.a > 0.0) ZRF_FRAG_COLOR = t;\n"
    "    else discard;\n"
    "}\n",

    // 55 fs_GaussianBlur
    "\n"
    "//!ZRF_BEGIN_EXTENSION_SECTION\n"
    "#if defined(USE_TEXTURE_RECT)\n"
    ZRF_SNIPPET_RECT_EXT
    "#endif\n"
    "//!ZRF_END_EXTENSION_SECTION\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform float u_sigma;\n"
    "#if defined(USE_TEXTURE_RECT)\n"
    "uniform sampler2DRect u_blurSampler;\n"
    "#define ZRF_BLUR_SAMPLE(p) texture2DRect(u_blurSampler, p)\n"
    "#else\n"
    "uniform sampler2D u_blurSampler;\n"
    "uniform float u_blurSize;\n"
    "varying vec2 v_texCoord;\n"
    "#define ZRF_BLUR_SAMPLE(p) texture2D(u_blurSampler, p)\n"
    "#endif\n"
    "#if defined(VERTICAL_BLUR)\n"
    "const vec2 blurDirection = vec2(0.0, 1.0);\n"
    "#else\n"
    "const vec2 blurDirection = vec2(1.0, 0.0);\n"
    "#endif\n"
    "const float pi = 3.14159265;\n"
    "const float numSamplesPerSide = (KERNEL_SIZE - 1.0) / 2.0;\n"
    "void main()\n"
    "{\n"
    "#if defined(USE_TEXTURE_RECT)\n"
    "    vec2 centre = gl_FragCoord.xy;\n"
    "    vec2 stepVec = blurDirection;\n"
    "#else\n"
    "    vec2 centre = v_texCoord;\n"
    "    vec2 stepVec = u_blurSize * blurDirection;\n"
    "#endif\n"
    "    vec3 g;\n"
    "    g.x = 1.0 / (sqrt(2.0 * pi) * u_sigma);\n"
    "    g.y = exp(-0.5 / (u_sigma * u_sigma));\n"
    "    g.z = g.y * g.y;\n"
    "    vec4 sum = ZRF_BLUR_SAMPLE(centre) * g.x;\n"
    "    float weight = g.x;\n"
    "    g.xy *= g.yz;\n"
    "    for (float i = 1.0; i <= numSamplesPerSide; i += 1.0)\n"
    "    {\n"
    "        sum += (ZRF_BLUR_SAMPLE(centre - i * stepVec) + ZRF_BLUR_SAMPLE(centre + i * stepVec)) * g.x;\n"
    "        weight += 2.0 * g.x;\n"
    "        g.xy *= g.yz;\n"
    "    }\n"
    "    ZRF_FRAG_COLOR = sum / weight;\n"
    "}\n",

    // 56 fs_HighlightMix
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform vec3 u_highlightColor;\n"
    "uniform sampler2D u_texture2D;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    float a = texture2D(u_texture2D, v_texCoord).a;\n"
    "    float s = step(a, 0.5);\n"
    "    float alpha = s * a * 2.0 + (1.0 - s) * (1.0 - a) * 4.0;\n"
    "    ZRF_FRAG_COLOR = vec4(u_highlightColor, alpha);\n"
    "}\n",

    // 57 fs_DepthPeeling_Init
    "\n"
    ZRF_SNIPPET_FS_COLOR_OUT
    ZRF_SNIPPET_FS_MAIN_BEGIN
    "    float z = gl_FragCoord.z;\n"
    "    ZRF_FRAG_COLOR.xy = vec2(-z, z);\n"
    "}\n",

    // 58 fs_DepthPeeling_Peel_v33
    "#version 140\n"
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_DATA_OUT(3)
    "#define MAX_DEPTH 1.0\n"
    "uniform sampler2DRect DepthBlenderTex;\n"
    "uniform sampler2DRect FrontBlenderTex;\n"
    "uniform sampler2DRect SolidDepthTex;\n"
    ZRF_SNIPPET_FS_LIT_MAIN_BEGIN
    "    float z = gl_FragCoord.z;\n"
    "    vec2 depth = texture(DepthBlenderTex, gl_FragCoord.xy).xy;\n"
    "    vec4 front = texture(FrontBlenderTex, gl_FragCoord.xy);\n"
    "    float solid = texture(SolidDepthTex, gl_FragCoord.xy).r;\n"
    "    ZRF_FRAG_DATA(0).xy = depth;\n"
    "    ZRF_FRAG_DATA(1) = front;\n"
    "    ZRF_FRAG_DATA(2) = vec4(0.0);\n"
    "    float nearest = -depth.x;\n"
    "    float farthest = depth.y;\n"
    "    float alphaMultiplier = 1.0 - front.w;\n"
    "    if (z < nearest || z > farthest || z > solid)\n"
    "    {\n"
    "        ZRF_FRAG_DATA(0).xy = vec2(-MAX_DEPTH);\n"
    "        return;\n"
    "    }\n"
    "    if (z > nearest && z < farthest)\n"
    "    {\n"
    "        ZRF_FRAG_DATA(0).xy = vec2(-z, z);\n"
    "        return;\n"
    "    }\n"
    "    vec4 color = lightFragment(srcFragment(), 1.0);\n"
    "    ZRF_FRAG_DATA(0).xy = vec2(-MAX_DEPTH);\n"
    "    if (z == nearest)\n"
    "    {\n"
    "        ZRF_FRAG_DATA(1).rgb += color.rgb * color.a * alphaMultiplier;\n"
    "        ZRF_FRAG_DATA(1).a = 1.0 - alphaMultiplier * (1.0 - color.a);\n"
    "    }\n"
    "    else\n"
    "    {\n"
    "        ZRF_FRAG_DATA(2) += color;\n"
    "    }\n"
    "}\n",

    // 59 fs_DepthPeeling_Blend_v33
    "#version 140\n"
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2DRect TempTex;\n"
    "void main()\n"
    "{\n"
    "    vec4 color = texture(TempTex, gl_FragCoord.xy);\n"
    "    if (color.a == 0.0) discard;\n"
    "    ZRF_FRAG_COLOR = color;\n"
    "}\n",

    // 60 fs_DepthPeeling_Final_v33
    "#version 140\n"
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2DRect FrontBlenderTex;\n"
    "uniform sampler2DRect BackBlenderTex;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    vec2 texel = vec2(textureSize(FrontBlenderTex)) * v_texCoord;\n"
    "    vec4 front = texture(FrontBlenderTex, texel);\n"
    "    vec3 back = texture(BackBlenderTex, texel).rgb;\n"
    "    ZRF_FRAG_COLOR = vec4(front.rgb + back * (1.0 - front.a), 1.0);\n"
    "}\n",

    // 61 fs_DepthPeelingFront_Init
    "#version 140\n"
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2DRect SolidDepthTex;\n"
    ZRF_SNIPPET_FS_LIT_MAIN_BEGIN
    "    if (gl_FragCoord.z > texture(SolidDepthTex, gl_FragCoord.xy).r) discard;\n"
    "    vec4 color = lightFragment(srcFragment(), 1.0);\n"
    "    ZRF_FRAG_COLOR = vec4(color.rgb * color.a, 1.0 - color.a);\n"
    "}\n",

    // 62 fs_DepthPeelingFront_Peel_v33
    "#version 140\n"
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2DRect DepthTex;\n"
    "uniform sampler2DRect SolidDepthTex;\n"
    ZRF_SNIPPET_FS_LIT_MAIN_BEGIN
    "    float z = gl_FragCoord.z;\n"
    "    if (z > texture(SolidDepthTex, gl_FragCoord.xy).r || z <= texture(DepthTex, gl_FragCoord.xy).r) discard;\n"
    "    vec4 color = lightFragment(srcFragment(), 1.0);\n"
    "    ZRF_FRAG_COLOR = vec4(color.rgb * color.a, color.a);\n"
    "}\n",

    // 63 fs_DepthPeelingFront_Blend_v33
    "#version 130\n"
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2D TempTex;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    ZRF_FRAG_COLOR = texture(TempTex, v_texCoord);\n"
    "}\n",

    // 64 fs_DepthPeelingFront_Final_v33
    "#version 130\n"
    ZRF_SNIPPET_RECT_EXT
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2D ColorTex;\n"
    "uniform sampler2D BackgroundAndOpaqueTex;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    vec3 background = texture(BackgroundAndOpaqueTex, v_texCoord).rgb;\n"
    "    vec4 front = texture(ColorTex, v_texCoord);\n"
    "    ZRF_FRAG_COLOR = vec4(front.rgb + background * front.a, 1.0);\n"
    "}\n",

    // 65 fs_TransparentWeightedAverage_Init_v33
    "\n"
    "//!ZRF_BEGIN_EXTENSION_SECTION\n"
    "#ifdef GL_EXT_draw_buffers\n"
    "#extension GL_EXT_draw_buffers: enable\n"
    "#endif\n"
    "//!ZRF_END_EXTENSION_SECTION\n"
    ZRF_SNIPPET_FS_DATA_OUT(2)
    ZRF_SNIPPET_FS_LIT_MAIN_BEGIN
    "    vec4 color = lightFragment(srcFragment(), 1.0);\n"
    "    ZRF_FRAG_DATA(0) = vec4(color.rgb * color.a, color.a);\n"
    "    ZRF_FRAG_DATA(1) = vec4(1.0);\n"
    "}\n",

    // 66 fs_TransparentWeightedAverage_Final_v33
    "\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2D ColorTex0;\n"
    "uniform sampler2D ColorTex1;\n"
    "uniform sampler2D ColorTex2;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    vec4 background = texture2D(ColorTex2, v_texCoord);\n"
    "    vec4 sum = texture2D(ColorTex0, v_texCoord);\n"
    "    float n = texture2D(ColorTex1, v_texCoord).r;\n"
    ZRF_SNIPPET_WEIGHTED_AVERAGE_RESOLVE
    "}\n",

    // 67 fs_TransparentWeightedAverage_Final_Multisample_v33
    "#version 330\n"
    ZRF_SNIPPET_FS_COMPAT
    ZRF_SNIPPET_FS_COLOR_OUT
    "uniform sampler2DMS ColorTex0;\n"
    "uniform sampler2DMS ColorTex1;\n"
    "uniform sampler2DMS ColorTex2;\n"
    "uniform int u_numSamples;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    ivec2 texel = ivec2(floor(vec2(textureSize(ColorTex0)) * v_texCoord));\n"
    "    vec4 background = vec4(0.0);\n"
    "    vec4 sum = vec4(0.0);\n"
    "    float n = 0.0;\n"
    "    for (int i = 0; i < u_numSamples; ++i)\n"
    "    {\n"
    "        background += texelFetch(ColorTex2, texel, i);\n"
    "        sum += texelFetch(ColorTex0, texel, i);\n"
    "        n += texelFetch(ColorTex1, texel, i).r;\n"
    "    }\n"
    "    background /= float(u_numSamples);\n"
    "    sum /= float(u_numSamples);\n"
    "    n /= float(u_numSamples);\n"
    ZRF_SNIPPET_WEIGHTED_AVERAGE_RESOLVE
    "}\n",

    // 68 gs_PassThroughTriangle_v33
    "#version 330\n"
    "layout(triangles) in;\n"
    "layout(triangle_strip, max_vertices = 3) out;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vec4(0.0);\n"
    "    for (int i = 0; i < gl_in.length(); ++i)\n"
    "    {\n"
    "        gl_Position = gl_in[i].gl_Position;\n"
    "        EmitVertex();\n"
    "    }\n"
    "    EndPrimitive();\n"
    "}\n",
};

// Indexed by ident value like the texts. The checks below compare only the lengths, so two names
// in the wrong order would compile and shaderIdentString would report the wrong one; add a new
// name at the same place as its text and its ident.
const char* const kShaderIdentNames[] = {
    "calc_PointSizeDirect", "calcClipDistances", "calcShadowCoord", "src_Color", "src_TwoSidedColor",
    "src_Texture", "src_TextureGlobalAlpha", "src_TextureFromPointCoord", "src_TextureMultiSample",
    "src_TextureRectFromFragCoord_v33", "src_TextureModulateGlobalAlpha", "src_TextureFringes",
    "src_TextureFringesGlobalAlpha", "src_MultiTexture_SG2", "src_MultiTexture_Fringes_SG2", "light_PassThrough",
    "light_Phong", "light_PhongDual", "light_SimpleHeadlight", "light_Headlight", "checkDiscard_ClipDistances",
    "vs_Standard", "vs_EnvironmentMapping", "vs_FullScreenQuad", "vs_Minimal", "vs_MinimalTexture",
    "vs_VectorDrawer", "vs_VectorSimple", "vs_DistanceScaledPoints", "vs_ParticleTraceArrows",
    "vs_ParticleTraceComets", "vs_FixedPixelSize", "vs_Standard_WorldPos", "vs_Standard_ModeShape",
    "vs_Standard_NoTexture_ModeShape", "vs_EnvironmentMapping_ModeShape", "vs_Minimal_ModeShape",
    "vs_MinimalTexture_ModeShape", "fs_Standard", "fs_Shadow_v33", "fs_Unlit", "fs_Void", "fs_FixedColorMagenta",
    "fs_Text", "fs_VectorDrawer", "fs_VectorSimple", "fs_UnlitInstancedDrawer", "fs_CenterLitSpherePoints",
    "fs_ParticleTraceArrows", "fs_ParticleTraceComets", "fs_GradientTopBottom", "fs_GradientTopMiddleBottom",
    "fs_HighlightStencilBlur_v33", "fs_HighlightStencilDraw", "fs_HighlightStencilMix_v33", "fs_GaussianBlur",
    "fs_HighlightMix", "fs_DepthPeeling_Init", "fs_DepthPeeling_Peel_v33", "fs_DepthPeeling_Blend_v33",
    "fs_DepthPeeling_Final_v33", "fs_DepthPeelingFront_Init", "fs_DepthPeelingFront_Peel_v33",
    "fs_DepthPeelingFront_Blend_v33", "fs_DepthPeelingFront_Final_v33", "fs_TransparentWeightedAverage_Init_v33",
    "fs_TransparentWeightedAverage_Final_v33", "fs_TransparentWeightedAverage_Final_Multisample_v33",
    "gs_PassThroughTriangle_v33",
};

// The arrays have no written size, so the count follows the entries. A forgotten comma between two
// texts would join them into one string and leave the count one short, which the next check turns
// into a compile error.
constexpr int kShaderSnippetCount = static_cast<int>(sizeof(kShaderSnippets) / sizeof(kShaderSnippets[0]));
// gs_PassThroughTriangle_v33 has index 68, the last entry, so 69 texts are expected. An ident
// added after it has to be named here instead.
static_assert(kShaderSnippetCount == ShaderSourceRepository::gs_PassThroughTriangle_v33 + 1, "one text per ident");
// Guards the read in shaderIdentString, which checks its index against the number of texts and not
// the number of names.
static_assert(sizeof(kShaderIdentNames) / sizeof(kShaderIdentNames[0]) == kShaderSnippetCount, "one name per ident");

} // namespace

ShaderSourceRepository::ShaderSourceRepository() = default;

ShaderSourceRepository::~ShaderSourceRepository() = default;

// Copies the text exactly as stored in the table, with no version line added. When it returns
// false the buffer has not been touched.
bool ShaderSourceRepository::rawShaderSource(ShaderIdent shaderIdent, CharArray* buffer)
{
    // The signed conversion lets the range check catch negative values cast to the enum as well as
    // those that are too large.
    const int index = static_cast<int>(shaderIdent);
    if (index < 0 || index >= kShaderSnippetCount)
    {
        // The return gives the caller a defined failure if execution goes on after the message.
        ZRF_FAIL_MSG("Unhandled shader source ident");
        return false;
    }
    // Checked only once the ident is known to be good, so a call with a bad ident fails before the
    // buffer matters.
    ZRF_ASSERT(buffer);
    *buffer = CharArray(kShaderSnippets[index]);
    return true;
}

// Returns text that names its GLSL version where the stored snippet leaves it out. Which prefix it
// gets depends on the platform first and on the first character of the snippet second.
String ShaderSourceRepository::shaderSource(ShaderIdent shaderIdent, const OpenGLCapabilities& capabilities)
{
    CharArray raw;
    // The size test also protects the look at raw[0] further down.
    if (!rawShaderSource(shaderIdent, &raw) || raw.size() == 0)
    {
        return String();
    }
    const String text(raw.ptr());
    if (capabilities.isOpenGLES())
    {
        // A version directive must precede everything but comments and blank space, so it goes
        // first. Fragment shaders in OpenGL ES have no default precision for float, so one is set
        // before any declaration. __VERSION__ is 100 here, which leaves the compat blocks
        // inactive: attribute, varying, texture2D and gl_FragColor are native words at that
        // version.
        return String("#version 100\nprecision highp float;\n") + text;
    }
    // This is why so many table entries begin with an empty line. calcClipDistances, for example,
    // opens with a #define; without the newline in front, its first character would be "#" and it
    // would get no version line. Keep that newline when editing a text.
    if (raw[0] != '#')
    {
        return String("#version 120\n") + text;
    }
    // Reached by texts such as src_TextureMultiSample, whose first line is its own "#version 330".
    return text;
}

// Returns a pointer to a string literal, so the caller must not free it and may keep it. An ident
// out of range yields an empty string rather than a null pointer.
const char* ShaderSourceRepository::shaderIdentString(ShaderIdent shaderIdent)
{
    const int index = static_cast<int>(shaderIdent);
    if (index < 0 || index >= kShaderSnippetCount)
    {
        ZRF_FAIL_MSG("Unhandled shader ident");
        return "";
    }
    return kShaderIdentNames[index];
}

} // namespace zrf
