# Included by project() in the fuzzing tree (CMAKE_PROJECT_INCLUDE, set by
# scripts/fuzz.sh): once the whole project is defined, add the fuzz targets.
set(GD_FUZZ_TARGETS ${CMAKE_CURRENT_LIST_DIR}/fuzz_targets.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${GD_FUZZ_TARGETS})
