# The tool that rewrites the LV2 bundle's parameter descriptions from the plug-in's parameter
# objects (tools/lv2-parameters/); the LV2 target's post-build step runs it.
add_executable(QuillmorLv2Parameters "${CMAKE_CURRENT_SOURCE_DIR}/tools/lv2-parameters/Lv2Parameters.cpp")
quillmor_use_shared_code(QuillmorLv2Parameters)
add_dependencies(QuillmorPlate_LV2 QuillmorLv2Parameters)

# The post-build step runs when the LV2 module is linked: link it again when the tool or the
# Turtle corrections change, so the bundle never keeps descriptions from an older build.
set_property(TARGET QuillmorPlate_LV2 APPEND PROPERTY LINK_DEPENDS
    "$<TARGET_FILE:QuillmorLv2Parameters>" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/fix-lv2-ttl.cmake")
