#!/usr/bin/env python3
"""`zelmon plot` on two small record files, its SVG parsed back.

For a Mlog.txt (two recordings, one line cut off) and a monitor CSV (a lost-port gap, one
malformed line) the test runs `zelmon plot FILE -o OUT.svg`, checks that the malformed line
is reported with its number and the skipped count printed, then parses the SVG with an XML
parser (so it must be well-formed SVG) and reads every lane back: its title, its frame, and
each curve point turned back into a time and a value, which must be the file's samples. The
recordings and the gap must show as separate runs of the curve. The CSV's time axis must be
in local time, which is checked in two time zones.

Standard library only.
"""

import argparse
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
LABELS = [
    "Frequency adj. voltage on Pin 6", "PCB temperature", "Peak voltage of the Rb signal",
    "DC voltage of the photocell", "Varactor control voltage", "Rb lamp heating current",
    "Rb cell heating current", "Reserved",
]
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def mlog_samples():
    """(time, values) runs of the Mlog fixture: the second recording follows the first one
    second after its last sample."""
    runs, run, last, offset = [], [], None, 0
    with open(os.path.join(FIXTURES, "Mlog.txt"), encoding="ascii") as f:
        for line in f:
            fields = line.rstrip("\r\n").split("\t")
            if len(fields) != 11:
                continue
            n = int(fields[0])
            if last is not None and n <= last:
                offset = run[-1][0] + 1 - n
                runs.append(run)
                run = []
            last = n
            run.append((n + offset, [int(v) for v in fields[3:]]))
    runs.append(run)
    return runs


def csv_samples():
    """(seconds after the first sample, values) runs of the CSV fixture; the gap of a minute
    after the fifth sample splits it."""
    import datetime
    runs, run, previous = [], [], None
    with open(os.path.join(FIXTURES, "monitor.csv"), encoding="ascii") as f:
        next(f)
        for line in f:
            fields = line.rstrip("\r\n").split(",")
            if len(fields) != 10:
                continue
            t = datetime.datetime.fromisoformat(fields[0]).timestamp()
            if previous is not None and t - previous > 5:
                runs.append(run)
                run = []
            previous = t
            run.append((t, [int(v) for v in fields[2:]]))
    runs.append(run)
    first = runs[0][0][0]
    return [[(t - first, v) for t, v in r] for r in runs]


def plot(zelmon, fixture, out, zone, *options):
    env = dict(os.environ, TZ=zone)
    done = subprocess.run([zelmon, "plot", os.path.join(FIXTURES, fixture), "-o", out, *options],
                          capture_output=True, text=True, env=env)
    check(done.returncode == 0, "exit %d: %s%s" % (done.returncode, done.stdout, done.stderr))
    return done.stdout


def lanes_of(svg_path):
    """Per lane: title, frame (left, top, width, height), the curve's runs of points, the
    current value and the scale (the numbers at the lane's left edge)."""
    root = ET.parse(svg_path).getroot()
    check(root.tag == SVG + "svg", "the root element is %s" % root.tag)
    lanes = []
    for number in range(1, 9):
        group = root.find(".//%sg[@id='lane-%d']" % (SVG, number))
        check(group is not None, "no group lane-%d" % number)
        frame = group.find("%srect[@class='frame']" % SVG)
        box = tuple(float(frame.get(k)) for k in ("x", "y", "width", "height"))
        runs = []
        for curve in group.findall("%spolyline[@class='curve']" % SVG):
            points = [tuple(float(c) for c in p.split(",")) for p in curve.get("points").split()]
            runs.append(points)
        current = group.find("%stext[@class='current']" % SVG).text
        scale = tuple(int(group.find("%stext[@class='%s']" % (SVG, c)).text)
                      for c in ("scale-low", "scale-high"))
        lanes.append((group.find(SVG + "title").text, box, runs, current, scale))
    texts = [t.text for t in root.iter(SVG + "text")]
    return lanes, texts


def expected_scale(runs, index, full_range):
    """The lane's values with a tenth of their difference each side, at least 2; the tenth
    stops at 0 and 255."""
    if full_range:
        return 0, 255
    values = [v[index] for run in runs for _, v in run]
    low, high = min(values), max(values)
    margin = max(2, (high - low + 9) // 10)
    return max(low - margin, min(0, low - 2)), min(high + margin, max(255, high + 2))


def compare(lanes, runs, full_range=False):
    t_last = runs[-1][-1][0]
    for index, (title, (left, top, width, height), drawn, current, scale) in enumerate(lanes):
        check(title == LABELS[index], "lane %d is titled %r" % (index + 1, title))
        check(scale == expected_scale(runs, index, full_range),
              "lane %d is scaled %s, expected %s"
              % (index + 1, scale, expected_scale(runs, index, full_range)))
        low, high = scale
        check(len(drawn) == len(runs), "lane %d: %d runs, expected %d"
              % (index + 1, len(drawn), len(runs)))
        for drawn_run, run in zip(drawn, runs):
            check(len(drawn_run) == len(run), "lane %d: %d points in a run, expected %d"
                  % (index + 1, len(drawn_run), len(run)))
            for (x, y), (t, values) in zip(drawn_run, run):
                # Coordinates are written to two decimals: a tenth of a value is their error.
                value = low + (high - low) * (top + height - y) / height
                seconds = (x - left) / width * t_last
                check(abs(value - values[index]) < 0.1,
                      "lane %d: value %.2f at t=%s, expected %d"
                      % (index + 1, value, t, values[index]))
                check(abs(seconds - t) < 0.05, "lane %d: time %.2f, expected %s"
                      % (index + 1, seconds, t))
        check(current == str(runs[-1][-1][1][index]), "lane %d shows %r as its current value"
              % (index + 1, current))


def mlog_file(zelmon, out_dir):
    out = os.path.join(out_dir, "mlog.svg")
    said = plot(zelmon, "Mlog.txt", out, "UTC0")
    check("Mlog.txt:6: skipped: expected 11 tab-separated fields, found 5" in said, said)
    check("skipped 1 malformed line" in said, said)
    check("in 2 recordings" in said, said)
    lanes, texts = lanes_of(out)
    compare(lanes, mlog_samples())
    check("Seconds from the first sample" in texts, "no seconds axis title")
    check("0" in texts and "12" in texts, "ticks of seconds missing: %s" % texts)
    full = os.path.join(out_dir, "mlog-full-range.svg")
    plot(zelmon, "Mlog.txt", full, "UTC0", "--full-range")
    compare(lanes_of(full)[0], mlog_samples(), full_range=True)


def many_recordings(zelmon, out_dir):
    """200,000 recordings of one sample each (every line starts again at sample 0), with a
    spike and a dip of one sample: the picture stays small and keeps both."""
    record = os.path.join(out_dir, "many-recordings.txt")
    count = 200000
    with open(record, "w", encoding="ascii", newline="") as f:
        for n in range(count):
            values = [100] * 8
            if n == 123456:
                values[4] = 240
            if n == 150000:
                values[4] = 7
            f.write("0\t0.0\t0.0\t" + "\t".join("%4d" % v for v in values) + "\r\n")
    out = os.path.join(out_dir, "many-recordings.svg")
    done = subprocess.run([zelmon, "plot", record, "-o", out], capture_output=True, text=True)
    check(done.returncode == 0, "exit %d: %s%s" % (done.returncode, done.stdout, done.stderr))
    check("Read %d samples in %d recordings" % (count, count) in done.stdout, done.stdout)
    size = os.path.getsize(out)
    check(size < 4 * 1024 * 1024, "the picture of one-sample recordings is %d bytes" % size)
    lanes, _ = lanes_of(out)
    _, (left, top, width, height), runs, _, (low, high) = lanes[4]
    check(len(runs) <= 2 * 2048, "lane 5 has %d runs" % len(runs))
    values = [low + (high - low) * (top + height - y) / height for run in runs for _, y in run]
    check(abs(max(values) - 240) < 0.1 and abs(min(values) - 7) < 0.1,
          "lane 5 goes from %.2f to %.2f, not 7 to 240" % (min(values), max(values)))


def csv_file(zelmon, out_dir):
    for zone, first_tick in (("UTC0", "12:00:00"), ("CET-1", "13:00:00")):
        out = os.path.join(out_dir, "csv-%s.svg" % zone)
        said = plot(zelmon, "monitor.csv", out, zone)
        check("monitor.csv:7: skipped: expected 10 comma-separated fields, found 2" in said, said)
        check("skipped 1 malformed line" in said, said)
        lanes, texts = lanes_of(out)
        compare(lanes, csv_samples())
        check("Local time" in texts, "no local time axis title")
        check(first_tick in texts, "%s: no tick %s among %s" % (zone, first_tick, texts))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmon", required=True)
    parser.add_argument("--out", required=True, help="folder for the SVG files")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failures = 0
    for case in (mlog_file, csv_file, many_recordings):
        try:
            case(args.zelmon, args.out)
            print("PASS", case.__name__)
        except (Failure, ET.ParseError) as failure:
            failures += 1
            print("FAIL", case.__name__ + ":", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
