list(APPEND TESSARY_CORE_SOURCES
  editing/IconDocument.h editing/ColourTable.h editing/ColourTable.cpp
  editing/ViewGeometry.h editing/ViewGeometry.cpp
  editing/History.h editing/History.cpp
  editing/ToolState.h editing/ViewOverlays.h
  editing/Editor.h editing/Editor.cpp editing/ImageEdit.h
  editing/Transform.h editing/Transform.cpp
  editing/TransparentChange.h editing/TransparentChange.cpp
  editing/Selection.h editing/Selection.cpp
  editing/Paste.h editing/Paste.cpp
  editing/TextTool.h editing/TextTool.cpp
)
