execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "the icon generator failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${COMMITTED}" "${OUTPUT}"
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "windows/resources/tilemark.ico differs from what tilemark_make_icon makes now; "
                      "regenerate it with: tilemark_make_icon windows/resources/tilemark.ico")
endif()
