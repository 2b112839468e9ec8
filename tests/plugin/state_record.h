/*
 * Turns plain field values into the bytes that tests compare with a record built or stored by the
 * plug-in. The buffer starts as zeros and the constructor writes at fixed offsets, so unused text
 * space stays zero, and the sequence goes in near the start and again in the last four bytes.
 * Numbers are stored low byte first on any host.
 */
#pragma once

// Builds an expected state record field by field, independently of the plug-in's writer.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quorvanta_win::testing {

struct ExpectedRecord {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1308, 0);

    ExpectedRecord(std::uint32_t sequence, std::int32_t remainingSec, float progress,
                   std::int32_t mode, const std::u16string &phase, const std::u16string &round,
                   const std::u16string &summary)
    {
        std::memcpy(bytes.data(), "QRVA", 4);
        u32(4, 2);
        u32(8, sequence);
        u32(12, static_cast<std::uint32_t>(remainingSec));
        std::uint32_t bits;
        std::memcpy(&bits, &progress, 4);
        u32(16, bits);
        u32(20, static_cast<std::uint32_t>(mode));
        text(24, phase);
        text(152, round);
        text(280, summary);
        u32(1304, sequence);
    }

    void u32(std::size_t offset, std::uint32_t v)
    {
        bytes[offset] = v & 0xFF;
        bytes[offset + 1] = (v >> 8) & 0xFF;
        bytes[offset + 2] = (v >> 16) & 0xFF;
        bytes[offset + 3] = (v >> 24) & 0xFF;
    }

    // Does no cutting: callers pass text already shortened to its field.
    void text(std::size_t offset, const std::u16string &t)
    {
        for (std::size_t i = 0; i < t.size(); ++i) {
            bytes[offset + 2 * i] = t[i] & 0xFF;
            bytes[offset + 2 * i + 1] = t[i] >> 8;
        }
    }
};

} // namespace quorvanta_win::testing
