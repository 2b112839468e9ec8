#include "title_bar.h"

#include "title_bar_theme.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dwmapi.h>

#include <array>
#include <cstddef>
#include <cwchar>

// dwmapi is linked at build time (it exists on every supported Windows and in mingw-w64); only
// the attribute number is missing from mingw-w64's headers, so it is declared here as documented
// for DwmSetWindowAttribute.

namespace quorvanta::host {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE: a BOOL, TRUE for a dark title bar (Windows 10 20H1 and later).
constexpr DWORD kDwmUseImmersiveDarkMode = 20;

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

static_assert(REG_DWORD == kRegistryDwordType);

TitleBarTheme readTitleBarTheme()
{
    // A value longer than a DWORD fails with ERROR_MORE_DATA and counts as unreadable.
    std::array<std::byte, sizeof(DWORD)> data{};
    DWORD type = REG_NONE;
    DWORD size = DWORD(data.size());
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme,
                                        RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size);
    if (status != ERROR_SUCCESS) {
        return TitleBarTheme::Unchanged;
    }
    return titleBarThemeFromRegistry(type, std::span<const std::byte>(data.data(), size));
}

} // namespace

void applySystemTitleBarTheme(std::uintptr_t window)
{
    const TitleBarTheme theme = readTitleBarTheme();
    if (theme == TitleBarTheme::Unchanged) {
        return;
    }
    const BOOL dark = theme == TitleBarTheme::Dark ? TRUE : FALSE;
    // Windows before 10 20H1 do not know the attribute and refuse it; the title bar then keeps
    // the system's look, which is all that can be done there.
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window), kDwmUseImmersiveDarkMode, &dark,
                          sizeof(dark));
}

void followTitleBarThemeMessage(std::uintptr_t window, const void *message)
{
    const auto *msg = static_cast<const MSG *>(message);
    if (msg == nullptr || window == 0 || msg->hwnd != reinterpret_cast<HWND>(window)) {
        return;
    }
    // The colourisation message comes with accent and theme changes; switching between light and
    // dark app mode alone is announced as the "ImmersiveColorSet" setting change.
    const bool themeChanged =
        msg->message == WM_DWMCOLORIZATIONCOLORCHANGED ||
        (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
         std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"ImmersiveColorSet") == 0);
    if (themeChanged) {
        applySystemTitleBarTheme(window);
    }
}

} // namespace quorvanta::host
