# Folder libraries. A logic library takes the .cpp/.h files directly in DIR
# (never QtWidgets); a window library takes DIR/ui (.cpp/.h/.ui) and may link
# the logic, core/widgets and the platform's window pieces, never another
# folder's window library (see cmake/Floors.cmake).
# A folder without sources gives an INTERFACE library so dependants still link.
function(velmora_logic_lib name dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Sql ${A_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE Qt6::Core Qt6::Gui Qt6::Sql ${A_LINKS})
  endif()
endfunction()

# SUBDIR names the window folder when it is not "ui" (core/widgets).
function(velmora_ui_lib name dir)
  cmake_parse_arguments(A "" "SUBDIR" "LINKS" ${ARGN})
  if(NOT A_SUBDIR)
    set(A_SUBDIR ui)
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/${A_SUBDIR}/*.cpp ${dir}/${A_SUBDIR}/*.h ${dir}/${A_SUBDIR}/*.ui)
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::Charts ${A_LINKS})
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${dir}/${A_SUBDIR})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE Qt6::Widgets Qt6::PrintSupport Qt6::Charts ${A_LINKS})
  endif()
endfunction()
