# The windows' English texts: windows/tessary_en.ts compiled by lrelease at build time and
# built into tessary_ui, where UiLanguage loads it from :/i18n/tessary_en.qm. lrelease alone
# is needed (Debian's qt6-l10n-tools), not the whole of Qt's LinguistTools package.
find_program(TESSARY_LRELEASE NAMES lrelease lrelease-qt6
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin)
if(NOT TESSARY_LRELEASE)
  message(FATAL_ERROR "lrelease not found: run scripts/setup.sh run (it installs qt6-l10n-tools)")
endif()
set(tessary_ts ${CMAKE_SOURCE_DIR}/windows/tessary_en.ts)
set(tessary_qm ${CMAKE_BINARY_DIR}/i18n/tessary_en.qm)
add_custom_command(OUTPUT ${tessary_qm}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/i18n
  COMMAND ${TESSARY_LRELEASE} -silent ${tessary_ts} -qm ${tessary_qm}
  DEPENDS ${tessary_ts}
  COMMENT "Compiling the English texts")
set_source_files_properties(${tessary_qm} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS tessary_en.qm)
qt_add_resources(tessary_ui tessary_translations PREFIX /i18n FILES ${tessary_qm})
