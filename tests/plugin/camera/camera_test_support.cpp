/*
 * Builds state records, moves pictures between surfaces, PNG files and raw YUYV frames, and reads
 * text back out of them through an external tesseract process. The timer check chains several
 * helpers: a region of a surface is halved, saved as a PNG, handed to tesseract, and the answer is
 * stripped of spaces. Failures are reported through empty results or false, not exceptions of
 * their own, so callers see them as a mismatch. The FIFO reader is the only part with a thread; it
 * shares the latest frame and the frame counter with waiting callers under one mutex.
 */
#include "camera_test_support.h"

#include "camera_picture.h"
#include "state_record.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; ocr() passes it on so that the child runs with the
// environment of the tests.
extern char **environ;

namespace quorvanta_win::camera::testing {

std::vector<std::uint8_t> stateRecord(std::uint32_t sequence, std::int32_t mode,
                                      std::int32_t remainingSec, float progress,
                                      const std::u16string &phase, const std::u16string &round,
                                      const std::u16string &summary)
{
    // The record builder takes the mode after the progress, so the arguments are reordered here,
    // not passed straight through.
    return quorvanta_win::testing::ExpectedRecord(sequence, remainingSec, progress, mode, phase,
                                                  round, summary)
        .bytes;
}

void writeFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    // The temporary name lies beside the target, which keeps the rename within one file system,
    // where it replaces the old file in a single step.
    const std::filesystem::path temporary = path.string() + ".new";
    {
        // The inner scope closes the stream, and so flushes it, before the rename makes the file
        // visible under its real name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::rename(temporary, path);
}

bool writePng(const std::filesystem::path &path, const Surface &surface)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in the calls below ends
    // in this branch too. A null `info` short-circuits the test, which keeps png_jmpbuf from being
    // used on a null `png`.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(surface.width()), png_uint_32(surface.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(surface.width()) * 3);
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const Rgb c = surface.rgbAt(x, y);
            row[std::size_t(x) * 3] = c.r;
            row[std::size_t(x) * 3 + 1] = c.g;
            row[std::size_t(x) * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at fclose, so its result decides whether the picture
    // counts as written.
    return std::fclose(file) == 0;
}

std::vector<std::uint8_t> readPngRgba(const std::filesystem::path &path, int &width, int &height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it: four
    // bytes per pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // The sizes are stored only after a complete read; on failure the caller's values stay as they
    // were.
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

Surface surfaceFromYuyv(std::span<const std::uint8_t> frame, int width, int height)
{
    Surface surface(width, height);
    // A frame that is too short gives the surface as constructed, and nothing is read past the
    // span.
    if (frame.size() < std::size_t(width) * height * 2)
        return surface;
    const auto clamp = [](double v) { return std::uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 2) {
            // Four bytes hold two pixels as Y0 U Y1 V: each pixel has its own luma at p[0] or
            // p[2], and both share the chroma at p[1] and p[3].
            const std::uint8_t *p = frame.data() + (std::size_t(y) * width + x) * 2;
            const double u = p[1] - 128.0, v = p[3] - 128.0;
            for (int i = 0; i < 2; ++i) {
                // With neutral chroma (128), luma 16 gives 0, and luma 235 gives 1.164 * 219 =
                // 254.9, which rounds to 255.
                const double luma = 1.164 * (p[i * 2] - 16.0);
                const Rgb c{clamp(luma + 1.596 * v), clamp(luma - 0.392 * u - 0.813 * v),
                            clamp(luma + 2.017 * u)};
                surface.setPixel(x + i, y, c);
            }
        }
    }
    return surface;
}

// Runs tesseract with its standard output on a pipe and collects the text until end of file. A
// pipe or spawn failure gives an empty string; the exit status is not looked at.
std::string ocr(const std::filesystem::path &image, const std::string &language, int pageMode)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string file = image.string();
    const std::string mode = std::to_string(pageMode);
    const std::vector<const char *> argv{"tesseract",      file.c_str(), "stdout",     "-l",
                                         language.c_str(), "--psm",      mode.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "tesseract", &actions, nullptr,
                                     const_cast<char *const *>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent's copy of the write end is closed by now; with it open, the read loop would never
    // see end of file. The child is reaped only after the loop, because it could block on a full
    // pipe while we wait for it.
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            output.append(buffer, std::size_t(n));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeFds[0]);
    // Runs of whitespace become one space and both ends are trimmed: "a \n\n b\f" becomes "a b".
    std::string folded;
    for (char c : output) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (space && (folded.empty() || folded.back() == ' '))
            continue;
        folded.push_back(space ? ' ' : c);
    }
    while (!folded.empty() && folded.back() == ' ')
        folded.pop_back();
    return folded;
}

std::string readTime(const Surface &picture, const std::string &name)
{
    const RectF area = kTimeArea;
    const int x0 = int(area.x), y0 = int(area.y);
    Surface half(int(area.width) / 2, int(area.height) / 2);
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                // `i` walks a 2 × 2 block as (0,0), (1,0), (0,1), (1,1). The four values are
                // averaged per channel, so 255, 255, 0, 0 gives 510 / 4 = 127.
                const Rgb c = picture.rgbAt(x0 + 2 * x + i % 2, y0 + 2 * y + i / 2);
                r += c.r;
                g += c.g;
                b += c.b;
            }
            half.setPixel(x, y, {std::uint8_t(r / 4), std::uint8_t(g / 4), std::uint8_t(b / 4)});
        }
    }
    const auto png = screenshotFolder() / (name + "-time.png");
    if (!writePng(png, half))
        return {};
    return withoutSpaces(ocr(png, "eng", 7));
}

std::filesystem::path screenshotFolder()
{
    const std::filesystem::path folder = QUORVANTA_CAMERA_SCREENSHOTS;
    std::filesystem::create_directories(folder);
    return folder;
}

std::string withoutSpaces(const std::string &text)
{
    std::string result;
    std::copy_if(text.begin(), text.end(), std::back_inserter(result),
                 [](char c) { return c != ' '; });
    return result;
}

FifoReader::FifoReader(const std::filesystem::path &path)
{
    // With O_NONBLOCK, opening a FIFO for reading succeeds at once even when no writer has it open
    // yet.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    m_thread = std::thread([this] { run(); });
}

FifoReader::~FifoReader()
{
    close();
}

void FifoReader::close()
{
    // The thread is joined before the descriptor is closed, since run() uses it until it returns.
    // A second call, such as the destructor's after an explicit close, finds nothing to join and
    // no descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::vector<std::uint8_t> FifoReader::waitFrames(int count, int seconds)
{
    std::unique_lock lock(m_mutex);
    // The target counts from the moment of the call: with 5 frames read so far and a count of 3,
    // the wait ends at frame 8, and frames that were complete earlier do not satisfy it.
    const std::uint64_t target = m_frames + std::uint64_t(count);
    m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_frames >= target; });
    return m_frames >= target ? m_latest : std::vector<std::uint8_t>();
}

void FifoReader::run()
{
    std::vector<std::uint8_t> frame(std::size_t(1280) * 720 * 2);
    std::size_t filled = 0;
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 50 ms timeout bounds how long close() waits for this thread to notice the stop flag.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        // Asking only for the rest of the current frame keeps a read from crossing into the next
        // one, so `filled` can reach the frame size but not pass it.
        const ssize_t n = ::read(m_fd, frame.data() + filled, frame.size() - filled);
        if (n <= 0) {
            // No writer (yet, or any more): poll reports the hang-up at once, so pause.
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        filled += std::size_t(n);
        // The modulo turns a just completed frame into 0, so partialBytes() is nonzero only in the
        // middle of a frame.
        m_partial = filled % frame.size();
        if (filled == frame.size()) {
            std::lock_guard lock(m_mutex);
            m_latest = frame;
            ++m_frames;
            filled = 0;
            m_changed.notify_all();
        }
    }
}

} // namespace quorvanta_win::camera::testing
