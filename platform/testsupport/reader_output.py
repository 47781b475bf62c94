"""What the host readers share: their lines of tab-separated fields, written where a waiting
Windows test picks them up. Backslash, tab, CR and LF in a field are written as \\\\, \\t, \\r and
\\n. The lines go to a temporary name first and take their own name only when complete, so that
the test never reads half of them."""
import os


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def error_line(error):
    """The one line of a reader that could not read the file: the error's kind and message."""
    return "E\t" + escape("%s: %s" % (type(error).__name__, error))


def write_lines(target, lines):
    with open(target + ".part", "w", encoding="utf-8", errors="surrogatepass", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    os.replace(target + ".part", target)
