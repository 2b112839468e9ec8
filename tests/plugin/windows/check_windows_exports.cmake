# Fails unless the Windows plug-in DLL exports exactly the registration function, and imports
# nothing but system libraries (its C and C++ runtimes are linked in).
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()

# The export table's names: the lines "\t[   0] Name" after "[Ordinal/Name Pointer] Table".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]*\n)*)" table "${dump}")
# (Brackets would confuse CMake's lists: strip the "[   0] " in front of each name first.)
string(REGEX REPLACE "[ \t]*\\[[ 0-9]*\\][ ]*" "" table "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[^\n]+" names "${table}")
if(NOT names STREQUAL "QuorvantaWinPluginCApiRegisterWithRegistrar")
    message(FATAL_ERROR "unexpected exports: '${names}'")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(dll MATCHES "^(libstdc\\+\\+|libgcc|libwinpthread)")
        message(FATAL_ERROR "the DLL needs the compiler's runtime ${dll}")
    endif()
endforeach()
message(STATUS "exports ok: ${names}; imports: ${imports}")
