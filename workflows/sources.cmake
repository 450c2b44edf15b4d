# What the program does with documents and files, on the editor model, without widgets:
# the questions it asks go through the Dialogs and DocumentQuestions seams.
list(APPEND TESSARY_CORE_SOURCES
  workflows/DocumentQuestions.h workflows/DocumentFile.h workflows/DocumentFile.cpp
  workflows/StartupPath.h workflows/StartupPath.cpp
  workflows/SaveFormat.h workflows/SaveFormat.cpp
  workflows/AniBuilder.h workflows/AniBuilder.cpp
  workflows/AniPlayback.h workflows/AniPlayback.cpp
  workflows/FileIcon.h workflows/FileIcon.cpp
  workflows/IcoAssociation.h workflows/IcoAssociation.cpp
)
# What the command line takes from the workflows: no Qt GUI.
list(APPEND TESSARY_CODEC_SOURCES
  workflows/AniSteps.h workflows/AniSteps.cpp
  workflows/IconChoice.h workflows/IconChoice.cpp
  workflows/FitPicture.h workflows/FitPicture.cpp
  workflows/Conversion.h workflows/Conversion.cpp
  workflows/ImportPreview.h workflows/ImportPreview.cpp
  workflows/PointerPictures.h workflows/PointerPictures.cpp
  workflows/XcursorConversion.h workflows/XcursorConversion.cpp
  workflows/WindowsCursor.h workflows/WindowsCursor.cpp
  workflows/PointerRoles.h workflows/PointerRoles.cpp
  workflows/InstallInf.h workflows/InstallInf.cpp
  workflows/CursorPack.h workflows/CursorPack.cpp
  workflows/PointerTheme.h workflows/PointerTheme.cpp
  workflows/PointerThemeName.h workflows/PointerThemeName.cpp
  workflows/UserDesktop.h workflows/UserDesktop.cpp
  workflows/PointerThemeInstall.h workflows/PointerThemeInstall.cpp
  workflows/PointerSettings.h workflows/PointerSettings.cpp
  workflows/PointerThemeApply.h workflows/PointerThemeApply.cpp
  workflows/PointerThemeCheck.h workflows/PointerThemeCheck.cpp
  workflows/IconSet.h workflows/IconSet.cpp
  workflows/FileSet.h workflows/FileSet.cpp
)
