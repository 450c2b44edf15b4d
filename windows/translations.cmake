# The windows' texts in other languages, compiled by lrelease at build time and built into
# tessary_ui, where UiLanguage loads them from :/i18n/: tessary_en.ts holds the English of
# the design's Chinese captions, tessary_zh_CN.ts the Chinese of the program's texts beyond
# the design's. lrelease alone is needed (Debian's qt6-l10n-tools), not the whole of Qt's
# LinguistTools package. A new text for tr() is found by the window tests' check of the
# Chinese file, which runs lupdate -I . over windows/ and platform/: add its entry there (the
# design's Chinese captions have none).
find_program(TESSARY_LRELEASE NAMES lrelease lrelease-qt6
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin)
if(NOT TESSARY_LRELEASE)
  message(FATAL_ERROR "lrelease not found: run scripts/setup.sh run (it installs qt6-l10n-tools)")
endif()
set(tessary_qms)
foreach(language en zh_CN)
  set(ts ${CMAKE_SOURCE_DIR}/windows/tessary_${language}.ts)
  set(qm ${CMAKE_BINARY_DIR}/i18n/tessary_${language}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/i18n
    COMMAND ${TESSARY_LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling the texts of tessary_${language}.ts")
  set_source_files_properties(${qm} PROPERTIES GENERATED TRUE
    QT_RESOURCE_ALIAS tessary_${language}.qm)
  list(APPEND tessary_qms ${qm})
endforeach()
qt_add_resources(tessary_ui tessary_translations PREFIX /i18n FILES ${tessary_qms})
