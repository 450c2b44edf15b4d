list(APPEND TESSARY_CORE_SOURCES
  platform/Color.h
  platform/ByteStream.h
  platform/Surface.h platform/Surface.cpp
  platform/Settings.h platform/Settings.cpp
  platform/RememberedFileDialog.h platform/RememberedFileDialog.cpp
  platform/Dialogs.h
  platform/ErrorInfo.h
  platform/Services.h
  platform/Clipboard.h platform/PointerControl.h platform/FileTypeRegistry.h
  platform/UserPaths.h platform/UserPaths.cpp
  platform/MessageLog.h platform/MessageLog.cpp
  platform/FileAccess.h platform/FileAccess.cpp
  platform/PngChunks.h platform/PngChunks.cpp
  platform/AreaScale.h platform/AreaScale.cpp
  platform/Pixels.h platform/Pixels.cpp
  platform/PixelOps.h platform/PixelOps.cpp
  platform/PngCodec.h platform/PngCodec.cpp
  platform/PixelsQImage.h platform/PixelsQImage.cpp
)
list(APPEND TESSARY_UI_SOURCES
  platform/BusyPointer.h platform/PixelLayout.h
  platform/QtDialogs.h platform/QtDialogs.cpp
  platform/QtServices.h platform/QtServices.cpp
  platform/ImageView.h platform/ImageView.cpp
  platform/QtClipboard.h platform/QtClipboard.cpp
  platform/QtPointer.h platform/QtPointer.cpp
  platform/XdgFileTypeRegistry.h platform/XdgFileTypeRegistry.cpp
)
