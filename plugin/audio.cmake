# The plug-in's audio part: output list, cue playback and the meeting-audio recorder.
# Included from plugin/CMakeLists.txt; the plug-in links this library when it exists.

add_library(quorvanta_plugin_audio STATIC
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/audio_backend.h
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/capture_source.h
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/recorder_core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/recorder_core.h
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/recording_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/recording_file.h
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/utf8_path.h
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/virtual_microphone.h
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/wav_cue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/audio/wav_cue.h)

set_target_properties(quorvanta_plugin_audio PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# Both "audio/audio_backend.h" and "common/audio/audio_backend.h" resolve for the plug-in.
target_include_directories(quorvanta_plugin_audio PUBLIC
    ${CMAKE_CURRENT_LIST_DIR}
    ${CMAKE_CURRENT_LIST_DIR}/common)

find_package(Threads REQUIRED)
target_link_libraries(quorvanta_plugin_audio PUBLIC Threads::Threads)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
    target_sources(quorvanta_plugin_audio PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_audio_backend.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_capture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_capture.h
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_connection.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_connection.h
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_cue_player.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_cue_player.h
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_outputs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_outputs.h
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_virtual_microphone.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/pulse/pulse_virtual_microphone.h)
    target_link_libraries(quorvanta_plugin_audio PUBLIC PkgConfig::PULSE)
elseif(WIN32)
    # Core Audio: outputs, cues and the recorder's loopback and microphone streams.
    target_sources(quorvanta_plugin_audio PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/windows/module_thread.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/module_thread.h
        ${CMAKE_CURRENT_LIST_DIR}/windows/no_virtual_microphone.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/wasapi_capture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/wasapi_cue_player.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/wasapi_cue_player.h
        ${CMAKE_CURRENT_LIST_DIR}/windows/wasapi_device.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/wasapi_device.h
        ${CMAKE_CURRENT_LIST_DIR}/windows/wasapi_outputs.cpp)
    target_link_libraries(quorvanta_plugin_audio PUBLIC quorvanta_plugin_wasapi_logic ole32)
elseif(EXISTS ${CMAKE_CURRENT_LIST_DIR}/common/no_audio_backend.cpp)
    # No backend for this platform yet: the plug-in's own fallback (no outputs, cues and
    # recordings refused) supplies the entry points, so the plug-in still links.
    target_sources(quorvanta_plugin_audio PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/common/no_audio_backend.cpp)
endif()
