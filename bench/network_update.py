#!/usr/bin/env python3
"""Updates through a terminal server against updates on the local line, at 9600 baud.

Every clock is a simulator paced like the line (zelmon-sim --paced) on a pseudo-terminal.
Reports the median wall time of:
  - a whole update on the clock's own line, and the same through ser2net (rfc2217://), and
    their ratio (target 1.01 at most);
  - 16 clocks behind one ser2net updated at once (one batch, --ports rfc2217://HOST:A-B), and
    one clock alone through that ser2net, and their ratio (target 1.05 at most; --clocks 0
    leaves this out).
ser2net holds what the clock sends for the time of two characters before it passes it on
(its "chardelay", 2.1 ms at 9600 baud), once for every boot-loader prompt; --no-chardelay
runs it with that off, as a terminal server set to forward at once.
A figure to watch, not a test.

Usage: network_update.py ZELMON ZELMON_SIM [--ser2net PATH] [--clocks N] [--runs K]
                         [--no-chardelay]
"""
import argparse
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time


def free_ports(count):
    """`count` consecutive loopback ports that nothing listens on now."""
    for _ in range(50):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            base = s.getsockname()[1]
        if base + count > 65535:
            continue
        taken = False
        for port in range(base, base + count):
            with socket.socket() as s:
                try:
                    s.bind(("127.0.0.1", port))
                except OSError:
                    taken = True
                    break
        if not taken:
            return base
    sys.exit("no free run of ports")


def start_clock(sim):
    p = subprocess.Popen([sim, "--paced", "--erase-delay", "200"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    device = p.stdout.readline().strip()
    if not device.startswith("/dev/"):
        sys.exit(f"the simulator gave no device: {device}")
    return p, device


def start_ser2net(ser2net, devices, base, folder, chardelay):
    config = os.path.join(folder, "ser2net.yaml")
    with open(config, "w") as f:
        f.write("%YAML 1.1\n---\n")
        for i, device in enumerate(devices):
            f.write(f"connection: &clock{i}\n"
                    f"  accepter: telnet(rfc2217),tcp,127.0.0.1,{base + i}\n"
                    f"  connector: serialdev,{device},9600n81,local\n")
            if not chardelay:
                f.write("  options:\n    chardelay: false\n")
    p = subprocess.Popen([ser2net, "-n", "-u", "-c", config], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    for port in range(base, base + len(devices)):
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)
    return p


def update(zelmon, args, folder):
    start = time.monotonic()
    done = subprocess.run([zelmon, "update"] + args, cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    wall = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"update {' '.join(args)} failed with {done.returncode}:\n{done.stdout[-2000:]}")
    return wall


def stop(processes):
    for p in processes:
        p.terminate()
    for p in processes:
        p.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zelmon")
    parser.add_argument("sim")
    parser.add_argument("--ser2net", default="/usr/sbin/ser2net")
    parser.add_argument("--clocks", type=int, default=16)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--no-chardelay", action="store_true")
    a = parser.parse_args()
    a.zelmon, a.sim = os.path.abspath(a.zelmon), os.path.abspath(a.sim)
    local, network, alone, rack = [], [], [], []
    with tempfile.TemporaryDirectory() as folder:
        for run in range(a.runs):
            clock, device = start_clock(a.sim)
            local.append(update(a.zelmon, ["--port", device], folder))
            base = free_ports(1)
            server = start_ser2net(a.ser2net, [device], base, folder, not a.no_chardelay)
            network.append(update(a.zelmon, ["--port", f"rfc2217://127.0.0.1:{base}"], folder))
            stop([server, clock])
            if a.clocks == 0:
                continue

            clocks = [start_clock(a.sim) for _ in range(a.clocks)]
            base = free_ports(a.clocks)
            server = start_ser2net(a.ser2net, [d for _, d in clocks], base, folder,
                                   not a.no_chardelay)
            alone.append(update(a.zelmon, ["--port", f"rfc2217://127.0.0.1:{base}"], folder))
            ports = f"rfc2217://127.0.0.1:{base}-{base + a.clocks - 1}"
            rack.append(update(a.zelmon, ["--ports", ports, "--log-dir",
                                          os.path.join(folder, f"logs-{run}")], folder))
            stop([server] + [p for p, _ in clocks])
    m = statistics.median
    print(f"local line:             {m(local):7.2f} s")
    print(f"through ser2net:        {m(network):7.2f} s")
    print(f"ser2net / local:        {m(network) / m(local):.4f} (target 1.01 at most)")
    if not rack:
        return
    print(f"one behind ser2net:     {m(alone):7.2f} s")
    print(f"{a.clocks} behind ser2net:     {m(rack):7.2f} s")
    print(f"{a.clocks} / one:               {m(rack) / m(alone):.4f} (target 1.05 at most)")


if __name__ == "__main__":
    main()
