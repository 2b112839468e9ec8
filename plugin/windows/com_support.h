#pragma once

// Ownership of COM references, task-allocator memory and the thread's COM apartment, so that
// every reference is released and every block freed on every path.

#include <objbase.h>

#include <memory>
#include <utility>

namespace quorvanta_win::windows {

/// Owns one reference to a COM interface and releases it.
template<class T>
class ComPtr
{
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    ComPtr(ComPtr &&other) noexcept
        : m_p(std::exchange(other.m_p, nullptr))
    {}
    ComPtr &operator=(ComPtr &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    /// Releases what is held and gives the slot for a function that hands out a reference.
    T **put()
    {
        reset();
        return &m_p;
    }
    void **putVoid() { return reinterpret_cast<void **>(put()); }

    void reset()
    {
        if (m_p) {
            m_p->Release();
            m_p = nullptr;
        }
    }

private:
    T *m_p = nullptr;
};

/// Frees memory that the system allocated with the task allocator.
struct TaskMemFree {
    void operator()(void *p) const { CoTaskMemFree(p); }
};
template<class T>
using TaskMemPtr = std::unique_ptr<T, TaskMemFree>;

/// Joins the calling thread to a COM apartment for its lifetime, and leaves it only when the
/// join succeeded.
class ComApartment
{
public:
    explicit ComApartment(DWORD model = COINIT_MULTITHREADED)
        : m_result(CoInitializeEx(nullptr, model))
    {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

    HRESULT result() const { return m_result; }

private:
    HRESULT m_result;
};

} // namespace quorvanta_win::windows
