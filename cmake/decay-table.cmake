# Measuring tool: octave-band decay times of every mode (tools/decay-table/).
if(QUILLMOR_BUILD_TESTS)
    add_executable(QuillmorDecayTable "${CMAKE_CURRENT_SOURCE_DIR}/tools/decay-table/DecayTable.cpp")
    quillmor_use_shared_code(QuillmorDecayTable)
    target_include_directories(QuillmorDecayTable PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    find_package(Threads REQUIRED)
    target_link_libraries(QuillmorDecayTable PRIVATE Threads::Threads)
endif()
