# The LV2 bundle's Turtle files checked against the installed LV2 specification
# (lv2_validate from lv2-dev, which runs sord_validate from sordi): no error, no warning.

if(QUILLMOR_BUILD_TESTS)
    set(QUILLMOR_LV2_BUNDLE "$<TARGET_FILE_DIR:QuillmorPlate_LV2>")
    add_test(NAME Lv2BundleValidates
        COMMAND lv2_validate "${QUILLMOR_LV2_BUNDLE}/manifest.ttl" "${QUILLMOR_LV2_BUNDLE}/dsp.ttl"
                             "${QUILLMOR_LV2_BUNDLE}/ui.ttl")
    set_tests_properties(Lv2BundleValidates PROPERTIES FAIL_REGULAR_EXPRESSION "error:|warning:")
endif()
