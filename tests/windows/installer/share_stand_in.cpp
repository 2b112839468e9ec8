// A stand-in for the two Windows Runtime classes the share sheet uses, for the installer test
// under Wine, which has neither. Registered under
// HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId for
// Windows.ApplicationModel.DataTransfer.DataTransferManager and Windows.Storage.StorageFile, it
// writes what the program asks of them, one line each, to
// "<this DLL>.log", and plays the system's part as Windows does: a file lookup completes later on
// a thread of its own, and the sheet asks for its data from the window's message loop after
// ShowShareUIForWindow has returned.
//
//   x86_64-w64-mingw32-g++ -std=c++20 -shared -static -I app/platform share_stand_in.cpp
//       app/platform/winrt_iid.cpp -lole32 -o share_stand_in.dll

#include "winrt_share_abi.h"

#include <activation.h>
#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

using namespace quorvanta::windows::abi;

namespace {

// Asks an object of ours for itself, so that a storage item handed back can be read again.
constexpr GUID kIidSelf = {
    0x6d1e0c52, 0x3a8b, 0x4f0e, {0x9d, 0x61, 0x2c, 0x5b, 0x7e, 0x44, 0x18, 0xa3}};
constexpr GUID kIidActivationFactory = {
    0x00000035, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Set in DllMain and read by log() to place the log beside this DLL. A null handle would make
// GetModuleFileNameW answer with the path of the running program instead.
HMODULE g_module = nullptr;

// Converts in two passes: the first call, with no buffer, only measures, the second fills a string
// of that size. The length is passed explicitly, so no terminator is needed or counted: one wide
// character "é" gives a string of 2 bytes. Empty input makes the first call return 0 and yields an
// empty string.
std::string utf8(const wchar_t *text, size_t length)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), out.data(), size, nullptr, nullptr);
    }
    return out;
}

// Copies the characters out of an HSTRING, so the result stays valid after the caller frees its
// string. A null HSTRING is Windows Runtime's empty string and comes out as one.
std::wstring text(HSTRING string)
{
    using RawBuffer = const wchar_t *(WINAPI *)(HSTRING, UINT32 *);
    // Looked up at run time because the build line links only ole32. The static keeps the first
    // answer for good, and GetModuleHandleW does not load anything: were combase.dll not yet in
    // the process at the first call, every later text would be empty too. The step through void *
    // avoids a g++ warning about casting between function types.
    static const auto rawBuffer = reinterpret_cast<RawBuffer>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"combase.dll"), "WindowsGetStringRawBuffer")));
    UINT32 length = 0;
    const wchar_t *buffer = rawBuffer ? rawBuffer(string, &length) : nullptr;
    return buffer ? std::wstring(buffer, length) : std::wstring();
}

// Opens, appends and closes for each line, so everything logged so far is on disk even if the
// program is ended abruptly. The lock keeps lines whole and in order when the completion thread
// and the window's thread log at the same time.
void log(const std::string &line)
{
    static SRWLOCK lock = SRWLOCK_INIT;
    AcquireSRWLockExclusive(&lock);
    wchar_t path[MAX_PATH];
    // Holding back 8 characters leaves room for the suffix: at most 252 are filled, and ".log"
    // with its terminator takes 5 more, 257 of 260. The suffix is added to the full name, so
    // "C:\a.dll" logs to "C:\a.dll.log".
    const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH - 8);
    wcscpy(path + length, L".log");
    // Binary mode keeps the line ending a single \n, where text mode would write \r\n.
    if (FILE *file = _wfopen(path, L"ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
    ReleaseSRWLockExclusive(&lock);
}

void log(const std::string &what, const std::wstring &value)
{
    log(what + " " + utf8(value.data(), value.size()));
}

/// Reference counting and QueryInterface for the stand-in's objects.
template<class... Interfaces>
class Object : public Interfaces...
{
public:
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    // The lookup itself is left to answer(), which returns a pointer without counting it. The
    // reference is added here, once, on success, so an override of answer() must not call AddRef
    // itself. On an unknown interface the caller gets a null pointer along with E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out) {
            return E_POINTER;
        }
        *out = answer(iid);
        if (!*out) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself. The decrement is atomic, so exactly one caller sees 0 even when two threads
        // release together.
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    Object() = default;
    // Protected, so that outside code cannot delete an object and has to go through Release();
    // virtual, so that the delete there destroys the derived class.
    virtual ~Object() = default;
    /// The interface pointer for `iid`, or null.
    virtual void *answer(REFIID iid) = 0;

private:
    // Starts at 1: whoever writes new owns that first reference and either hands it to its caller
    // or releases it.
    std::atomic<ULONG> m_references{1};
};

/// IInspectable's own methods, as far as anyone asks them here.
#define STAND_IN_INSPECTABLE                                                                       \
    HRESULT STDMETHODCALLTYPE GetIids(ULONG *count, IID **iids) override                           \
    {                                                                                              \
        *count = 0;                                                                                \
        *iids = nullptr;                                                                           \
        return S_OK;                                                                               \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING *name) override                          \
    {                                                                                              \
        *name = nullptr;                                                                           \
        return E_NOTIMPL;                                                                          \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel *level) override                            \
    {                                                                                              \
        *level = BaseTrust;                                                                        \
        return S_OK;                                                                               \
    }

// Windows.Storage.

class StorageFile final : public Object<IInspectable>
{
public:
    explicit StorageFile(std::wstring path)
        : path(std::move(path))
    {}
    STAND_IN_INSPECTABLE
    const std::wstring path;

protected:
    void *answer(REFIID iid) override
    {
        // For IStorageItem the answer is still an IInspectable pointer, with no IStorageItem
        // methods behind it. That is enough to be passed through a collection as an item, but a
        // caller may use only IInspectable's methods on it.
        if (iid == kIidUnknown || iid == kIidInspectable || iid == kIidStorageItem) {
            return static_cast<IInspectable *>(this);
        }
        // Answers with the StorageFile pointer itself, which lets describe() recognise its own
        // items and read their path. An object from elsewhere does not know this identifier and
        // refuses it.
        return iid == kIidSelf ? this : nullptr;
    }
};

// The pending lookup of one path. The outcome reaches the program in two steps: the completion
// handler is told Completed or Error, and GetResults() then makes the file object.
class FileOperation final : public Object<IFileOperation>
{
public:
    explicit FileOperation(std::wstring path)
        : m_path(std::move(path))
    {}
    STAND_IN_INSPECTABLE

    HRESULT STDMETHODCALLTYPE put_Completed(IFileCompletedHandler *handler) override
    {
        IFileCompletedHandler *typed = nullptr;
        // Asks for the exact identifier of the parameterised handler type, so a delegate that does
        // not answer to it is refused here and logged. On success the query has added a reference,
        // which complete() gives back after the call.
        if (!handler || FAILED(handler->QueryInterface(fileCompletedHandlerIid(),
                                                       reinterpret_cast<void **>(&typed)))) {
            log("put_Completed: the handler is not an AsyncOperationCompletedHandler<StorageFile>");
            return E_INVALIDARG;
        }
        // This reference belongs to the thread, so the operation survives even if the program
        // drops its own before the 50 ms are over. It is taken, and the handler stored, before the
        // thread starts, because complete() relies on both.
        AddRef();
        m_handler = typed;
        // Completes later, from another thread, as the system's thread pool would.
        if (HANDLE thread = CreateThread(nullptr, 0, complete, this, 0, nullptr)) {
            // Closes only the handle; the thread runs on.
            CloseHandle(thread);
            return S_OK;
        }
        m_handler->Release();
        Release();
        return HRESULT_FROM_WIN32(GetLastError());
    }
    HRESULT STDMETHODCALLTYPE get_Completed(IFileCompletedHandler **handler) override
    {
        *handler = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetResults(IInspectable **file) override
    {
        // Looks at the disk afresh on each call and does not depend on complete() having run.
        // Attributes are found for a folder as well, so a folder path also yields an item. Each
        // success returns a new StorageFile whose first reference passes to the caller.
        if (GetFileAttributesW(m_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            *file = nullptr;
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        }
        *file = new StorageFile(m_path);
        return S_OK;
    }

protected:
    void *answer(REFIID iid) override
    {
        if (iid == kIidUnknown || iid == kIidInspectable || iid == fileOperationIid()) {
            return static_cast<IFileOperation *>(this);
        }
        return nullptr;
    }

private:
    // Thread body. The handler is invoked on this thread, not on the one that called
    // put_Completed(), so the program has to cope with that switch itself.
    static DWORD WINAPI complete(void *self)
    {
        auto *operation = static_cast<FileOperation *>(self);
        Sleep(50);
        // A missing path is reported as the status Error, not as a failure of
        // GetFileFromPathAsync(), which has long since returned S_OK.
        const bool exists =
            GetFileAttributesW(operation->m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
        operation->m_handler->Invoke(operation, exists ? Completed : Error);
        operation->m_handler->Release();
        // Has to come last: it may be the final reference, after which neither the operation nor
        // its handler field may be touched.
        operation->Release();
        return 0;
    }

    std::wstring m_path;
    // Holds a counted reference from put_Completed() until complete() has invoked it.
    IFileCompletedHandler *m_handler = nullptr;
};

// Serves both the general activation interface and the class's static methods from one object.
// Files cannot be created directly, so ActivateInstance() declines and the path lookup is the way
// in.
class StorageFileFactory final : public Object<IActivationFactory, IStorageFileStatics>
{
public:
    StorageFileFactory() = default;
    STAND_IN_INSPECTABLE

    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable **instance) override
    {
        *instance = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFileFromPathAsync(HSTRING path,
                                                   IFileOperation **operation) override
    {
        log("GetFileFromPathAsync", text(path));
        *operation = new FileOperation(text(path));
        return S_OK;
    }

protected:
    void *answer(REFIID iid) override
    {
        if (iid == kIidUnknown || iid == kIidInspectable || iid == kIidActivationFactory) {
            // With two interface bases, IUnknown and IInspectable are each present twice. The cast
            // picks one and must stay the same for both, since COM compares IUnknown pointers to
            // tell whether two interfaces belong to the same object.
            return static_cast<IActivationFactory *>(this);
        }
        return iid == kIidStorageFileStatics ? static_cast<IStorageFileStatics *>(this) : nullptr;
    }
};

// Windows.ApplicationModel.DataTransfer.

class PropertySet final : public Object<IDataPackagePropertySet>
{
public:
    PropertySet() = default;
    STAND_IN_INSPECTABLE
    HRESULT STDMETHODCALLTYPE get_Title(HSTRING *value) override
    {
        *value = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) override
    {
        // Copies the text, as the caller may free its string once this returns.
        // DataPackage::title() reads the copy later.
        title = text(value);
        return S_OK;
    }
    std::wstring title;

protected:
    void *answer(REFIID iid) override
    {
        // Its own interface is not offered through QueryInterface; the program receives that
        // pointer, already typed, from DataPackage::get_Properties().
        return iid == kIidUnknown || iid == kIidInspectable ? this : nullptr;
    }
};

// Fills an interface slot the share sheet test does not expect to be used. The call leaves a trace
// in the log, for example "unexpected IDataPackage::SetText", and fails with E_NOTIMPL. The
// parameters are given as bare types, since none is read.
#define STAND_IN_UNEXPECTED(name, ...)                                                             \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override                                           \
    {                                                                                              \
        log("unexpected IDataPackage::" #name);                                                    \
        return E_NOTIMPL;                                                                          \
    }

// Collects what the program's handler puts in: the title by way of the property set, the files as
// a collection. describe() reads both back from here.
class DataPackage final : public Object<IDataPackage>
{
public:
    DataPackage() { m_properties = new PropertySet; }
    ~DataPackage() override
    {
        m_properties->Release();
        if (items) {
            items->Release();
        }
    }
    STAND_IN_INSPECTABLE

    HRESULT STDMETHODCALLTYPE get_Properties(IDataPackagePropertySet **value) override
    {
        // The caller gets a reference of its own, so the property set may outlive the package,
        // whose destructor releases only the one from new.
        m_properties->AddRef();
        *value = m_properties;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetStorageItems(IStorageItemIterable *value,
                                              boolean readOnly) override
    {
        IStorageItemIterable *typed = nullptr;
        // Checks the parameterised collection type before anything is changed, so a refused value
        // leaves the earlier items in place.
        if (!value || FAILED(value->QueryInterface(storageItemIterableIid(),
                                                   reinterpret_cast<void **>(&typed)))) {
            log("SetStorageItems: not an IIterable<IStorageItem>");
            return E_INVALIDARG;
        }
        // The new collection already holds its reference from the query above, so setting the same
        // one twice does not destroy it between this release and the assignment.
        if (items) {
            items->Release();
        }
        items = typed;
        // The parameter hides the member of the same name, hence this->.
        this->readOnly = readOnly;
        return S_OK;
    }
    STAND_IN_UNEXPECTED(GetView, IInspectable **)
    STAND_IN_UNEXPECTED(get_RequestedOperation, INT32 *)
    STAND_IN_UNEXPECTED(put_RequestedOperation, INT32)
    STAND_IN_UNEXPECTED(add_OperationCompleted, IUnknown *, EventRegistrationToken *)
    STAND_IN_UNEXPECTED(remove_OperationCompleted, EventRegistrationToken)
    STAND_IN_UNEXPECTED(add_Destroyed, IUnknown *, EventRegistrationToken *)
    STAND_IN_UNEXPECTED(remove_Destroyed, EventRegistrationToken)
    STAND_IN_UNEXPECTED(SetData, HSTRING, IInspectable *)
    STAND_IN_UNEXPECTED(SetDataProvider, HSTRING, IUnknown *)
    STAND_IN_UNEXPECTED(SetText, HSTRING)
    STAND_IN_UNEXPECTED(SetUri, IInspectable *)
    STAND_IN_UNEXPECTED(SetHtmlFormat, HSTRING)
    STAND_IN_UNEXPECTED(get_ResourceMap, IInspectable **)
    STAND_IN_UNEXPECTED(SetRtf, HSTRING)
    STAND_IN_UNEXPECTED(SetBitmap, IInspectable *)
    STAND_IN_UNEXPECTED(SetStorageItemsReadOnly, IStorageItemIterable *)

    const std::wstring &title() const { return m_properties->title; }
    // Null until SetStorageItems() succeeds, which describe() reports as "no storage items".
    // Counted, and released by the destructor.
    IStorageItemIterable *items = nullptr;
    bool readOnly = false;

protected:
    void *answer(REFIID iid) override
    {
        return iid == kIidUnknown || iid == kIidInspectable ? this : nullptr;
    }

private:
    PropertySet *m_properties;
};

class DataRequest final : public Object<IDataRequest>
{
public:
    explicit DataRequest(DataPackage *package)
        : m_package(package)
    {}
    STAND_IN_INSPECTABLE
    HRESULT STDMETHODCALLTYPE get_Data(IDataPackage **value) override
    {
        m_package->AddRef();
        *value = m_package;
        return S_OK;
    }

protected:
    void *answer(REFIID iid) override
    {
        return iid == kIidUnknown || iid == kIidInspectable ? this : nullptr;
    }

private:
    // Borrowed, not counted: raise() owns the package and releases it after the request.
    DataPackage *m_package;
};

class DataRequestedEventArgs final : public Object<IDataRequestedEventArgs>
{
public:
    explicit DataRequestedEventArgs(DataRequest *request)
        : m_request(request)
    {}
    STAND_IN_INSPECTABLE
    HRESULT STDMETHODCALLTYPE get_Request(IDataRequest **value) override
    {
        m_request->AddRef();
        *value = m_request;
        return S_OK;
    }

protected:
    void *answer(REFIID iid) override
    {
        return iid == kIidUnknown || iid == kIidInspectable ? this : nullptr;
    }

private:
    // Borrowed in the same way; raise() lets go of the arguments first, then the request, then the
    // package.
    DataRequest *m_request;
};

/// Reads the package back as a share target would: the title, then every item.
void describe(DataPackage *package)
{
    log("title", package->title());
    log(std::string("readOnly ") + (package->readOnly ? "1" : "0"));
    if (!package->items) {
        log("no storage items");
        return;
    }
    IStorageItemIterator *iterator = nullptr;
    if (FAILED(package->items->First(&iterator))) {
        log("First failed");
        return;
    }
    // Only a check of the iterator's type: the extra reference is dropped at once, and a failure
    // is logged without stopping the walk, which uses the pointer from First() either way.
    IStorageItemIterator *typed = nullptr;
    if (FAILED(iterator->QueryInterface(storageItemIteratorIid(),
                                        reinterpret_cast<void **>(&typed)))) {
        log("First: not an IIterator<IStorageItem>");
    } else {
        typed->Release();
    }
    // Starts false and is then refreshed by each MoveNext(). With two files the loop logs two
    // "item" lines and ends when the second MoveNext() answers false; an empty collection logs
    // none.
    boolean hasCurrent = false;
    iterator->get_HasCurrent(&hasCurrent);
    while (hasCurrent) {
        IInspectable *item = nullptr;
        if (FAILED(iterator->get_Current(&item))) {
            log("get_Current failed");
            // Leaves the loop rather than the function, so that the iterator is still released
            // below.
            break;
        }
        StorageFile *file = nullptr;
        // The identifier is this DLL's own, so success means the pointer really is a StorageFile
        // and its path can be read. The query adds a reference, separate from the one
        // get_Current() gave, so both are released.
        if (SUCCEEDED(item->QueryInterface(kIidSelf, reinterpret_cast<void **>(&file)))) {
            log("item", file->path);
            file->Release();
        } else {
            log("item that is not a storage file of this stand-in");
        }
        item->Release();
        iterator->MoveNext(&hasCurrent);
    }
    iterator->Release();
}

// Keeps the program's DataRequested handlers and calls them when the sheet comes up. The list has
// no lock, so adding, removing and raising have to happen on one thread.
class DataTransferManager final : public Object<IDataTransferManager>
{
public:
    DataTransferManager() = default;
    STAND_IN_INSPECTABLE

    HRESULT STDMETHODCALLTYPE add_DataRequested(IDataRequestedHandler *handler,
                                                EventRegistrationToken *token) override
    {
        IDataRequestedHandler *typed = nullptr;
        if (!handler || FAILED(handler->QueryInterface(dataRequestedHandlerIid(),
                                                       reinterpret_cast<void **>(&typed)))) {
            log("add_DataRequested: not a TypedEventHandler<DataTransferManager, "
                "DataRequestedEventArgs>");
            return E_INVALIDARG;
        }
        // The number is raised before use, so the first token is 1 and 0 is never handed out. The
        // list keeps the reference from the query until the token is removed. Adding one handler
        // twice makes two entries with different tokens.
        m_handlers.push_back({++m_lastToken, typed});
        token->value = m_lastToken;
        log("add_DataRequested " + std::to_string(m_lastToken));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_DataRequested(EventRegistrationToken token) override
    {
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
            if (it->token == token.value) {
                it->handler->Release();
                // Erasing invalidates the iterator, so the function returns straight afterwards
                // instead of going on with the loop.
                m_handlers.erase(it);
                log("remove_DataRequested " + std::to_string(token.value));
                return S_OK;
            }
        }
        // An unknown token, such as one removed before, still succeeds but leaves its own line in
        // the log, so a double removal can be told from a proper one.
        log("remove_DataRequested of an unknown token " + std::to_string(token.value));
        return S_OK;
    }

    /// Raises DataRequested as the sheet does when it comes up.
    void raise()
    {
        log("DataRequested raised to " + std::to_string(m_handlers.size()) + " handler(s)");
        // Walks a copy of the list, since a handler may add or remove registrations while it runs,
        // which would invalidate iterators into the original. One added meanwhile is first called
        // at the next raise. Each handler gets a fresh package, so none sees another's data.
        for (const Registration &registration : std::vector<Registration>(m_handlers)) {
            auto *package = new DataPackage;
            auto *request = new DataRequest(package);
            auto *args = new DataRequestedEventArgs(request);
            const HRESULT result = registration.handler->Invoke(this, args);
            // Printed as a signed decimal: success is 0, and E_FAIL (0x80004005) appears as
            // -2147467259.
            log("handler answered " + std::to_string(long(result)));
            // Read as soon as Invoke() returns, and even when it failed. The handler must
            // therefore have filled the package by then; anything it sets afterwards is not
            // logged.
            describe(package);
            args->Release();
            request->Release();
            package->Release();
        }
    }

protected:
    void *answer(REFIID iid) override
    {
        if (iid == kIidUnknown || iid == kIidInspectable || iid == kIidDataTransferManager) {
            return static_cast<IDataTransferManager *>(this);
        }
        return nullptr;
    }

private:
    struct Registration {
        // The value the program received from add_DataRequested() and passes back to remove the
        // handler.
        INT64 token;
        IDataRequestedHandler *handler;
    };
    std::vector<Registration> m_handlers;
    INT64 m_lastToken = 0;
};

// Made by the first GetForWindow() and shared by all windows and factories. Its first reference is
// never released, so handlers stay registered between calls and the timer callback still finds the
// manager after the program has released its own pointer.
DataTransferManager *g_manager = nullptr;

// Runs when the thread that called ShowShareUIForWindow() dispatches its messages; without a
// message loop there the sheet never asks. The timer belongs to no window, so the system chose its
// number and passes it in here.
void CALLBACK showSheet(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Timers repeat, so this one is stopped to raise the event once per request. It is stopped
    // first because a handler may run a message loop of its own, in which the timer could fire
    // again.
    KillTimer(nullptr, timer);
    g_manager->raise();
}

// Answers for the interop interface through which a desktop program names its window. It holds no
// state itself; that lives in the shared manager, so it does not matter how many factories are
// made.
class DataTransferManagerFactory final
    : public Object<IActivationFactory, IDataTransferManagerInterop>
{
public:
    DataTransferManagerFactory() = default;
    STAND_IN_INSPECTABLE

    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable **instance) override
    {
        *instance = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetForWindow(HWND window, REFIID iid, void **manager) override
    {
        // Logged before any check, so a refused call leaves a trace too. GetParent() also returns
        // the owner of a popup window, so an owned popup counts as "no".
        log(std::string("GetForWindow of a top-level window: ") +
            (IsWindow(window) && !GetParent(window) ? "yes" : "no"));
        if (iid != kIidDataTransferManager) {
            return E_NOINTERFACE;
        }
        if (!g_manager) {
            g_manager = new DataTransferManager;
        }
        // The caller's own reference, on top of the one g_manager keeps: after the first call the
        // count is 2.
        g_manager->AddRef();
        *manager = static_cast<IDataTransferManager *>(g_manager);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowShareUIForWindow(HWND) override
    {
        log("ShowShareUIForWindow");
        // The manager exists only once GetForWindow() has been called, so asking for the sheet
        // before that fails. Having no handler registered is not an error: the event is then
        // raised to 0 handlers.
        if (!g_manager) {
            return E_UNEXPECTED;
        }
        // The sheet asks for its data from the window's message loop, once this call is over.
        SetTimer(nullptr, 0, 100, showSheet);
        return S_OK;
    }

protected:
    void *answer(REFIID iid) override
    {
        if (iid == kIidUnknown || iid == kIidInspectable || iid == kIidActivationFactory) {
            // The cast chooses one of the two interface bases, and the same one for IUnknown and
            // IInspectable, so the object keeps a single identity.
            return static_cast<IActivationFactory *>(this);
        }
        return iid == kIidDataTransferManagerInterop
                   ? static_cast<IDataTransferManagerInterop *>(this)
                   : nullptr;
    }
};

} // namespace

// Remembers the DLL's handle before any export can run, as log() needs it from the first line on.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
    }
    return TRUE;
}

// Entry point through which the Windows Runtime obtains a class's factory from a DLL. The name has
// to match exactly. Each successful call makes a new factory whose only reference goes to the
// caller; any other name gives a null factory and CLASS_E_CLASSNOTAVAILABLE. The requested name is
// logged first, so refused classes show up as well.
extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetActivationFactory(HSTRING classId, IActivationFactory **factory)
{
    const std::wstring name = text(classId);
    log("activation factory", name);
    if (name == L"Windows.ApplicationModel.DataTransfer.DataTransferManager") {
        *factory = new DataTransferManagerFactory;
        return S_OK;
    }
    if (name == L"Windows.Storage.StorageFile") {
        *factory = new StorageFileFactory;
        return S_OK;
    }
    *factory = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow()
{
    // Always declines to be unloaded: a completion thread, a waiting timer or the shared manager
    // may still need this code after the program has released its last object.
    return S_FALSE;
}
