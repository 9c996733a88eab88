# Fails when a folder includes a header of a folder it may not use:
#   base/ none of ours; data/ base/; citydb/, search/, grid/ and map/ base/ and data/;
#   app/ any but citydb/ (the imports never reach the window); tools/ base/, data/, citydb/
#   and search/.
# cmake -DSOURCE_DIR=<tree> [-DPLANT=<folder>:<header>] -P CheckLayering.cmake
# PLANT adds one include to a folder, to show that the check catches it.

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

set(violations "")
foreach(folder ${ours})
    file(GLOB sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    set(includes "")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
            list(APPEND includes "${source}|${header}")
        endforeach()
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

if(violations)
    message(FATAL_ERROR "Includes across the layers:\n${violations}")
endif()
message(STATUS "Every folder includes only what its layer may use.")
