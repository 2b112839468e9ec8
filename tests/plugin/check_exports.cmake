# Fails unless the plug-in library defines exactly one dynamic symbol, the registration export,
# and leaves the registrar API to the host.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE defined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${defined}")
set(names)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* " "" name "${line}")
    list(APPEND names ${name})
endforeach()
if(NOT names STREQUAL "QuorvantaWinPluginCApiRegisterWithRegistrar")
    message(FATAL_ERROR "unexpected exports: ${names}")
endif()
execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE undefined)
foreach(api QvPluginRegistrarGetMessenger QvPluginRegistrarSetDestructionHandler
        QvMessengerSetCallback QvMessengerSendResponse)
    if(NOT undefined MATCHES "U ${api}\n")
        message(FATAL_ERROR "${api} should be left to the host")
    endif()
endforeach()
message(STATUS "exports ok: ${names}")
