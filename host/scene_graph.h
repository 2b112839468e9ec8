#pragma once

#include <QString>

namespace quorvanta::host {

/// What decides how Qt Quick should draw on this display, gathered before the first window.
struct DisplayFacts {
    enum class Platform { X11, Wayland, Other };

    Platform platform = Platform::Other;
    /// The user (or a test) named a scene graph or graphics API in Qt's own variables.
    bool backendNamed = false;
    /// Mesa was told to draw OpenGL on the CPU (LIBGL_ALWAYS_SOFTWARE).
    bool softwareGlForced = false;
    /// A GPU can draw for this display: on X11 the server offers direct rendering (DRI3, DRI2,
    /// or NVIDIA's own GLX), on Wayland a DRM render node can be opened.
    bool directRendering = false;
};

/// True where OpenGL would be emulated on the CPU (an X server without direct rendering such as
/// Xvfb or a remote desktop, no render node, or software GL forced). There Qt Quick's software
/// scene graph, which redraws only what changed, costs far less than a rasteriser drawing the
/// whole window for every frame. A scene graph the user named is always kept, and real GPUs and
/// other platforms keep Qt's default.
bool prefersSoftwareSceneGraph(const DisplayFacts &facts);

/// The facts of the display the application is connected to; call after the application object
/// exists. Costs one round trip to the X server at most.
DisplayFacts currentDisplayFacts();

} // namespace quorvanta::host
