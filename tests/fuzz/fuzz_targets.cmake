# libFuzzer targets. The tree is compiled with clang, coverage and the address
# and undefined-behaviour sanitizers (scripts/fuzz.sh sets the flags); only
# these programs link libFuzzer's driver.
function(gd_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

gd_add_fuzz_target(fuzz_settings_reader SOURCES settings_reader_fuzz.cpp LIBRARIES gd_settings)
gd_add_fuzz_target(fuzz_host_command SOURCES host_command_fuzz.cpp LIBRARIES gd_host gd_test_fakes)
gd_add_fuzz_target(fuzz_panel_mouse SOURCES panel_mouse_fuzz.cpp LIBRARIES gd_settings gd_test_fakes)
gd_add_fuzz_target(fuzz_lock_keys SOURCES lock_keys_fuzz.cpp LIBRARIES gd_lock gd_test_fakes)
