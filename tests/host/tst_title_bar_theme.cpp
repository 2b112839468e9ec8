/*
 * Runs registry values, each a type number with its raw bytes, through titleBarThemeFromRegistry
 * and compares the theme that comes back. Rows with a well-formed DWORD must give Dark for zero
 * and Light otherwise; rows with another type or length must give Unchanged. The function takes
 * plain arguments, so no registry is read.
 */
#include "title_bar_theme.h"

#include <QTest>

#include <cstddef>
#include <cstdint>
#include <vector>

using quorvanta::host::kRegistryDwordType;
using quorvanta::host::TitleBarTheme;
using quorvanta::host::titleBarThemeFromRegistry;

Q_DECLARE_METATYPE(TitleBarTheme)
Q_DECLARE_METATYPE(std::vector<std::byte>)

namespace {

// Types other than the accepted kRegistryDwordType. Each serves one row below whose data must be
// refused.
constexpr std::uint32_t kRegistryString = 1;
constexpr std::uint32_t kRegistryBinary = 3;
constexpr std::uint32_t kRegistryDwordBigEndian = 5;
constexpr std::uint32_t kRegistryQword = 11;

// std::byte does not convert from int implicitly, hence the cast for each element. Values should
// stay within 0 to 255, since 256 would become 0. An empty list gives an empty vector.
std::vector<std::byte> bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> result;
    for (const int value : values) {
        result.push_back(std::byte(value));
    }
    return result;
}

} // namespace

class TestTitleBarTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromRegistryValue_data()
    {
        QTest::addColumn<std::uint32_t>("type");
        QTest::addColumn<std::vector<std::byte>>("data");
        QTest::addColumn<TitleBarTheme>("expected");

        // Data is written low byte first, so {1, 0, 0, 0} is 1 and {0, 1, 0, 0} is 256.
        QTest::newRow("0: dark") << kRegistryDwordType << bytes({0, 0, 0, 0})
                                 << TitleBarTheme::Dark;
        QTest::newRow("1: light") << kRegistryDwordType << bytes({1, 0, 0, 0})
                                  << TitleBarTheme::Light;
        QTest::newRow("any other number: light")
            << kRegistryDwordType << bytes({2, 0, 0, 0}) << TitleBarTheme::Light;
        // Non-zero only in the upper bytes: a value, not its first byte, decides.
        QTest::newRow("256: light")
            << kRegistryDwordType << bytes({0, 1, 0, 0}) << TitleBarTheme::Light;
        // Only the fourth byte is set; a reader that stopped after three would see 0 and answer
        // Dark.
        QTest::newRow("0x01000000: light")
            << kRegistryDwordType << bytes({0, 0, 0, 1}) << TitleBarTheme::Light;

        // Not a DWORD as Windows writes it: unreadable, whatever its bytes look like.
        QTest::newRow("binary zeros")
            << kRegistryBinary << bytes({0, 0, 0, 0}) << TitleBarTheme::Unchanged;
        // Four zero bytes read as 0 in either byte order, so the type alone has to rule this row
        // out.
        QTest::newRow("big-endian DWORD")
            << kRegistryDwordBigEndian << bytes({0, 0, 0, 0}) << TitleBarTheme::Unchanged;
        QTest::newRow("QWORD zero")
            << kRegistryQword << bytes({0, 0, 0, 0, 0, 0, 0, 0}) << TitleBarTheme::Unchanged;
        QTest::newRow("string \"0\"")
            << kRegistryString << bytes({'0', 0, 0, 0}) << TitleBarTheme::Unchanged;
        // The type is right here and the length is wrong: two zero bytes must not pass for a zero
        // DWORD.
        QTest::newRow("DWORD too short")
            << kRegistryDwordType << bytes({0, 0}) << TitleBarTheme::Unchanged;
        QTest::newRow("DWORD without data")
            << kRegistryDwordType << bytes({}) << TitleBarTheme::Unchanged;
    }

    void fromRegistryValue()
    {
        QFETCH(std::uint32_t, type);
        QFETCH(std::vector<std::byte>, data);
        QFETCH(TitleBarTheme, expected);

        QCOMPARE(titleBarThemeFromRegistry(type, data), expected);
    }
};

QTEST_GUILESS_MAIN(TestTitleBarTheme)
#include "tst_title_bar_theme.moc"
