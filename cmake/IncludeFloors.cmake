# cmake -DSRC=<src folder> -DSTAMP=<file written when clean> -P IncludeFloors.cmake
#
# The floors of src/, lowest first; a file may include its own folder and the folders of the
# floors below its own, nothing else.
set(floor_runtime 0)
set(floor_dialog 0)
set(floor_browser 1)
set(floor_adapters 2)
set(floor_session 3)
set(floor_login 4)
set(floor_operations 5)
set(floor_app 6)

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h)
set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(NOT DEFINED floor_${folder})
    continue()   # the main program's sources at the top of src/ (none today) may use any floor
  endif()
  file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z]+)/.*$" "\\1" target "${line}")
    if(NOT DEFINED floor_${target} OR target STREQUAL folder)
      continue()
    endif()
    if(NOT floor_${target} LESS floor_${folder})
      list(APPEND faults "src/${file}: ${line} (${folder} is on floor ${floor_${folder}}, ${target} on floor ${floor_${target}})")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "An include runs up a floor of src/:\n  ${text}")
endif()
file(WRITE ${STAMP} "clean\n")
