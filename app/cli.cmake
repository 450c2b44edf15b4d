# tessary-cli: converts pictures to icons, cursors and bitmaps for scripts and batch work.
add_executable(tessary-cli app/cli_main.cpp app/CliCommands.h app/ThumbnailWalls.h
  app/CliSupport.h app/CliSupport.cpp app/CliOptions.h app/CliOptions.cpp
  app/cli_convert.cpp app/cli_info_ani.cpp app/cli_pointer.cpp app/cli_theme_desktop.cpp
  app/cli_icon_set.cpp app/cli_thumbnail.cpp)
# It links the codecs alone, and no Qt library, so that it starts in a few milliseconds.
set_target_properties(tessary-cli PROPERTIES AUTOMOC OFF AUTORCC OFF)
target_link_libraries(tessary-cli PRIVATE tessary_codecs)
target_compile_options(tessary-cli PRIVATE -Wall -Wextra)

# The formats tests run this binary and the layering test reads what it loads; build it
# with them. The test folders are added after this file is read, hence the deferred call.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tessary_cli_test_dependency)
function(tessary_cli_test_dependency)
  foreach(t tst_formats tst_architecture)
    if(TARGET ${t})
      add_dependencies(${t} tessary-cli)
    endif()
  endforeach()
endfunction()
