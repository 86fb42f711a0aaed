#pragma once

#include "zrfGLTestFixture.h"
#include "zrfRecordingOpenGLFunctions.h"

namespace zrf {

// GL test fixture whose group runs on a recording function table of type Recording.
template <typename Recording = RecordingOpenGLFunctions>
class RecordingGLTestFixture : public GLTestFixture
{
protected:
    void SetUp() override
    {
        m_recording = new Recording;
        m_functions = m_recording;
        GLTestFixture::SetUp();
    }

    // Owned by the group.
    Recording* m_recording = nullptr;
};

} // namespace zrf
