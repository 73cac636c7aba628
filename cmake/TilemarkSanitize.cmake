# Whole-build instrumentation, applied to every target of the project so the object under test
# is the object that ships, only instrumented.

if(TILEMARK_SANITIZE)
  # Any finding stops the program, so a test that trips a sanitizer fails.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TILEMARK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TILEMARK_FUZZ needs clang (libFuzzer); configure with CMAKE_CXX_COMPILER=clang++-14")
  endif()
  if(NOT TILEMARK_SANITIZE)
    message(FATAL_ERROR "TILEMARK_FUZZ needs TILEMARK_SANITIZE: fuzzing without sanitizers finds only crashes")
  endif()
  # Coverage feedback for the fuzzers from every library they call into.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
