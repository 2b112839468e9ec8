// A Windows host for the plug-in DLL, driven line by line through its standard input, so that
// the Linux tests can run the real DLL under Wine and check what it answers and what it plays.
// It loads the DLL at run time and registers it through its one export; the DLL finds the
// registrar API among this program's exports, as it finds it in the real program.
//
//   quorvanta_win_plugin_wine_host.exe PATH_TO_DLL
//
// Each line is a command whose fields are separated by tabs; each command answers with exactly
// one line:
//   load                          registers a fresh plug-in           -> ok | failed <why>
//   call METHOD [ARGS...]         one channel call                    -> the reply, see below
//   unload                        destroys the registrar, frees DLL   -> ok | failed <why>
//   setenv NAME VALUE / unsetenv NAME                                 -> ok
//   sleep MILLISECONDS                                                -> ok
//   bench-update-state ROUNDS     updateState round trips             -> median and p90 in us
//   read-while-writing ROUNDS FILE  ROUNDS updateState calls while another thread reads FILE
//                                 (the state file) as the camera does  -> "whole N partial N
//                                 mixed N": records read whole, reads that caught a write in
//                                 progress (told apart by the record), records that mix two
//                                 writes yet look whole (the fault)
//   probe-loopback                what the system answers to a loopback capture of the default
//                                 output, step by step              -> the status of each step
//   quit
// Arguments of a call: "nomap" (null), "list" (an empty list), or any number of typed map
// entries "s:key=text", "i:key=int32", "l:key=int64", "f:key=float64", "b:key=0|1".
// Replies: "success VALUE", "error CODE MESSAGE DETAILS" or "notImplemented", values written
// as null, true, false, i:N, l:N, f:N, s:"text", [a,b], {key:value,...}.

#include "../../embedding/channel_test_support.h"

#include "quorvanta/embedding/host_messenger.h"
#include "quorvanta/plugin_registrar.h"

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace quorvanta::embedding;
using quorvanta::embedding::testing::callMethod;
using quorvanta::embedding::testing::PostQueue;

namespace {

using RegisterFunction = void (*)(QvPluginRegistrarRef);

std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

void write(std::ostringstream &out, const Value &v)
{
    switch (v.kind()) {
    case ValueKind::null:
        out << "null";
        return;
    case ValueKind::boolean:
        out << (*v.getIf<bool>() ? "true" : "false");
        return;
    case ValueKind::int32:
        out << "i:" << *v.getIf<std::int32_t>();
        return;
    case ValueKind::int64:
        out << "l:" << *v.getIf<std::int64_t>();
        return;
    case ValueKind::float64:
        out << "f:" << *v.getIf<double>();
        return;
    case ValueKind::string: {
        out << "s:\"";
        for (char c : *v.getIf<std::string>()) {
            if (c == '\n')
                out << "\\n";
            else if (c == '\t')
                out << "\\t";
            else if (c == '"' || c == '\\')
                out << '\\' << c;
            else
                out << c;
        }
        out << '"';
        return;
    }
    case ValueKind::list: {
        out << '[';
        bool first = true;
        for (const Value &e : *v.getIf<ValueList>()) {
            if (!first)
                out << ',';
            first = false;
            write(out, e);
        }
        out << ']';
        return;
    }
    case ValueKind::map: {
        out << '{';
        bool first = true;
        for (const MapEntry &e : *v.getIf<ValueMap>()) {
            if (!first)
                out << ',';
            first = false;
            write(out, e.key);
            out << ':';
            write(out, e.value);
        }
        out << '}';
        return;
    }
    default:
        out << "<array>";
        return;
    }
}

std::string render(const MethodReply &reply)
{
    std::ostringstream out;
    out.precision(17);
    switch (reply.kind) {
    case MethodReply::Kind::success:
        out << "success\t";
        write(out, reply.result);
        break;
    case MethodReply::Kind::error:
        out << "error\t" << reply.code << '\t';
        write(out, reply.message);
        out << '\t';
        write(out, reply.details);
        break;
    case MethodReply::Kind::notImplemented:
        out << "notImplemented";
        break;
    }
    return out.str();
}

// The arguments of a call from its fields; false for a field it cannot read.
bool arguments(const std::vector<std::string> &fields, std::size_t from, Value &out)
{
    if (fields.size() == from + 1 && fields[from] == "nomap") {
        out = Value();
        return true;
    }
    if (fields.size() == from + 1 && fields[from] == "list") {
        out = Value(ValueList{});
        return true;
    }
    ValueMap map;
    for (std::size_t i = from; i < fields.size(); ++i) {
        const std::string &f = fields[i];
        const std::size_t equals = f.find('=');
        if (f.size() < 3 || f[1] != ':' || equals == std::string::npos)
            return false;
        const std::string key = f.substr(2, equals - 2);
        const std::string text = f.substr(equals + 1);
        switch (f[0]) {
        case 's':
            map.push_back({key, text});
            break;
        case 'i':
            map.push_back({key, static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10))});
            break;
        case 'l':
            map.push_back(
                {key, static_cast<std::int64_t>(std::strtoll(text.c_str(), nullptr, 10))});
            break;
        case 'f':
            map.push_back({key, std::strtod(text.c_str(), nullptr)});
            break;
        case 'b':
            map.push_back({key, text == "1"});
            break;
        default:
            return false;
        }
    }
    out = Value(std::move(map));
    return true;
}

class Host
{
public:
    explicit Host(std::wstring dll)
        : m_dll(std::move(dll))
    {}

    std::string load()
    {
        if (!m_module) {
            m_module = LoadLibraryW(m_dll.c_str());
            if (!m_module)
                return "failed\tLoadLibraryW " + std::to_string(GetLastError());
        }
        auto registerPlugin = reinterpret_cast<RegisterFunction>(reinterpret_cast<void (*)()>(
            GetProcAddress(m_module, "QuorvantaWinPluginCApiRegisterWithRegistrar")));
        if (!registerPlugin)
            return "failed\tno registration export";
        m_registrar = std::make_unique<HostRegistrar>(m_messenger);
        registerPlugin(m_registrar->handle());
        if (!m_messenger.hasCallback("quorvanta_win"))
            return "failed\tthe plug-in did not install its channel";
        return "ok";
    }

    std::string unload()
    {
        m_registrar.reset();
        m_queue.runAll();
        if (m_module && !FreeLibrary(m_module))
            return "failed\tFreeLibrary " + std::to_string(GetLastError());
        m_module = nullptr;
        return "ok";
    }

    std::string call(const std::string &method, const Value &args)
    {
        return render(callMethod(m_messenger, m_queue, "quorvanta_win", method, args));
    }

    // updateState as the timer sends it ten times a second, timed with the performance counter.
    std::string benchUpdateState(int rounds)
    {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        const Value args(ValueMap{{"remainingSec", std::int32_t(10)},
                                  {"running", true},
                                  {"mode", std::int32_t(1)},
                                  {"progress", 0.42},
                                  {"phase", "質疑応答"},
                                  {"round", "Round 3 / 8"},
                                  {"summary", "Pitch 3:00 → Q&A 2:00\nNext: team Aurora"}});
        std::vector<double> micros;
        for (int i = 0; i < rounds; ++i) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            const MethodReply reply =
                callMethod(m_messenger, m_queue, "quorvanta_win", "updateState", args);
            QueryPerformanceCounter(&end);
            if (reply.kind != MethodReply::Kind::success || reply.result != Value(true))
                return "failed\tupdateState did not reply true";
            micros.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                             static_cast<double>(frequency.QuadPart));
        }
        std::sort(micros.begin(), micros.end());
        std::ostringstream out;
        out.precision(4);
        out << "median\t" << micros[micros.size() / 2] << "\tp90\t"
            << micros[micros.size() * 9 / 10];
        return out.str();
    }

    std::string readWhileWriting(int rounds, const std::wstring &file)
    {
        std::atomic<bool> done{false};
        long whole = 0, partial = 0, mixed = 0;
        std::thread reader([&] {
            HANDLE h = INVALID_HANDLE_VALUE;
            while (!done.load()) {
                if (h == INVALID_HANDLE_VALUE) {
                    h = CreateFileW(file.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                    continue;
                }
                std::uint8_t record[1309];
                OVERLAPPED at{};
                DWORD got = 0;
                if (!ReadFile(h, record, sizeof record, &got, &at) || got != 1308 ||
                    std::memcmp(record + 8, record + 1304, 4) != 0) {
                    ++partial;
                    continue;
                }
                // Every text unit of a record is the digit of its remaining seconds.
                std::uint32_t remaining = 0;
                std::memcpy(&remaining, record + 12, 4);
                const unsigned digit = '0' + remaining % 10;
                bool same = true;
                for (std::size_t i = 24; i < 1304; i += 2)
                    same = same && (record[i] == 0 || record[i] == digit) && record[i + 1] == 0;
                ++(same ? whole : mixed);
            }
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
        });
        std::string failure;
        for (int i = 0; i < rounds && failure.empty(); ++i) {
            const std::string digits = std::to_string(i % 10);
            std::string phase, summary;
            for (int k = 0; k < 63; ++k)
                phase += digits;
            for (int k = 0; k < 511; ++k)
                summary += digits;
            const Value args(ValueMap{{"remainingSec", std::int32_t(i)},
                                      {"phase", phase},
                                      {"round", phase},
                                      {"summary", summary}});
            const MethodReply reply =
                callMethod(m_messenger, m_queue, "quorvanta_win", "updateState", args);
            if (reply.kind != MethodReply::Kind::success || reply.result != Value(true))
                failure = "failed\tupdateState did not reply true";
        }
        done = true;
        reader.join();
        if (!failure.empty())
            return failure;
        return "whole\t" + std::to_string(whole) + "\tpartial\t" + std::to_string(partial) +
               "\tmixed\t" + std::to_string(mixed);
    }

private:
    std::wstring m_dll;
    HMODULE m_module = nullptr;
    PostQueue m_queue;
    HostMessenger m_messenger{m_queue.poster()};
    std::unique_ptr<HostRegistrar> m_registrar;
};

std::string hex(HRESULT status)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(status));
    return text;
}

// The steps the recorder takes to capture what the default output plays, reported one by one.
std::string probeLoopback()
{
    IMMDeviceEnumerator *enumerator = nullptr;
    HRESULT status =
        CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                         __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&enumerator));
    if (FAILED(status))
        return "enumerator\t" + hex(status);
    IMMDevice *device = nullptr;
    status = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    enumerator->Release();
    if (FAILED(status))
        return "default-endpoint\t" + hex(status);
    IAudioClient *client = nullptr;
    status = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                              reinterpret_cast<void **>(&client));
    device->Release();
    if (FAILED(status))
        return "activate\t" + hex(status);
    std::string answer;
    WAVEFORMATEX *format = nullptr;
    status = client->GetMixFormat(&format);
    answer += "mix-format\t" + hex(status);
    if (SUCCEEDED(status)) {
        status = client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK,
                                    10'000'000, 0, format, nullptr);
        answer += "\tinitialize-loopback\t" + hex(status);
        CoTaskMemFree(format);
        if (SUCCEEDED(status)) {
            IAudioCaptureClient *capture = nullptr;
            status = client->GetService(__uuidof(IAudioCaptureClient),
                                        reinterpret_cast<void **>(&capture));
            answer += "\tcapture-service\t" + hex(status);
            if (capture)
                capture->Release();
        }
    }
    client->Release();
    return answer;
}

std::string handle(Host &host, const std::vector<std::string> &f)
{
    const std::string &command = f[0];
    if (command == "load")
        return host.load();
    if (command == "unload")
        return host.unload();
    if (command == "call" && f.size() >= 2) {
        Value args;
        if (!arguments(f, 2, args))
            return "failed\tunreadable arguments";
        return host.call(f[1], args);
    }
    if (command == "setenv" && f.size() == 3) {
        SetEnvironmentVariableW(wide(f[1]).c_str(), wide(f[2]).c_str());
        return "ok";
    }
    if (command == "unsetenv" && f.size() == 2) {
        SetEnvironmentVariableW(wide(f[1]).c_str(), nullptr);
        return "ok";
    }
    if (command == "sleep" && f.size() == 2) {
        Sleep(static_cast<DWORD>(std::strtoul(f[1].c_str(), nullptr, 10)));
        return "ok";
    }
    if (command == "probe-loopback")
        return probeLoopback();
    if (command == "read-while-writing" && f.size() == 3)
        return host.readWhileWriting(std::max(1, std::atoi(f[1].c_str())), wide(f[2]));
    if (command == "bench-update-state" && f.size() == 2)
        return host.benchUpdateState(std::max(1, std::atoi(f[1].c_str())));
    return "failed\tunknown command";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH_TO_DLL\n", argv[0]);
        return 2;
    }
    // The host program's platform thread is a single-threaded apartment; so is this one.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 3;
    Host host(wide(argv[1]));
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line == "quit")
            break;
        const std::string reply =
            line.empty() ? "failed\tempty command" : handle(host, split(line));
        std::fwrite(reply.data(), 1, reply.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    host.unload();
    CoUninitialize();
    return 0;
}
