#!/usr/bin/env python3
# Sends pointer clicks and key presses to the X display of $DISPLAY through XTest.
#   xkeys.py click X Y | type TEXT | KEYSYM ...
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6"); t = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
x.XStringToKeysym.restype = ctypes.c_ulong
def key(name, shift=False):
    code = x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode()))
    t.XTestFakeKeyEvent(d, code, True, 0); t.XTestFakeKeyEvent(d, code, False, 0); x.XFlush(d); time.sleep(0.05)
def click(px, py):
    t.XTestFakeMotionEvent(d, -1, px, py, 0); t.XTestFakeButtonEvent(d, 1, True, 0); t.XTestFakeButtonEvent(d, 1, False, 0); x.XFlush(d); time.sleep(0.1)
args = sys.argv[1:]
while args:
    a = args.pop(0)
    if a == "click": click(int(args.pop(0)), int(args.pop(0)))
    elif a == "type":
        for ch in args.pop(0): key(ch)
    else: key(a)
