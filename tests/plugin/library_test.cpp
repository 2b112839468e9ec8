// The built plug-in library as a host loads it: linked, registered through its export with a
// registrar of our messenger, and called with encoded messages.

#include "../embedding/channel_test_support.h"
#include "state_record.h"

#include "quorvanta/embedding/host_messenger.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvanta::embedding;
using quorvanta::embedding::testing::callMethod;
using quorvanta::embedding::testing::PostQueue;
using quorvanta_win::testing::ExpectedRecord;
namespace fs = std::filesystem;

namespace {

// The name stays the same in whichever folder the library picks, so the tests only vary the folder
// in front of it.
const char *const kStateFile = "quorvanta_vcam_state_v2.bin";

// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedEnv
{
public:
    // nullopt removes the variable, while an empty string leaves it set but empty. The fallback
    // test needs both.
    ScopedEnv(const char *name, std::optional<std::string> value)
        : m_name(name)
    {
        // Copied into a string because the pointer from getenv may no longer hold the old value
        // after setenv or unsetenv.
        if (const char *old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass string
    // literals.
    const char *m_name;
    std::optional<std::string> m_old;
};

// A file that cannot be opened gives an empty vector, not an error. Code that indexes the result
// relies on the file being there.
std::vector<std::uint8_t> readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives a test its own folder tree and a freshly registered plug-in. The messenger uses the queue
// and the registrar uses the messenger, so the members must stay in this order: they are destroyed
// in reverse.
struct LibraryTest : ::testing::Test {
    PostQueue queue;
    HostMessenger messenger{queue.poster()};
    std::unique_ptr<HostRegistrar> registrar = std::make_unique<HostRegistrar>(messenger);
    fs::path root;

    void SetUp() override
    {
        // The process id and the test name keep test runs going on side by side out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("quorvanta-plugin-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "public");
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "tmp");
        QuorvantaWinPluginCApiRegisterWithRegistrar(registrar->handle());
    }

    void TearDown() override
    {
        // The plug-in goes with its registrar, before the folders it writes to are deleted.
        registrar.reset();
        fs::remove_all(root);
    }

    MethodReply call(const std::string &method, const Value &arguments = Value())
    {
        return callMethod(messenger, queue, "quorvanta_win", method, arguments);
    }
};

TEST_F(LibraryTest, StateFileBytesInThePublicFolder)
{
    ScopedEnv pub("PUBLIC", (root / "public").string());
    const Value arguments(ValueMap{{"mode", std::int32_t(1)},
                                   {"running", true},
                                   {"remainingSec", std::int32_t(10)},
                                   {"phase", "アピール"},
                                   {"round", "1 / 3"},
                                   {"progress", 0.5},
                                   {"summary", "次: 質問"}});
    EXPECT_EQ(call("updateState", arguments).result, Value(true));
    const fs::path file = root / "public" / kStateFile;
    // The whole file is compared, so the length and the zeros behind the texts are checked too.
    // This is the plug-in's first update, hence sequence 1.
    EXPECT_EQ(readFile(file),
              ExpectedRecord(1, 10, 0.5f, 1, u"アピール", u"1 / 3", u"次: 質問").bytes);

    // Rewritten in place, the next number in both sequence fields.
    EXPECT_EQ(call("updateState", Value(ValueMap{{"running", false}})).result, Value(true));
    // Fields left out of the second call go back to zero or empty instead of keeping their last
    // values, and nothing remains of the longer texts.
    EXPECT_EQ(readFile(file), ExpectedRecord(2, 0, 0.0f, 0, u"", u"", u"").bytes);
}

TEST_F(LibraryTest, StateFolderFallsBackFromPublicToRuntimeToTemporary)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "runtime").string());
    ScopedEnv tmp("TMPDIR", (root / "tmp").string());
    const Value arguments(ValueMap{});
    {
        // Too long for the folder buffer: not used.
        ScopedEnv pub("PUBLIC", (root / "public").string() + "/" + std::string(300, 'p'));
        EXPECT_EQ(call("updateState", arguments).result, Value(true));
        // Byte 8 is the low byte of the first sequence field. It tells which update wrote the
        // file: 1 here, then 2 and 3 below, since the one counter goes on across folders.
        EXPECT_EQ(readFile(root / "runtime" / kStateFile)[8], 1);
    }
    {
        // A variable that is set but empty counts as unset, so the runtime folder is used again.
        ScopedEnv pub("PUBLIC", std::string());
        EXPECT_EQ(call("updateState", arguments).result, Value(true));
        EXPECT_EQ(readFile(root / "runtime" / kStateFile)[8], 2);
    }
    ScopedEnv noPub("PUBLIC", std::nullopt);
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(call("updateState", arguments).result, Value(true));
    // The environment changed between calls of the same plug-in and the file moved with it, so the
    // folder is chosen anew for an update, not once at registration.
    EXPECT_EQ(readFile(root / "tmp" / kStateFile)[8], 3);
}

TEST_F(LibraryTest, StateFileInTheTemporaryFolderIsNeverRedirected)
{
    // Without PUBLIC and XDG_RUNTIME_DIR the file goes to the temporary folder, which other users
    // share and where its name is easy to guess. Whatever they put there under that name, no
    // write may land anywhere else, truncate someone's file, or hang.
    ScopedEnv noPub("PUBLIC", std::nullopt);
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmp("TMPDIR", (root / "tmp").string());
    const fs::path file = root / "tmp" / kStateFile;
    const fs::path victim = root / "victim";
    const std::vector<std::uint8_t> precious{'k', 'e', 'e', 'p'};
    // Run before every case, so that one case cannot hide damage from the next and the links have
    // a target to point at.
    auto plantVictim = [&] { std::ofstream(victim, std::ios::binary).write("keep", 4); };

    struct Case {
        const char *name;
        std::function<bool()> plant; // false: this case cannot be set up here
    };
    // Set by the case with a reading FIFO and closed in the loop; -1 means that there is no reader
    // to check.
    int readerFd = -1;
    const Case cases[] = {
        {"a symbolic link to another file",
         [&] {
             fs::create_symlink(victim, file);
             return true;
         }},
        {"a dangling symbolic link",
         [&] {
             // Opening this name with plain create flags would follow the link and make the
             // target, which the check for "created-elsewhere" would find.
             fs::create_symlink(root / "created-elsewhere", file);
             return true;
         }},
        {"a hard link to another file",
         [&] {
             // The name is then an ordinary file, not a link that could be recognised by its type,
             // yet writing to it would change the victim.
             fs::create_hard_link(victim, file);
             return true;
         }},
        {"another user's file",
         [&] {
             if (::geteuid() != 0)
                 return false; // only root can give a file away
             std::ofstream(file, std::ios::binary).write("theirs", 6);
             // Everyone may write to the file, so its permission bits cannot be what makes the
             // update fail.
             fs::permissions(file, fs::perms::all);
             return ::chown(file.c_str(), 65534, 65534) == 0;
         }},
        {"a FIFO that someone reads",
         [&] {
             if (::mkfifo(file.c_str(), 0666) != 0)
                 return false;
             // O_NONBLOCK lets the reader open at once without a writer. With a reader present, a
             // writer's open succeeds too, so bytes could really get out. In the next case nobody
             // reads, and a plain open for writing would wait forever.
             readerFd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
             return readerFd >= 0;
         }},
        {"a FIFO that nobody reads", [&] { return ::mkfifo(file.c_str(), 0666) == 0; }},
        {"a folder", [&] { return fs::create_directory(file); }},
    };
    for (const Case &c : cases) {
        plantVictim();
        if (!c.plant()) {
            std::cout << "skipped: " << c.name << " (cannot be set up here)\n";
            // A case that fails halfway may leave its file behind, which would make the next one
            // fail to set up.
            fs::remove_all(file);
            continue;
        }
        // symlink_status looks at the link itself. With status, a link replaced by an ordinary
        // file would go unnoticed in the comparison below.
        const fs::file_type typeBefore = fs::symlink_status(file).type();
        const bool regular = typeBefore == fs::file_type::regular;
        // Only ordinary files are read, because opening a FIFO for reading would wait for a
        // writer. For the other types the value is a filler that is not compared.
        const std::vector<std::uint8_t> contentBefore = regular ? readFile(file) : precious;
        EXPECT_EQ(call("updateState", Value(ValueMap{})).result, Value(false)) << c.name;
        EXPECT_EQ(readFile(victim), precious) << c.name;
        EXPECT_FALSE(fs::exists(root / "created-elsewhere")) << c.name;
        EXPECT_EQ(fs::symlink_status(file).type(), typeBefore) << c.name;
        if (regular) {
            EXPECT_EQ(readFile(file), contentBefore) << c.name;
        }
        if (readerFd >= 0) {
            char byte = 0;
            // The read gives 0 when no writer is left, or -1 when there is one but no data. Only a
            // positive count means that a byte went through the FIFO.
            EXPECT_LE(::read(readerFd, &byte, 1), 0) << c.name << ": something was written";
            ::close(readerFd);
            readerFd = -1;
        }
        // Removes a link, not what it points to, so the name is free while the victim stays.
        fs::remove_all(file);

        // Once the name is free again, the next update writes our own file there.
        EXPECT_EQ(call("updateState", Value(ValueMap{})).result, Value(true)) << c.name;
        // 1308 bytes is one whole record, as built by ExpectedRecord.
        EXPECT_EQ(readFile(file).size(), 1308u) << c.name;
        fs::remove(file);
    }
}

TEST_F(LibraryTest, FailedWriteRepliesFalseAndTheSequenceSkips)
{
    // PUBLIC is usable as text but names no folder. The update then fails; it neither creates the
    // folder nor moves on to the next one.
    ScopedEnv pub("PUBLIC", (root / "missing").string());
    EXPECT_EQ(call("updateState", Value(ValueMap{})).result, Value(false));
    fs::create_directories(root / "missing");
    EXPECT_EQ(call("updateState", Value(ValueMap{})).result, Value(true));
    // The failed update used up number 1, so the first record in the file carries 2. A reader can
    // tell that an update was lost.
    EXPECT_EQ(readFile(root / "missing" / kStateFile),
              ExpectedRecord(2, 0, 0.0f, 0, u"", u"", u"").bytes);
}

TEST_F(LibraryTest, ErrorRepliesAndUnknownMethods)
{
    struct Case {
        const char *method;
        Value arguments;
        const char *code;
        const char *message;
    };
    // The wording differs by method: updateState and playCue first check for a map, so null or a
    // list gives the general message, while startRecording reports the missing path even for null.
    const Case cases[] = {
        {"updateState", Value(), "bad_args", "引数が無い"},
        {"playCue", Value(ValueList{}), "bad_args", "引数が無い"},
        {"playCue", Value(ValueMap{{"deviceId", "x"}}), "bad_args", "path が無い"},
        {"startRecording", Value(), "bad_args", "path が無い"},
        // No camera on this system.
        {"startVirtualCamera", Value(), "start_failed", "仮想カメラを登録できない (0x80070032)"},
    };
    for (const Case &c : cases) {
        const MethodReply reply = call(c.method, c.arguments);
        EXPECT_EQ(reply.kind, MethodReply::Kind::error) << c.method;
        EXPECT_EQ(reply.code, c.code) << c.method;
        EXPECT_EQ(reply.message, Value(c.message)) << c.method;
        EXPECT_TRUE(reply.details.isNull());
    }
    EXPECT_EQ(call("isSupported").result, Value(false));
    // Stopping a camera that was never started is not an error.
    EXPECT_EQ(call("stopVirtualCamera").kind, MethodReply::Kind::success);
    // Method names are case-sensitive.
    EXPECT_EQ(call("IsSupported").kind, MethodReply::Kind::notImplemented);
    // Only the kind is checked, because the outputs depend on the machine that runs the test.
    EXPECT_EQ(call("listAudioOutputs").kind, MethodReply::Kind::success);
}

TEST_F(LibraryTest, StopRecordingWithoutARecording)
{
    const Value expected(ValueMap{{"ok", false},
                                  {"seconds", 0.0},
                                  {"remotePeak", 0.0},
                                  {"remoteRms", 0.0},
                                  {"micPeak", 0.0},
                                  {"micRms", 0.0},
                                  {"micOk", false}});
    // A stop without a start is a success reply with ok false and zeros, not an error reply.
    // Asking twice changes nothing.
    EXPECT_EQ(call("stopRecording").result, expected);
    EXPECT_EQ(call("stopRecording").result, expected);
}

TEST_F(LibraryTest, RegistrationOncePerRegistrarAndTeardown)
{
    ScopedEnv pub("PUBLIC", (root / "public").string());
    QuorvantaWinPluginCApiRegisterWithRegistrar(registrar->handle());
    // A null handle must be ignored, not crash the host.
    QuorvantaWinPluginCApiRegisterWithRegistrar(nullptr);
    // Still one plug-in: its counter was not reset by a second registration.
    call("updateState", Value(ValueMap{}));
    call("updateState", Value(ValueMap{}));
    // A second plug-in taking over the channel would have started again from its own counter.
    EXPECT_EQ(readFile(root / "public" / kStateFile)[8], 2);

    registrar.reset();
    // Destroying the registrar must also take the callback off the messenger, which lives on.
    // Otherwise the next message would reach a destroyed plug-in.
    EXPECT_FALSE(messenger.hasCallback("quorvanta_win"));
    EXPECT_EQ(call("isSupported").kind, MethodReply::Kind::notImplemented);

    // A new registrar gets a new plug-in with a fresh counter.
    registrar = std::make_unique<HostRegistrar>(messenger);
    QuorvantaWinPluginCApiRegisterWithRegistrar(registrar->handle());
    call("updateState", Value(ValueMap{}));
    EXPECT_EQ(readFile(root / "public" / kStateFile)[8], 1);
}

} // namespace
