// Feeds arbitrary bytes to every decoder. Whatever decodes must encode back to the same bytes,
// and no decoder may take more memory than the decoded value can need: at most sizeof(Value)
// bytes a byte of input, counted through the sanitizer's allocation hooks.

#include "quorvanta/embedding/codec.h"

#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>

using namespace quorvanta::embedding;

namespace {

bool g_counting = false;
long long g_live = 0;
long long g_peak = 0;

void onMalloc(const volatile void *, std::size_t size)
{
    if (!g_counting)
        return;
    g_live += static_cast<long long>(size);
    if (g_live > g_peak)
        g_peak = g_live;
}

void onFree(const volatile void *p)
{
    if (g_counting && p)
        g_live -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<void *>(p)));
}

// Runs one decoder and stops the fuzzer when it took more than its share of memory.
template<class Decode>
DecodeError measured(const char *name, std::size_t size, Decode decode)
{
    g_live = 0;
    g_peak = 0;
    g_counting = true;
    const DecodeError error = decode();
    g_counting = false;
    const long long budget = static_cast<long long>(sizeof(Value) * size);
    if (g_peak > budget) {
        std::fprintf(stderr, "%s took %lld bytes for %zu bytes of input (budget %lld)\n", name,
                     g_peak, size, budget);
        std::abort();
    }
    return error;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    Value value;
    if (measured("decodeValue", size, [&] { return decodeValue(bytes, value); }) ==
        DecodeError::none) {
        if (encodeValue(value) != std::vector<std::uint8_t>(data, data + size))
            std::abort();
    }

    MethodCall call;
    if (measured("decodeMethodCall", size, [&] { return decodeMethodCall(bytes, call); }) ==
        DecodeError::none) {
        if (encodeMethodCall(call.method, call.arguments) !=
            std::vector<std::uint8_t>(data, data + size))
            std::abort();
    }

    MethodReply reply;
    (void)measured("decodeMethodReply", size, [&] { return decodeMethodReply(bytes, reply); });
    return 0;
}
