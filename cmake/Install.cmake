# Installing Dersova as a desktop program of the system: the two programs in bin/, the menu
# entry, the icon in the hicolor theme, AppStream metainfo and the manual pages.
# `cpack -G DEB` in the build folder packs the same files. Tests, benchmarks and
# developer tools are never installed.
include(GNUInstallDirs)

find_program(HELP2MAN help2man REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

# The date of the release named by the project's version; change both together.
set(DERSOVA_RELEASE_DATE 2026-12-13)
set(DERSOVA_APPSTREAM_ID tr.com.ordema.Dersova)

install(TARGETS dersova-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are made from the programs' own --help, so a command registered in any
# file appears without an edit here. help2man has no Turkish section names; the text is Turkish.
function(dersova_manual_page target name_line)
  set(include_file ${CMAKE_BINARY_DIR}/man/${target}.h2m)
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  # help2man garbles non-ASCII text given on its command line, not text read from a file.
  # .nh: groff would break the Turkish words by English hyphenation rules.
  file(CONFIGURE OUTPUT ${include_file} CONTENT "[NAME]\n${target} \\- ${name_line}\n[<DESCRIPTION]\n.nh\n" @ONLY)
  # The sections --help does not carry (exit status, environment, files, examples) are
  # written beside the programs in dist/.
  set(sections ${CMAKE_SOURCE_DIR}/dist/${target}.h2m ${CMAKE_SOURCE_DIR}/dist/manual-common.h2m)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            ${HELP2MAN} --locale=C.UTF-8 --no-info --include=${include_file}
            --include=${CMAKE_SOURCE_DIR}/dist/${target}.h2m --include=${CMAKE_SOURCE_DIR}/dist/manual-common.h2m
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${target} ${include_file} ${sections}
    COMMENT "Manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

dersova_manual_page(dersova-cli "Dersova'nın komut satırı programı")

# Completion of commands and options in bash (bash-completion's folder, loaded on demand);
# it asks the installed program for them, so a new command completes without an edit here.
install(FILES ${CMAKE_SOURCE_DIR}/dist/dersova-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME dersova-cli)

if(TARGET dersova)
  install(TARGETS dersova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  dersova_manual_page(dersova "öğretmenlerin aylık ek ders puantajı")

  install(FILES ${CMAKE_SOURCE_DIR}/dist/dersova.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${CMAKE_SOURCE_DIR}/dist/${DERSOVA_APPSTREAM_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/dist/${DERSOVA_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/dist/${DERSOVA_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon: the scalable art, and PNGs rendered from it for the menus that want pixels.
  # 16 pixels has its own drawing: the full grid turns to mud at that size.
  set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/dersova.svg DESTINATION ${icon_dir}/scalable/apps)
  set(icon_pngs)
  foreach(size 16 22 24 32 48 64 128 256)
    set(art ${CMAKE_SOURCE_DIR}/assets/dersova.svg)
    if(size EQUAL 16)
      set(art ${CMAKE_SOURCE_DIR}/assets/dersova-16.svg)
    endif()
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/dersova.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${art}
      DEPENDS ${art}
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
  endforeach()
  add_custom_target(dersova_icons ALL DEPENDS ${icon_pngs})

  # Installs into a temporary folder, validates what landed there, runs the installed
  # programs from a read-only copy, and builds the .deb.
  add_test(NAME install_and_package
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_and_package.sh ${CMAKE_BINARY_DIR}
                   ${DERSOVA_APPSTREAM_ID})
  set_tests_properties(install_and_package PROPERTIES TIMEOUT 600)
endif()

# The Debian package. Its library dependencies are computed by dpkg-shlibdeps from the
# programs themselves; only what no library link shows is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dersova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Ordema)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monthly extra-lesson timesheets of a school's teachers")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dersova prepares the monthly extra-lesson timesheet (ek ders puantajı) of a\n\
Turkish school's teachers and writes the official workbooks. dersova-cli\n\
works on the same data from scripts and scheduled jobs.")
set(DERSOVA_PACKAGE_MAINTAINER "Ordema <dersova@ordema.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DERSOVA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Turkish texts of Qt's own dialogs and the fonts the windows ask for (Arial's
# metric twin); LibreOffice only for saving the old .xls format.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc-nogui | libreoffice-calc, fonts-crosextra-carlito")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
