#!/usr/bin/python3
"""The helper programs a browser test starts (an X server, a sound server,
the browser), ended the same way."""
import subprocess

STOP_TIMEOUT_S = 20


def stop(process):
    """Ends a process the test started: asked first, killed if it will not go."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=STOP_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
