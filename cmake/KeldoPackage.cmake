# Install rules and the Debian package (CPack, DEB generator), from targets named here rather
# than from their folders. Included by the top CMakeLists.txt once every target exists.
#
#   bin/                               the programs
#   lib/keldo-adiantamentos/           the module, the project's shared libraries and the SQLite
#                                      extension (a private folder: the programs' RUNPATH, the
#                                      host's module lookup and keldo-sql's .load hint point here)
#   share/applications, share/icons    the host's desktop entry and icon
#   share/man/man1                     a manual page per program, made from its --help (help2man)
#   share/doc/keldo-adiantamentos      copyright, changelog, the README's production section
#
# scripts/package.sh builds the package; the install step does not build everything first
# (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY), keldo_package_files builds what is installed.
include(GNUInstallDirs)

set(KELDO_PACKAGE_NAME keldo-adiantamentos)
set(KELDO_PACKAGE_MAINTAINER
    "Keldo maintainers <maintainers@users.noreply.c-seed-25cacbb3.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(KELDO_PROGRAMS keldo-demo-db keldo-sql keldo-report keldo-host)
set(KELDO_PRIVATE_LIBDIR lib/${KELDO_PACKAGE_NAME})
set(KELDO_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${KELDO_PACKAGE_NAME})
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
# The package's prefix; the manual pages name the private folder under it.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The private folder as the installed programs see it from their own folder.
file(RELATIVE_PATH private_from_bin /${CMAKE_INSTALL_BINDIR} /${KELDO_PRIVATE_LIBDIR})

# Every shared library and loadable module of src/ and apps/ (tests and benchmarks have none of
# their own in the package).
function(keldo_shared_libraries out dir)
    set(found "")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${subdir})
        if(relative MATCHES "^(src|apps)(/|$)")
            keldo_shared_libraries(below ${subdir})
            list(APPEND found ${below})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
keldo_shared_libraries(KELDO_SHARED_LIBRARIES ${PROJECT_SOURCE_DIR})

foreach(program IN LISTS KELDO_PROGRAMS)
    target_compile_definitions(${program} PRIVATE KELDO_VERSION="${PROJECT_VERSION}")
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${private_from_bin}")
endforeach()
# The module lookup of the host and the extension named by keldo-sql.
target_compile_definitions(keldo_host PRIVATE KELDO_PRIVATE_LIBDIR="${private_from_bin}")
target_compile_definitions(keldo_cli PRIVATE KELDO_PRIVATE_LIBDIR="${private_from_bin}")
set_target_properties(${KELDO_SHARED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${KELDO_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${KELDO_SHARED_LIBRARIES} LIBRARY DESTINATION ${KELDO_PRIVATE_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/keldo-host.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/keldo-host.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages from each program's --help and --version.
set(summary_keldo-demo-db "create an embedded database with the suite's schema and demo data")
set(summary_keldo-sql "run one statement of the suite's Oracle dialect and print CSV")
set(summary_keldo-report "write the supplier-advance report without a window")
set(summary_keldo-host "desktop host that loads the supplier-advance report module")
find_program(KELDO_HELP2MAN help2man)
set(man_pages "")
if(KELDO_HELP2MAN)
    foreach(program IN LISTS KELDO_PROGRAMS)
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
        add_custom_command(
            OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${KELDO_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}>
                    -DNAME=${summary_${program}} -DOUTPUT=${page}
                    -DBUILD_LIB=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}
                    -DINSTALLED_LIB=${CPACK_PACKAGING_INSTALL_PREFIX}/${KELDO_PRIVATE_LIBDIR}
                    -P ${CMAKE_CURRENT_LIST_DIR}/KeldoManPage.cmake
            DEPENDS ${program} ${CMAKE_CURRENT_LIST_DIR}/KeldoManPage.cmake
            COMMENT "Manual page of ${program}"
            VERBATIM)
        list(APPEND man_pages ${page})
    endforeach()
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(STATUS "help2man not found: no manual pages, no package (scripts/deps.sh installs it)")
    install(CODE "message(FATAL_ERROR \"The manual pages need help2man.\")")
endif()
add_custom_target(keldo_manpages ALL DEPENDS ${man_pages})

# The documentation: the README's production section, the copyright file and the changelog,
# whose latest entry must name the project's version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog latest LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                       ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(NOT latest MATCHES "^${KELDO_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: the latest entry is not version ${PROJECT_VERSION}")
endif()
set(doc ${CMAKE_BINARY_DIR}/doc)
add_custom_command(
    OUTPUT ${doc}/production.md
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/README.md
            "-DHEADING=## Production: Oracle through ODBC" -DOUTPUT=${doc}/production.md
            -P ${CMAKE_CURRENT_LIST_DIR}/KeldoDocSection.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/KeldoDocSection.cmake
    COMMENT "Production section of the README"
    VERBATIM)
add_custom_command(
    OUTPUT ${doc}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${doc}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${doc}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(keldo_package_docs ALL DEPENDS ${doc}/production.md ${doc}/changelog.gz)
install(FILES ${doc}/production.md ${doc}/changelog.gz
              ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${KELDO_DOCDIR})

# Everything the install step copies.
add_custom_target(keldo_package_files)
add_dependencies(keldo_package_files ${KELDO_PROGRAMS} ${KELDO_SHARED_LIBRARIES} keldo_manpages
                 keldo_package_docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KELDO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Keldo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keldo ERP: follow-up of the advances paid to suppliers")
# The long description below the summary; CPack indents it and turns the empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The report module of the Keldo ERP suite that tracks how far each advance
paid to a supplier has been compensated or reimbursed up to a base date, and
prints the report grouped by supplier.

The package holds the module library, the desktop host that loads it
(keldo-host), the report without a window (keldo-report), a statement runner
for the suite's Oracle dialect (keldo-sql), the creator of an embedded demo
database (keldo-demo-db) and the suite's database functions as a SQLite
extension.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELDO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the layouts name; nothing links them, so dpkg-shlibdeps cannot know.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
