#!/usr/bin/env python3
"""An editing session with the real program, measured the way a person meets it.

The program runs in a pseudo-terminal of 80 x 25 (TERM=xterm-256color, a UTF-8 locale, an empty
HOME) on a document of 9900 lines that this script writes (code page 437, CR LF, paragraph ends
marked with 0xFF). One session of keys is fed to it:

  open, end of text, top, 200 PgDn, 100 PgUp, a new paragraph with 2000 typed characters that
  wrap at column 70, 20 finds of a rare word, replace of a frequent word everywhere without
  asking, save, quit

in one of two ways (--mode):

  drain  the keys are written as fast as the program reads them (typeahead, a paste): the
         program may leave out screens nobody could see. Like the shared reference script, the
         session waits for quiet only after the info box, after the stream from "end, top" to
         "replace", after saving and after quitting; the stream's bytes are one phase.
  step   one key, then wait until the program is quiet (nothing written for --quiet-ms, its
         process asleep, its input read): a person typing. The latency of a key is the time
         from sending it to the last byte the program wrote for it.

Printed: bytes written per key, CPU (user + system) per key, key latency p50/p95 (step),
the peak resident memory (VmHWM, sampled while the program runs and as it exits), the time
until the first screen, and the bytes per key of each phase. --runs N repeats the session
and prints the medians; on a shared machine the medians are the figures to quote.

    python3 bench/session_bench.py build/src/app/wortmal
    python3 bench/session_bench.py --mode step --runs 3 build/src/app/wortmal

--floor build-bench/bench/key_floor also runs, in the same batch, a program that does nothing per
key but wait, read, look for more input and write 20 bytes, with as many typed keys one at a
time: its CPU per key and latency are what this machine costs any program, before editing.
"""

import argparse
import fcntl
import json
import os
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

COLS, ROWS = 80, 25
PHASE_QUIET_S = 0.15

# ---------------------------------------------------------------- the document

NOUNS = ("Abend Arbeit Baum Berg Bild Blume Boden Buch Dach Dorf Ecke Feld Fenster Feuer Fluss "
         "Frage Freund Gast Geld Glück Gras Haus Herbst Herz Himmel Hof Hund Insel Jahr Karte "
         "Katze Kind Kirche Koffer Kopf Küche Land Licht Luft Mädchen Markt Meer Mühle Nacht "
         "Ofen Onkel Papier Pferd Platz Regen Reise Schiff Schnee Schule Sommer Sonne Stadt "
         "Straße Stuhl Tag Tisch Tür Uhr Ufer Vater Vogel Wagen Wald Wasser Weg Welt Wind Wolke "
         "Zeit Zimmer Zug").split()
VERBS = ("bleibt bringt denkt fährt findet fragt geht hört kauft kennt kommt lacht lebt liegt "
         "macht nimmt ruft sagt schaut schreibt sieht singt sitzt spielt steht sucht trägt wartet "
         "wohnt zeigt").split()
SMALL = ("aber alle also am auch auf aus bald bei da dann das dem den der die doch dort durch "
         "ein eine etwas für ganz gern gut heute hier immer in ja jetzt kaum lange leise mit "
         "nach neben nicht noch nun nur oben oder ohne schon sehr still über um und unter viel "
         "vom von vor weit wieder wir zu zum zwischen").split()
RARE, FREQUENT, REPLACEMENT = "Leuchtturm", "Garten", "Wiese"
CP437 = {"ä": 0x84, "ö": 0x94, "ü": 0x81, "Ä": 0x8E, "Ö": 0x99, "Ü": 0x9A, "ß": 0xE1}


class Random:
    """A fixed generator, so every run and every machine types and loads the same text."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2**64
        return (self.state >> 33) * n >> 31

    def pick(self, words):
        return words[self.below(len(words))]


def sentence(rng, rare):
    words = [rng.pick(["Der", "Die", "Das", "Ein", "Eine"]), rng.pick(NOUNS), rng.pick(VERBS)]
    for _ in range(3 + rng.below(8)):
        words.append(rng.pick(NOUNS) if rng.below(3) == 0 else rng.pick(SMALL))
    if rng.below(9) == 0:
        words.insert(3, FREQUENT)
    if rare:
        words.insert(2, RARE)
    return words[:-1] + [words[-1] + rng.pick([".", ".", "!", "?"])]


def document_lines(total, width=70):
    """(text, ends_paragraph) pairs: paragraphs of 2 to 12 lines with an empty line between."""
    rng, lines, count = Random(1), [], 0
    while len(lines) < total:
        words, want = [], 2 + rng.below(11)
        while sum(len(w) + 1 for w in words) < want * width:
            count += 1
            words += sentence(rng, count % 48 == 0)
        para, cur = [], ""
        for w in words:
            if cur and len(cur) + 1 + len(w) > width:
                para.append(cur)
                cur = w
            else:
                cur = f"{cur} {w}" if cur else w
        para.append(cur)
        para = para[:total - len(lines)]
        lines += [(t, i == len(para) - 1) for i, t in enumerate(para)]
        if len(lines) < total:
            lines.append(("", False))
    if lines[-1][0] == "":
        lines[-1] = ("Ende.", True)
    return lines


def native(lines):
    out = bytearray()
    for text, end in lines:
        out += bytes(CP437.get(ch, ord(ch)) for ch in text)
        if end and text:
            out.append(0xFF)
        out += b"\r\n"
    return bytes(out)


def typed_text(chars):
    rng, text = Random(7), ""
    while len(text) < chars:
        text += (" " if text else "") + " ".join(w for w in sentence(rng, False) if w != FREQUENT)
    for umlaut, plain in (("ä", "ae"), ("ö", "oe"), ("ü", "ue"), ("ß", "ss")):
        text = text.replace(umlaut, plain)
    return text[:chars - 1] + "x"


# ---------------------------------------------------------------- the session

def key(name):
    """Terminal bytes of a key as xterm sends them (the program never asks for DECCKM)."""
    special = {"ENTER": b"\r", "UP": b"\x1b[A", "PGDN": b"\x1b[6~", "PGUP": b"\x1b[5~",
               "INS": b"\x1b[2~", "F2": b"\x1bOQ", "ALT-X": b"\x1bx", "SPACE": b" "}
    if name in special:
        return special[name]
    if name.startswith("CTRL-"):
        return bytes([ord(name[5]) - 64])
    raise ValueError(name)


def text_keys(text):
    return [ch.encode() for ch in text]


def session():
    """Phases of (name, keys, quiet after it in drain mode); step mode waits after every phase."""
    ctrl_q = lambda letter: [key("CTRL-Q"), letter.encode()]  # noqa: E731
    return [
        ("info box", [key("SPACE")], True),
        ("end, top", [key("INS")] + ctrl_q("C") + ctrl_q("R"), False),
        ("page down", [key("PGDN")] * 200, False),
        ("page up", [key("PGUP")] * 100, False),
        ("typing", ctrl_q("D") + [key("ENTER"), key("ENTER"), key("UP")] + text_keys(typed_text(2000)),
         False),
        ("find", ctrl_q("F") + text_keys(RARE) + [key("ENTER"), key("ENTER")] + [key("CTRL-L")] * 19,
         False),
        ("replace", ctrl_q("A") + text_keys(FREQUENT) + [key("ENTER")] + text_keys(REPLACEMENT) +
         [key("ENTER")] + text_keys("GN") + [key("ENTER")], True),
        ("save", [key("F2")], True),
        ("quit", [key("ALT-X")], True),
        ("closing box", [key("SPACE")], True),
    ]


# ---------------------------------------------------------------- the program in a pty

class Program:
    def __init__(self, argv, cwd, home):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = {k: v for k, v in os.environ.items() if k not in ("LINES", "COLUMNS", "TMUX")}
        env.update(TERM="xterm-256color", HOME=home, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.started = time.monotonic()
        self.pid = os.fork()
        if self.pid == 0:
            os.close(self.master)
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.chdir(cwd)
            try:
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.slave = slave
        os.set_blocking(self.master, False)
        self.bytes = 0
        self.last_output = self.started
        self.peak_kib = 0
        self.binary, self.executed = argv[0], False
        self.status = self.rusage = None

    def sample_memory(self):
        # Before exec the child is a copy of this script: its high-water mark is not the program's.
        if not self.executed:
            try:
                self.executed = os.readlink(f"/proc/{self.pid}/exe") == self.binary
            except OSError:
                return
            if not self.executed:
                return
        try:
            with open(f"/proc/{self.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        self.peak_kib = max(self.peak_kib, int(line.split()[1]))
        except OSError:
            pass

    def read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        while ready:
            try:
                data = os.read(self.master, 65536)
            except (BlockingIOError, OSError):
                break
            if not data:
                break
            self.bytes += len(data)
            self.last_output = time.monotonic()

    def write(self, data):
        view = memoryview(data)
        while view and not self.exited():
            _, writable, _ = select.select([self.master], [self.master], [], 0.05)
            self.read(0)
            if writable:
                try:
                    view = view[os.write(self.master, view):]
                except BlockingIOError:
                    pass

    def asleep(self):
        try:
            with open(f"/proc/{self.pid}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            return True
        return stat[stat.rindex(b")") + 2:stat.rindex(b")") + 3] in b"STZ"

    def unread_input(self):
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def quiet(self, since, quiet_s, limit_s=30.0):
        """Waits until nothing was written for quiet_s and the program sleeps with its input read."""
        end = time.monotonic() + limit_s
        while time.monotonic() < end and not self.exited():
            now = time.monotonic()
            if now - max(self.last_output, since) >= quiet_s and not self.unread_input() and self.asleep():
                self.sample_memory()
                return
            self.read(0.001)

    def exited(self):
        if self.status is None:
            self.sample_memory()
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status, self.rusage = status, rusage
        return self.status is not None

    def finish(self, wait_s=10.0):
        end = time.monotonic() + wait_s
        while not self.exited() and time.monotonic() < end:
            self.read(0.002)
        if not self.exited():
            os.kill(self.pid, 9)
            _, self.status, self.rusage = os.wait4(self.pid, 0)
        self.read(0)
        os.close(self.master)
        os.close(self.slave)


def run(binary, mode, quiet_s):
    work = tempfile.mkdtemp(prefix="wortmal-session-")
    try:
        with open(os.path.join(work, "DOC.TXT"), "wb") as f:
            f.write(native(document_lines(9900)))
        os.mkdir(os.path.join(work, "home"))
        program = Program([binary, "DOC.TXT"], work, os.path.join(work, "home"))
        program.quiet(program.started, max(quiet_s, 0.1))
        first_screen = program.last_output - program.started
        phases, latencies, keys = [], [], 0
        group, group_keys, before = [], 0, program.bytes
        for name, phase_keys, quiet_in_drain in session():
            if mode == "drain":
                program.write(b"".join(phase_keys))
            else:
                for k in phase_keys:
                    sent, out = time.monotonic(), program.bytes
                    program.write(k)
                    program.quiet(sent, quiet_s, 3.0)
                    latencies.append(program.last_output - sent if program.bytes > out else 0.0)
            keys += len(phase_keys)
            group.append(name)
            group_keys += len(phase_keys)
            if mode == "drain" and not quiet_in_drain:
                continue
            # A phase ends after a longer quiet: boxes open with a short animation and drop the
            # keys typed while they open, so the next phase must not start inside one.
            program.quiet(time.monotonic(), max(quiet_s, PHASE_QUIET_S))
            label = group[0] if len(group) == 1 else f"{group[0]} … {group[-1]}"
            phases.append((label, group_keys, program.bytes - before))
            group, group_keys, before = [], 0, program.bytes
        program.finish()
        cpu = program.rusage.ru_utime + program.rusage.ru_stime
        result = {"mode": mode, "keys": keys, "bytes": program.bytes,
                  "bytes_per_key": program.bytes / keys, "cpu_us_per_key": cpu * 1e6 / keys,
                  "peak_rss_kib": program.peak_kib, "first_screen_ms": first_screen * 1e3,
                  "exit": os.waitstatus_to_exitcode(program.status),
                  "phases": {name: round(b / n, 1) for name, n, b in phases}}
        if latencies:
            lat = sorted(latencies)
            result["latency_p50_ms"] = lat[len(lat) // 2] * 1e3
            result["latency_p95_ms"] = lat[min(len(lat) - 1, int(len(lat) * 0.95))] * 1e3
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def floor_run(binary, keys, quiet_s):
    """Step mode for the floor program: keys typed one at a time, then Q to end it."""
    work = tempfile.mkdtemp(prefix="wortmal-floor-")
    try:
        program = Program([binary], work, work)
        program.quiet(program.started, max(quiet_s, 0.1))
        latencies = []
        for _ in range(keys):
            sent, out = time.monotonic(), program.bytes
            program.write(b"a")
            program.quiet(sent, quiet_s, 3.0)
            latencies.append(program.last_output - sent if program.bytes > out else 0.0)
        program.write(b"Q")
        program.finish()
        cpu = program.rusage.ru_utime + program.rusage.ru_stime
        lat = sorted(latencies)
        return {"cpu_us_per_key": cpu * 1e6 / keys, "latency_p50_ms": lat[len(lat) // 2] * 1e3,
                "latency_p95_ms": lat[min(len(lat) - 1, int(len(lat) * 0.95))] * 1e3}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("binary", help="the program, e.g. build/src/app/wortmal")
    ap.add_argument("--mode", choices=["drain", "step", "both"], default="both")
    ap.add_argument("--runs", type=int, default=1, help="sessions per mode; medians are printed")
    ap.add_argument("--quiet-ms", type=float, default=20, help="no output this long counts as quiet")
    ap.add_argument("--json", action="store_true")
    ap.add_argument("--floor", help="the floor program (bench/key_floor), run in step mode beside")
    a = ap.parse_args()
    binary = os.path.abspath(a.binary)
    if a.floor:
        keys = sum(len(k) for _, k, _ in session())
        runs = [floor_run(os.path.abspath(a.floor), keys, a.quiet_ms / 1e3) for _ in range(a.runs)]
        median = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
        if a.json:
            print(json.dumps(dict(median, mode="floor")))
        else:
            print(f"floor: {keys} keys one at a time, median of {a.runs}")
            print(f"  CPU per key       {median['cpu_us_per_key']:.1f} us")
            print(f"  latency           p50 {median['latency_p50_ms']:.2f} ms, p95 {median['latency_p95_ms']:.2f} ms")
    for mode in (["drain", "step"] if a.mode == "both" else [a.mode]):
        runs = [run(binary, mode, a.quiet_ms / 1e3) for _ in range(a.runs)]
        median = {k: statistics.median(r[k] for r in runs)
                  for k in runs[0] if isinstance(runs[0][k], (int, float))}
        median["mode"] = mode
        median["phases"] = {p: statistics.median(r["phases"][p] for r in runs) for p in runs[0]["phases"]}
        if a.json:
            print(json.dumps(median))
            continue
        print(f"{mode}: {median['keys']:.0f} keys, median of {a.runs}")
        print(f"  bytes per key     {median['bytes_per_key']:.1f}")
        print(f"  CPU per key       {median['cpu_us_per_key']:.1f} us")
        if "latency_p95_ms" in median:
            print(f"  latency           p50 {median['latency_p50_ms']:.2f} ms, p95 {median['latency_p95_ms']:.2f} ms")
        print(f"  peak RSS          {median['peak_rss_kib'] / 1024:.2f} MiB")
        print(f"  first screen      {median['first_screen_ms']:.0f} ms")
        print("  bytes per key by phase: " + ", ".join(f"{p} {v:.0f}" for p, v in median["phases"].items()))
        if any(r["exit"] != 0 for r in runs):
            print("  the program did not end with exit status 0: "
                  + ", ".join(str(r["exit"]) for r in runs), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
