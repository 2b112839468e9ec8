#pragma once

#include "surface.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvanta_win::camera {

/// The size every camera frame has: what meeting applications expect from a webcam.
inline constexpr int kFrameWidth = 1280;
inline constexpr int kFrameHeight = 720;

/// The pixel formats the camera's consumers take. Both use BT.601 limited-range YCbCr, the
/// matrix webcams use.
enum class PixelFormat {
    /// Packed 4:2:2, Y0 U Y1 V: what v4l2loopback passes to browsers and meeting apps.
    yuyv,
    /// Planar 4:2:0, a Y plane then interleaved U V: what the Windows camera service takes.
    nv12,
};

/// Bytes in one frame of the surface's size in `format` (both dimensions even).
std::size_t frameBytes(PixelFormat format, int width, int height);

/// Converts a surface with even dimensions into `out`, which holds frameBytes() bytes; false
/// (and `out` untouched) when the sizes do not fit.
bool convertFrame(const Surface &surface, PixelFormat format, std::span<std::uint8_t> out);

} // namespace quorvanta_win::camera
