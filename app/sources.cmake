list(APPEND TESSARY_CORE_SOURCES
  app/StartupPath.h app/StartupPath.cpp
)
list(APPEND TESSARY_UI_SOURCES
  app/Form1.h app/Form1.cpp
  app/Form1_File.cpp app/Form1_SaveAs.cpp app/Form1_Tools.cpp
  app/Form1_Palette.cpp app/Form1_Canvas.cpp app/Form1_Extract.cpp app/Form1_Animation.cpp
  app/Artwork.h app/Artwork.cpp app/ImageButton.h app/ImageButton.cpp
  app/ExpandedView.h app/ExpandedView.cpp
  app/Form4.h app/Form4.cpp
)
