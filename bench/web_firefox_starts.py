#!/usr/bin/python3
"""Starts the browser build again and again in Firefox ESR (a real window on
an X server of its own, the sound into a sound server of its own) and
counts what each start heard and did: starts, starts whose music was never
heard, hangs (frames standing still while the page plays), and how long the
audio context took to start.

  /usr/bin/python3 bench/web_firefox_starts.py SITE_DIR SHORT_MODULE [STARTS]   (default 50)

SHORT_MODULE is a module from tools/make_short_module: each start plays to
its end, about four seconds after OK. For each hang, the stacks of every
thread of Firefox's page processes (gdb) go to firefox-hung-N.txt beside
SITE_DIR.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from demo_checks import copy_site  # noqa: E402
from firefox import Display, Firefox  # noqa: E402
from play_in_firefox import NOTE_AUDIO_STARTS, repeated_starts, start_figures  # noqa: E402
from sound_sink import SoundSink  # noqa: E402

DEFAULT_STARTS = 50


def main(site_dir, short_module, count):
    starts, hung_stacks = [], []
    with tempfile.TemporaryDirectory() as work, Display() as display, SoundSink() as sink:
        site = copy_site(site_dir, work, "starts")
        shutil.copyfile(short_module, os.path.join(site, "data", "ru-rudad.it"))
        # A hung page leaves its Firefox unusable: the next starts get a
        # fresh one.
        while len(starts) < count:
            with Firefox(display, sink) as firefox:
                firefox.run_before_pages(NOTE_AUDIO_STARTS)
                if not starts:
                    print(f"Firefox {firefox.version}, {count} starts:", flush=True)
                starts += repeated_starts(firefox, sink, site, count - len(starts),
                                          report=lambda line: print(line, flush=True),
                                          first_number=len(starts) + 1)
                if starts[-1].hung:
                    hung_stacks.append(content_stacks(firefox, os.path.dirname(os.path.abspath(site_dir)),
                                                      len(hung_stacks)))
    print(start_figures(starts))
    for path in hung_stacks:
        print(f"the hung page's threads: {path}")
    return 1 if hung_stacks else 0


def content_stacks(firefox, folder, number):
    """Every thread's stack of Firefox's processes (the browser's own,
    which serves WebDriver BiDi and the window, and all below it), into a
    file."""
    # The page processes are children of Firefox's fork server, itself a
    # child of the browser's.
    pids, index = [str(firefox.process.pid)], 0
    while index < len(pids):
        pids += subprocess.run(["pgrep", "-P", pids[index]], capture_output=True, text=True).stdout.split()
        index += 1
    path = os.path.join(folder, f"firefox-hung-{number}.txt")
    # Spinning or asleep: each process's processor time over 2 s.
    before = {pid: processor_ticks(pid) for pid in pids}
    time.sleep(2)
    with open(path, "w") as out:
        for pid in pids:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
            out.write(f"=== {pid}: {processor_ticks(pid) - before[pid]} ticks in 2 s: {command[:300]}\n")
            out.flush()
            subprocess.run(["gdb", "-batch", "-p", pid, "-ex", "thread apply all bt 25"], stdout=out,
                           stderr=subprocess.DEVNULL, timeout=300)
    return path


def processor_ticks(pid):
    """The process's user and system time so far, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        print("usage: web_firefox_starts.py SITE_DIR SHORT_MODULE [STARTS]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else DEFAULT_STARTS))
