# Reads the settings table of src/sim/user_settings.h, so that what the build writes about the
# settings (the manual page) states each one's range and default as the program has them: sets
# <Key>_LEAST, <Key>_MOST and <Key>_FALLBACK for every row, and configures again when the table
# changes. A table this cannot read stops the configuration rather than leave a page without them.
set(user_settings_header "${CMAKE_SOURCE_DIR}/src/sim/user_settings.h")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${user_settings_header}")
set(user_settings_row
    "\\{\"([A-Za-z]+)\", \"[a-z-]+\", &Settings::[A-Za-z]+, (-?[0-9]+), (-?[0-9]+), (-?[0-9]+)\\}")
file(STRINGS "${user_settings_header}" user_settings_rows REGEX "&Settings::")
set(USER_SETTING_KEYS "")
foreach(row IN LISTS user_settings_rows)
  if(NOT row MATCHES "${user_settings_row}")
    message(FATAL_ERROR "user-settings.cmake cannot read this row of ${user_settings_header}:\n${row}")
  endif()
  set(${CMAKE_MATCH_1}_LEAST ${CMAKE_MATCH_2})
  set(${CMAKE_MATCH_1}_MOST ${CMAKE_MATCH_3})
  set(${CMAKE_MATCH_1}_FALLBACK ${CMAKE_MATCH_4})
  list(APPEND USER_SETTING_KEYS ${CMAKE_MATCH_1})
endforeach()
if(NOT USER_SETTING_KEYS)
  message(FATAL_ERROR "user-settings.cmake found no setting in ${user_settings_header}")
endif()

# configure_with_user_settings(<input> <output>): configure_file(@ONLY), refusing an input that
# names a setting the table does not have (configure_file would leave its place empty).
function(configure_with_user_settings input output)
  file(READ "${input}" text)
  string(REGEX MATCHALL "@[A-Za-z]+_(LEAST|MOST|FALLBACK)@" uses "${text}")
  foreach(use IN LISTS uses)
    string(REGEX REPLACE "^@(.*)@$" "\\1" name "${use}")
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${input} names ${use}, which the settings table does not give")
    endif()
  endforeach()
  configure_file("${input}" "${output}" @ONLY)
endfunction()
