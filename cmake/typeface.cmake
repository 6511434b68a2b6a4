# The embedded typeface: a tool that converts a font into JUCE's serialized
# custom-typeface stream, the committed output of that tool compiled into the
# plug-in as binary data, and a test that the committed data is what the tool
# makes from the installed font (Debian package fonts-league-spartan).

set(QUILLMOR_TYPEFACE_SOURCE_FONT
    /usr/share/fonts/opentype/league-spartan/LeagueSpartan-SemiBold.otf
    CACHE FILEPATH "Font converted into the embedded typeface")
set(QUILLMOR_TYPEFACE_NAME "League Spartan SemiBold")
set(QUILLMOR_TYPEFACE_DATA ${CMAKE_CURRENT_SOURCE_DIR}/editor/fonts/LeagueSpartanSemiBold.typeface)

juce_add_console_app(QuillmorMakeTypeface PRODUCT_NAME QuillmorMakeTypeface)
target_sources(QuillmorMakeTypeface PRIVATE tools/make-typeface/MakeTypeface.cpp)
target_compile_definitions(QuillmorMakeTypeface PRIVATE
    JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(QuillmorMakeTypeface PRIVATE
    juce::juce_core juce::juce_graphics
    juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)

# Rewrites the committed data from the font: `cmake --build build --target QuillmorRegenerateTypeface`.
add_custom_target(QuillmorRegenerateTypeface
    COMMAND QuillmorMakeTypeface ${QUILLMOR_TYPEFACE_SOURCE_FONT} ${QUILLMOR_TYPEFACE_DATA} ${QUILLMOR_TYPEFACE_NAME}
    VERBATIM)

juce_add_binary_data(QuillmorTypefaceData
    HEADER_NAME QuillmorTypefaceData.h
    NAMESPACE QuillmorTypefaceData
    SOURCES ${QUILLMOR_TYPEFACE_DATA})
set_target_properties(QuillmorTypefaceData PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(QuillmorPlate PRIVATE QuillmorTypefaceData)

if(QUILLMOR_BUILD_TESTS)
    add_test(NAME TypefaceDataMatchesTool
        COMMAND ${CMAKE_COMMAND}
            -DTOOL=$<TARGET_FILE:QuillmorMakeTypeface>
            -DFONT=${QUILLMOR_TYPEFACE_SOURCE_FONT}
            -DNAME=${QUILLMOR_TYPEFACE_NAME}
            -DEXPECTED=${QUILLMOR_TYPEFACE_DATA}
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/typeface-check/regenerated.typeface
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check-typeface.cmake)
endif()
