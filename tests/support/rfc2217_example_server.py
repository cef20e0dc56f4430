#!/usr/bin/env python3
"""Runs the RFC 2217 example server that Debian's python3-serial ships on a pseudo-terminal.

A pseudo-terminal has no modem lines: asked to raise RTS or DTR, or for the state of CTS and
the others, it refuses the request, and the example server, which sets RTS and DTR as each
client connects, drops the connection. Here the modem-line requests of the serial module do
nothing on a pseudo-terminal (and report every line low), as on a line that has no modem
wiring; everything else is the example server as shipped.

Usage: rfc2217_example_server.py EXAMPLE_SERVER_SCRIPT [its options] DEVICE
"""
import errno
import fcntl
import runpy
import sys
import termios

import serial.serialposix as posix

MODEM_REQUESTS = (termios.TIOCMBIS, termios.TIOCMBIC, termios.TIOCMGET, termios.TIOCMSET)


class NoModemLines:
    def __getattr__(self, name):
        return getattr(fcntl, name)

    def ioctl(self, fd, request, arg=0, *rest):
        try:
            return fcntl.ioctl(fd, request, arg, *rest)
        except OSError as e:
            if request in MODEM_REQUESTS and e.errno in (errno.ENOTTY, errno.EINVAL):
                return bytes(len(arg)) if isinstance(arg, bytes) else 0
            raise


posix.fcntl = NoModemLines()
script = sys.argv[1]
sys.argv = sys.argv[1:]
runpy.run_path(script, run_name="__main__")
