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
  platform/HeapReuse.h platform/HeapReuse.cpp
)
