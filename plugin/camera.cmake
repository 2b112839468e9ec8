# The camera picture: the state file's reader, the drawing core and the platform's text backend,
# shared by the Linux camera (below) and the Windows media source. Included from
# plugin/CMakeLists.txt once the plug-in's core library exists.

add_library(quorvanta_camera_picture STATIC
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/camera_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/camera_frames.h
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/camera_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/camera_picture.h
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/camera_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/camera_state.h
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/frame_formats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/frame_formats.h
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/surface.h
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/text_backend.h)
target_include_directories(quorvanta_camera_picture PUBLIC ${CMAKE_CURRENT_LIST_DIR}/common/camera)
set_target_properties(quorvanta_camera_picture PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

if(WIN32)
    # Text through DirectWrite.
    target_sources(quorvanta_camera_picture PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/common/camera/directwrite_text_backend.cpp
        ${CMAKE_CURRENT_LIST_DIR}/common/camera/state_file_reader_windows.cpp)
    target_link_libraries(quorvanta_camera_picture PUBLIC dwrite)

    # The second DLL: the media source that the system's camera service loads for the camera.
    add_library(quorvanta_media_source SHARED
        ${CMAKE_CURRENT_LIST_DIR}/windows/media_source/media_source.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/media_source/media_source.h
        ${CMAKE_CURRENT_LIST_DIR}/windows/media_source/module.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/media_source/quorvanta_media_source.def)
    target_compile_definitions(quorvanta_media_source PRIVATE _WIN32_WINNT=0x0A00 WINVER=0x0A00)
    target_link_libraries(quorvanta_media_source PRIVATE
        quorvanta_camera_picture mfplat mfuuid ole32 advapi32 uuid)
    # quorvanta_media_source.dll, as the class registration names it; the camera service loads
    # it without any runtime DLL of the compiler's.
    set_target_properties(quorvanta_media_source PROPERTIES PREFIX "")
    if(MINGW)
        target_link_options(quorvanta_media_source PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
    return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Noto Sans CJK through fontconfig, shaped by HarfBuzz, drawn by FreeType.
pkg_check_modules(CAMERA_TEXT REQUIRED IMPORTED_TARGET freetype2 harfbuzz fontconfig)
target_sources(quorvanta_camera_picture PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/freetype_text_backend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/camera/state_file_reader_posix.cpp)
target_link_libraries(quorvanta_camera_picture PUBLIC PkgConfig::CAMERA_TEXT)

# The Linux camera: a v4l2loopback device (or a FIFO or file the user names) fed by a thread.
target_sources(quorvanta_win_plugin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/camera_feeder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/camera_feeder.h
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/frame_sink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/frame_sink.h
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/loopback_camera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/loopback_camera.h
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/loopback_devices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/camera/loopback_devices.h)
target_include_directories(quorvanta_win_plugin_core PUBLIC ${CMAKE_CURRENT_LIST_DIR}/linux/camera)
target_link_libraries(quorvanta_win_plugin_core PUBLIC quorvanta_camera_picture Threads::Threads)
