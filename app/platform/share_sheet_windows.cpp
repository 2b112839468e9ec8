/*
 * Offers files to other programs through the Windows share sheet, using the Windows Runtime
 * through its binary interfaces. shareFilesWithSheet makes a ShareSession, whose start looks up
 * each path asynchronously; completion handlers post the results to fileResolved, and the last one
 * leads to present, which registers a data-request handler and shows the sheet. The sheet calls
 * that handler, fillRequest answers from the items already found, and a posted stopListening
 * removes the handler. listeningSession keeps the one listening session alive, and finish reports
 * at most one outcome per session.
 */
#include "share_sheet_windows.h"

#include "winrt_share_abi.h"

#include <objbase.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

using Microsoft::WRL::ComPtr;
using namespace quorvanta::windows::abi;

namespace quorvanta::windows {

namespace {

constexpr HRESULT kBoundsError = HRESULT(0x8000000BL); // E_BOUNDS

// The Windows Runtime's entry points, from combase.dll at run time so that a system without
// them fails one share, not the program's start.
struct WinRt {
    HRESULT(WINAPI *getActivationFactory)(HSTRING, REFIID, void **) = nullptr;
    HRESULT(WINAPI *createString)(const wchar_t *, UINT32, HSTRING *) = nullptr;
    HRESULT(WINAPI *deleteString)(HSTRING) = nullptr;

    // All three are needed together, since each activation call takes a class name as a runtime
    // string that must later be deleted.
    bool available() const { return getActivationFactory && createString && deleteString; }
};

const WinRt &winRt()
{
    // Loaded once, on first use. The library is not freed, so the pointers stay valid for the rest
    // of the process; if it or an entry point is absent, the pointer stays null and available() is
    // false.
    static const WinRt api = [] {
        WinRt loaded;
        if (HMODULE combase = LoadLibraryW(L"combase.dll")) {
            loaded.getActivationFactory = reinterpret_cast<decltype(loaded.getActivationFactory)>(
                reinterpret_cast<void *>(GetProcAddress(combase, "RoGetActivationFactory")));
            loaded.createString = reinterpret_cast<decltype(loaded.createString)>(
                reinterpret_cast<void *>(GetProcAddress(combase, "WindowsCreateString")));
            loaded.deleteString = reinterpret_cast<decltype(loaded.deleteString)>(
                reinterpret_cast<void *>(GetProcAddress(combase, "WindowsDeleteString")));
        }
        return loaded;
    }();
    return api;
}

/// Owns one Windows Runtime string.
class HString
{
public:
    // Calls through a loaded pointer, so winRt().available() must already hold;
    // ShareSession::start checks it before the first string is made.
    explicit HString(const std::wstring &text)
    {
        m_result = winRt().createString(text.c_str(), UINT32(text.size()), &m_string);
    }
    ~HString()
    {
        if (m_string) {
            winRt().deleteString(m_string);
        }
    }
    HString(const HString &) = delete;
    HString &operator=(const HString &) = delete;

    // Judge success by this and not by get(): the runtime represents an empty string as a null
    // handle, which is no failure.
    HRESULT result() const { return m_result; }
    HSTRING get() const { return m_string; }

private:
    HSTRING m_string = nullptr;
    HRESULT m_result = E_FAIL;
};

std::string hresultText(HRESULT result)
{
    // "0x", eight digits and the terminator take 11 of the 16 characters; E_FAIL, for instance,
    // gives "0x80004005".
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

std::string narrow(const std::wstring &text)
{
    // The first call only measures, the second writes. The length is passed explicitly, so no
    // terminator is counted: a single "é" measures 2 bytes and gives a 2-byte string. Empty text
    // or a failed conversion measures 0 and gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                            nullptr);
    }
    return out;
}

/// A COM object of ours that the system may call from any thread: reference counting is atomic,
/// it says so with IAgileObject and marshals itself with the free-threaded marshaler.
template<class Interface>
class AgileObject : public Interface
{
public:
    AgileObject()
    {
        // This object is passed as the outer one, so the marshaler shares its identity and
        // lifetime. If creation fails, m_marshaler stays null and QueryInterface answers
        // E_NOINTERFACE for IMarshal.
        CoCreateFreeThreadedMarshaler(static_cast<IUnknown *>(this), m_marshaler.GetAddressOf());
    }
    AgileObject(const AgileObject &) = delete;
    AgileObject &operator=(const AgileObject &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        // IInspectable is admitted only when Interface derives from it. The two event handlers
        // here do not go through InspectableObject, while the iterable and the iterator do.
        if (iid == kIidUnknown || iid == kIidAgileObject || iid == interfaceId() ||
            (std::is_base_of_v<IInspectable, Interface> && iid == kIidInspectable)) {
            *out = static_cast<Interface *>(this);
            this->AddRef();
            return S_OK;
        }
        if (iid == kIidMarshal && m_marshaler) {
            // The marshaler adds the reference itself, by way of its outer object, so there is no
            // AddRef here.
            return m_marshaler->QueryInterface(iid, out);
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local because the object, and its counter with it, may be
        // gone after the delete.
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    // Protected, so that outside code cannot delete an object the system may still hold; its life
    // ends through Release.
    virtual ~AgileObject() = default;
    virtual const GUID &interfaceId() const = 0;

private:
    // Starts at 1 for whoever calls `new`. That reference must be taken over with ComPtr::Attach
    // or handed out as it is; assigning the raw pointer to a ComPtr would make the count 2 and
    // leak the object.
    std::atomic<ULONG> m_references{1};
    ComPtr<IUnknown> m_marshaler;
};

/// The Windows Runtime's own three methods for an object that only this program hands out.
template<class Interface>
class InspectableObject : public AgileObject<Interface>
{
public:
    // Lists the one interface that interfaceId names. The array comes from the COM task allocator
    // because the caller frees it with CoTaskMemFree.
    HRESULT STDMETHODCALLTYPE GetIids(ULONG *count, IID **iids) override
    {
        if (!count || !iids) {
            return E_POINTER;
        }
        *iids = static_cast<IID *>(CoTaskMemAlloc(sizeof(IID)));
        if (!*iids) {
            *count = 0;
            return E_OUTOFMEMORY;
        }
        **iids = this->interfaceId();
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING *name) override
    {
        if (!name) {
            return E_POINTER;
        }
        const std::wstring text = runtimeClassName();
        // The new string belongs to the caller, so it is not wrapped in HString, which would
        // delete it on return.
        return winRt().createString(text.c_str(), UINT32(text.size()), name);
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel *level) override
    {
        if (!level) {
            return E_POINTER;
        }
        *level = BaseTrust;
        return S_OK;
    }

protected:
    virtual std::wstring runtimeClassName() const = 0;
};

using StorageItems = std::vector<ComPtr<IInspectable>>;

class StorageItemIterator final : public InspectableObject<IStorageItemIterator>
{
public:
    explicit StorageItemIterator(std::shared_ptr<const StorageItems> items)
        : m_items(std::move(items))
    {}

    HRESULT STDMETHODCALLTYPE get_Current(IInspectable **current) override
    {
        if (!current) {
            return E_POINTER;
        }
        *current = nullptr;
        const size_t at = m_position.load();
        // Past the last item there is no current one: the caller gets null and the bounds error.
        // An empty list is in this state from the start.
        if (at >= m_items->size()) {
            return kBoundsError;
        }
        return (*m_items)[at].CopyTo(current);
    }
    HRESULT STDMETHODCALLTYPE get_HasCurrent(boolean *hasCurrent) override
    {
        if (!hasCurrent) {
            return E_POINTER;
        }
        *hasCurrent = m_position.load() < m_items->size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveNext(boolean *hasCurrent) override
    {
        if (!hasCurrent) {
            return E_POINTER;
        }
        size_t at = m_position.load();
        // The position stops at the size. With 3 items, a move from 2 goes to 3 and reports false,
        // and further moves stay at 3 and report false again.
        if (at < m_items->size()) {
            at = ++m_position;
        }
        *hasCurrent = at < m_items->size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMany(UINT32 capacity, IInspectable **items,
                                      UINT32 *actual) override
    {
        // A null `items` is accepted only with a capacity of 0, where nothing is written to it.
        if (!actual || (capacity > 0 && !items)) {
            return E_POINTER;
        }
        UINT32 copied = 0;
        size_t at = m_position.load();
        // Copies up to the capacity or the end, whichever comes first. With 3 items, position 1
        // and capacity 5, it copies 2, leaves the position at 3 and reports 2. Each copy carries
        // its own reference, which the caller releases.
        while (copied < capacity && at < m_items->size()) {
            (*m_items)[at].CopyTo(&items[copied]);
            ++copied;
            ++at;
        }
        m_position = at;
        *actual = copied;
        return S_OK;
    }

protected:
    const GUID &interfaceId() const override { return storageItemIteratorIid(); }
    std::wstring runtimeClassName() const override
    {
        return L"Windows.Foundation.Collections.IIterator`1<Windows.Storage.IStorageItem>";
    }

private:
    // Shared with the iterable, so the iterator can outlive it; the list is const because several
    // iterators may read it at once.
    std::shared_ptr<const StorageItems> m_items;
    std::atomic<size_t> m_position{0};
};

/// The files as the data package takes them: an iterable of storage items.
class StorageItemIterable final : public InspectableObject<IStorageItemIterable>
{
public:
    explicit StorageItemIterable(std::shared_ptr<const StorageItems> items)
        : m_items(std::move(items))
    {}

    HRESULT STDMETHODCALLTYPE First(IStorageItemIterator **first) override
    {
        if (!first) {
            return E_POINTER;
        }
        *first = new StorageItemIterator(m_items);
        return S_OK;
    }

protected:
    const GUID &interfaceId() const override { return storageItemIterableIid(); }
    std::wstring runtimeClassName() const override
    {
        return L"Windows.Foundation.Collections.IIterable`1<Windows.Storage.IStorageItem>";
    }

private:
    std::shared_ptr<const StorageItems> m_items;
};

/// One share from the first file lookup until the sheet has taken its data. Lives on the
/// window's thread; only the system's callbacks come from elsewhere, and they post.
class ShareSession : public std::enable_shared_from_this<ShareSession>
{
public:
    // The sizes are read from m_files, not from the parameter, which has been moved from by then.
    // This relies on m_files being declared before m_items and m_pending, since members are
    // initialised in declaration order.
    ShareSession(HWND window, std::wstring title, std::vector<std::wstring> files,
                 ShareCallbacks callbacks)
        : m_window(window)
        , m_title(std::move(title))
        , m_files(std::move(files))
        , m_callbacks(std::move(callbacks))
        , m_items(m_files.size())
        , m_pending(m_files.size())
    {}

    void start();
    void post(std::function<void()> task) { m_callbacks.post(std::move(task)); }
    void fileResolved(size_t index, ComPtr<IInspectable> item, const std::string &failure);
    HRESULT fillRequest(IDataRequestedEventArgs *args);
    void stopListening();

private:
    void present();
    void finish(bool shown, std::string reason);

    HWND m_window;
    std::wstring m_title;
    std::vector<std::wstring> m_files;
    ShareCallbacks m_callbacks;
    // One slot per path, in the order given, null until its lookup succeeds.
    StorageItems m_items;
    // Lookups that have not yet succeeded; the sheet is shown when it reaches 0.
    size_t m_pending;
    bool m_finished = false;
    ComPtr<IDataTransferManagerInterop> m_interop;
    ComPtr<IDataTransferManager> m_manager;
    // Identifies the registered handler to remove_DataRequested; meaningful only while m_listening
    // is true.
    EventRegistrationToken m_token{};
    bool m_listening = false;
};

/// The share whose data-request handler is registered; a new share takes its place.
std::shared_ptr<ShareSession> &listeningSession()
{
    static std::shared_ptr<ShareSession> session;
    return session;
}

/// Takes the storage file that GetFileFromPathAsync produced and hands it to the window's thread.
class FileCompletedHandler final : public AgileObject<IFileCompletedHandler>
{
public:
    // Holds the session strongly: once shareFilesWithSheet returns, the pending lookups are what
    // keep it alive.
    FileCompletedHandler(std::shared_ptr<ShareSession> session, size_t index)
        : m_session(std::move(session))
        , m_index(index)
    {}

    HRESULT STDMETHODCALLTYPE Invoke(IFileOperation *operation, AsyncStatus status) override
    {
        // `item` stays null unless every step succeeds. The steps are chained: `file` is filled by
        // the second condition and asked for its storage-item interface in the third.
        ComPtr<IInspectable> item;
        std::string failure;
        ComPtr<IInspectable> file;
        if (status != Completed) {
            failure = "the lookup ended with status " + std::to_string(int(status));
        } else if (const HRESULT got = operation->GetResults(file.GetAddressOf()); FAILED(got)) {
            failure = "no result: " + hresultText(got);
        } else if (const HRESULT asItem = file->QueryInterface(
                       kIidStorageItem, reinterpret_cast<void **>(item.GetAddressOf()));
                   FAILED(asItem)) {
            failure = "not a storage item: " + hresultText(asItem);
        }
        // The task gets its own copies because the system may release this handler before the task
        // runs. Posting is also what brings the result to the window's thread, where the session's
        // state is changed without locks.
        std::shared_ptr<ShareSession> session = m_session;
        const size_t index = m_index;
        session->post([session, index, item = std::move(item), failure]() mutable {
            session->fileResolved(index, std::move(item), failure);
        });
        return S_OK;
    }

protected:
    const GUID &interfaceId() const override { return fileCompletedHandlerIid(); }

private:
    std::shared_ptr<ShareSession> m_session;
    size_t m_index;
};

/// Fills the data package when the sheet asks for it.
class DataRequestedHandler final : public AgileObject<IDataRequestedHandler>
{
public:
    // Weak, because the session holds the manager and the manager holds this handler; a strong
    // pointer would close the circle and keep all three alive until the handler was removed.
    explicit DataRequestedHandler(std::weak_ptr<ShareSession> session)
        : m_session(std::move(session))
    {}

    HRESULT STDMETHODCALLTYPE Invoke(IInspectable *, IDataRequestedEventArgs *args) override
    {
        // The locked pointer keeps the session alive while the request is filled, and the posted
        // task then carries it on until stopListening has run.
        const std::shared_ptr<ShareSession> session = m_session.lock();
        if (!session || !args) {
            return E_UNEXPECTED;
        }
        const HRESULT filled = session->fillRequest(args);
        // One request per showing: the handler goes once this one is answered, outside the
        // event's own call.
        session->post([session] { session->stopListening(); });
        return filled;
    }

protected:
    const GUID &interfaceId() const override { return dataRequestedHandlerIid(); }

private:
    std::weak_ptr<ShareSession> m_session;
};

// Fetches the factory of a runtime class as the interface `iid`, which must match Interface
// because the pointer is cast unchecked. `factory` must come in empty, as GetAddressOf does not
// release an earlier pointer.
template<class Interface>
HRESULT activationFactory(const wchar_t *className, REFIID iid, ComPtr<Interface> &factory)
{
    const HString name(className);
    if (FAILED(name.result())) {
        return name.result();
    }
    return winRt().getActivationFactory(name.get(), iid,
                                        reinterpret_cast<void **>(factory.GetAddressOf()));
}

// Checks what the share needs, then begins one lookup per file and returns without waiting. A
// failure here reaches `done` before this method returns; the sheet itself comes up later, from
// fileResolved.
void ShareSession::start()
{
    if (m_files.empty()) {
        finish(false, "no files");
        return;
    }
    if (!winRt().available()) {
        finish(false, "no Windows Runtime (combase.dll lacks its entry points)");
        return;
    }
    // The window's thread is normally in a single-threaded apartment already (S_FALSE, and the
    // extra join is given back at once); when it is in none, it joins one for the rest of its
    // life, as the share sheet needs.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (apartment == S_FALSE) {
        // Every successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize.
        // RPC_E_CHANGED_MODE means the thread is already in the other kind of apartment; nothing
        // was joined, so nothing is given back, and the share goes on.
        CoUninitialize();
    } else if (FAILED(apartment) && apartment != RPC_E_CHANGED_MODE) {
        finish(false, "no COM apartment: " + hresultText(apartment));
        return;
    }
    if (const HRESULT got =
            activationFactory(L"Windows.ApplicationModel.DataTransfer.DataTransferManager",
                              kIidDataTransferManagerInterop, m_interop);
        FAILED(got)) {
        finish(false, "no share sheet (DataTransferManager " + hresultText(got) + ")");
        return;
    }
    ComPtr<IStorageFileStatics> files;
    if (const HRESULT got =
            activationFactory(L"Windows.Storage.StorageFile", kIidStorageFileStatics, files);
        FAILED(got)) {
        finish(false, "no storage files (StorageFile " + hresultText(got) + ")");
        return;
    }
    // The sheet's request handler must answer at once, so the files are looked up before it
    // is shown.
    for (size_t i = 0; i < m_files.size(); ++i) {
        const HString path(m_files[i]);
        ComPtr<IFileOperation> operation;
        HRESULT result = path.result();
        if (SUCCEEDED(result)) {
            result = files->GetFileFromPathAsync(path.get(), operation.GetAddressOf());
        }
        if (SUCCEEDED(result)) {
            // The operation must be the instance whose methods are declared above.
            ComPtr<IFileOperation> typed;
            result = operation->QueryInterface(fileOperationIid(),
                                               reinterpret_cast<void **>(typed.GetAddressOf()));
        }
        if (SUCCEEDED(result)) {
            ComPtr<IFileCompletedHandler> handler;
            // Attach takes over the reference from `new`; put_Completed gives the operation its
            // own, so the handler outlives this loop pass.
            handler.Attach(new FileCompletedHandler(shared_from_this(), i));
            // A lookup that is already complete may call the handler during this call. Since the
            // handler only posts, a queued `post` keeps fileResolved from running inside this
            // loop.
            result = operation->put_Completed(handler.Get());
        }
        if (FAILED(result)) {
            // Lookups begun for earlier files are not cancelled; their results still arrive, and
            // fileResolved drops them because the session is finished.
            finish(false, "cannot look up " + narrow(m_files[i]) + ": " + hresultText(result));
            return;
        }
    }
}

// Runs once per completed lookup, in whatever order they end. For 3 files ending as 2, 0, 1,
// m_pending goes 3, 2, 1, 0 and the sheet is shown after file 1, while the items keep the original
// order. The first failure ends the whole share, so the sheet does not come up with only some of
// the files.
void ShareSession::fileResolved(size_t index, ComPtr<IInspectable> item, const std::string &failure)
{
    if (m_finished) {
        return;
    }
    if (!failure.empty() || !item) {
        finish(false, "cannot open " + narrow(m_files[index]) + ": " + failure);
        return;
    }
    m_items[index] = std::move(item);
    if (--m_pending == 0) {
        present();
    }
}

void ShareSession::present()
{
    // The local pointer keeps the earlier session alive while stopListening clears the shared one.
    // Its handler must go first, or a request meant for this share could be answered with the
    // earlier files too.
    if (const std::shared_ptr<ShareSession> previous = listeningSession()) {
        previous->stopListening();
    }
    HRESULT result = m_interop->GetForWindow(m_window, kIidDataTransferManager,
                                             reinterpret_cast<void **>(m_manager.GetAddressOf()));
    if (FAILED(result)) {
        finish(false, "no share sheet for the window: " + hresultText(result));
        return;
    }
    ComPtr<IDataRequestedHandler> handler;
    handler.Attach(new DataRequestedHandler(weak_from_this()));
    result = m_manager->add_DataRequested(handler.Get(), &m_token);
    if (FAILED(result)) {
        finish(false, "cannot listen for the sheet's request: " + hresultText(result));
        return;
    }
    // Both are set before the sheet is shown: the handler has only a weak pointer, so something
    // must own the session once the posted task that led here ends, or the request would find it
    // gone.
    m_listening = true;
    listeningSession() = shared_from_this();
    result = m_interop->ShowShareUIForWindow(m_window);
    if (FAILED(result)) {
        // Undoes the registration before reporting, so a failed share leaves no handler on the
        // window.
        stopListening();
        finish(false, "the sheet did not show: " + hresultText(result));
        return;
    }
    // Success means that the sheet is up, not that a target was chosen or has received the files.
    finish(true, {});
}

// Each step runs only if the one before succeeded, so `result` ends as the first failure or as
// success. The outcome was already reported when the sheet came up, or may be about to be, so a
// failure here goes to `note` and back to the caller, not to finish.
HRESULT ShareSession::fillRequest(IDataRequestedEventArgs *args)
{
    ComPtr<IDataRequest> request;
    ComPtr<IDataPackage> package;
    ComPtr<IDataPackagePropertySet> properties;
    HRESULT result = args->get_Request(request.GetAddressOf());
    if (SUCCEEDED(result)) {
        result = request->get_Data(package.GetAddressOf());
    }
    if (SUCCEEDED(result)) {
        result = package->get_Properties(properties.GetAddressOf());
    }
    if (SUCCEEDED(result)) {
        // The sheet refuses a package without a title.
        const HString title(m_title);
        result = title.result();
        if (SUCCEEDED(result)) {
            result = properties->put_Title(title.get());
        }
    }
    if (SUCCEEDED(result)) {
        ComPtr<IStorageItemIterable> items;
        // Copies the list, adding a reference to each item, so the package can read the files
        // after this session is gone.
        items.Attach(new StorageItemIterable(std::make_shared<const StorageItems>(m_items)));
        // The second argument marks the items as read-only for the receiving program.
        result = package->SetStorageItems(items.Get(), true);
    }
    if (FAILED(result) && m_callbacks.note) {
        m_callbacks.note("the share sheet's request was not filled: " + hresultText(result));
    }
    return result;
}

// May be called repeatedly: the handler is removed only while m_listening is true. Callers must
// hold their own shared pointer, because the reset below may drop the last other one.
void ShareSession::stopListening()
{
    if (m_listening && m_manager) {
        m_manager->remove_DataRequested(m_token);
    }
    m_listening = false;
    // A late call from an earlier share must not clear the entry of the one that has since taken
    // its place.
    if (listeningSession().get() == this) {
        listeningSession().reset();
    }
}

void ShareSession::finish(bool shown, std::string reason)
{
    // The first outcome wins. If two files fail, the first is reported and the second is ignored,
    // so the caller falls back only once.
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_callbacks.done) {
        m_callbacks.done(ShareOutcome{shown, std::move(reason)});
    }
}

} // namespace

// Meant to run while the program is still up: it removes the handler and lets go of the session,
// which the static pointer would otherwise keep until static destruction. Without a listening
// session it does nothing.
void stopShareSheet()
{
    if (const std::shared_ptr<ShareSession> session = listeningSession()) {
        session->stopListening();
    }
}

void shareFilesWithSheet(HWND window, std::wstring title, std::vector<std::wstring> files,
                         ShareCallbacks callbacks)
{
    // Must be owned by a shared pointer before start runs, as start calls shared_from_this for its
    // completion handlers.
    const auto session = std::make_shared<ShareSession>(window, std::move(title), std::move(files),
                                                        std::move(callbacks));
    session->start();
}

} // namespace quorvanta::windows
