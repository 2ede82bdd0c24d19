# What `cmake --graphviz` draws for docs/build-graph.png (scripts/graph.sh): the project's
# libraries and programs and the Qt modules they link; tests, benchmarks and build tools left out.
set(GRAPHVIZ_GRAPH_NAME "keldo")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^tst_" "^bench_" "^corpusgen$" "^keldo_reporting_fixture$"
    "^keldo_testsupport$" "^keldo_toolkit_testing$" "^keldo_db_internal$" "Qt6::Test" "Qt6::Core"
    "SQLite::SQLite3"
    "dl" "Threads" "^Wrap" "^OpenGL" "Qt6::moc" "Qt6::Platform" "Qt6::GlobalConfig" "Qt6::DBus"
    "Qt6::OpenGL" "Qt6::rcc" "^PkgConfig::" "^/usr/" "_resources_" "ODBC::ODBC")
