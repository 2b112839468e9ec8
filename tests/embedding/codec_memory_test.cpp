// How much memory the channel layer takes, and what it does when there is none: this program
// replaces the global allocation functions with counting ones that can also be told to fail.
// It links only the plug-in side of the channel and answers replies with a recording messenger
// of its own, which needs no memory.

#include "quorvanta/embedding/codec.h"
#include "quorvanta/embedding/plugin_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

using namespace quorvanta::embedding;

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// Room in front of every block for its size, keeping the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t g_live = 0;
std::size_t g_peak = 0;
std::size_t g_liveCeiling = kNoLimit;  // a larger live total fails the allocation
std::size_t g_failFromSize = kNoLimit; // a block this large or larger fails

void *countedAllocate(std::size_t size) noexcept
{
    if (size >= g_failFromSize || g_live + size > g_liveCeiling)
        return nullptr;
    auto *block = static_cast<unsigned char *>(std::malloc(kHeader + size));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    g_live += size;
    if (g_live > g_peak)
        g_peak = g_live;
    return block + kHeader;
}

void countedFree(void *p) noexcept
{
    if (!p)
        return;
    auto *block = static_cast<unsigned char *>(p) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    g_live -= size;
    std::free(block);
}

void *allocateOrThrow(std::size_t size)
{
    if (void *p = countedAllocate(size))
        return p;
    throw std::bad_alloc();
}

/// Counts the peak of live bytes above where it started, and limits them while it lives: a
/// decoder that runs away fails quickly with std::bad_alloc instead of taking the machine's
/// memory.
class AllocationScope
{
public:
    explicit AllocationScope(std::size_t ceiling = std::size_t(256) << 20,
                             std::size_t failFromSize = kNoLimit)
        : m_base(g_live)
    {
        g_peak = g_live;
        g_liveCeiling = ceiling == kNoLimit ? kNoLimit : m_base + ceiling;
        g_failFromSize = failFromSize;
    }
    ~AllocationScope()
    {
        g_liveCeiling = kNoLimit;
        g_failFromSize = kNoLimit;
    }
    std::size_t peak() const { return g_peak - m_base; }

private:
    std::size_t m_base;
};

} // namespace

void *operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void *operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return countedAllocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return countedAllocate(size);
}
void operator delete(void *p) noexcept
{
    countedFree(p);
}
void operator delete[](void *p) noexcept
{
    countedFree(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    countedFree(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    countedFree(p);
}

// The registrar API, as far as a method result uses it: each reply is copied into a fixed
// buffer, so answering needs no memory at all.
namespace {
std::array<std::uint8_t, 4096> g_reply{};
std::size_t g_replySize = 0;
int g_replies = 0;
} // namespace

extern "C" {
QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef)
{
    return nullptr;
}
void QvPluginRegistrarSetDestructionHandler(QvPluginRegistrarRef, QvRegistrarDestructionHandler) {}
void QvMessengerSetCallback(QvMessengerRef, const char *, QvMessageCallback, void *) {}
bool QvMessengerSendResponse(QvMessengerRef, const QvMessageResponseHandle *, const uint8_t *data,
                             size_t size)
{
    ++g_replies;
    if (size > g_reply.size())
        return false;
    if (size)
        std::memcpy(g_reply.data(), data, size);
    g_replySize = size;
    return true;
}
}

namespace {

using Bytes = std::vector<std::uint8_t>;

void putHeader(Bytes &out, std::uint8_t tag, std::uint32_t count)
{
    out.push_back(tag);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(count >> shift));
}

// `levels` container headers, each claiming `count` elements, then `filler` up to `size` bytes.
Bytes claimingHeaders(std::uint8_t tag, int levels, std::uint32_t count, std::uint8_t filler,
                      std::size_t size)
{
    Bytes out;
    for (int i = 0; i < levels; ++i)
        putHeader(out, tag, count);
    out.resize(size, filler);
    return out;
}

Value nested(int depth, const Value &innermost)
{
    Value v = innermost;
    for (int i = 0; i < depth; ++i)
        v = Value(ValueList{v});
    return v;
}

MethodReply lastReply()
{
    MethodReply reply;
    EXPECT_EQ(decodeMethodReply(std::span(g_reply.data(), g_replySize), reply), DecodeError::none);
    return reply;
}

TEST(CodecMemory, DecodingTakesAtMostOneValuePerInputByte)
{
    constexpr std::size_t MiB = 1 << 20;
    Bytes nulls;
    putHeader(nulls, 0x08, 100000);
    nulls.resize(nulls.size() + 100000, 0x00);
    Bytes pairs;
    putHeader(pairs, 0x09, 50000);
    pairs.resize(pairs.size() + 100000, 0x00);

    using Decode = std::function<DecodeError(const Bytes &)>;
    const Decode asValue = [](const Bytes &b) {
        Value v;
        return decodeValue(b, v);
    };
    const Decode asCall = [](const Bytes &b) {
        MethodCall c;
        return decodeMethodCall(b, c);
    };
    const Decode asReply = [](const Bytes &b) {
        MethodReply r;
        return decodeMethodReply(b, r);
    };
    Bytes callOfLists{0x06, 1, 0, 0, 0, 'm'};
    const Bytes lists = claimingHeaders(0x08, 64, 1000000, 0xFF, MiB);
    callOfLists.insert(callOfLists.end(), lists.begin(), lists.end() - 6);
    Bytes replyOfMaps{0x00};
    const Bytes maps = claimingHeaders(0x09, 64, 500000, 0x00, MiB);
    replyOfMaps.insert(replyOfMaps.end(), maps.begin(), maps.end() - 1);

    struct Case {
        const char *name;
        Bytes bytes;
        Decode decode;
        DecodeError error;
    };
    const Case cases[] = {
        // About 1 MiB whose 64 nested list headers each claim a million elements.
        {"64 lists claiming a million, then an unknown tag",
         claimingHeaders(0x08, 64, 1000000, 0xFF, MiB), asValue, DecodeError::unknownTag},
        {"64 lists claiming a million, then too few nulls",
         claimingHeaders(0x08, 64, 1000000, 0x00, MiB), asValue, DecodeError::truncated},
        {"64 maps claiming half a million", maps, asValue, DecodeError::truncated},
        {"a method call whose arguments claim the same", callOfLists, asCall,
         DecodeError::unknownTag},
        {"a reply whose result claims the same", replyOfMaps, asReply, DecodeError::truncated},
        {"64 lists of 16 Ki strings claiming 64 KiB", claimingHeaders(0x08, 64, 16384, 0x06, MiB),
         asValue, DecodeError::lengthTooLarge},
        // Accepted input: one-byte values are the most a byte of input can cost.
        {"100000 nulls", nulls, asValue, DecodeError::none},
        {"50000 entries of null to null", pairs, asValue, DecodeError::none},
    };
    for (const Case &c : cases) {
        DecodeError error = DecodeError::none;
        std::size_t peak = 0;
        {
            AllocationScope scope;
            try {
                error = c.decode(c.bytes);
            } catch (const std::bad_alloc &) {
                ADD_FAILURE() << c.name << ": the decoder ran out of the test's 256 MiB";
                continue;
            }
            peak = scope.peak();
        }
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_LE(peak, sizeof(Value) * c.bytes.size()) << c.name;
        if (c.error != DecodeError::none) {
            EXPECT_EQ(peak, 0u) << c.name << ": refused input should cost nothing";
        }
    }
}

TEST(MethodResultMemory, AReplyThatCannotBeEncodedAnswersReplyFailed)
{
    struct Case {
        const char *name;
        std::function<bool(MethodResult &)> answer;
        std::size_t failFromSize;
    };
    const Value big(std::string(2 << 20, 'x'));
    const Case cases[] = {
        {"a result nested too deep", [](MethodResult &r) { return r.success(nested(65, Value())); },
         kNoLimit},
        {"error details nested too deep",
         [](MethodResult &r) { return r.error("code", "message", nested(65, Value())); }, kNoLimit},
        {"a result larger than the memory there is",
         [&big](MethodResult &r) { return r.success(big); }, 1 << 20},
    };
    for (const Case &c : cases) {
        g_replies = 0;
        bool sent = true;
        {
            MethodResult result(nullptr, nullptr);
            AllocationScope scope(kNoLimit, c.failFromSize);
            sent = c.answer(result);
            EXPECT_TRUE(result.answered()) << c.name;
            EXPECT_FALSE(result.success(true)) << c.name;
        }
        EXPECT_FALSE(sent) << c.name;
        EXPECT_EQ(g_replies, 1) << c.name;
        const MethodReply reply = lastReply();
        EXPECT_EQ(reply.kind, MethodReply::Kind::error) << c.name;
        EXPECT_EQ(reply.code, "reply_failed") << c.name;
        EXPECT_EQ(reply.message, Value("the reply could not be encoded")) << c.name;
    }
}

TEST(MethodResultMemory, ADroppedResultAnswersWithoutMemory)
{
    g_replies = 0;
    {
        auto result = std::make_unique<MethodResult>(nullptr, nullptr);
        AllocationScope scope(0); // from here on every allocation fails
        result.reset();
    }
    EXPECT_EQ(g_replies, 1);
    const MethodReply reply = lastReply();
    EXPECT_EQ(reply.kind, MethodReply::Kind::error);
    EXPECT_EQ(reply.code, "no_reply");
    EXPECT_EQ(reply.message, Value("the method handler finished without a reply"));
}

} // namespace
