# Corrects the LV2 bundle's Turtle files after the framework has written them:
#   cmake -DBUNDLE=<dir of dsp.ttl> -P fix-lv2-ttl.cmake
# Each correction names the text it expects; a framework that writes something else stops the
# build instead of leaving a bundle that was silently not corrected.

if(NOT BUNDLE OR NOT EXISTS "${BUNDLE}/dsp.ttl")
    message(FATAL_ERROR "fix-lv2-ttl: no dsp.ttl in '${BUNDLE}'")
endif()

# replace_once(<text variable> <what> <by> <file name for messages>)
function(replace_once text what by file)
    string(FIND "${${text}}" "${what}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "fix-lv2-ttl: ${file} does not contain the expected text:\n${what}")
    endif()
    string(REPLACE "${what}" "${by}" result "${${text}}")
    set(${text} "${result}" PARENT_SCOPE)
endfunction()

set(tab "\t")

# dsp.ttl
file(READ "${BUNDLE}/dsp.ttl" dsp)

# The plug-in is a reverb (hosts sort it so), and a project, the class that the maintainer and
# release properties it carries belong to.
replace_once(dsp "\n${tab}a lv2:Plugin ;\n" "\n${tab}a lv2:ReverbPlugin , lv2:Plugin , doap:Project ;\n" dsp.ttl)

# No address is configured: leave the maintainer without one rather than with the empty one,
# which resolves to the bundle's own file address.
replace_once(dsp "${tab}${tab}foaf:mbox <> ;\n" "" dsp.ttl)

file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

# ui.ttl
if(EXISTS "${BUNDLE}/ui.ttl")
    file(READ "${BUNDLE}/ui.ttl" ui)

    # "No user resize" is a feature a host passes, not data the UI hands out; the interface of
    # the options extension is data the UI hands out, not a feature.
    replace_once(ui "${tab}${tab}ui:noUserResize ,\n${tab}${tab}ui:resize ;\n" "${tab}${tab}ui:resize ;\n" ui.ttl)
    replace_once(ui "${tab}lv2:optionalFeature\n${tab}${tab}ui:resize ,\n${tab}${tab}opts:interface ,\n"
                    "${tab}lv2:optionalFeature\n${tab}${tab}ui:resize ,\n" ui.ttl)

    file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
endif()
