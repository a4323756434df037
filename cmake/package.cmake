# The Debian package (scripts/package): CPack's DEB generator over the install rules, for a stripped
# Release build configured with MURA_PACKAGE=ON and the prefix /usr. That option also writes the
# manual pages and the changelog compressed, as Debian's policy wants them.
option(MURA_PACKAGE "install the manual pages and the changelog compressed, for the Debian package" OFF)

set(_man_dir ${CMAKE_BINARY_DIR}/man)
set(_man_pages)
foreach(_page mura.1 mura-cli.1)
  configure_file(${CMAKE_SOURCE_DIR}/doc/${_page} ${_man_dir}/${_page} @ONLY)
  list(APPEND _man_pages ${_man_dir}/${_page})
endforeach()
set(_docs ${CMAKE_SOURCE_DIR}/packaging/copyright)
if(MURA_PACKAGE)
  find_program(GZIP gzip REQUIRED)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${_man_dir}/changelog COPYONLY)
  set(_compressed)
  foreach(_file ${_man_pages} ${_man_dir}/changelog)
    # -n keeps the name and time out of the archive, so a package built twice is the same.
    add_custom_command(OUTPUT ${_file}.gz COMMAND ${GZIP} -9nkf ${_file} DEPENDS ${_file} VERBATIM)
    list(APPEND _compressed ${_file}.gz)
  endforeach()
  add_custom_target(mura_compressed_docs ALL DEPENDS ${_compressed})
  list(TRANSFORM _man_pages APPEND .gz)
  list(APPEND _docs ${_man_dir}/changelog.gz)
endif()
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mura)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(MURA_PACKAGE_CONTACT "The MURA developers <mura@example.org>" CACHE STRING
  "the package's maintainer: set it to the packager's own name and address")
set(CPACK_PACKAGE_CONTACT "${MURA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen disk change monitor for terminals")
set(CPACK_PACKAGE_DESCRIPTION
  "MURA analyzes directory trees, compares each analysis with the one\n"
  "before and keeps a change log per drive: the files that are new, absent,\n"
  "re-dated or resized, and the drive's totals. From the logs it shows a\n"
  "record-by-record browser with the history of any one file, a log\n"
  "summary, directory rankings, growth, trend graphs and printouts.\n"
  "mura-cli runs the same engines for cron and scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
