# The threading and lifetime tests: their own small program, so that tools/check-sanitizers.sh can
# build just it (and the shared code it links) instrumented, in a clang build configured with
# -DQUILLMOR_SANITIZE=thread or =address. In an ordinary build it is one more test program.
set(QUILLMOR_SANITIZE "" CACHE STRING "Instrument the shared code and the threading tests: thread or address (clang)")

if(QUILLMOR_SANITIZE)
    if(NOT QUILLMOR_SANITIZE MATCHES "^(thread|address)$")
        message(FATAL_ERROR "QUILLMOR_SANITIZE must be thread or address")
    endif()
    set(QUILLMOR_SANITIZER_FLAGS -fsanitize=${QUILLMOR_SANITIZE} -fno-omit-frame-pointer)
    if(QUILLMOR_SANITIZE STREQUAL "address")
        list(APPEND QUILLMOR_SANITIZER_FLAGS -fsanitize=undefined -fno-sanitize-recover=undefined)
    endif()
    target_compile_options(QuillmorPlate PRIVATE ${QUILLMOR_SANITIZER_FLAGS})
endif()

if(QUILLMOR_BUILD_TESTS OR QUILLMOR_SANITIZE)
    if(NOT TARGET GTest::gtest)
        find_package(GTest CONFIG REQUIRED)
        include(GoogleTest)
        enable_testing()
    endif()

    file(GLOB QUILLMOR_THREAD_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/threads/*.cpp")
    add_executable(QuillmorThreadTests ${QUILLMOR_THREAD_TEST_SOURCES})
    quillmor_use_shared_code(QuillmorThreadTests)
    target_link_libraries(QuillmorThreadTests PRIVATE GTest::gtest)

    if(QUILLMOR_SANITIZE)
        target_compile_options(QuillmorThreadTests PRIVATE ${QUILLMOR_SANITIZER_FLAGS})
        target_link_options(QuillmorThreadTests PRIVATE ${QUILLMOR_SANITIZER_FLAGS})
    else()
        gtest_discover_tests(QuillmorThreadTests DISCOVERY_TIMEOUT 120)
    endif()
endif()
