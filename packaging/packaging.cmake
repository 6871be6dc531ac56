# The Debian package: `scripts/package` builds the targets named here in a Release folder and
# CPack's DEB generator packs what `cmake --install` puts in place. This file also installs
# the documents a package carries beyond the programs, the desktop entry and the icons.
include(GNUInstallDirs)

set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(packaging_build_dir ${CMAKE_BINARY_DIR}/packaging)

# What the package holds, below its root: the test compares the package against this list.
# The programs and their resources are installed by their own folders' rules.
set(package_programs tarnwick)
set(package_files
  usr/bin/tarnwick
  usr/share/applications/com.orvalis.tarnwick.desktop
  usr/share/icons/hicolor/scalable/apps/com.orvalis.tarnwick.svg
  usr/share/icons/hicolor/16x16/apps/com.orvalis.tarnwick.png
  usr/share/icons/hicolor/32x32/apps/com.orvalis.tarnwick.png
  usr/share/icons/hicolor/48x48/apps/com.orvalis.tarnwick.png
  usr/share/icons/hicolor/64x64/apps/com.orvalis.tarnwick.png
  usr/share/icons/hicolor/128x128/apps/com.orvalis.tarnwick.png
  usr/share/icons/hicolor/256x256/apps/com.orvalis.tarnwick.png
  usr/share/metainfo/com.orvalis.tarnwick.metainfo.xml
  usr/share/man/man1/tarnwick.1.gz
  usr/share/doc/tarnwick/copyright
  usr/share/doc/tarnwick/changelog.gz)
set(man_pages ${packaging_dir}/tarnwick.1)

set(cli_man_page ${PROJECT_SOURCE_DIR}/tools/tarnwick-cli/tarnwick-cli.1)
if(TARGET tarnwick-cli)
  list(APPEND package_programs tarnwick-cli)
  list(APPEND package_files usr/bin/tarnwick-cli)
  if(EXISTS ${cli_man_page})
    list(APPEND man_pages ${cli_man_page})
    list(APPEND package_files usr/share/man/man1/tarnwick-cli.1.gz)
  endif()
endif()

# Libraries the programs open with dlopen (host/http/libcurl.h), as `file=package`.
# dpkg-shlibdeps only sees linked libraries, so these are named by hand; the package test
# fails when a program names a library that is neither linked nor listed here.
set(package_dlopened_libraries
  libcurl.so.4=libcurl4
  libcrypto.so.3=libssl3)

# Man pages and the changelog are shipped gzipped; -n keeps the name and time out, so the
# same sources give the same bytes.
set(packaged_documents)
function(gzip_for_package source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
  set(packaged_documents ${packaged_documents} ${output} PARENT_SCOPE)
endfunction()

foreach(page IN LISTS man_pages)
  get_filename_component(page_name ${page} NAME)
  gzip_for_package(${page} ${packaging_build_dir}/${page_name}.gz)
  install(FILES ${packaging_build_dir}/${page_name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
gzip_for_package(${packaging_dir}/changelog ${packaging_build_dir}/changelog.gz)
install(FILES ${packaging_build_dir}/changelog.gz ${packaging_dir}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging_dir}/com.orvalis.tarnwick.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
add_custom_target(tarnwick_package_documents ALL DEPENDS ${packaged_documents})

# Everything the package needs built, and nothing else (the tests and benchmarks are not).
add_custom_target(tarnwick_package_contents)
add_dependencies(tarnwick_package_contents tarnwick_package_documents ${package_programs})

# For the package test.
list(JOIN package_files "\n" package_files_text)
file(WRITE ${packaging_build_dir}/expected-files.txt "${package_files_text}\n")
list(JOIN package_dlopened_libraries "\n" dlopened_text)
file(WRITE ${packaging_build_dir}/dlopened-libraries.txt "${dlopened_text}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR orvalis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for composing, saving and sending HTTP requests")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarnwick keeps the HTTP requests of a project in the project folder: the
requests themselves in requests.json and their header rows apart in
headers.json, so that credentials can stay out of version control. It warns
when .gitignore does not ignore headers.json.

Requests are edited in one window (name, method, domain, endpoint, body and
header rows), saved and sent; the response shows its status, the requested
URL, the headers and the body, pretty-printed when it is JSON.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvalis Tarnwick team <tarnwick@orvalis.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(dlopened_packages)
foreach(entry IN LISTS package_dlopened_libraries)
  string(REGEX REPLACE "^.*=" "" package ${entry})
  list(APPEND dlopened_packages ${package})
endforeach()
list(JOIN dlopened_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
