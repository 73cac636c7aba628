# Strict warnings for the project's own targets only; third-party headers stay untouched.
function(tilemark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
