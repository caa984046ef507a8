# Runs the screenshot program with --check in a fresh home and output folder.
file(REMOVE_RECURSE "${HOME_DIR}" "${OUT_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
execute_process(COMMAND "${PROGRAM}" --check "${OUT_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the screenshot program failed (${result})")
endif()
