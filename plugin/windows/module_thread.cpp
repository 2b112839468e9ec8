#include "module_thread.h"

#include <windows.h>

#include <memory>
#include <system_error>
#include <thread>

namespace quorvanta_win::windows {

namespace {

// One more reference to the module that holds this code (the plug-in's DLL), or null.
HMODULE referenceThisModule()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&referenceThisModule), &module))
        return nullptr;
    return module;
}

struct Work {
    HMODULE module = nullptr;
    std::function<void()> body;
};

DWORD WINAPI runWork(void *parameter)
{
    HMODULE module = nullptr;
    {
        std::unique_ptr<Work> work(static_cast<Work *>(parameter));
        module = work->module;
        try {
            work->body();
        } catch (...) {
            // out of memory and the like: the work is dropped, the host goes on
        }
    }
    FreeLibraryAndExitThread(module, 0);
}

} // namespace

bool startModuleWorker(std::function<void()> body)
{
    try {
        auto work = std::make_unique<Work>();
        work->body = std::move(body);
        work->module = referenceThisModule();
        if (!work->module)
            return false;
        HANDLE thread = CreateThread(nullptr, 0, &runWork, work.get(), 0, nullptr);
        if (!thread) {
            FreeLibrary(work->module);
            return false;
        }
        work.release(); // the thread owns it now
        CloseHandle(thread);
        return true;
    } catch (...) {
        return false;
    }
}

ThreadSpawner moduleHoldingThreadSpawner()
{
    return [](std::function<void()> body) {
        HMODULE module = referenceThisModule();
        if (!module)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        try {
            return std::thread([module, body = std::move(body)]() mutable {
                {
                    auto run = std::move(body);
                    try {
                        run();
                    } catch (...) {
                    }
                }
                // Leaves without returning through the thread's start routine: its few bytes
                // of bookkeeping are the price of never running unloaded code.
                FreeLibraryAndExitThread(module, 0);
            });
        } catch (...) {
            FreeLibrary(module);
            throw;
        }
    };
}

} // namespace quorvanta_win::windows
