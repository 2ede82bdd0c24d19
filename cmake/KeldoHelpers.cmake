# Adds each listed subdirectory of BASE; a listed folder without a CMakeLists.txt is an error.
function(keldo_add_subdirs base)
    foreach(dir IN LISTS ARGN)
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${base}/${dir}/CMakeLists.txt)
            message(FATAL_ERROR "${base}/${dir} has no CMakeLists.txt")
        endif()
        add_subdirectory(${base}/${dir})
    endforeach()
endfunction()

# keldo_library(NAME STATIC|SHARED [ASCII_CASTS] SOURCES...): a library of one folder. Its headers
# are included with their folder ("db/tquery.h"), so the include folder it exports is the one
# above its own: the area it belongs to (src/platform, src/suite, src/advances, src, apps), and,
# for a shared library, its generated export header. Texts become
# QStrings only through an explicit conversion (QT_NO_CAST_FROM_ASCII) unless ASCII_CASTS is
# given. Everything the library's headers need is named with target_link_libraries by the caller.
function(keldo_library name kind)
    cmake_parse_arguments(L "ASCII_CASTS" "" "" ${ARGN})
    add_library(${name} ${kind} ${L_UNPARSED_ARGUMENTS})
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    target_include_directories(${name} PUBLIC ${area})
    if(NOT L_ASCII_CASTS)
        target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
    endif()
    if(kind STREQUAL "SHARED")
        include(GenerateExportHeader)
        generate_export_header(${name})
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
    endif()
endfunction()

# keldo_add_qtest(NAME SOURCES... LIBS libs...): one QtTest program registered in CTest.
# Tests run on the offscreen platform, with the source folder of the test as working directory
# so that fixtures beside it are found.
function(keldo_add_qtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_compile_definitions(${name} PRIVATE KELDO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                                               KELDO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;TZ=America/Sao_Paulo")
endfunction()
