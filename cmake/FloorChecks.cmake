# The checks that keep every folder of src/ on its floor.

# Links the library alone into a shared object with what it declares it uses, and nothing left
# undefined: a symbol the library wants from a folder above its own is missing here, and the
# build fails naming it.
function(etb_floor_check lib)
  set(src ${CMAKE_BINARY_DIR}/floor_check/empty.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// A floor check links its folder's library alone; it has no code of its own.\n")
  endif()
  add_library(${lib}_floor_check SHARED ${src})
  target_link_libraries(${lib}_floor_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  target_link_options(${lib}_floor_check PRIVATE LINKER:--no-undefined)
  set_target_properties(${lib}_floor_check PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floor_check AUTOMOC OFF AUTORCC OFF)
endfunction()

# Reads every source of src/ at build time and fails on an include of a folder above the
# including file's floor (or of another folder of the same floor).
function(etb_include_check)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  set(stamp ${CMAKE_BINARY_DIR}/floor_check/includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/IncludeFloors.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/IncludeFloors.cmake
    COMMENT "Checking that no include of src/ runs up a floor"
    VERBATIM)
  add_custom_target(etb_include_check ALL DEPENDS ${stamp})
endfunction()
