#pragma once

/// Whether this build has the local control API: Qt's HTTP server was found when it was built.
constexpr bool controlApiAvailable()
{
#ifdef QUORVANTA_HAVE_CONTROL_API
    return true;
#else
    return false;
#endif
}
