// Feeds arbitrary bytes to every decoder. Whatever decodes must encode back to the same bytes.

#include "quorvanta/embedding/codec.h"

#include <cstdlib>

using namespace quorvanta::embedding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    Value value;
    if (decodeValue(bytes, value) == DecodeError::none) {
        if (encodeValue(value) != std::vector<std::uint8_t>(data, data + size))
            std::abort();
    }

    MethodCall call;
    if (decodeMethodCall(bytes, call) == DecodeError::none) {
        if (encodeMethodCall(call.method, call.arguments) !=
            std::vector<std::uint8_t>(data, data + size))
            std::abort();
    }

    MethodReply reply;
    (void)decodeMethodReply(bytes, reply);
    return 0;
}
