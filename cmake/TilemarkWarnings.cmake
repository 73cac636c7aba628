# Strict warnings for the project's own targets only; third-party headers stay untouched.
# Warnings never stop a user's or packager's build: -Werror is opt-in, either for the
# project's targets (TILEMARK_WERROR, which scripts/test sets) or through CMake's own
# CMAKE_COMPILE_WARNING_AS_ERROR for every target.
#
# GCC 12 at -O3 wrongly reports -Wrestrict (an overlapping memcpy inside <string>) where a
# literal is put before a temporary string ("x" + std::to_string(n), cond ? "" : "|" + s):
# that operator inserts at the front of the temporary. The project's code appends instead
# (s += 'x'; s += std::to_string(n);), and the Release builds of scripts/test catch a new case.
# This is the one place that says so; the code appends without a comment.
# -Wconversion: every narrowing is written out (static_cast), so that none happens unseen.
# clang's -Wconversion also means -Wsign-conversion, which GCC's does not: both compilers
# check the same, and the public headers pass -Wsign-conversion too (tests/consumer/).
function(tilemark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wpedantic
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
  if(TILEMARK_WERROR)
    # The target property, so that cmake --compile-no-warning-as-error still overrides it.
    set_property(TARGET ${target} PROPERTY COMPILE_WARNING_AS_ERROR ON)
  endif()
endfunction()
