#!/usr/bin/python3
# Asks GNOME's own thumbnail factory (GnomeDesktop 3, which runs each thumbnailer in its
# bubblewrap sandbox) for the thumbnail of a file, as Files does, and saves it as a PNG.
# Prints the file's type and the thumbnail's size, or the factory's error (exit 1).
#   gnome_thumbnail.py FILE OUT.png
import sys

import gi

gi.require_version("GnomeDesktop", "3.0")
from gi.repository import Gio, GnomeDesktop  # noqa: E402

path, out = sys.argv[1], sys.argv[2]
file = Gio.File.new_for_path(path)
mime = file.query_info("standard::content-type", 0, None).get_content_type()
factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
try:
    picture = factory.generate_thumbnail(file.get_uri(), mime)
except Exception as error:  # the factory's GError
    print(f"{mime} failed: {error}")
    sys.exit(1)
print(f"{mime} {picture.get_width()}x{picture.get_height()}")
picture.savev(out, "png", [], [])
