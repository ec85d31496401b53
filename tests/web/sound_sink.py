#!/usr/bin/python3
"""A PulseAudio server of the test's own with one null sink, and a
recording of what is played into it (from the sink's monitor), so that a
test can hear whether and when the music sounded. Nothing of a desktop's
own sound server is used: the server's socket lies in a folder of its own,
and a program is pointed at it by env().

Needs pulseaudio and pulseaudio-utils (parec, pactl).
"""
import array
import os
import shutil
import subprocess
import tempfile
import time

from processes import stop

SINK = "rozeva_test"
RATE = 44100
CHANNELS = 2
BYTES_PER_FRAME = 2 * CHANNELS  # s16le
# The recorder asks for small fragments, so that the file's length follows
# the sink's clock closely.
RECORD_LATENCY_MS = 20
# A stretch this long is "sounding" when its RMS is at least this many
# levels of 32768 (the module plays at about -20 dBFS; silence is 0).
WINDOW_S = 0.1
SOUNDING_RMS = 100


class SoundSink:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="rozeva-sink-")
        self.socket = os.path.join(self.folder, "native")
        self.recording = os.path.join(self.folder, "monitor.raw")
        self._server = self._recorder = None
        self._recording_started = None

    def env(self, base=None):
        """The environment for a program to play into this sink."""
        env = dict(os.environ if base is None else base)
        env["PULSE_SERVER"] = "unix:" + self.socket
        env["PULSE_SINK"] = SINK
        env.pop("PIPEWIRE_REMOTE", None)
        return env

    def __enter__(self):
        # As root the server warns that it is meant for a user, and runs.
        self._server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=file:" + os.path.join(self.folder, "pulseaudio.log"),
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1",
             "-L", f"module-null-sink sink_name={SINK} rate={RATE} channels={CHANNELS}"],
            env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.1)
        else:
            self.__exit__()
            raise RuntimeError(f"the test's sound server did not start (log in {self.folder})")
        subprocess.run(["pactl", "set-default-sink", SINK], env=self.env(), check=True)
        self._recorder = subprocess.Popen(
            ["parec", "-d", SINK + ".monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             f"--channels={CHANNELS}", f"--latency-msec={RECORD_LATENCY_MS}", self.recording],
            env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._recording_started = time.monotonic()
        return self

    def __exit__(self, *exc):
        stop(self._recorder)
        stop(self._server)
        shutil.rmtree(self.folder, ignore_errors=True)

    def mark(self):
        """Where the recording stands now, in seconds of sound recorded:
        the null sink plays on its own clock, silence included."""
        try:
            return os.path.getsize(self.recording) / BYTES_PER_FRAME / RATE
        except FileNotFoundError:
            return 0.0

    def loudness(self, since, until=None):
        """The RMS of each WINDOW_S stretch recorded from `since` (a mark) to
        `until` (a mark, or the end so far)."""
        start = int(since * RATE) * BYTES_PER_FRAME
        end = None if until is None else int(until * RATE) * BYTES_PER_FRAME
        with open(self.recording, "rb") as f:
            f.seek(start)
            data = f.read() if end is None else f.read(max(0, end - start))
        samples = array.array("h")
        samples.frombytes(data[:len(data) - len(data) % 2])
        window = int(WINDOW_S * RATE) * CHANNELS
        levels = []
        for at in range(0, len(samples) - window + 1, window):
            part = samples[at:at + window]
            levels.append((sum(v * v for v in part) / window) ** 0.5)
        return levels

    def first_sound(self, since, until=None):
        """Seconds from `since` to the first sounding stretch, or None."""
        for index, level in enumerate(self.loudness(since, until)):
            if level >= SOUNDING_RMS:
                return index * WINDOW_S
        return None

    def sounding_share(self, since, until=None):
        """The share of the stretches from `since` that sound, 0 to 1."""
        levels = self.loudness(since, until)
        return sum(level >= SOUNDING_RMS for level in levels) / len(levels) if levels else 0.0
