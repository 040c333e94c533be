# gzip_file(<target> <input> <output>): <output> is <input> compressed as Debian
# keeps its documentation (best, no name or time inside), made by <target> with
# every build.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(gzip_file target input output)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${GZIP_PROGRAM}" -9nc "${input}" > "${output}"
    DEPENDS "${input}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()
