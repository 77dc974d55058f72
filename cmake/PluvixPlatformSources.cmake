# Platform code lives in one small file per concern, named <unit>_posix.cpp or
# <unit>_win.cpp; a target's source list keeps the one for the platform built.
function(pluvix_select_platform_sources sources_var)
  set(sources ${${sources_var}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()
