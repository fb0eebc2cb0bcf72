# orvane_library(NAME DIR LIBS...): a static library made of every source in DIR.
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES_GLOB;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_SOURCES_GLOB})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE orvane_options)
endfunction()
