# What `cmake --install` puts on a freedesktop system beside the two programs, and the Debian
# package that cpack makes of it. The programs need nothing on disk at run time: the sounds are
# compiled in as Qt resources, and the data folder is made by the program at its first start.

set(VELKARO_APP_ID gr.velkaro.Velkaro)
set(VELKARO_HOMEPAGE "https://velkaro.gr/")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${packaging}/${VELKARO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${packaging}/${VELKARO_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${VELKARO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VELKARO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The PNGs are rendered from the SVG and kept beside it:
#   for s in 16 32 48 64 128 256; do rsvg-convert -w $s -h $s velkaro.svg -o velkaro-$s.png; done
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${packaging}/icons/velkaro-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velkaro.png)
endforeach()
install(FILES ${packaging}/icons/velkaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, compressed as Debian keeps them.
set(manual_pages)
foreach(page IN ITEMS velkaro velkaro-cipher)
    set(page_file ${PROJECT_BINARY_DIR}/packaging/man/${page}.1)
    configure_file(${packaging}/man/${page}.1.in ${page_file} @ONLY)
    add_custom_command(OUTPUT ${page_file}.gz
                       COMMAND gzip -9nkf ${page_file}
                       DEPENDS ${page_file}
                       COMMENT "Compressing the manual page ${page}.1")
    list(APPEND manual_pages ${page_file}.gz)
endforeach()
add_custom_target(velkaro_manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack -G DEB in the build folder: velkaro_<version>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkaro)
set(CPACK_PACKAGE_VENDOR Velkaro)
set(CPACK_PACKAGE_CONTACT "Velkaro <support@velkaro.gr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scratch-ticket stock of a lottery agency")
set(CPACK_PACKAGE_DESCRIPTION
    "Velkaro keeps the scratch-ticket stock of a lottery agency: the open packs,
counted by scanning the top ticket of each pack, the closed packs received and
not yet opened, the shift sales, the sales and reception history and the game
catalogue. It checks the count before a shift is closed, keeps its own backups
and writes the files of the till program. Its window and messages are in Greek.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELKARO_HOMEPAGE})
# The libraries the two programs link, with their versions, from dpkg-shlibdeps. Qt's plugins
# are loaded, not linked, yet come with packages the programs link: the xcb and offscreen
# platforms with libqt6gui6 (qt6-qpa-plugins holds only VNC and TUIO), the sound through
# PulseAudio and the media back ends with libqt6multimedia6, printing through CUPS with
# libqt6printsupport6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The self-update installs the vendor's package through pkexec; without it the program says
# that the update failed and goes on.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pkexec)
include(CPack)
