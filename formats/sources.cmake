list(APPEND TESSARY_CORE_SOURCES
  formats/IconFormat.h formats/IconWriter.cpp formats/IconDecoder.cpp
  formats/FileIO.h formats/FileIO.cpp
  formats/PictureLoader.h formats/PictureLoader.cpp
)
list(APPEND TESSARY_UI_SOURCES
)
