#!/usr/bin/env python3
"""Where the peak resident memory of peak_memory's two runs goes, by mapping.

Starts build/peak_memory (arguments passed on), reads /proc/PID/smaps of each
of its child processes (the bare window, then the demo) every 20 ms and keeps,
per child, the reading with the largest resident total. Prints those two
readings side by side, summed by mapping: a library's file name, [heap] (the
main malloc arena), [anon] (other anonymous memory: thread arenas and stacks,
large allocations, driver buffers). A reading every 20 ms can miss a peak
shorter than that; the program's own maximum (ru_maxrss) is printed by it.

  cd assets && xvfb-run -a -s "-screen 0 640x480x16" python3 ../bench/memory_by_mapping.py [--quick]
"""
import collections
import os
import subprocess
import sys
import time

SHOWN_KIB = 150  # mappings whose difference is smaller are summed up as "all others"


def children(pid):
    try:
        with open(f'/proc/{pid}/task/{pid}/children') as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []


def resident_by_mapping(pid):
    by_name = collections.Counter()
    name = None
    try:
        with open(f'/proc/{pid}/smaps') as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 5 and '-' in parts[0] and not parts[0].endswith(':'):
                    name = parts[5] if len(parts) > 5 else '[anon]'
                    if name.startswith('/'):
                        name = os.path.basename(name)
                elif parts[0] == 'Rss:':
                    by_name[name] += int(parts[1])
    except (OSError, ProcessLookupError):
        return None
    return by_name


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'build', 'peak_memory')
    runner = subprocess.Popen([program] + sys.argv[1:])
    peaks = {}
    while runner.poll() is None:
        for child in children(runner.pid):
            reading = resident_by_mapping(child)
            if reading and sum(reading.values()) > sum(peaks.get(child, {}).values()):
                peaks[child] = reading
        time.sleep(0.02)
    if len(peaks) < 2:
        print('fewer than two runs were seen')
        return 1
    bare, demo = (peaks[pid] for pid in sorted(peaks)[:2])
    print(f'{"peak reading, MiB":30s} {"bare":>8s} {"demo":>8s} {"more":>8s}')
    total_bare, total_demo = sum(bare.values()), sum(demo.values())
    print(f'{"total":30s} {total_bare / 1024:8.1f} {total_demo / 1024:8.1f} '
          f'{(total_demo - total_bare) / 1024:8.1f}')
    others_bare = others_demo = 0
    for name in sorted(set(bare) | set(demo), key=lambda n: bare[n] - demo[n]):
        if abs(demo[name] - bare[name]) >= SHOWN_KIB:
            print(f'{name:30s} {bare[name] / 1024:8.1f} {demo[name] / 1024:8.1f} '
                  f'{(demo[name] - bare[name]) / 1024:8.1f}')
        else:
            others_bare += bare[name]
            others_demo += demo[name]
    print(f'{"all others":30s} {others_bare / 1024:8.1f} {others_demo / 1024:8.1f} '
          f'{(others_demo - others_bare) / 1024:8.1f}')
    return runner.returncode


if __name__ == '__main__':
    sys.exit(main())
