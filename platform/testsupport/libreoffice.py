"""Conversions of a file by LibreOffice without a display. Each run has a user profile of its
own in a work folder beside the output, so that readers running at the same time share nothing,
and the folder goes when the conversion is done."""
import os
import pathlib
import shutil
import signal
import subprocess
import sys

from reader_output import error_line, write_lines

SOFFICE = "/usr/bin/soffice"
TIMEOUT_SECONDS = 150


class ConversionError(Exception):
    pass


def _environment():
    # Started from Wine, the program's search path may be a Windows one; the office's start
    # script needs the host's tools.
    env = dict(os.environ)
    env["PATH"] = "/usr/local/bin:/usr/bin:/bin"
    return env


def convert(source, target_format, work):
    """Converts source into the work folder (created empty) as target_format (a format name
    with its filter and options, as soffice --convert-to takes it). Returns the office's
    report of what it wrote and the paths of the files it wrote."""
    if os.path.isdir(work):
        shutil.rmtree(work)
    out = os.path.join(work, "out")
    os.makedirs(out)
    profile = pathlib.Path(work, "profile").resolve().as_uri()
    command = [SOFFICE, "-env:UserInstallation=" + profile, "--headless", "--norestore", "--nologo",
               "--convert-to", target_format, "--outdir", out, source]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=_environment(),
                               start_new_session=True)
    try:
        report, _ = process.communicate(timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        raise ConversionError("LibreOffice did not finish within %d seconds" % TIMEOUT_SECONDS)
    written = sorted(os.path.join(out, name) for name in os.listdir(out))
    text = report.decode("utf-8", "replace")
    if process.returncode != 0 or not written:
        raise ConversionError("LibreOffice wrote nothing (exit %d): %s" % (process.returncode, text.strip()))
    return text, written


def main(target_format, read):
    """A reader's run on its arguments (the file, the file for the lines, a work folder): the
    file converted, read(report, written files) giving the lines, or the error's line."""
    source, target, work = sys.argv[1:4]
    try:
        report, written = convert(source, target_format, work)
        lines = read(report, written)
    except Exception as error:  # the test shows whatever went wrong
        lines = [error_line(error)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    write_lines(target, lines)
