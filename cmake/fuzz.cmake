# libFuzzer target for the state, preset and clipboard readers. Built only in a clang build
# configured with -DQUILLMOR_FUZZ=ON (tools/run-fuzz.sh makes one); the shared code, JUCE
# included, is then instrumented with AddressSanitizer and coverage.
option(QUILLMOR_FUZZ "Build the state fuzzer (clang only)" OFF)

if(QUILLMOR_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUILLMOR_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()

    target_compile_options(QuillmorPlate PRIVATE -fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer)

    add_executable(QuillmorStateFuzzer "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/StateFuzzer.cpp")
    quillmor_use_shared_code(QuillmorStateFuzzer)
    target_compile_options(QuillmorStateFuzzer PRIVATE -fsanitize=address,fuzzer -fno-omit-frame-pointer)
    target_link_options(QuillmorStateFuzzer PRIVATE -fsanitize=address,fuzzer)
endif()
