# How an installed quorvanta appears on a Linux desktop: the menu entry, the icon in the hicolor
# theme, the AppStream metadata, the manual page and the package's documents. Included from the
# top level after the program; Windows has its own installer (README, "The Windows installer").

if(WIN32 OR APPLE)
    return()
endif()

include(GNUInstallDirs)
set(quorvanta_linux_resources ${PROJECT_SOURCE_DIR}/resources/linux)
set(quorvanta_desktop_out ${CMAKE_BINARY_DIR}/desktop)

# A release's date for the metadata: the build's, or SOURCE_DATE_EPOCH's for a reproducible build.
string(TIMESTAMP QUORVANTA_RELEASE_DATE "%Y-%m-%d" UTC)

configure_file(${quorvanta_linux_resources}/quorvanta.desktop.in
    ${quorvanta_desktop_out}/${QUORVANTA_APP_ID}.desktop @ONLY)
configure_file(${quorvanta_linux_resources}/quorvanta.metainfo.xml.in
    ${quorvanta_desktop_out}/${QUORVANTA_APP_ID}.metainfo.xml @ONLY)

install(FILES ${quorvanta_desktop_out}/${QUORVANTA_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${quorvanta_desktop_out}/${QUORVANTA_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon under the application id: the drawing itself, and the bitmaps rendered from it
# (tools/icon/make_icons.sh) for the sizes a menu asks for.
set(quorvanta_icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/icon.svg
    DESTINATION ${quorvanta_icon_theme}/scalable/apps RENAME ${QUORVANTA_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/png/icon_${size}.png
        DESTINATION ${quorvanta_icon_theme}/${size}x${size}/apps RENAME ${QUORVANTA_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/assets/icon/icon.png
    DESTINATION ${quorvanta_icon_theme}/512x512/apps RENAME ${QUORVANTA_APP_ID}.png)

# The manual page and the changelog, compressed as Debian's policy asks (gzip -n: no name or
# time stamp in the file, so that two builds of one version give the same bytes).
find_program(QUORVANTA_GZIP gzip)
if(QUORVANTA_GZIP)
    string(TIMESTAMP quorvanta_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    file(CONFIGURE OUTPUT ${quorvanta_desktop_out}/changelog CONTENT
"quorvanta (${QUORVANTA_PACKAGE_VERSION}) stable; urgency=medium

  * Release ${PROJECT_VERSION}, build ${QUORVANTA_BUILD_NUMBER}.

 -- ${QUORVANTA_PACKAGE_MAINTAINER}  ${quorvanta_changelog_date}
")
    add_custom_command(
        OUTPUT ${quorvanta_desktop_out}/quorvanta.1.gz ${quorvanta_desktop_out}/changelog.gz
        COMMAND ${QUORVANTA_GZIP} -9 -n -c ${quorvanta_linux_resources}/quorvanta.1
            > ${quorvanta_desktop_out}/quorvanta.1.gz
        COMMAND ${QUORVANTA_GZIP} -9 -n -c ${quorvanta_desktop_out}/changelog
            > ${quorvanta_desktop_out}/changelog.gz
        DEPENDS ${quorvanta_linux_resources}/quorvanta.1 ${quorvanta_desktop_out}/changelog
        COMMENT "Compressing the manual page and the changelog")
    add_custom_target(quorvanta_desktop_docs ALL
        DEPENDS ${quorvanta_desktop_out}/quorvanta.1.gz ${quorvanta_desktop_out}/changelog.gz)
    install(FILES ${quorvanta_desktop_out}/quorvanta.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${quorvanta_desktop_out}/changelog.gz ${quorvanta_linux_resources}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvanta)
endif()
