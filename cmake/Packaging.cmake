# Desktop integration and the Debian package.
#
# `cmake --install <build> --prefix <folder>` gives the program folder alone. The
# component "desktop" (launcher, .desktop file, icons, package stamp) is left out
# of that and goes only into the package, which puts the program folder into
# /opt/velmora and the launcher into /usr/bin (see packaging/velmora).

set(VELMORA_PACKAGE_DIR /opt/velmora)

# The launcher refreshes the user's copy when this stamp changes: version and the
# time the build was configured, so a rebuilt package of the same version counts too.
string(TIMESTAMP _stamp_time "%Y-%m-%dT%H:%M:%SZ" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/.paketstand "${PROJECT_VERSION} ${_stamp_time}\n")

install(FILES ${CMAKE_BINARY_DIR}/packaging/.paketstand DESTINATION . COMPONENT desktop EXCLUDE_FROM_ALL)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/velmora DESTINATION /usr/bin COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop DESTINATION /usr/share/applications
  COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/velmora.svg DESTINATION /usr/share/icons/hicolor/scalable/apps
  COMPONENT desktop EXCLUDE_FROM_ALL)
foreach(_size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${_size}x${_size}/apps/velmora.png
    DESTINATION /usr/share/icons/hicolor/${_size}x${_size}/apps COMPONENT desktop EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora Support <support@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vereinsprogramm für die Korbball-Abteilung")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Vereinsprogramm für die Korbball-Abteilung\n Spielerinnen und Spieler, Vereinsdaten, Adressen und Schiedsrichter,\n Mannschafts-Meldebogen, Spielberichtsbogen, Passantrag, Spielpläne,\n Ergebnisse und Tabellen der Saison, Datensicherung und Internet-Update.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Absolute destinations (/usr/bin, /usr/share) land in the package root, the
# program folder below the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${VELMORA_PACKAGE_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX ${VELMORA_PACKAGE_DIR})
# Linked libraries from dpkg-shlibdeps; what is loaded at run time or used by
# name is listed here (SQLite driver, screen plugins, German dialogs, fonts the
# report templates name, mail and "open").
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-liberation2, xdg-utils")
# The manual opens in the desktop's PDF viewer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pdf-viewer")
# One package with the program folder and the desktop pieces.
set(CPACK_COMPONENTS_ALL Unspecified desktop)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)
include(CPack)
