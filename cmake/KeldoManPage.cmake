# cmake -DHELP2MAN=... -DPROGRAM=path -DNAME="summary" -DOUTPUT=page.1.gz -DBUILD_LIB=dir
#       -DINSTALLED_LIB=dir -P KeldoManPage.cmake
# The manual page of a program from its --help and --version (help2man, UTF-8, no display), with
# the build tree's library folder the help may name (keldo-sql's extension) replaced by the
# installed private folder, gzipped as Debian wants it.
get_filename_component(page "${OUTPUT}" NAME_WLE)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(page "${folder}/${page}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            ${HELP2MAN} --no-info --locale=C.UTF-8 --name=${NAME} --output=${page} ${PROGRAM}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
# help2man writes hyphens as \-.
file(REAL_PATH "${BUILD_LIB}" build_lib)
foreach(var build_lib INSTALLED_LIB)
    string(REPLACE "-" "\\-" ${var}_roff "${${var}}")
endforeach()
file(READ "${page}" text)
string(REPLACE "${build_lib_roff}/" "${INSTALLED_LIB_roff}/" text "${text}")
file(WRITE "${page}" "${text}")
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
endif()
