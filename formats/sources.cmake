# The codecs: no Qt GUI (tests/architecture checks it); the windows convert at their edge.
list(APPEND TESSARY_CODEC_SOURCES
  formats/IconFormat.h formats/IconWriter.cpp formats/IconDecoder.cpp
  formats/AniFormat.h formats/AniWriter.cpp formats/AniDecoder.cpp
  formats/XcursorFormat.h formats/XcursorCodec.cpp
  formats/AlphaIconFormat.h formats/AlphaIconWriter.cpp
  formats/DecodeBudget.h formats/FileAllowance.h
  formats/ExecutableIcon.h formats/ExecutableIcon.cpp
  formats/FileIO.h formats/FileIO.cpp
  formats/SaveOutput.h formats/SaveOutput.cpp
  formats/WholeIcon.h formats/WholeIcon.cpp
  formats/PictureLoader.h formats/PictureLoader.cpp
  formats/DibReader.h formats/DibReader.cpp
  formats/RasterReaders.h formats/JpegReader.cpp formats/GifReader.cpp formats/BmpReader.cpp
)
list(APPEND TESSARY_CORE_SOURCES
  formats/CodecsQImage.h
)
