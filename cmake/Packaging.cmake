# The Debian package, made by CPack from the install rules: whatever the program, the plug-in
# and the resources install goes into it, so a new install rule needs nothing here.
#   cpack -G DEB        (bash scripts/quorvanta.sh package builds and checks it)

if(WIN32 OR APPLE)
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvanta)
set(CPACK_PACKAGE_VENDOR "The quorvanta developers")
set(CPACK_PACKAGE_VERSION ${QUORVANTA_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "timer for pitch-and-question sessions held in online meetings")
set(CPACK_PACKAGE_CONTACT ${QUORVANTA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVANTA_HOMEPAGE_URL})
# The synopsis is the summary above; this is the long description, indented by CPack.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"quorvanta times sessions in which each presenter gives an appeal of fixed
length, followed by questions and pauses. It shows the phase, the round
and the remaining time, sounds a warning, ticks and an alarm, and can send
spoken cues to an audio output that a meeting uses as its microphone, show
the timer as a camera picture (v4l2loopback), and open a browser window
that joins a Zoom or Google Meet meeting as a guest.")

# Libraries come from the binaries (dpkg-shlibdeps); the plug-in's private folder is ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CPACK_PACKAGING_INSTALL_PREFIX}/${QUORVANTA_INSTALL_PRIVATE_LIBDIR})
# What the binaries do not show: the QML modules the views import, the image plug-in that draws
# their SVG icons, and the fonts for Japanese text on screen and on the camera picture. Cues play
# through Qt Multimedia's own PulseAudio output, which the libraries above bring.
set(QUORVANTA_PACKAGE_RUNTIME_DEPENDS
    qml6-module-qtquick
    qml6-module-qtquick-controls
    qml6-module-qtquick-layouts
    qml6-module-qtquick-templates
    qml6-module-qtquick-window
    qml6-module-qtqml-workerscript
    libqt6svg6
    fonts-noto-cjk
    # Playing recordings: Qt Multimedia's GStreamer back end with WAV, m4a and PulseAudio.
    gstreamer1.0-plugins-base
    gstreamer1.0-plugins-good
    gstreamer1.0-pulseaudio
    gstreamer1.0-libav
    CACHE STRING "Run-time packages the binaries do not name")
list(JOIN QUORVANTA_PACKAGE_RUNTIME_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The meeting window needs a Chromium-based browser; the camera, a v4l2loopback device; the cues,
# a sound server (PipeWire's PulseAudio service serves as well).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "chromium | google-chrome-stable | microsoft-edge-stable, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "v4l2loopback-dkms")

include(CPack)
