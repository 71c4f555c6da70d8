#!/usr/bin/env python3
"""Times clicks in a running X session: from a click to the first change on the screen.

Clicks alternate between the given points (two entries of a menu, say, so that every
click changes what is shown); after each click the region is read from the X server
until it differs from what it showed before the click. Prints each time and the
median and longest. Talks to the X server through libX11 and libXtst (XTest).

  DISPLAY=:67 click_latency.py --at 316,177 --at 330,121 --watch 260,60,300,260 --rounds 10
"""

import argparse
import ctypes
import ctypes.util
import statistics
import sys
import time


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def point(text):
    x, y = (int(v) for v in text.split(","))
    return x, y


def box(text):
    x, y, w, h = (int(v) for v in text.split(","))
    return x, y, w, h


class Screen:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("click_latency: no X display (DISPLAY)")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def grab(self, region):
        x, y, w, h = region
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise SystemExit("click_latency: the region could not be read")
        size = image.contents.bytes_per_line * image.contents.height
        data = ctypes.string_at(image.contents.data, size)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        return data

    def click(self, at):
        self.xtst.XTestFakeMotionEvent(self.display, -1, at[0], at[1], 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--at", type=point, action="append", required=True, help="X,Y of a click (repeatable)")
    parser.add_argument("--watch", type=box, required=True, help="X,Y,W,H of the region a click changes")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds to wait for a change")
    parser.add_argument("--pause", type=float, default=0.3, help="seconds between a change and the next click")
    args = parser.parse_args()

    screen = Screen()
    times = []
    for round_ in range(args.rounds):
        target = args.at[round_ % len(args.at)]
        before = screen.grab(args.watch)
        screen.click(target)
        clicked = time.monotonic()
        changed = None
        while time.monotonic() - clicked < args.timeout:
            if screen.grab(args.watch) != before:
                changed = time.monotonic()
                break
            time.sleep(0.002)
        if changed is None:
            print(f"click {round_ + 1} at {target}: no change in {args.timeout:.0f} s", flush=True)
            continue
        times.append(changed - clicked)
        print(f"click {round_ + 1} at {target}: {1000 * times[-1]:.0f} ms", flush=True)
        time.sleep(args.pause)
    if times:
        print(f"median {1000 * statistics.median(times):.0f} ms, longest {1000 * max(times):.0f} ms "
              f"over {len(times)} clicks", flush=True)
    return 0 if len(times) == args.rounds else 1


if __name__ == "__main__":
    sys.exit(main())
