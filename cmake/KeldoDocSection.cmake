# cmake -DINPUT=README.md -DHEADING="## Title" -DOUTPUT=FILE -P KeldoDocSection.cmake
# Writes the section of a Markdown file that starts with the line HEADING (a "## " heading), up
# to the next "## " heading. Stops with an error when the heading is missing.
file(READ "${INPUT}" text)
string(FIND "${text}" "\n${HEADING}\n" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${INPUT} has no heading '${HEADING}'")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${text}" ${start} -1 section)
string(LENGTH "${HEADING}\n" skip)
string(SUBSTRING "${section}" ${skip} -1 rest)
string(FIND "${rest}" "\n## " end)
if(NOT end EQUAL -1)
    math(EXPR end "${end} + ${skip} + 1")
    string(SUBSTRING "${section}" 0 ${end} section)
endif()
file(WRITE "${OUTPUT}.tmp" "${section}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
