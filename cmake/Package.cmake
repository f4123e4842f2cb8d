# What `cmake --install` and the package add to the programs and data files
# (installed in src/app): the manual pages, the documentation and the bash
# completion; and the package itself: `cmake --build build --target package`
# gives zettelmeister_2.0-1_<arch>.deb and zettelmeister-2.0-Linux.tar.gz.
include(GNUInstallDirs)
set(zm_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zettelmeister)

# Manual pages and the changelog are installed compressed, as Debian keeps
# them (gzip -9n: no name or time in the file).
find_program(ZM_GZIP gzip)
set(zm_package_files)
function(zm_compressed source output)
  if(ZM_GZIP)
    add_custom_command(OUTPUT ${output}
      COMMAND ${ZM_GZIP} -9n -c ${source} > ${output}
      DEPENDS ${source} VERBATIM)
  else()
    add_custom_command(OUTPUT ${output} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output} DEPENDS ${source})
  endif()
  set(zm_package_files ${zm_package_files} ${output} PARENT_SCOPE)
endfunction()

set(zm_gz_dir ${PROJECT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${zm_gz_dir})
set(zm_gz_suffix "")
if(ZM_GZIP)
  set(zm_gz_suffix .gz)
endif()
file(GLOB zm_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(zm_man_installed)
foreach(page IN LISTS zm_man_pages)
  get_filename_component(page_name ${page} NAME)
  zm_compressed(${page} ${zm_gz_dir}/${page_name}${zm_gz_suffix})
  list(APPEND zm_man_installed ${zm_gz_dir}/${page_name}${zm_gz_suffix})
endforeach()
zm_compressed(${PROJECT_SOURCE_DIR}/NEWS ${zm_gz_dir}/changelog${zm_gz_suffix})
add_custom_target(zm_package_files ALL DEPENDS ${zm_package_files})

install(FILES ${zm_man_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${zm_gz_dir}/changelog${zm_gz_suffix}
              ${PROJECT_SOURCE_DIR}/data/package/copyright
        DESTINATION ${zm_doc_dir})
# One script serves the four programs; bash-completion loads it by the
# command's name.
foreach(program kartei kartexp kartimp kartrest)
  install(FILES ${PROJECT_SOURCE_DIR}/data/completion/zettelmeister.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# The package.
set(ZM_PACKAGE_CONTACT "Zettelmeister maintainers <maintainers@users.noreply.c-seed-523dcdc0.example>"
    CACHE STRING "Maintainer named in the package")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME zettelmeister)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Die Autoren von Zettelmeister")
set(CPACK_PACKAGE_CONTACT ${ZM_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Karteikasten-Verwaltung im Terminal / card-index manager for the terminal")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-Linux)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The summary above is the first line of the package's description; this
# is the rest, in German and in English.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Zettelmeister verwaltet Karteikästen mit deutscher Textoberfläche: Karten
mit einem Titel von bis zu 68 Zeichen und bis zu 199 Zeilen, nach Titel
geordnet. Das Programm kartei legt Karten an, bearbeitet, sucht, markiert
und druckt sie, mit Formularmasken, Texteditor, Titelliste, Kalender und
Hilfe. Dazu kommen kartexp und kartimp (Karten als CSV- oder Textdatei aus
und ein, auch Karteien der Version 1) und kartrest (baut eine beschädigte
Kartei aus ihrer Datendatei neu auf).

Zettelmeister is a card-index manager with a German text interface: card
files of cards with a title of up to 68 characters and up to 199 lines,
ordered by title. The program kartei creates, edits, searches, marks and
prints cards, with form templates, a text editor, a title list, a calendar
and help. kartexp and kartimp move cards out to and in from CSV or text
files (version-1 card files too), and kartrest rebuilds a damaged card file
from its data file.")
include(CPack)
