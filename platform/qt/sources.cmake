# The desktop services the program runs with, on Qt and the X11 desktop.
list(APPEND TESSARY_UI_SOURCES
  platform/qt/BusyPointer.h platform/qt/PixelLayout.h
  platform/qt/QtDialogs.h platform/qt/QtDialogs.cpp
  platform/qt/QtServices.h platform/qt/QtServices.cpp
  platform/qt/ImageView.h platform/qt/ImageView.cpp
  platform/qt/QtClipboard.h platform/qt/QtClipboard.cpp
  platform/qt/QtPointer.h platform/qt/QtPointer.cpp
  platform/qt/XdgFileTypeRegistry.h platform/qt/XdgFileTypeRegistry.cpp
  platform/qt/UiLanguage.h platform/qt/UiLanguage.cpp
)
