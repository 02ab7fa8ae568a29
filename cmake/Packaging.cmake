# Installation of what the source folders do not install themselves, and the Debian package
# made from it by CPack (scripts/package). The programs, man pages, desktop entry, icons and
# AppStream metainfo all go under CMAKE_INSTALL_PREFIX; the package puts them under /usr.

include(GNUInstallDirs)

install(TARGETS kestdiff RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages: the version filled in, then compressed as Debian keeps them (gzip -9n leaves out
# the name and time, so the same page gives the same bytes).
set(tandor_man_dir ${PROJECT_BINARY_DIR}/man)
set(tandor_man_pages kestdiff.1)
if(TANDOR_BUILD_GUI)
  list(APPEND tandor_man_pages tandor.1)
endif()
set(tandor_man_outputs)
foreach(page IN LISTS tandor_man_pages)
  configure_file(${PROJECT_SOURCE_DIR}/resources/man/${page} ${tandor_man_dir}/${page} @ONLY)
  add_custom_command(OUTPUT ${tandor_man_dir}/${page}.gz
    COMMAND gzip -9nkf ${page}
    DEPENDS ${tandor_man_dir}/${page}
    WORKING_DIRECTORY ${tandor_man_dir}
    VERBATIM)
  list(APPEND tandor_man_outputs ${tandor_man_dir}/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${tandor_man_outputs})
install(FILES ${tandor_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The copyright file in Debian's machine-readable form, and the changelog in Debian's form, dated
# as the build is (SOURCE_DATE_EPOCH when set) and compressed as the man pages are. A version
# without a Debian revision makes a native package, whose changelog is changelog.gz.
set(tandor_doc_dir ${PROJECT_BINARY_DIR}/doc)
string(TIMESTAMP TANDOR_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/resources/package/changelog.in ${tandor_doc_dir}/changelog
  @ONLY)
add_custom_command(OUTPUT ${tandor_doc_dir}/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${tandor_doc_dir}/changelog
  WORKING_DIRECTORY ${tandor_doc_dir}
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${tandor_doc_dir}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/copyright ${tandor_doc_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tandor)

if(NOT TANDOR_BUILD_GUI)
  return()
endif()

# The tandor executable, its desktop entry and its icons are installed by src/app and
# src/aux_windows. The release date in the metainfo is the build's date (SOURCE_DATE_EPOCH
# when set, for a reproducible package).
string(TIMESTAMP TANDOR_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/org.example.tandor.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/org.example.tandor.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/org.example.tandor.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandor)
set(CPACK_PACKAGE_VENDOR "The Tandor developers")
set(CPACK_PACKAGE_CONTACT "The Tandor developers <tandor@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare two text files side by side")
# The extended description: CPack indents each line for the control file.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tandor shows two text files side by side and joins the blocks where they\n"
  "differ across a strip between the panes; buttons step to the next or\n"
  "previous difference. Each pane decodes its file in UTF-8, ASCII or one of\n"
  "six Japanese encodings.\n"
  ".\n"
  "The package also holds kestdiff, the same comparison engine on the\n"
  "command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tandor_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tandor.example.org/)
# Shared libraries found by dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so
# shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# Builds the package from this build and checks its contents, an unpacked install, the man pages
# and the hardening of its programs (tests/package/check-package). A sanitizer build is never
# packaged: its programs carry the sanitizers' runtime instead of the release hardening.
if(NOT TANDOR_SANITIZE)
  add_test(NAME package_deb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/check-package ${PROJECT_BINARY_DIR})
  set_tests_properties(package_deb PROPERTIES LABELS package TIMEOUT 600)
endif()
