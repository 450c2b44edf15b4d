# Reads an .ani file with gdk-pixbuf's ANI loader (a reader we did not write) and prints
# what it shows as JSON: for each of the first STEPS steps, the delay in milliseconds and
# the frame as RGBA bytes in base64.
#   /usr/bin/python3 read_ani_gdk.py FILE.ani STEPS
import base64
import json
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib  # noqa: E402

animation = GdkPixbuf.PixbufAnimation.new_from_file(sys.argv[1])
clock = GLib.TimeVal()
clock.tv_sec = 1000
steps = []
frames = animation.get_iter(clock)
for _ in range(int(sys.argv[2])):
    pixbuf = frames.get_pixbuf().add_alpha(False, 0, 0, 0)
    rows = pixbuf.get_pixels()
    stride = pixbuf.get_rowstride()
    width, height = pixbuf.get_width(), pixbuf.get_height()
    rgba = b"".join(rows[y * stride:y * stride + width * 4] for y in range(height))
    delay = frames.get_delay_time()
    steps.append({"delay": delay, "width": width, "height": height,
                  "rgba": base64.b64encode(rgba).decode()})
    clock.tv_usec += delay * 1000
    clock.tv_sec += clock.tv_usec // 1000000
    clock.tv_usec %= 1000000
    frames.advance(clock)
print(json.dumps({"steps": steps}))
