# Regenerates the typeface data and fails when it differs from the committed copy.
execute_process(COMMAND ${TOOL} ${FONT} ${OUTPUT} ${NAME} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "QuillmorMakeTypeface failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${EXPECTED} is not what the tool makes from ${FONT}; "
                        "rebuild it with the QuillmorRegenerateTypeface target")
endif()
