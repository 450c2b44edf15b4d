# Reads a picture with gdk-pixbuf (a reader we did not write) and prints its width, height
# and pixels as RGBA hex, rows top to bottom:
#   /usr/bin/python3 read_pixels_gdk.py FILE
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

pixbuf = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1]).add_alpha(False, 0, 0, 0)
rows = pixbuf.get_pixels()
stride = pixbuf.get_rowstride()
width, height = pixbuf.get_width(), pixbuf.get_height()
print(width, height)
print(b"".join(rows[y * stride:y * stride + width * 4] for y in range(height)).hex())
