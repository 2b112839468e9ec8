/*
 * Keeps one converted camera frame in step with the state file, redrawing only when needed.
 */
#include "camera_frames.h"

namespace quorvanta_win::camera {

CameraFrames::CameraFrames(std::filesystem::path stateFile, PixelFormat format, TextBackend &text)
    : m_reader(std::move(stateFile))
    , m_picture(text)
    , m_surface(kFrameWidth, kFrameHeight)
    , m_format(format)
    , m_frame(frameBytes(format, kFrameWidth, kFrameHeight))
{}

bool CameraFrames::refresh()
{
    const bool changed = m_reader.poll();
    // The first call draws even when the poll reports no change, since the frame holds no picture
    // yet.
    if (!changed && m_drawn)
        return false;
    redraw();
    return true;
}

void CameraFrames::redraw()
{
    m_picture.draw(m_reader.state(), m_surface);
    convertFrame(m_surface, m_format, m_frame);
    m_drawn = true;
}

} // namespace quorvanta_win::camera
