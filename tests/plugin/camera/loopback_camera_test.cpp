// The Linux camera without a kernel module: device discovery against a fake sysfs and /dev tree,
// and the camera with a FIFO or a regular file as its output, as a user names it.

#include "camera_frames.h"
#include "camera_test_support.h"
#include "loopback_camera.h"
#include "loopback_devices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quorvanta_win::camera;
using namespace quorvanta_win::camera::testing;

namespace {

// YUYV takes two bytes per pixel, so one frame is 1,843,200 bytes.
constexpr std::size_t kFrameSize = 1280 * 720 * 2;

// A folder of its own for each test, deleted with its content when the object goes out of scope.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        // mkdtemp writes the unique suffix into this buffer, so it must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/quorvanta-loopback-XXXXXX";
        m_path = ::mkdtemp(name);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// /sys/class/video4linux entries are links into /sys/devices: virtual ones for loopback devices,
// the bus path for real hardware.
struct FakeTree {
    // Declared before `tree`, whose initializer uses its path; members are initialized in order of
    // declaration.
    TemporaryFolder folder;
    VideoDeviceTree tree{folder.path() / "sys/class/video4linux", folder.path() / "dev"};
    std::map<std::string, VideoDeviceCaps> caps; // by node name
    // Names of the nodes the probe was asked about, including those it could not answer for.
    std::set<std::string> probed;

    FakeTree()
    {
        std::filesystem::create_directories(tree.sysClass);
        std::filesystem::create_directories(tree.dev);
    }

    // Adds one device in the three places discovery can look: a device folder with its `name`
    // file, the class link to that folder, and a node in the fake /dev. Without caps the node
    // still exists, but probing it fails.
    void add(const std::string &name, bool isVirtual, const std::string &label,
             std::optional<VideoDeviceCaps> deviceCaps)
    {
        const auto devices = folder.path() / "sys/devices" /
                             (isVirtual ? "virtual" : "pci0000:00/0000:00:14.0/usb1/1-6") /
                             "video4linux" / name;
        std::filesystem::create_directories(devices);
        std::ofstream(devices / "name") << label << "\n";
        std::filesystem::create_symlink(devices, tree.sysClass / name);
        std::ofstream(tree.dev / name) << "";
        if (deviceCaps)
            caps[name] = *deviceCaps;
    }

    // The returned function keeps a pointer to this tree, so the tree has to outlive whatever
    // holds the probe.
    VideoDeviceProbe probe()
    {
        return [this](const std::filesystem::path &node) -> std::optional<VideoDeviceCaps> {
            // Recorded before the lookup, so that even a refused probe leaves a trace for the test
            // to check.
            probed.insert(node.filename().string());
            const auto it = caps.find(node.filename().string());
            if (it == caps.end())
                return std::nullopt;
            return it->second;
        };
    }
};

// Turns each device into "node=label" and keeps the order, so a comparison checks selection, label
// and sorting at once.
std::vector<std::string> names(const std::vector<LoopbackDevice> &devices)
{
    std::vector<std::string> result;
    for (const LoopbackDevice &d : devices)
        result.push_back(d.node.filename().string() + "=" + d.label);
    return result;
}

// Mixes real, busy, foreign and unopenable devices with two usable ones and expects just those
// two. They are added as video10, then video2, and must come back in numeric order; sorting by
// text would put "video10" first.
TEST(LoopbackDiscovery, FindsLoopbackDevicesByDriverNotByNumber)
{
    FakeTree fake;
    fake.add("video0", false, "Integrated Camera",
             VideoDeviceCaps{"uvcvideo", "Integrated Camera", false});
    fake.add("video1", false, "Integrated Camera",
             VideoDeviceCaps{"uvcvideo", "Integrated Camera", false});
    fake.add("video10", true, "quorvanta", VideoDeviceCaps{"v4l2 loopback", "quorvanta", true});
    fake.add("video2", true, "OBS Virtual Camera",
             VideoDeviceCaps{"v4l2 loopback", "OBS Virtual Camera", true});
    // A loopback device that already has a producer (exclusive_caps: capture only).
    fake.add("video3", true, "Busy", VideoDeviceCaps{"v4l2 loopback", "Busy", false});
    // Another virtual driver, and one that cannot be opened.
    fake.add("video4", true, "Virtual", VideoDeviceCaps{"vivid", "Virtual", true});
    fake.add("video5", true, "Gone", std::nullopt);
    // An entry whose name is not that of a video node must not turn up in the result either.
    std::ofstream(fake.tree.sysClass / "v4l-subdev0") << "";

    const auto devices = findLoopbackDevices(fake.tree, fake.probe());
    EXPECT_EQ(names(devices),
              (std::vector<std::string>{"video2=OBS Virtual Camera", "video10=quorvanta"}));
    EXPECT_EQ(devices[1].node, fake.tree.dev / "video10");
    // Real webcams are never opened (that would light their LED).
    EXPECT_EQ(fake.probed.count("video0") + fake.probed.count("video1"), 0u);

    // The device with the wanted label wins; if no label matches, the first in the list is taken,
    // and an empty list gives no device.
    EXPECT_EQ(chooseLoopbackDevice(devices, "quorvanta")->node.filename(), "video10");
    EXPECT_EQ(chooseLoopbackDevice(devices, "other")->node.filename(), "video2");
    EXPECT_FALSE(chooseLoopbackDevice({}, "quorvanta"));
}

// Covers an existing but empty tree and one whose folders are missing. The camera built on the
// empty tree must then call itself unsupported and refuse to start with a status.
TEST(LoopbackDiscovery, NoTreeOrNoDeviceMeansNoCamera)
{
    FakeTree fake;
    EXPECT_TRUE(findLoopbackDevices(fake.tree, fake.probe()).empty());
    EXPECT_TRUE(
        findLoopbackDevices({"/nonexistent/sys", "/nonexistent/dev"}, fake.probe()).empty());

    LoopbackCameraEnvironment environment;
    environment.tree = fake.tree;
    environment.probe = fake.probe();
    LoopbackCamera camera(environment);
    EXPECT_FALSE(camera.isSupported());
    std::uint32_t status = 0;
    EXPECT_FALSE(camera.start(u"quorvanta", status));
    EXPECT_EQ(status, 0x80070032u);
}

// Uses the real query on a regular file with a video node's name, on a character device that is
// not a video device, and on a path that does not exist.
TEST(LoopbackDiscovery, TheRealProbeRefusesWhatIsNoVideoDevice)
{
    TemporaryFolder folder;
    std::ofstream(folder.path() / "video0") << "not a device";
    EXPECT_FALSE(queryVideoDevice(folder.path() / "video0"));
    EXPECT_FALSE(queryVideoDevice("/dev/null"));
    EXPECT_FALSE(queryVideoDevice(folder.path() / "missing"));
}

// The frame the renderer makes of a state record, for comparison with what arrives.
std::vector<std::uint8_t> expectedFrame(const std::vector<std::uint8_t> &record)
{
    TemporaryFolder folder;
    writeFile(folder.path() / "state.bin", record);
    const auto text = createTextBackend();
    // The frames object is given the text backend by reference, so `text` is declared first and is
    // destroyed after it.
    CameraFrames frames(folder.path() / "state.bin", PixelFormat::yuyv, *text);
    frames.refresh();
    // The pixels are copied into a vector because the frames object ends with this function.
    return {frames.frame().begin(), frames.frame().end()};
}

// A camera whose output is a path the test picks, with device discovery pointed at folders that do
// not exist. The environment's functions capture `this`, so the object must stay where it was
// built. `camera` is declared last and therefore destroyed first, while the folder and the paths
// are still there.
struct NamedOutputCamera {
    TemporaryFolder folder;
    std::filesystem::path output = folder.path() / "camera.yuv";
    std::filesystem::path stateFile = folder.path() / "state.bin";
    LoopbackCamera camera{[this] {
        LoopbackCameraEnvironment e;
        e.tree = {folder.path() / "no-sys", folder.path() / "no-dev"};
        e.probe = [](const std::filesystem::path &) { return std::nullopt; };
        // Reads `output` at each call, so a test can assign another path and use the same camera
        // again.
        e.namedOutput = [this] { return std::optional(output); };
        e.stateFile = [this] { return stateFile; };
        return e;
    }()};
};

// Starts the camera before any reader exists, then reads with two readers in turn. The frames are
// compared byte for byte with a separately rendered one, so a shift within the stream would show
// as a mismatch.
TEST(LoopbackCamera, FeedsAFifoWholeFramesOfTheCurrentState)
{
    NamedOutputCamera named;
    ASSERT_EQ(::mkfifo(named.output.c_str(), 0600), 0);
    const auto record = stateRecord(1, 1, 42, 0.3f, u"Appeal Time", u"Round 1 / 3", u"");
    writeFile(named.stateFile, record);
    EXPECT_TRUE(named.camera.isSupported());
    std::uint32_t status = 0;
    ASSERT_TRUE(named.camera.start(u"quorvanta", status));
    EXPECT_TRUE(named.camera.start(u"quorvanta", status)); // a second start changes nothing

    FifoReader reader(named.output);
    const std::vector<std::uint8_t> frame = reader.waitFrames(3);
    ASSERT_EQ(frame.size(), kFrameSize);
    EXPECT_EQ(frame, expectedFrame(record));

    // The reader goes away (SIGPIPE must not end the program) and another comes.
    reader.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One second less and another progress value make a different picture, so a stale frame cannot
    // pass the comparison below.
    const auto next = stateRecord(2, 1, 41, 0.32f, u"Appeal Time", u"Round 1 / 3", u"");
    writeFile(named.stateFile, next);
    FifoReader second(named.output);
    const std::vector<std::uint8_t> later = second.waitFrames(3);
    EXPECT_EQ(later, expectedFrame(next));
    // Each of the two readers waited for three whole frames, which makes at least six written.
    EXPECT_GE(named.camera.feeder()->framesWritten(), 6u);

    // Stopping while a reader reads ends the stream on a frame boundary.
    named.camera.remove();
    EXPECT_EQ(named.camera.feeder(), nullptr);
    // Gives the second reader time to drain what is still in the pipe before its position within a
    // frame is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(second.partialBytes(), 0u);
    named.camera.remove(); // nothing held: nothing happens
}

// remove() has to come back even though the output accepts no more bytes, so stopping must not
// depend on the reader taking the rest of the frame.
TEST(LoopbackCamera, StopsPromptlyWhileTheReaderIsNotReading)
{
    NamedOutputCamera named;
    ASSERT_EQ(::mkfifo(named.output.c_str(), 0600), 0);
    // A reader that opens the FIFO and never reads: the pipe fills within the first frame.
    const int stalled = ::open(named.output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(stalled, 0);
    std::uint32_t status = 0;
    ASSERT_TRUE(named.camera.start(u"quorvanta", status));
    // Leaves the feeder time to fill the pipe, so that remove() meets a stalled write and not an
    // idle camera.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto before = std::chrono::steady_clock::now();
    named.camera.remove();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    ::close(stalled);
}

TEST(LoopbackCamera, ARegularFileHoldsTheLatestFrame)
{
    NamedOutputCamera named;
    const auto record = stateRecord(5, 3, 0, 0, u"Finished!", u"", u"");
    writeFile(named.stateFile, record);
    std::uint32_t status = 0;
    ASSERT_TRUE(named.camera.start(u"quorvanta", status));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code error;
    // While the file is missing, file_size sets `error` and returns the largest value of its type,
    // which differs from the frame size, so the loop goes on until the file is complete or ten
    // seconds have passed.
    while (std::filesystem::file_size(named.output, error) != kFrameSize &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The extra time lets further frames be written; the stored bytes must still equal a single
    // frame, which shows that each replaces the last and is not appended.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Stops the camera before the file is read, so that no write runs during the comparison.
    named.camera.remove();
    std::ifstream in(named.output, std::ios::binary);
    const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(stored, expectedFrame(record));
    // The camera creates this file itself, and it must come out readable and writable by its owner
    // alone (0600).
    EXPECT_EQ(std::filesystem::status(named.output).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Tries one camera on several bad outputs in turn; each must fail with the status listed for it.
// The link's target does not exist, so following the link would create a file elsewhere.
TEST(LoopbackCamera, AnUnusableOutputIsRefusedWithItsReason)
{
    NamedOutputCamera named;
    struct Case {
        std::filesystem::path output;
        std::uint32_t status;
    };
    std::filesystem::create_directory(named.folder.path() / "folder");
    std::filesystem::create_symlink(named.folder.path() / "target", named.folder.path() / "link");
    const Case cases[] = {
        {named.folder.path() / "folder", 0x80070057},             // a folder
        {named.folder.path() / "missing/camera.yuv", 0x80070002}, // no such folder
        {named.folder.path() / "link", 0x80004005},               // never written through a link
        {"/dev/null", 0x80070002},                                // a device, but no video device
    };
    for (const Case &c : cases) {
        named.output = c.output;
        // Reset for each case, so that a status left from the previous one cannot pass for this
        // one's.
        std::uint32_t status = 0;
        EXPECT_FALSE(named.camera.start(u"quorvanta", status)) << c.output;
        EXPECT_EQ(status, c.status) << c.output;
    }
    // Support depends on the output named at that moment: a folder is refused, while a file that
    // does not exist yet is accepted if its parent folder does.
    named.output = named.folder.path() / "folder";
    EXPECT_FALSE(named.camera.isSupported());
    named.output = named.folder.path() / "new.yuv";
    EXPECT_TRUE(named.camera.isSupported());
}

} // namespace
