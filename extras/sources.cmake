list(APPEND TESSARY_CORE_SOURCES
  extras/ImportPreview.h extras/ImportPreview.cpp
)
list(APPEND TESSARY_UI_SOURCES
  extras/MDIForm1.h extras/MDIForm1.cpp
)
