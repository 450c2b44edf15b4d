list(APPEND TESSARY_CORE_SOURCES
  extras/AniBuilder.h extras/AniBuilder.cpp
  extras/AniPlayback.h extras/AniPlayback.cpp
  extras/FileIcon.h extras/FileIcon.cpp
  extras/IcoAssociation.h extras/IcoAssociation.cpp
)
list(APPEND TESSARY_UI_SOURCES
  extras/MDIForm1.h extras/MDIForm1.cpp
  extras/frmAni.h extras/frmAni.cpp
  extras/ViewAni.h extras/ViewAni.cpp
  extras/PointerThemeWindow.h extras/PointerThemeWindow.cpp
  extras/IconSetWindow.h extras/IconSetWindow.cpp
)
# What the command line takes from the workflows: no Qt GUI.
list(APPEND TESSARY_CODEC_SOURCES
  extras/AniSteps.h extras/AniSteps.cpp
  extras/IconChoice.h extras/IconChoice.cpp
  extras/FitPicture.h extras/FitPicture.cpp
  extras/ImportPreview.h extras/ImportPreview.cpp
  extras/XcursorConversion.h extras/XcursorConversion.cpp
  extras/PointerTheme.h extras/PointerTheme.cpp
  extras/IconSet.h extras/IconSet.cpp
)
