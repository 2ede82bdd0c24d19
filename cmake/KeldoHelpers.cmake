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
    foreach(source IN LISTS L_UNPARSED_ARGUMENTS)
        get_filename_component(file ${source} NAME)
        if(file IN_LIST KELDO_UNITY_SEPARATE)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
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

# Build speed. Most of a fresh build's time goes into parsing the same Qt and standard headers
# again for every source. Two remedies, neither of which changes what a source sees of its own
# code or which warnings it gets:
# - precompiled headers (KELDO_PRECOMPILE_HEADERS, on by default): keldo_precompile_headers(),
#   called once every target exists, gives each target the headers below that its Qt modules
#   allow, precompiled once per set of Qt modules and shared by every target of the set;
# - unity builds (KELDO_UNITY_BUILD, off by default): a target's sources compiled in batches of
#   KELDO_UNITY_BATCH_SIZE, so that a batch parses its headers once. scripts/demo.sh and
#   scripts/test.sh switch it on in a build folder they configure first; an edit then recompiles
#   its batch, which is why a developer's folder keeps it off (-DKELDO_UNITY_BUILD=OFF, kept by
#   every later run of the scripts in that folder) and recompiles only the file edited.
# Sources that must stay out of a batch are named in KELDO_UNITY_SEPARATE below.
option(KELDO_PRECOMPILE_HEADERS "Precompile the Qt and standard headers most sources include" ON)
option(KELDO_UNITY_BUILD "Compile each target's sources in batches (unity build)" OFF)
set(KELDO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
set(CMAKE_UNITY_BUILD ${KELDO_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KELDO_UNITY_BATCH_SIZE})
# moc needs no file that another target builds (no header of the project is generated at build
# time), so a target's moc step does not wait for the targets it links to be built: the layers
# compile side by side instead of one after the other.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
# ccache caches a compilation that uses a precompiled header only when it may take the header's
# definitions and time macros on trust (no source of the project uses __DATE__ or __TIME__).
if(KELDO_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros
                                    ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# The precompiled headers by the Qt module that provides them ("" for the standard library): the
# ones the project's sources include most. Only widely used, stable headers belong here: every
# source of a target sees them, whether it includes them or not.
set(KELDO_PCH_HEADERS_
    <algorithm> <cstddef> <cstdint> <functional> <map> <memory> <optional> <stdexcept> <string>
    <string_view> <utility> <vector>)
set(KELDO_PCH_HEADERS_Core
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList> <QtCore/QMap>
    <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression> <QtCore/QString>
    <QtCore/QStringList> <QtCore/QTimer> <QtCore/QVariant>)
set(KELDO_PCH_HEADERS_Gui
    <QtGui/QAction> <QtGui/QColor> <QtGui/QFont> <QtGui/QGuiApplication> <QtGui/QImage>
    <QtGui/QKeyEvent> <QtGui/QPainter>)
set(KELDO_PCH_HEADERS_Widgets
    <QtWidgets/QApplication> <QtWidgets/QComboBox> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
    <QtWidgets/QPushButton> <QtWidgets/QToolButton> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
set(KELDO_PCH_HEADERS_Test <QtTest/QtTest>)

# Sources compiled on their own in a unity build, by file name (keldo_library applies the list
# wherever a library names one): file-local names that another source of the same library also
# defines, in parallel code that reads best with the same names. Elsewhere such names differ.
set(KELDO_UNITY_SEPARATE
    # The band builders and measures of the synthetic layout are named as those of the analytic
    # layout (analyticlayout.cpp).
    syntheticlayout.cpp
    # The report command's fuzz target compiles this source itself and links keldo_cli for the
    # rest: in a batch it would come in a second time with whatever the target needs of it.
    reportcommand.cpp)

# The Qt modules of those above (Core, Gui, Widgets, Test) whose headers and definitions reach the
# compilation of TARGET: those it links and those passed on by what it links (link-only
# dependencies pass none).
function(_keldo_qt_modules out target)
    set(modules "")
    set(seen "")
    get_target_property(queue ${target} LINK_LIBRARIES)
    if(NOT queue)
        set(queue "")
    endif()
    while(queue)
        list(POP_FRONT queue item)
        if(NOT TARGET "${item}" OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(aliased "${item}" ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item MATCHES "^Qt6::(Core|Gui|Widgets|Test)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
        get_target_property(next "${item}" INTERFACE_LINK_LIBRARIES)
        if(next)
            list(APPEND queue ${next})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES modules)
    list(SORT modules)
    set(${out} "${modules}" PARENT_SCOPE)
endfunction()

# The project's targets that compile C++ sources, in DIR and below.
function(_keldo_compiled_targets out dir)
    set(found "")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _keldo_compiled_targets(below ${subdir})
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Qt's test library defines QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR for each test (the
# folders QFINDTESTDATA searches; the project's tests name their fixtures through
# KELDO_TEST_SOURCE_DIR instead), as its build and source folder. Test programs of different
# folders share a precompiled header of Qt's test headers only where the two agree: the first
# can be set through the test's QT_TESTCASE_BUILDDIR property; the second is made to read the
# property QT_TESTCASE_SOURCEDIR the same way. OUT is false when Qt's definition is not the one
# expected here; the tests then share no precompiled header of the test headers.
function(_keldo_same_test_folders out)
    set(sourcedir "QT_TESTCASE_SOURCEDIR=\"$<TARGET_PROPERTY:SOURCE_DIR>\"")
    get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    if(definitions MATCHES "QT_TESTCASE_SOURCEDIR=\"\\$<IF:")
        set(${out} TRUE PARENT_SCOPE)
        return()
    endif()
    string(FIND "${definitions}" "${sourcedir}" at)
    if(at EQUAL -1)
        set(${out} FALSE PARENT_SCOPE)
        return()
    endif()
    string(REPLACE "${sourcedir}"
        "QT_TESTCASE_SOURCEDIR=\"$<IF:$<BOOL:$<TARGET_PROPERTY:QT_TESTCASE_SOURCEDIR>>,$<TARGET_PROPERTY:QT_TESTCASE_SOURCEDIR>,$<TARGET_PROPERTY:SOURCE_DIR>>\""
        definitions "${definitions}")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
    set(${out} TRUE PARENT_SCOPE)
endfunction()

# keldo_precompile_headers(): called by the top CMakeLists.txt once every target exists. Targets
# whose compilations agree in everything a precompiled header depends on share one: it is built
# once by a small target of their own (keldo_pch_<set>) and reused by each (REUSE_FROM). The
# compiler takes a precompiled header where every macro defined when it was made is defined
# alike, and where no other macro defined is one its headers test: the Qt modules above (their
# headers, the QT_<MODULE>_LIB definitions the test headers test) and QT_NO_CAST_FROM_ASCII make
# the set; a module whose headers are not precompiled (PrintSupport) does not. A set of
# fewer than three compilations gets none (building it would cost more than it saves); so does
# an executable without Qt, which is compiled as position-independent executable code where the
# libraries are compiled as position-independent library code.
function(keldo_precompile_headers)
    if(NOT KELDO_PRECOMPILE_HEADERS)
        return()
    endif()
    _keldo_same_test_folders(same)
    _keldo_compiled_targets(targets ${PROJECT_SOURCE_DIR})
    set(sets "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        _keldo_qt_modules(modules ${target})
        if(NOT modules AND type STREQUAL "EXECUTABLE")
            continue()
        endif()
        if("Test" IN_LIST modules AND NOT same)
            list(REMOVE_ITEM modules Test)
        endif()
        string(JOIN _ set std ${modules})
        get_target_property(definitions ${target} COMPILE_DEFINITIONS)
        if(modules AND "QT_NO_CAST_FROM_ASCII" IN_LIST definitions)
            string(APPEND set _nocasts)
        endif()
        # Compilations: one per batch in a unity build, one per source otherwise.
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        list(LENGTH sources count)
        if(KELDO_UNITY_BUILD AND count GREATER 0)
            math(EXPR count "(${count} + ${KELDO_UNITY_BATCH_SIZE} - 1) / ${KELDO_UNITY_BATCH_SIZE}")
        endif()
        if(NOT set IN_LIST sets)
            list(APPEND sets ${set})
            set(members_${set} "")
            set(count_${set} 0)
            set(modules_${set} "${modules}")
        endif()
        list(APPEND members_${set} ${target})
        math(EXPR count_${set} "${count_${set}} + ${count}")
    endforeach()
    set(source_dir ${CMAKE_BINARY_DIR}/precompiled-headers)
    foreach(set IN LISTS sets)
        if(count_${set} LESS 3)
            continue()
        endif()
        set(headers ${KELDO_PCH_HEADERS_})
        foreach(module IN LISTS modules_${set})
            list(APPEND headers ${KELDO_PCH_HEADERS_${module}})
        endforeach()
        set(donor keldo_pch_${set})
        file(CONFIGURE OUTPUT ${source_dir}/${donor}.cpp
             CONTENT "// Builds the precompiled header of ${donor}.\n")
        add_library(${donor} STATIC EXCLUDE_FROM_ALL ${source_dir}/${donor}.cpp)
        set_target_properties(${donor} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
        list(TRANSFORM modules_${set} PREPEND Qt6:: OUTPUT_VARIABLE qt)
        target_link_libraries(${donor} PRIVATE ${qt})
        if(set MATCHES "_nocasts$")
            target_compile_definitions(${donor} PRIVATE QT_NO_CAST_FROM_ASCII)
        endif()
        target_precompile_headers(${donor} PRIVATE ${headers})
        set_target_properties(${members_${set}} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
        if("Test" IN_LIST modules_${set})
            set_target_properties(${donor} ${members_${set}} PROPERTIES
                QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR} QT_TESTCASE_SOURCEDIR ${PROJECT_SOURCE_DIR})
        endif()
    endforeach()
endfunction()
