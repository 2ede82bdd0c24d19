# keldo_add_fuzz(NAME SOURCES... [DEPENDS targets...] [LINK files-or-targets...] [SECONDS s]
#                [CORPUS folder]): a libFuzzer target built with clang and the address and
# undefined-behaviour sanitizers from the given sources (instrumented), linked against the
# libraries given (not instrumented: Qt, the project's shared libraries), and a CTest test that
# runs it for a bounded time (default 20 s) on the seed corpus. The include folders are those of
# the project's libraries and of Qt Core. Skipped with a message when clang's fuzzer run time is
# missing; until the probe succeeds it runs again (once) at each configuration, so that clang
# installed after a first configuration without it is found.
function(keldo_add_fuzz name)
    cmake_parse_arguments(F "" "SECONDS;CORPUS" "SOURCES;DEPENDS;LINK" ${ARGN})
    if(NOT KELDO_BUILD_FUZZ OR NOT KELDO_BUILD_TESTS)
        return()
    endif()
    get_property(probed GLOBAL PROPERTY KELDO_FUZZ_PROBED)
    if(NOT KELDO_FUZZ_WORKS AND NOT probed)
        set_property(GLOBAL PROPERTY KELDO_FUZZ_PROBED TRUE)
        find_program(KELDO_FUZZ_CLANG NAMES clang++-14 clang++)
        set(works FALSE)
        if(KELDO_FUZZ_CLANG)
            set(probe ${CMAKE_BINARY_DIR}/fuzz-probe)
            file(MAKE_DIRECTORY ${probe})
            file(WRITE ${probe}/probe.cpp "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
            execute_process(COMMAND ${KELDO_FUZZ_CLANG} -fsanitize=fuzzer,address,undefined
                                    probe.cpp -o probe
                            WORKING_DIRECTORY ${probe} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
            if(rc EQUAL 0)
                set(works TRUE)
            endif()
        endif()
        set(KELDO_FUZZ_WORKS ${works} CACHE INTERNAL "clang with libFuzzer works")
    endif()
    if(NOT KELDO_FUZZ_WORKS)
        message(NOTICE "clang++ with libFuzzer not found: ${name} is skipped")
        return()
    endif()
    if(NOT F_SECONDS)
        set(F_SECONDS 20)
    endif()
    set(includes "")
    foreach(target IN LISTS F_DEPENDS ITEMS Qt6::Core)
        list(APPEND includes
             "-I$<JOIN:$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
    endforeach()
    set(links "")
    foreach(item IN LISTS F_LINK)
        if(TARGET ${item})
            list(APPEND links $<TARGET_FILE:${item}>)
        else()
            list(APPEND links ${item})
        endif()
    endforeach()
    set(binary ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(
        OUTPUT ${binary}
        COMMAND ${KELDO_FUZZ_CLANG} -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined
                -fno-sanitize-recover=undefined -DQT_NO_CAST_FROM_ASCII ${includes} ${F_SOURCES}
                ${links} -Wl,-rpath,${CMAKE_BINARY_DIR}/lib -o ${binary}
        DEPENDS ${F_SOURCES} ${F_DEPENDS}
        COMMENT "Building the fuzz target ${name} with clang"
        COMMAND_EXPAND_LISTS VERBATIM)
    add_custom_target(${name}_build ALL DEPENDS ${binary})
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    add_test(NAME ${name}
             COMMAND ${binary} -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048
                     -max_len=4096 -print_final_stats=1 ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus
                     ${F_CORPUS})
    # Its time is known beforehand: CTest starts it among the first, so that it runs beside the
    # other tests rather than alone at the end.
    set_tests_properties(${name} PROPERTIES TIMEOUT 180 COST ${F_SECONDS})
endfunction()
