#!/usr/bin/env python3
"""Test-only bridge between the Web Serial stand-in and a pseudo-terminal:
waits for a first byte on stdin, then opens the device raw and copies stdin
to it and it to stdout, byte for byte, until stdin closes. The open and the close are what the virtual beacon sees
as the port being opened and closed."""
import os
import select
import sys
import termios
import tty

# Started ahead of time (a loaded machine takes a second to start Python):
# the device is opened only on the first byte from stdin, which is not sent on.
if not os.read(sys.stdin.fileno(), 1):
    sys.exit(0)
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(fd)
attrs = termios.tcgetattr(fd)
attrs[4] = attrs[5] = termios.B2400
termios.tcsetattr(fd, termios.TCSANOW, attrs)
stdin = sys.stdin.fileno()
stdout = sys.stdout.fileno()
while True:
    ready, _, _ = select.select([stdin, fd], [], [])
    if stdin in ready:
        data = os.read(stdin, 4096)
        if not data:
            break
        os.write(fd, data)
    if fd in ready:
        try:
            data = os.read(fd, 4096)
        except OSError:
            break
        os.write(stdout, data)
os.close(fd)
