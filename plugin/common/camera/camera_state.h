#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace quorvanta_win::camera {

/// What the camera shows; the numbers are the state file's `mode` codes.
enum class CameraMode : std::int32_t {
    idle = 0,
    running = 1,
    standby = 2,
    finished = 3,
};

/// One picture's worth of state, decoded from the state file and made safe to draw: no negative
/// time, a progress within 0 … 1, texts without control characters or unpaired surrogates.
struct CameraState {
    CameraMode mode = CameraMode::idle;
    std::int32_t remainingSec = 0;
    /// Elapsed fraction of the phase, 0 … 1.
    float progress = 0.0f;
    std::u16string phase;
    std::u16string round;
    /// Lines separated by U+000A.
    std::u16string summary;
    /// False for the picture shown without a usable record (no file yet, a record of an unknown
    /// version or mode): the idle picture with the product's mark only, since its texts are
    /// unknown.
    bool fromRecord = false;

    bool operator==(const CameraState &) const = default;
};

inline constexpr std::size_t kStateRecordSize = 1308;

/// Decodes one read of the state file. Nothing means "keep the previous picture": the file was
/// missing or short, or its two sequence copies differ (a write in progress). A record of another
/// size, magic, version or mode gives the idle picture. Never reads outside `bytes`.
std::optional<CameraState> decodeStateRecord(std::span<const std::uint8_t> bytes);

/// Reads the state file the way its writer lets others read it: shared, never blocking, at most
/// one byte more than a record (so a longer file is told apart from a record).
class StateFileReader
{
public:
    explicit StateFileReader(std::filesystem::path path);

    /// Reads the file again. True when the bytes differ from the previous read, that is, when the
    /// picture may have changed; a read that failed counts as "unchanged", and a refused file
    /// turns the picture back to idle. Allocates nothing.
    bool poll();

    /// The state decoded from the latest read that gave one (see decodeStateRecord); the idle
    /// picture before any.
    const CameraState &state() const { return m_state; }

    const std::filesystem::path &path() const { return m_path; }

private:
    /// What one read of the file gave.
    struct Read {
        enum class Kind {
            /// Missing, or caught between two writes: keep the previous picture.
            unavailable,
            /// Something the plug-in would not have written (a link, another name for the file,
            /// not a regular file, another account's file): never shown.
            refused,
            read,
        } kind = Kind::unavailable;
        std::size_t size = 0;
    };

    /// Fills `buffer` with the file's first bytes, after checking that it is a file the
    /// plug-in's writer would rewrite itself.
    Read readInto(std::span<std::uint8_t> buffer) const;

    std::filesystem::path m_path;
    std::array<std::uint8_t, kStateRecordSize + 1> m_buffer{};
    std::array<std::uint8_t, kStateRecordSize + 1> m_previous{};
    std::size_t m_previousSize = 0;
    bool m_havePrevious = false;
    CameraState m_state;
};

} // namespace quorvanta_win::camera
