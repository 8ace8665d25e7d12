# Writes the linker's dynamic list for the program: every symbol the desktop module names in its
# dynamic table, whether it uses it (a function of the engine it calls) or defines it too (an
# inline function's static, a class's type information, which must be one object in the
# process). The program exports only these, so the loader has a short table to search at start,
# and the linker may drop the engine code nothing calls.
#   cmake -DNM=nm -DMODULE=dudeforge-gl.so -DOUT=exports.list -P ModuleExports.cmake
execute_process(COMMAND "${NM}" -D --format=posix "${MODULE}"
  OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the dynamic symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(names)
foreach(line IN LISTS lines)
  # "name type [value size]"; a versioned reference reads "name@VERSION".
  if(line MATCHES "^([^ @]+)(@[^ ]*)? ")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "{\n")
foreach(name IN LISTS names)
  string(APPEND text "  \"${name}\";\n")
endforeach()
string(APPEND text "};\n")
# Left untouched when nothing changed, so the program is not linked again for nothing.
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)
