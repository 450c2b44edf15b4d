list(APPEND TESSARY_CORE_SOURCES
  platform/Surface.h platform/Surface.cpp
  platform/Settings.h platform/Settings.cpp
  platform/RememberedFileDialog.h platform/RememberedFileDialog.cpp
  platform/Dialogs.h
  platform/Services.h
  platform/Clipboard.h platform/PointerControl.h platform/FileTypeRegistry.h
  platform/UserPaths.h platform/UserPaths.cpp
  platform/PixelsQImage.h platform/PixelsQImage.cpp
  platform/QtConversions.h
  platform/QtMessageLog.h platform/QtMessageLog.cpp
  platform/HeapReuse.h platform/HeapReuse.cpp
)
# What the codecs and the command line need: no Qt at all (tests/architecture checks it).
list(APPEND TESSARY_CODEC_SOURCES
  platform/Bytes.h platform/Geometry.h
  platform/Text.h platform/Text.cpp
  platform/Color.h
  platform/ByteStream.h
  platform/ErrorInfo.h
  platform/MessageLog.h platform/MessageLog.cpp
  platform/FileAccess.h platform/FileAccess.cpp
  platform/PngChunks.h platform/PngChunks.cpp
  platform/AreaScale.h platform/AreaScale.cpp
  platform/ColourReduction.h platform/ColourReduction.cpp
  platform/Pixels.h platform/Pixels.cpp
  platform/PixelOps.h platform/PixelOps.cpp
  platform/PngCodec.h platform/PngCodec.cpp
  platform/Utf8.h platform/Utf8.cpp
  platform/UnicodeFolding.h platform/UnicodeFolding.cpp platform/AsciiForms.cpp
  platform/Paths.h platform/Paths.cpp
  platform/IniFile.h platform/IniFile.cpp
  platform/Spawn.h platform/Spawn.cpp
  platform/ProcessWalls.h platform/ProcessWalls.cpp
)
