# Runs a store bench from a copy in a folder of its own and fails when it left anything beside that
# folder (the program's "../Organization", a Cipher.ini): benches keep their files in their own
# temporary folder.
set(root "${WORK}/bench-files")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${root}/bin")
file(COPY "${BENCH}" DESTINATION "${root}/bin")
get_filename_component(name "${BENCH}" NAME)
execute_process(COMMAND "${root}/bin/${name}" 50 RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
file(GLOB left RELATIVE "${root}" "${root}/*")
file(REMOVE_RECURSE "${root}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} failed: ${result}")
endif()
if(NOT left STREQUAL "bin")
  message(FATAL_ERROR "${name} left files outside its temporary folder: ${left}")
endif()
