# Adds each listed subdirectory of BASE that has a CMakeLists.txt.
function(keldo_add_subdirs base)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${base}/${dir}/CMakeLists.txt)
            add_subdirectory(${CMAKE_SOURCE_DIR}/${base}/${dir} ${CMAKE_BINARY_DIR}/${base}/${dir})
        endif()
    endforeach()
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
