/*
 * Lists OpenGL calls as three X-macros, for general, fixed-function and auxiliary calls, from
 * which the tables are generated. A user passes the name of a four-argument macro, and the list
 * applies it to each entry in turn. The helpers further down turn an entry into a pure virtual
 * method, an override, a null function pointer or a +1, and the pointer form builds the three
 * entry-point structs. A forwarding macro can join the name to p_ and call that pointer with the
 * entry's arguments. Since declaration, override and pointer come from one entry, their signatures
 * cannot drift apart.
 */
#pragma once

#include <cstddef>

// The slot lists of the OpenGL function tables, declared once. Each entry is
// X(result, name, (parameters), (arguments)) with the types of the OpenGL headers spelled out:
// enumerations, bit fields and names unsigned int, sizes and integers int, booleans unsigned char,
// buffer sizes and offsets std::ptrdiff_t. Expansions build the abstract tables, the built-in table
// and the test tables, so a slot is added or changed here only.

#define ZRF_OGL_FUNCTION_SLOTS(X) \
    X(void, glDisable, (unsigned int cap), (cap)) \
    X(void, glEnable, (unsigned int cap), (cap)) \
    X(unsigned int, glGetError, (), ()) \
    X(unsigned char, glIsEnabled, (unsigned int cap), (cap)) \
    X(void, glGetIntegerv, (unsigned int pname, int* data), (pname, data)) \
    X(void, glViewport, (int x, int y, int width, int height), (x, y, width, height)) \
    X(void, glClearColor, (float red, float green, float blue, float alpha), (red, green, blue, alpha)) \
    X(void, glClearDepth, (double depth), (depth)) \
    X(void, glStencilMask, (unsigned int mask), (mask)) \
    X(void, glClearStencil, (int s), (s)) \
    X(void, glScissor, (int x, int y, int width, int height), (x, y, width, height)) \
    X(void, glClear, (unsigned int mask), (mask)) \
    X(void, glFinish, (), ()) \
    X(void, glDrawBuffer, (unsigned int buf), (buf)) \
    X(void, glDrawBuffers, (int n, const unsigned int* bufs), (n, bufs)) \
    X(void, glVertexAttribPointer, (unsigned int index, int size, unsigned int type, unsigned char normalized, int stride, const void* pointer), (index, size, type, normalized, stride, pointer)) \
    X(void, glEnableVertexAttribArray, (unsigned int index), (index)) \
    X(void, glDisableVertexAttribArray, (unsigned int index), (index)) \
    X(void, glDrawArrays, (unsigned int mode, int first, int count), (mode, first, count)) \
    X(void, glDrawElements, (unsigned int mode, int count, unsigned int type, const void* indices), (mode, count, type, indices)) \
    X(void, glDrawRangeElements, (unsigned int mode, unsigned int start, unsigned int end, int count, unsigned int type, const void* indices), (mode, start, end, count, type, indices)) \
    X(void, glUniform1f, (int location, float v0), (location, v0)) \
    X(void, glUniform1i, (int location, int v0), (location, v0)) \
    X(void, glUniform1fv, (int location, int count, const float* value), (location, count, value)) \
    X(void, glUniform1iv, (int location, int count, const int* value), (location, count, value)) \
    X(void, glUniform2fv, (int location, int count, const float* value), (location, count, value)) \
    X(void, glUniform3fv, (int location, int count, const float* value), (location, count, value)) \
    X(void, glUniform4fv, (int location, int count, const float* value), (location, count, value)) \
    X(void, glUniformMatrix3fv, (int location, int count, unsigned char transpose, const float* value), (location, count, transpose, value)) \
    X(void, glUniformMatrix4fv, (int location, int count, unsigned char transpose, const float* value), (location, count, transpose, value)) \
    X(void, glBindBuffer, (unsigned int target, unsigned int buffer), (target, buffer)) \
    X(void, glGenBuffers, (int n, unsigned int* buffers), (n, buffers)) \
    X(void, glDeleteBuffers, (int n, const unsigned int* buffers), (n, buffers)) \
    X(void, glBufferData, (unsigned int target, std::ptrdiff_t size, const void* data, unsigned int usage), (target, size, data, usage)) \
    X(unsigned int, glCreateShader, (unsigned int type), (type)) \
    X(void, glDeleteShader, (unsigned int shader), (shader)) \
    X(void, glShaderSource, (unsigned int shader, int count, const char* const* string, const int* length), (shader, count, string, length)) \
    X(void, glCompileShader, (unsigned int shader), (shader)) \
    X(unsigned char, glIsShader, (unsigned int shader), (shader)) \
    X(void, glGetShaderInfoLog, (unsigned int shader, int bufSize, int* length, char* infoLog), (shader, bufSize, length, infoLog)) \
    X(void, glGetShaderiv, (unsigned int shader, unsigned int pname, int* params), (shader, pname, params)) \
    X(unsigned int, glCreateProgram, (), ()) \
    X(void, glDeleteProgram, (unsigned int program), (program)) \
    X(void, glAttachShader, (unsigned int program, unsigned int shader), (program, shader)) \
    X(void, glLinkProgram, (unsigned int program), (program)) \
    X(void, glValidateProgram, (unsigned int program), (program)) \
    X(unsigned char, glIsProgram, (unsigned int program), (program)) \
    X(void, glUseProgram, (unsigned int program), (program)) \
    X(void, glGetProgramInfoLog, (unsigned int program, int bufSize, int* length, char* infoLog), (program, bufSize, length, infoLog)) \
    X(void, glGetProgramiv, (unsigned int program, unsigned int pname, int* params), (program, pname, params)) \
    X(int, glGetUniformLocation, (unsigned int program, const char* name), (program, name)) \
    X(void, glGetActiveUniform, (unsigned int program, unsigned int index, int bufSize, int* length, int* size, unsigned int* type, char* name), (program, index, bufSize, length, size, type, name)) \
    X(int, glGetAttribLocation, (unsigned int program, const char* name), (program, name)) \
    X(void, glBindAttribLocation, (unsigned int program, unsigned int index, const char* name), (program, index, name)) \
    X(void, glGenTextures, (int n, unsigned int* textures), (n, textures)) \
    X(void, glDeleteTextures, (int n, const unsigned int* textures), (n, textures)) \
    X(void, glTexImage2D, (unsigned int target, int level, int internalformat, int width, int height, int border, unsigned int format, unsigned int type, const void* pixels), (target, level, internalformat, width, height, border, format, type, pixels)) \
    X(void, glGenerateMipmap, (unsigned int target), (target)) \
    X(void, glTexParameteri, (unsigned int target, unsigned int pname, int param), (target, pname, param)) \
    X(void, glTexParameterfv, (unsigned int target, unsigned int pname, const float* params), (target, pname, params)) \
    X(void, glBindTexture, (unsigned int target, unsigned int texture), (target, texture)) \
    X(void, glActiveTexture, (unsigned int texture), (texture)) \
    X(void, glReadPixels, (int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels), (x, y, width, height, format, type, pixels)) \
    X(void, glPixelStorei, (unsigned int pname, int param), (pname, param)) \
    X(void, glBlendFunc, (unsigned int sfactor, unsigned int dfactor), (sfactor, dfactor)) \
    X(void, glBlendFuncSeparate, (unsigned int sfactorRGB, unsigned int dfactorRGB, unsigned int sfactorAlpha, unsigned int dfactorAlpha), (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha)) \
    X(void, glBlendEquation, (unsigned int mode), (mode)) \
    X(void, glBlendEquationSeparate, (unsigned int modeRGB, unsigned int modeAlpha), (modeRGB, modeAlpha)) \
    X(void, glBlendColor, (float red, float green, float blue, float alpha), (red, green, blue, alpha)) \
    X(void, glDepthFunc, (unsigned int func), (func)) \
    X(void, glDepthMask, (unsigned char flag), (flag)) \
    X(void, glColorMask, (unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha), (red, green, blue, alpha)) \
    X(void, glCullFace, (unsigned int mode), (mode)) \
    X(void, glFrontFace, (unsigned int mode), (mode)) \
    X(void, glLineWidth, (float width), (width)) \
    X(void, glPointSize, (float size), (size)) \
    X(void, glPointParameteri, (unsigned int pname, int param), (pname, param)) \
    X(void, glPolygonMode, (unsigned int face, unsigned int mode), (face, mode)) \
    X(void, glPolygonOffset, (float factor, float units), (factor, units)) \
    X(void, glStencilFunc, (unsigned int func, int ref, unsigned int mask), (func, ref, mask)) \
    X(void, glStencilOp, (unsigned int fail, unsigned int zfail, unsigned int zpass), (fail, zfail, zpass)) \
    X(void, glGenRenderbuffers, (int n, unsigned int* renderbuffers), (n, renderbuffers)) \
    X(void, glDeleteRenderbuffers, (int n, unsigned int* renderbuffers), (n, renderbuffers)) \
    X(void, glBindRenderbuffer, (unsigned int target, unsigned int renderbuffer), (target, renderbuffer)) \
    X(void, glRenderbufferStorage, (unsigned int target, unsigned int internalformat, int width, int height), (target, internalformat, width, height)) \
    X(void, glRenderbufferStorageMultisample, (unsigned int target, int samples, unsigned int internalformat, int width, int height), (target, samples, internalformat, width, height)) \
    X(void, glGenFramebuffers, (int n, unsigned int* framebuffers), (n, framebuffers)) \
    X(void, glDeleteFramebuffers, (int n, unsigned int* framebuffers), (n, framebuffers)) \
    X(void, glFramebufferRenderbuffer, (unsigned int target, unsigned int attachment, unsigned int renderbuffertarget, unsigned int renderbuffer), (target, attachment, renderbuffertarget, renderbuffer)) \
    X(void, glFramebufferTexture2D, (unsigned int target, unsigned int attachment, unsigned int textarget, unsigned int texture, int level), (target, attachment, textarget, texture, level)) \
    X(void, glBindFramebuffer, (unsigned int target, unsigned int framebuffer), (target, framebuffer)) \
    X(unsigned int, glCheckFramebufferStatus, (unsigned int target), (target)) \
    X(void, glBlitFramebuffer, (int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1, int dstY1, unsigned int mask, unsigned int filter), (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter)) \
    X(void, glVertexAttribIPointer, (unsigned int index, int size, unsigned int type, int stride, const void* pointer), (index, size, type, stride, pointer)) \
    X(void, glTexImage2DMultisample, (unsigned int target, int samples, unsigned int internalformat, int width, int height, unsigned char fixedsamplelocations), (target, samples, internalformat, width, height, fixedsamplelocations))

// These calls have a list of their own because a core-profile context lacks them:
// OpenGLFunctions_glew creates their table only if the capabilities report fixed function, and its
// fixedFunctions() returns null otherwise. gluBuild2DMipmaps is the one entry from GLU and shares
// that condition. Parameters and arguments stand in parentheses so that their commas do not split
// them into more macro arguments; an entry without parameters still needs both pairs, as in glEnd.
// Each line but the last ends in a backslash, so a line comment between the entries would swallow
// the rest of the list.
#define ZRF_OGL_FIXED_FUNCTION_SLOTS(X) \
    X(void, glBegin, (unsigned int mode), (mode)) \
    X(void, glEnd, (), ()) \
    X(void, glVertex3f, (float x, float y, float z), (x, y, z)) \
    X(void, glVertex3fv, (const float* v), (v)) \
    X(void, glNormal3fv, (const float* v), (v)) \
    X(void, glColor3ubv, (const unsigned char* v), (v)) \
    X(void, glColor3f, (float red, float green, float blue), (red, green, blue)) \
    X(void, glColor3fv, (const float* v), (v)) \
    X(void, glColor4f, (float red, float green, float blue, float alpha), (red, green, blue, alpha)) \
    X(void, glColor4fv, (const float* v), (v)) \
    X(void, glTexCoord2fv, (const float* v), (v)) \
    X(void, glLightModeli, (unsigned int pname, int param), (pname, param)) \
    X(void, glLightModelfv, (unsigned int pname, const float* params), (pname, params)) \
    X(void, glMaterialf, (unsigned int face, unsigned int pname, float param), (face, pname, param)) \
    X(void, glMaterialfv, (unsigned int face, unsigned int pname, const float* params), (face, pname, params)) \
    X(void, glTexEnvi, (unsigned int target, unsigned int pname, int param), (target, pname, param)) \
    X(void, glTexGeniv, (unsigned int coord, unsigned int pname, const int* params), (coord, pname, params)) \
    X(void, glClipPlane, (unsigned int plane, const double* equation), (plane, equation)) \
    X(void, glShadeModel, (unsigned int mode), (mode)) \
    X(void, glLightfv, (unsigned int light, unsigned int pname, const float* params), (light, pname, params)) \
    X(void, glLightf, (unsigned int light, unsigned int pname, float param), (light, pname, param)) \
    X(void, glVertexPointer, (int size, unsigned int type, int stride, const void* pointer), (size, type, stride, pointer)) \
    X(void, glNormalPointer, (unsigned int type, int stride, const void* pointer), (type, stride, pointer)) \
    X(void, glTexCoordPointer, (int size, unsigned int type, int stride, const void* pointer), (size, type, stride, pointer)) \
    X(void, glColorPointer, (int size, unsigned int type, int stride, const void* pointer), (size, type, stride, pointer)) \
    X(void, glEnableClientState, (unsigned int array), (array)) \
    X(void, glDisableClientState, (unsigned int array), (array)) \
    X(void, glColorMaterial, (unsigned int face, unsigned int mode), (face, mode)) \
    X(void, glLineStipple, (int factor, unsigned short pattern), (factor, pattern)) \
    X(void, glMatrixMode, (unsigned int mode), (mode)) \
    X(void, glLoadIdentity, (), ()) \
    X(void, glLoadMatrixf, (const float* m), (m)) \
    X(void, glLoadMatrixd, (const double* m), (m)) \
    X(void, glMultMatrixf, (const float* m), (m)) \
    X(void, glPushMatrix, (), ()) \
    X(void, glPopMatrix, (), ()) \
    X(void, glOrtho, (double left, double right, double bottom, double top, double zNear, double zFar), (left, right, bottom, top, zNear, zFar)) \
    X(void, glPushAttrib, (unsigned int mask), (mask)) \
    X(void, glPopAttrib, (), ()) \
    X(void, glPushClientAttrib, (unsigned int mask), (mask)) \
    X(void, glPopClientAttrib, (), ()) \
    X(int, gluBuild2DMipmaps, (unsigned int target, int internalFormat, int width, int height, unsigned int format, unsigned int type, const void* data), (target, internalFormat, width, height, format, type, data))

// Unlike the fixed-function table, the auxiliary table is created whenever initializeFunctions
// gets past the start of GLEW, whatever the profile. The result type may be a pointer, as void*
// here, since the helpers put it unchanged before the name. Offset and length are std::ptrdiff_t,
// 64 bits wide in a 64-bit build, where int would end at 2147483647 bytes. glUnmapBuffer returns
// an OpenGL boolean; 0 means that the contents were lost while mapped and have to be written
// again.
#define ZRF_OGL_AUX_FUNCTION_SLOTS(X) \
    X(void, glGetDoublev, (unsigned int pname, double* data), (pname, data)) \
    X(void*, glMapBufferRange, (unsigned int target, std::ptrdiff_t offset, std::ptrdiff_t length, unsigned int access), (target, offset, length, access)) \
    X(unsigned char, glUnmapBuffer, (unsigned int target), (target))

// Expansion helpers for the tables.
#define ZRF_OGL_DECLARE_PURE_SLOT(ret, name, params, args) virtual ret name params = 0;
// For glUnmapBuffer this yields unsigned char glUnmapBuffer(unsigned int target) override; with
// the semicolon included, so a list is expanded without separators. The override keyword makes the
// compiler reject a class whose base does not declare the same slot, for instance the
// fixed-function list expanded in a class derived from OpenGLFunctions. A declaration has no use
// for args, but the macro must accept it, as each entry passes four arguments.
#define ZRF_OGL_DECLARE_OVERRIDE_SLOT(ret, name, params, args) ret name params override;
// Pointer members are named p_<slot>, so GLEW's renaming macros never touch them.
#define ZRF_OGL_DECLARE_POINTER_SLOT(ret, name, params, args) ret(*p_##name) params = nullptr;
// Expands a list to a constant sum: the auxiliary list gives +1 +1 +1, which is 3, and the
// fixed-function list gives 42. The first plus is a unary one, so the result is a valid expression
// that can size an array or stand in a static assertion. Put parentheses around it before
// combining it with other operators: the auxiliary list followed by * 4 would be 1 + 1 + 1 * 4,
// which is 6 and not 12.
#define ZRF_OGL_COUNT_SLOT(ret, name, params, args) +1

namespace zrf {

// Resolved entry points of the built-in table, one pointer per slot.
struct OpenGLEntryPoints
{
    // The first entry becomes void(*p_glDisable)(unsigned int cap) = nullptr; so a pointer is null
    // until it is resolved. The forwarding methods call the pointer directly, which means the
    // struct has to be filled before a slot is used. On Windows the address of an extension
    // function belongs to the context it was asked for, so a table that moves to another context
    // needs its pointers resolved again.
    ZRF_OGL_FUNCTION_SLOTS(ZRF_OGL_DECLARE_POINTER_SLOT)
};
// Kept separate from OpenGLEntryPoints so that OpenGLFixedFunctions_glew can own these pointers
// and resolve them alone, in its constructor. They live exactly as long as that object: when the
// function table is initialised again, the old object is deleted with its pointers and, if the
// context has fixed function, a new one resolves its own.
struct OpenGLFixedEntryPoints
{
    // The order of the entries fixes the layout of the struct and, in the abstract classes, the
    // order of the virtual methods. Inserting, moving or removing an entry therefore changes the
    // binary interface, and code that uses these types must be compiled again as a whole. Source
    // that names the slots is unaffected by a mere change of order.
    ZRF_OGL_FIXED_FUNCTION_SLOTS(ZRF_OGL_DECLARE_POINTER_SLOT)
};
// Holds plain addresses and owns nothing: a copy refers to the same functions, and destroying it
// releases nothing. With 8-byte pointers its three members take 24 bytes.
struct OpenGLAuxEntryPoints
{
    // The parentheses in ret(*p_##name) matter most where the result is itself a pointer: the
    // mapping entry becomes a pointer to a function that returns void*. Without them the line
    // would declare a member function that returns void**. A slot name must be unique within its
    // list, because two overloads would both need a member with the same p_ name.
    ZRF_OGL_AUX_FUNCTION_SLOTS(ZRF_OGL_DECLARE_POINTER_SLOT)
};

} // namespace zrf
