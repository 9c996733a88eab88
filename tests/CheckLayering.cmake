# Fails when a folder includes a header of a folder it may not use:
#   base/ none of ours; data/ base/; citydb/, search/, grid/ and map/ base/ and data/;
#   app/ any but citydb/ (the imports never reach the window); tools/ base/, data/, citydb/
#   and search/.
# Within grid/, the column units in grid/columns/ (the columns, their titles and fonts, the
# collection, the layout file, colours and the title sort) include nothing else of grid/ and,
# of Qt, only Qt Core and Qt Gui: the grid hands them what they need, never the other way round.
# cmake -DSOURCE_DIR=<tree> -DQT_HEADERS=<Qt's include folder> [-DPLANT=<where>:<header>] -P CheckLayering.cmake
# PLANT adds one include to a folder, or to a file given as grid/columns/<unit>.h or .cpp, to
# show that the check catches it.

cmake_minimum_required(VERSION 3.25)

set(allowed_base "base")
set(allowed_data "base;data")
set(allowed_citydb "base;data;citydb")
set(allowed_search "base;data;search")
set(allowed_grid "base;data;grid")
set(allowed_map "base;data;map")
set(allowed_app "base;data;search;grid;map;app")
set(allowed_tools "base;data;citydb;search;tools")
set(ours "base;data;citydb;search;grid;map;app;tools")

# Appends "<source>|<name>" to the list named out for each #include "name" or <name> of source.
function(read_includes source out)
    set(entries ${${out}})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
        list(APPEND entries "${source}|${header}")
    endforeach()
    set(${out} "${entries}" PARENT_SCOPE)
endfunction()

set(violations "")
foreach(folder ${ours})
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    set(includes "")
    foreach(source IN LISTS sources)
        read_includes("${source}" includes)
    endforeach()
    if(DEFINED PLANT AND PLANT MATCHES "^${folder}:(.*)$")
        list(APPEND includes "${SOURCE_DIR}/${folder}/(planted)|${CMAKE_MATCH_1}")
    endif()
    foreach(entry IN LISTS includes)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 source)
        list(GET parts 1 header)
        string(REGEX MATCH "^[^/]+" target "${header}")
        if(header MATCHES "/" AND target IN_LIST ours AND NOT target IN_LIST allowed_${folder})
            string(APPEND violations "  ${source} includes \"${header}\": ${folder}/ may not use ${target}/\n")
        endif()
    endforeach()
endforeach()

if(NOT IS_DIRECTORY "${QT_HEADERS}/QtCore")
    message(FATAL_ERROR "QT_HEADERS must name Qt's include folder, the one holding QtCore/")
endif()
file(GLOB column_sources "${SOURCE_DIR}/grid/columns/*.h" "${SOURCE_DIR}/grid/columns/*.cpp")
foreach(source IN LISTS column_sources)
    set(includes "")
    read_includes("${source}" includes)
    if(DEFINED PLANT AND PLANT MATCHES "^(grid/columns/[^:]+):(.*)$")
        if("${SOURCE_DIR}/${CMAKE_MATCH_1}" STREQUAL source)
            list(APPEND includes "${source} (planted)|${CMAKE_MATCH_2}")
        endif()
    endif()
    foreach(entry IN LISTS includes)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 source)
        list(GET parts 1 header)
        if(header MATCHES "^grid/" AND NOT header MATCHES "^grid/columns/")
            string(APPEND violations "  ${source} includes \"${header}\": a column unit never includes the grid\n")
        elseif(header MATCHES "^(Qt[A-Za-z]*/)?(Q[A-Za-z]*)$")
            set(name "${CMAKE_MATCH_2}")
            set(module "${CMAKE_MATCH_1}")
            if(NOT (module STREQUAL "" OR module STREQUAL "QtCore/" OR module STREQUAL "QtGui/")
               OR NOT (EXISTS "${QT_HEADERS}/QtCore/${name}" OR EXISTS "${QT_HEADERS}/QtGui/${name}"))
                string(APPEND violations "  ${source} includes <${header}>: a column unit uses Qt Core and Qt Gui only\n")
            endif()
        endif()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes across the layers:\n${violations}")
endif()
message(STATUS "Every folder includes only what its layer may use; the column units keep to themselves.")
