#pragma once

#include "camera_picture.h"
#include "camera_state.h"
#include "frame_formats.h"
#include "surface.h"
#include "text_backend.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quorvanta_win::camera {

/// The camera's frames from the state file: each refresh reads the file, and the picture is
/// drawn and converted again only when what it shows changed; otherwise the same frame is handed
/// out again, without drawing or allocating.
class CameraFrames
{
public:
    CameraFrames(std::filesystem::path stateFile, PixelFormat format, TextBackend &text);

    /// Reads the state file again; true when the frame was redrawn.
    bool refresh();

    /// The current frame, frameBytes() long, valid until the next refresh.
    std::span<const std::uint8_t> frame() const { return m_frame; }
    const Surface &picture() const { return m_surface; }
    const CameraState &state() const { return m_reader.state(); }
    PixelFormat format() const { return m_format; }

private:
    void redraw();

    StateFileReader m_reader;
    CameraPicture m_picture;
    Surface m_surface;
    PixelFormat m_format;
    std::vector<std::uint8_t> m_frame;
    bool m_drawn = false;
};

} // namespace quorvanta_win::camera
