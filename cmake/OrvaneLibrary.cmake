# orvane_library(NAME SOURCES <files> LIBS <libraries>): a static library of the files listed,
# named relative to the folder that calls it (headers too, so moc and IDEs see them). Every
# library includes from src/, as "folder/File.h". Sources are listed by name, never globbed: a
# file belongs to exactly one library, and adding one is a line in its folder's CMakeLists.txt.
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "orvane_library(${name}): no SOURCES")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE orvane_options)
endfunction()
