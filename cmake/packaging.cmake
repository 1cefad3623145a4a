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
        # by itself; the installed program keeps that folder as its run path.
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

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lyrlogger)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "LyrLogger developers")
set(CPACK_PACKAGE_CONTACT "LyrLogger developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "data logger for ZORVA bench meters on a serial port")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "LyrLogger developers")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# One string: the first line of the field is the summary above, the rest the long description.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "LyrLogger reads the measurements of a ZORVA LYR101, LYR102, KTV201 or KTV202 meter\n"
    "connected through a USB serial adapter and logs them, with date, time, judgement and\n"
    "temperature, to a CSV or text file or into a LibreOffice Calc sheet. A reading is taken\n"
    "on a key press, on the meter's external trigger or at a fixed interval.\n"
    "\n"
    "The package also holds lyrlog, the same logger without a window for benches without\n"
    "a display (with an example systemd service), zorva-sim, a simulated meter on a\n"
    "pseudo-terminal, and a udev rule that opens common USB serial adapters to the dialout\n"
    "group and keeps ModemManager away from them.")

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
    set(LYR_DEB_DEPENDS "libc6 (>= 2.34)" "libstdc++6 (>= 12)" "libqt6core6 (>= 6.4)" libudev1)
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

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
