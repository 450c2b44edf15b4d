# Every window and dialog. Each keeps its design name as its objectName (Form1, Form2 ...),
# and its controls theirs, so tests find them by name.
list(APPEND TESSARY_UI_SOURCES
  windows/MainWindow.h windows/MainWindow.cpp
  windows/MainWindow_File.cpp windows/MainWindow_Tools.cpp
  windows/MainWindow_Palette.cpp windows/MainWindow_Canvas.cpp windows/MainWindow_Pages.cpp windows/MainWindow_Extract.cpp
  windows/MainWindow_Animation.cpp
  windows/Artwork.h windows/Artwork.cpp windows/ImageButton.h windows/ImageButton.cpp
  windows/ExpandedView.h windows/ExpandedView.cpp
  windows/IconDepthDialog.h windows/IconDepthDialog.cpp
  windows/CursorHotspotDialog.h windows/CursorHotspotDialog.cpp
  windows/DrawTextDialog.h windows/DrawTextDialog.cpp
  windows/ImportWindow.h windows/ImportWindow.cpp
  windows/AniBuilderWindow.h windows/AniBuilderWindow.cpp
  windows/AniViewerWindow.h windows/AniViewerWindow.cpp
  windows/PointerThemeChoices.h windows/PointerThemeWindow.h windows/PointerThemeWindow.cpp
  windows/PointerThemeWindowPack.cpp
  windows/IconSetWindow.h windows/IconSetWindow.cpp
  windows/IconSetPreview.h windows/IconSetPreview.cpp
)
