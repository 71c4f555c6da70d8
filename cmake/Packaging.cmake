# The Debian package of the program (scripts/package): CPack's DEB generator over the
# install rules. The version is the program's own (runner/build_info.h, before the '+').
file(STRINGS ${CMAKE_SOURCE_DIR}/runner/build_info.h zantor_build_version_line
     REGEX "kBuildVersion = \"[^\"]+\"")
string(REGEX REPLACE ".*kBuildVersion = \"([^\"+]+).*" "\\1" ZANTOR_PACKAGE_VERSION "${zantor_build_version_line}")
if(NOT ZANTOR_PACKAGE_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "runner/build_info.h: no program version found for the package")
endif()
# (A comma in the name would end the field's contact for dpkg and lintian.)
set(ZANTOR_PACKAGE_MAINTAINER "Zantor Electronics <support@zantor-electronics.com>"
    CACHE STRING "The Maintainer field of the Debian package")

include(GNUInstallDirs)

# Debian's own documents of the package: its copyright, its changelog and the manual
# page, the last two compressed as Debian keeps them.
set(zantor_package_docs ${CMAKE_BINARY_DIR}/package_docs)
configure_file(${CMAKE_SOURCE_DIR}/runner/packaging/changelog.in ${zantor_package_docs}/changelog @ONLY)
add_custom_command(OUTPUT ${zantor_package_docs}/changelog.gz ${zantor_package_docs}/zantor.1.gz
  COMMAND gzip -9nc ${zantor_package_docs}/changelog > ${zantor_package_docs}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/runner/packaging/zantor.1 > ${zantor_package_docs}/zantor.1.gz
  DEPENDS ${zantor_package_docs}/changelog ${CMAKE_SOURCE_DIR}/runner/packaging/zantor.1
  VERBATIM)
add_custom_target(zantor_package_docs ALL DEPENDS ${zantor_package_docs}/changelog.gz ${zantor_package_docs}/zantor.1.gz)
install(FILES ${CMAKE_SOURCE_DIR}/runner/packaging/copyright ${zantor_package_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zantor)
install(FILES ${zantor_package_docs}/zantor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zantor)
set(CPACK_PACKAGE_VERSION ${ZANTOR_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Zantor Electronics Co., Ltd.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZANTOR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.zantor-electronics.com/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion application for thermal label printers")
# The long description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZANTOR finds, connects, configures and updates the maker's thermal label
printers over the network, USB and Bluetooth LE, designs and prints labels
with texts, barcodes, pictures and data from spreadsheets, and runs the
camera print check of the printers that have an inspection camera.")
# What the files link, worked out by dpkg-shlibdeps; the program's own libraries sit
# beside it and are found through its $ORIGIN run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program opens by name at run time, which no link shows: the barcode library,
# the tutorial video's player, the Secret Service library the token store's keychain
# opens, Qt's image format plug-ins (TIFF, WebP), Qt's own texts in the interface
# language (the file dialog), and the fonts the screens draw with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libzint2.11, libmpv2, libsecret-1-0, qt6-image-formats-plugins, qt6-translations-l10n, fonts-noto-core, fonts-noto-cjk, fonts-inter")
# Links, the assistant's guides and the firmware folder open through xdg-open (Qt's
# way on a desktop it does not know); a minimal system lacks it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The MIME and desktop databases are refreshed by the triggers of shared-mime-info and
# desktop-file-utils on the folders the package fills; no maintainer script is needed.
include(CPack)
