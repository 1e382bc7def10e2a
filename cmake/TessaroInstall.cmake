# Install rules (cmake --install, make install PREFIX=...) and the Debian package (make package).
# Everything goes to the standard places under the prefix; the programs load nothing at run time
# besides what they carry inside them, so an installed tree works wherever its prefix is.
include(GNUInstallDirs)

set(TESSARO_DESKTOP_ID "de.halvorn.Tessaro")
set(TESSARO_RELEASE_DATE "2026-12-18")
set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(generated "${PROJECT_BINARY_DIR}/packaging")

install(TARGETS tessaro-cli tessaro-regedit RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
set(man_pages tessaro-cli tessaro-regedit)

if(TESSARO_BUILD_GUI)
  install(TARGETS tessaro RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  list(APPEND man_pages tessaro)

  # The menu entries, the MIME package and the icons, laid out as below share/.
  set(desktop_files "${generated}/share")
  add_custom_command(
    OUTPUT "${generated}/desktop_files.stamp"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${desktop_files}"
    # Under the sanitizer build, the leaks Qt keeps until exit must not fail the build.
    COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tessaro-desktop-files>
            "${desktop_files}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${generated}/desktop_files.stamp"
    DEPENDS tessaro-desktop-files
    COMMENT "Writing the desktop files"
    VERBATIM)
  add_custom_target(tessaro_desktop_files ALL DEPENDS "${generated}/desktop_files.stamp")
  install(DIRECTORY "${desktop_files}/" DESTINATION "${CMAKE_INSTALL_DATADIR}")

  configure_file("${packaging}/${TESSARO_DESKTOP_ID}.metainfo.xml.in"
                 "${generated}/${TESSARO_DESKTOP_ID}.metainfo.xml" @ONLY)
  install(FILES "${generated}/${TESSARO_DESKTOP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

  # The program shows its help topics from inside itself; the same pages, for reading in a browser.
  file(GLOB help_topics "${PROJECT_SOURCE_DIR}/resources/help/*.html")
  install(FILES ${help_topics} DESTINATION "${CMAKE_INSTALL_DOCDIR}/help")
endif()

foreach(page ${man_pages})
  configure_file("${packaging}/man/${page}.1.in" "${generated}/man/${page}.1" @ONLY)
  install(FILES "${generated}/man/${page}.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()

install(FILES "${packaging}/completion/tessaro-cli.bash" RENAME tessaro-cli
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
install(FILES "${packaging}/completion/_tessaro-cli" DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")

# The Debian package: the same install rules under /usr. dpkg-shlibdeps finds the shared libraries the
# programs link (Qt 6, zlib, SQLite, libcurl, ISA-L, libdeflate, libsodium, the C and C++ runtimes).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR "Halvorn GmbH")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop file encryption: encrypt, decrypt and wipe files")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaro encrypts files and folders, optionally compressed, with DES, Triple DES or\n\
Blowfish into one archive, one output per file or a self-extracting program, decrypts\n\
such archives and files of the older KSV32 format, and wipes files with several\n\
overwrite passes. tessaro-cli runs the same jobs from scripts.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tessaro.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Halvorn GmbH <support@tessaro.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop integration refreshes the MIME, menu and icon caches through these packages' triggers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
