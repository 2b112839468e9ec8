/*
 * Describes to the compiler the binary interfaces behind the share sheet and supplies the IDs used
 * to ask for them. Plain interfaces have constant IDs, while those of parameterised instances are
 * computed from signatures on first use and then kept. The structs hold no data or code: the order
 * of their methods and their base fix the vtable slot that a call goes through. In use, a path
 * becomes a file through an asynchronous operation, the files are offered as an iterable, and the
 * data request's package receives that iterable.
 */
#pragma once

// mingw-w64 ships no headers for the share sheet's Windows Runtime types: the interfaces below
// are declared from Microsoft's documentation, methods in the order of their documented ABI,
// only as far as the share sheet calls them (a vtable is never cut in the middle of what is used).

#include "winrt_iid.h"

#include <asyncinfo.h>
#include <eventtoken.h>
#include <inspectable.h>
#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvanta::windows::abi {

// IDs kept as GUID can be passed straight to QueryInterface and similar calls; the ones kept as
// text further down go into signatures.
constexpr GUID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIidMarshal = {
    0x00000003, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// A marker interface without methods of its own: an object that answers to it declares that it may
// be called directly from any apartment.
constexpr GUID kIidAgileObject = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
constexpr GUID kIidInspectable = {
    0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
constexpr GUID kIidDataTransferManagerInterop = {
    0x3a3dcd6c, 0x3eab, 0x43dc, {0xbc, 0xde, 0x45, 0x67, 0x1c, 0xe8, 0x00, 0xc8}};
constexpr GUID kIidDataTransferManager = {
    0xa5caee9b, 0x8708, 0x49d1, {0x8d, 0x36, 0x67, 0xd2, 0x5a, 0x8d, 0xa0, 0x0c}};
constexpr GUID kIidStorageFileStatics = {
    0x5984c710, 0xdaf2, 0x43c8, {0x8b, 0xb4, 0xa4, 0xd3, 0xea, 0xcf, 0xd0, 0x3f}};
constexpr GUID kIidStorageItem = {
    0x4207a996, 0xca2f, 0x42f7, {0xbd, 0xe8, 0x8b, 0x10, 0x45, 0x7a, 0x7f, 0x30}};

constexpr const char *kDataRequestedEventArgsIid = "cb8ba807-6ac5-43c9-8ac5-9ba232163182";
constexpr const char *kStorageFileIid = "fa3f6186-4214-428c-a64c-14c9ac7315ea";
// The generic (uninstantiated) IIDs of Windows.Foundation's parameterised types.
constexpr const char *kTypedEventHandlerIid = "9de1c534-6ae1-11e0-84e1-18a905bcc53f";
constexpr const char *kAsyncOperationIid = "9fc2b0bb-e446-44e2-aa61-9cab8f636af2";
constexpr const char *kAsyncOperationCompletedHandlerIid = "fcdcf02c-e5d8-4478-915a-4d90b74b83a5";
constexpr const char *kIterableIid = "faa585ea-6214-4217-afda-7f46de5869b3";
constexpr const char *kIteratorIid = "6a79e863-4300-459a-9966-cbb660963ee1";

// `text` must be a GUID that parseGuid accepts, such as the constants above, because the result is
// dereferenced without a check.
inline winrt::Guid guid(const char *text)
{
    return *winrt::parseGuid(text);
}

inline GUID toWindows(const winrt::Guid &from)
{
    GUID to{};
    to.Data1 = from.data1;
    to.Data2 = from.data2;
    to.Data3 = from.data3;
    std::memcpy(to.Data4, from.data4.data(), sizeof to.Data4);
    return to;
}

// Lets an ID stored as a Windows GUID take part in a signature, so that it need not be written a
// second time as text.
inline winrt::Guid fromWindows(const GUID &from)
{
    winrt::Guid to{};
    to.data1 = from.Data1;
    to.data2 = from.Data2;
    to.data3 = from.Data3;
    std::memcpy(to.data4.data(), from.Data4, sizeof from.Data4);
    return to;
}

// Builds the signature, hashes it and converts the result. The argument views may point into the
// caller's temporary strings, since nothing keeps them after the return.
inline GUID instanceIid(const char *generic, std::initializer_list<std::string_view> arguments)
{
    return toWindows(
        winrt::parameterizedIid(winrt::parameterizedSignature(guid(generic), arguments)));
}

// A runtime class enters a signature as its name with its default interface,
// "rc(Windows.Storage.StorageFile;{fa3f6186-...})". The bare interface ID in its place would hash
// to a different IID.
inline std::string storageFileSignature()
{
    return winrt::runtimeClassSignature("Windows.Storage.StorageFile", guid(kStorageFileIid));
}

/// TypedEventHandler<DataTransferManager, DataRequestedEventArgs>.
inline const GUID &dataRequestedHandlerIid()
{
    // The sender's type comes before the argument's type, as in the delegate. The static is
    // initialised once, even with several threads calling, and the returned reference stays valid
    // afterwards.
    static const GUID iid = instanceIid(
        kTypedEventHandlerIid,
        {winrt::runtimeClassSignature("Windows.ApplicationModel.DataTransfer.DataTransferManager",
                                      fromWindows(kIidDataTransferManager)),
         winrt::runtimeClassSignature(
             "Windows.ApplicationModel.DataTransfer.DataRequestedEventArgs",
             guid(kDataRequestedEventArgsIid))});
    return iid;
}

/// IAsyncOperation<StorageFile>.
inline const GUID &fileOperationIid()
{
    static const GUID iid = instanceIid(kAsyncOperationIid, {storageFileSignature()});
    return iid;
}

/// AsyncOperationCompletedHandler<StorageFile>.
inline const GUID &fileCompletedHandlerIid()
{
    // Same argument as fileOperationIid but another generic ID, so the operation and its
    // completion handler get separate IDs.
    static const GUID iid =
        instanceIid(kAsyncOperationCompletedHandlerIid, {storageFileSignature()});
    return iid;
}

/// IIterable<IStorageItem>.
inline const GUID &storageItemIterableIid()
{
    // IStorageItem is an interface, not a class, so its signature is just its ID in braces,
    // without the "rc(...)" form.
    static const GUID iid =
        instanceIid(kIterableIid, {winrt::interfaceSignature(fromWindows(kIidStorageItem))});
    return iid;
}

/// IIterator<IStorageItem>.
inline const GUID &storageItemIteratorIid()
{
    static const GUID iid =
        instanceIid(kIteratorIid, {winrt::interfaceSignature(fromWindows(kIidStorageItem))});
    return iid;
}

// Windows.ApplicationModel.DataTransfer.

struct IDataTransferManagerInterop : IUnknown {
    // With IUnknown as the base this is slot 3, after QueryInterface, AddRef and Release;
    // IInspectable would add three more methods and move it to slot 6. `iid` selects the interface
    // written to `manager`, which the caller has to release.
    virtual HRESULT STDMETHODCALLTYPE GetForWindow(HWND window, REFIID iid, void **manager) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowShareUIForWindow(HWND window) = 0;
};

struct IDataRequestedEventArgs;

/// TypedEventHandler<DataTransferManager, DataRequestedEventArgs>.
struct IDataRequestedHandler : IUnknown {
    // Delegates derive from IUnknown alone, so Invoke is slot 3. Both pointers are borrowed for
    // the call; a handler that keeps one longer must AddRef it.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IInspectable *sender,
                                             IDataRequestedEventArgs *args) = 0;
};

struct IDataTransferManager : IInspectable {
    // The token written here is what remove_DataRequested needs to find the handler again, so it
    // has to be kept as long as the registration.
    virtual HRESULT STDMETHODCALLTYPE add_DataRequested(IDataRequestedHandler *handler,
                                                        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DataRequested(EventRegistrationToken token) = 0;
};

struct IDataPackagePropertySet : IInspectable {
    // Holds slot 6 so that put_Title falls on slot 7; removing an unused getter would send calls
    // to the wrong method.
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) = 0;
};

struct IStorageItemIterable;

struct IDataPackage : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetView(IInspectable **view) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Properties(IDataPackagePropertySet **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RequestedOperation(INT32 *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RequestedOperation(INT32 value) = 0;
    // Handlers and objects whose exact type does not matter here are declared by a base interface;
    // any interface pointer is passed the same way, so the slots and the call stay correct.
    virtual HRESULT STDMETHODCALLTYPE add_OperationCompleted(IUnknown *handler,
                                                             EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_OperationCompleted(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_Destroyed(IUnknown *handler,
                                                    EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetData(HSTRING formatId, IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDataProvider(HSTRING formatId, IUnknown *provider) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetText(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetUri(IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHtmlFormat(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ResourceMap(IInspectable **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRtf(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBitmap(IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStorageItemsReadOnly(IStorageItemIterable *value) = 0;
    // Counting from GetView at slot 6, this is slot 23. It is reached correctly only while all 17
    // methods before it stay declared in this order.
    virtual HRESULT STDMETHODCALLTYPE SetStorageItems(IStorageItemIterable *value,
                                                      boolean readOnly) = 0;
};

struct IDataRequest : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Data(IDataPackage **value) = 0;
};

struct IDataRequestedEventArgs : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Request(IDataRequest **value) = 0;
};

// Windows.Foundation.Collections, instantiated with Windows.Storage.IStorageItem. The items are
// handed over as IStorageItem pointers, held here as IInspectable.

struct IStorageItemIterator : IInspectable {
    // An implementation must AddRef the item it returns, because the caller releases it.
    virtual HRESULT STDMETHODCALLTYPE get_Current(IInspectable **current) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasCurrent(boolean *hasCurrent) = 0;
    // An iterator starts on the first item, not before it, so a reader checks get_HasCurrent
    // before the first move. After that, the value written here tells whether an item is left.
    virtual HRESULT STDMETHODCALLTYPE MoveNext(boolean *hasCurrent) = 0;
    // Writes at most `capacity` items and reports the number in `actual`, which can be smaller
    // near the end.
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 capacity, IInspectable **items,
                                              UINT32 *actual) = 0;
};

struct IStorageItemIterable : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE First(IStorageItemIterator **first) = 0;
};

// Windows.Storage and Windows.Foundation's asynchronous operation, instantiated with
// StorageFile.

struct IFileCompletedHandler;

/// IAsyncOperation<StorageFile>.
struct IFileOperation : IInspectable {
    // A handler can be set once per operation. It is also called when the operation has already
    // finished, so it may run before this call returns.
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IFileCompletedHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IFileCompletedHandler **handler) = 0;
    // Valid once the operation has completed successfully. The pointer is the file's default
    // interface, so it has to be queried for kIidStorageItem before it can serve as an item of the
    // collection above.
    virtual HRESULT STDMETHODCALLTYPE GetResults(IInspectable **file) = 0;
};

/// AsyncOperationCompletedHandler<StorageFile>.
struct IFileCompletedHandler : IUnknown {
    // `status` also reports errors and cancellation, so it is to be checked before GetResults.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IFileOperation *operation, AsyncStatus status) = 0;
};

struct IStorageFileStatics : IInspectable {
    // Success here means just that the operation was started; a missing or inaccessible file can
    // still show up later, through the completion status.
    virtual HRESULT STDMETHODCALLTYPE GetFileFromPathAsync(HSTRING path,
                                                           IFileOperation **operation) = 0;
};

} // namespace quorvanta::windows::abi
