# Installation into the usual places of a Linux desktop, and the Debian package made from it
# ("cpack -G DEB" in a build directory, or scripts/package).
#
# Installed under /usr, the program directory is not writable for the operator, so the program
# keeps "LyrSample.ini" in ~/.config/LyrLogger/ and proposes the home directory for logs.
include(GNUInstallDirs)

set(LYR_LINUX_RES ${PROJECT_SOURCE_DIR}/res/linux)

if(TARGET lyrlogger)
    install(TARGETS lyrlogger RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(LYR_BUILD_CALC)
        # The UNO libraries live in the office's program folder, where the loader does not look
        # by itself; the installed program keeps that folder as its run path. Debian's links to
        # the four UNO libraries in the multiarch folder are not enough: cppuhelper, loaded
        # through its link, looks for the office's private libraries it needs (libreglo,
        # libunoidllo, libxmlreaderlo) in $ORIGIN, the link's folder, and the program does
        # not start. Hence the lintian override below.
        set_property(TARGET lyrlogger PROPERTY INSTALL_RPATH ${LYR_LIBREOFFICE_DIR}/program)
    endif()
    install(FILES ${LYR_LINUX_RES}/${LYR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # What software centres list (AppStream).
    install(FILES ${LYR_LINUX_RES}/${LYR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size IN LISTS LYR_ICON_SIZES)
        install(FILES ${LYR_LINUX_RES}/icons/lyrlogger-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME lyrlogger.png)
    endforeach()
    install(FILES ${LYR_LINUX_RES}/lyrlogger.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

install(TARGETS zorva-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# lyrlog, the logger without a window, and an example service whose instance names the port.
# systemd reads units from /usr/lib/systemd/system whatever the library directory of the
# architecture, as udev its rules.
install(TARGETS lyrlog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(LYR_BUILD_CALC)
    set_property(TARGET lyrlog PROPERTY INSTALL_RPATH ${LYR_LIBREOFFICE_DIR}/program)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/lyrlog/lyrlog@.service DESTINATION lib/systemd/system)

# lyrstore, the lab's store of readings, and its service (disabled until the operator enables
# it: systemctl enable --now lyrstore).
install(TARGETS lyrstore RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/store/lyrstore.service DESTINATION lib/systemd/system)

# The manual page of every installed program (docs/man).
foreach(page IN LISTS LYR_MAN_PAGES)
    if(TARGET ${page})
        install(FILES ${LYR_MAN_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()

# udev reads rules from /usr/lib/udev/rules.d whatever the library directory of the
# architecture, hence no CMAKE_INSTALL_LIBDIR. Under another prefix (/usr/local) the file is
# only an example for /etc/udev/rules.d.
install(FILES ${LYR_LINUX_RES}/70-lyrlogger.rules DESTINATION lib/udev/rules.d)

# Everything the rules above install that the build makes: "cmake --build --target
# lyr_installed" before "cmake --install" or cpack, which build nothing themselves
# (scripts/package).
add_custom_target(lyr_installed)
add_dependencies(lyr_installed zorva-sim lyrlog lyrstore man_pages lyr_res)
if(TARGET lyrlogger)
    add_dependencies(lyr_installed lyrlogger)
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lyrlogger)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "LyrLogger developers")
# Who answers for the package: a name and an address (Debian's Maintainer field); the project
# takes its mail through its bug tracker.
set(LYR_DEB_MAINTAINER "LyrLogger developers <lyrlogger@users.noreply.github.com>" CACHE STRING
    "Maintainer field of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT "${LYR_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "data logger for ZORVA bench meters on a serial port")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LYR_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# One string: the first line of the field is the summary above, the rest the long description,
# whose lines CPack indents by one space: at most 79 characters each, for 80 columns.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "LyrLogger reads the measurements of a ZORVA LYR101, LYR102, KTV201 or KTV202\n"
    "meter connected through a USB serial adapter and logs them, with date, time,\n"
    "judgement and temperature, to a CSV or text file or into a LibreOffice Calc\n"
    "sheet. A reading is taken on a key press, on the meter's external trigger or\n"
    "at a fixed interval.\n"
    "\n"
    "The package also holds lyrlog, the same logger without a window for benches\n"
    "without a display (with an example systemd service), lyrstore, which keeps\n"
    "every reading the lab's benches publish in SQLite or PostgreSQL (with its\n"
    "service), zorva-sim, a simulated meter on a pseudo-terminal, and a udev rule\n"
    "that opens common USB serial adapters to the dialout group and keeps\n"
    "ModemManager away from them.")

# The main window's layout is drawn for DejaVu Sans Condensed: without it the serial number
# line wraps. Debian has the face only in fonts-dejavu-extra.
set(LYR_DEB_FONT_DEPENDS)
if(TARGET lyrlogger)
    set(LYR_DEB_FONT_DEPENDS fonts-dejavu-extra)
endif()

# dpkg-shlibdeps derives the library packages with their versions from the binaries: Qt 6,
# libudev, the UNO runtime, the C and C++ runtimes. Where it is missing, the same by name.
find_program(LYR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LYR_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # CPack adds what dpkg-shlibdeps finds to these.
    list(JOIN LYR_DEB_FONT_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
else()
    # lyrlog finds its ports through udev and writes into Calc as the window does.
    set(LYR_DEB_DEPENDS "libc6 (>= 2.34)" "libstdc++6 (>= 12)" "libqt6core6 (>= 6.4)" libudev1
        libsqlite3-0 libpq5)
    if(TARGET lyrlogger)
        list(APPEND LYR_DEB_DEPENDS "libqt6gui6 (>= 6.4)" "libqt6widgets6 (>= 6.4)"
            "libqt6charts6 (>= 6.4)" "libqt6svg6 (>= 6.4)")
    endif()
    if(LYR_BUILD_CALC)
        list(APPEND LYR_DEB_DEPENDS
            libuno-sal3 libuno-salhelpergcc3-3 libuno-cppu3 libuno-cppuhelpergcc3-3)
    endif()
    list(APPEND LYR_DEB_DEPENDS ${LYR_DEB_FONT_DEPENDS})
    list(JOIN LYR_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
# The office itself (soffice, its type registries) is needed only for logging into a sheet;
# the text log works without it.
set(LYR_DEB_RECOMMENDS)
if(LYR_BUILD_CALC)
    list(APPEND LYR_DEB_RECOMMENDS libreoffice-calc)
endif()
# Japanese windows need a face with the Japanese characters (DejaVu has none), and Qt's own
# buttons and file dialog speak the operator's language with Qt's catalogues.
if(TARGET lyrlogger)
    list(APPEND LYR_DEB_RECOMMENDS fonts-noto-cjk qt6-translations-l10n)
endif()
list(JOIN LYR_DEB_RECOMMENDS ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)

# The package's documents go into the folder named after the package, not after the project
# (CMAKE_INSTALL_DOCDIR is share/doc/LyrLogger): its copyright file, and its changelog made from
# the metainfo's releases (a native package: changelog.gz).
set(LYR_DEB_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${LYR_DEB_DOCDIR} RENAME copyright)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(LYR_DEB_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${LYR_DEB_CHANGELOG}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.py
        ${LYR_LINUX_RES}/${LYR_APP_ID}.metainfo.xml ${CPACK_PACKAGE_NAME}
        ${LYR_DEB_MAINTAINER} ${LYR_DEB_CHANGELOG}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.py
        ${LYR_LINUX_RES}/${LYR_APP_ID}.metainfo.xml
    COMMENT "Writing the Debian changelog from the metainfo's releases"
    VERBATIM)
add_custom_target(lyr_deb_changelog ALL DEPENDS ${LYR_DEB_CHANGELOG})
add_dependencies(lyr_installed lyr_deb_changelog)
install(FILES ${LYR_DEB_CHANGELOG} DESTINATION ${LYR_DEB_DOCDIR})
if(LYR_BUILD_CALC)
    # The programs' run path to the office's program folder, which Debian's policy reserves for
    # a package's own private libraries: see the run path above for why the programs keep it.
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
endif()
