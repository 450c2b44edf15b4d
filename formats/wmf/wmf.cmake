# tessary-wmf: the helper process that renders Windows metafiles with libwmf (lite
# library: the record player only; drawing and fonts are ours, through Qt).
find_path(LIBWMF_INCLUDE_DIR libwmf/api.h)
find_library(LIBWMFLITE_LIBRARY wmflite)
find_package(Freetype REQUIRED) # libwmf's headers include FreeType's

if(NOT LIBWMF_INCLUDE_DIR OR NOT LIBWMFLITE_LIBRARY)
  message(FATAL_ERROR "libwmf not found: install libwmf-dev")
endif()

add_library(tessary_wmf_render STATIC
  formats/wmf/MetafileRenderer.h formats/wmf/MetafileRenderer.cpp)
target_include_directories(tessary_wmf_render PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(tessary_wmf_render SYSTEM PRIVATE
  ${LIBWMF_INCLUDE_DIR} ${FREETYPE_INCLUDE_DIRS})
target_link_libraries(tessary_wmf_render PUBLIC Qt6::Gui PRIVATE ${LIBWMFLITE_LIBRARY})
target_compile_options(tessary_wmf_render PRIVATE -Wall -Wextra)

add_executable(tessary-wmf formats/wmf/main.cpp)
target_link_libraries(tessary-wmf PRIVATE tessary_wmf_render)
target_compile_options(tessary-wmf PRIVATE -Wall -Wextra)

# The program looks for the helper beside its own binary.
if(TARGET tessary)
  add_dependencies(tessary tessary-wmf)
endif()

# Tests and benchmarks that open metafiles run the helper from the build folder.
function(tessary_wmf_dependents)
  foreach(t tst_formats tst_workflows tst_windows)
    if(TARGET ${t})
      add_dependencies(${t} tessary-wmf)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tessary_wmf_dependents)
