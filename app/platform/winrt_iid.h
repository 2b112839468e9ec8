#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvanta::winrt {

/// A GUID in its textual field order, without any Windows header.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend bool operator==(const Guid &, const Guid &) = default;
};

/// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with or without braces; nothing for anything else.
std::optional<Guid> parseGuid(std::string_view text);
/// Lower case, in braces, as type signatures spell a GUID.
std::string guidText(const Guid &guid);

/// The signature of an interface or delegate that is not parameterised: its IID in braces.
std::string interfaceSignature(const Guid &iid);
/// The signature of a runtime class: "rc(<name>;<signature of its default interface>)".
std::string runtimeClassSignature(std::string_view className, const Guid &defaultInterface);
/// The signature of a parameterised interface or delegate instance:
/// "pinterface(<generic IID>;<argument>;...)".
std::string parameterizedSignature(const Guid &genericIid,
                                   std::initializer_list<std::string_view> arguments);

/// The IID of a parameterised type instance from its signature, as the Windows Runtime derives
/// it: a name-based (SHA-1, version 5) UUID of the signature in the parameterised-interface
/// namespace.
Guid parameterizedIid(std::string_view signature);

} // namespace quorvanta::winrt
