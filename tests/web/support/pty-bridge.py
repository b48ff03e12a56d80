#!/usr/bin/env python3
"""Test-only bridge between the Web Serial stand-in and a pseudo-terminal:
opens the device raw, copies stdin to it and it to stdout, byte for byte,
until stdin closes. The open and the close are what the virtual beacon sees
as the port being opened and closed."""
import os
import select
import sys
import termios
import tty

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
