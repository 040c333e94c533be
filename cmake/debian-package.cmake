# The Debian package of the Linux saver, made by CPack from the install rules
# under /usr: `cpack -G DEB` in a build tree (scripts/package.sh).
# Its Depends come from dpkg-shlibdeps, the version from the project and its
# changelog, which must name that version.

include(GNUInstallDirs)
set(GLIMMERDASH_PACKAGE_MAINTAINER "GlimmerDash developers <developers@glimmerdash.invalid>")

file(STRINGS "${CMAKE_SOURCE_DIR}/resources/debian/changelog" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^glimmerdash \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog begins with \"${changelog_top}\": "
                      "its first entry must be for version ${PROJECT_VERSION}")
endif()

# Debian's documentation folder is named after the package.
set(package_docdir "${CMAKE_INSTALL_DATADIR}/doc/glimmerdash")
gzip_file(glimmerdash-changelog "${CMAKE_SOURCE_DIR}/resources/debian/changelog" "${CMAKE_BINARY_DIR}/changelog.gz")
install(FILES "${CMAKE_SOURCE_DIR}/resources/debian/copyright" "${CMAKE_BINARY_DIR}/changelog.gz"
        DESTINATION "${package_docdir}")

# The PAM service that glimmerdash --lock checks the password with; a file in /etc is the
# administrator's to change, so dpkg keeps it as a configuration file.
install(FILES "${CMAKE_SOURCE_DIR}/resources/pam/glimmerdash" DESTINATION "${CMAKE_INSTALL_FULL_SYSCONFDIR}/pam.d")
file(WRITE "${CMAKE_BINARY_DIR}/debian-control/conffiles" "${CMAKE_INSTALL_FULL_SYSCONFDIR}/pam.d/glimmerdash\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/debian-control/conffiles")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerdash)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coloured lights racing over a dark floor, a screen saver")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Up to 64 coloured lights race across a dark floor, each shedding sparks
that drift, rise and fade; the floor is lit by them and mirrors them, and
the camera circles the scene.
.
It is an xscreensaver hack with its settings description, and also runs as
a screen saver of its own with a settings panel (glimmerdash /c).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLIMMERDASH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Games, as Debian files programs in /usr/games with manual pages in section 6.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The service file includes the system's common-auth, which libpam-runtime keeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libpam-runtime)
# Not libraries, so dpkg-shlibdeps cannot find them: the faces the text is drawn in (the panel's
# gothic, the dialog units' and the frame-rate line's DejaVu, the logo's Roboto Black, without which
# a wider fallback cuts the logo's texts short).
# libepoxy loads GL at run time, so dpkg-shlibdeps cannot see it either; without it the saver draws in software.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-ipafont-gothic, fonts-roboto-unhinted, libgl1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
