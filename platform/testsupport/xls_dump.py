#!/usr/bin/python3
"""Reads an .xls workbook with xlrd and writes what it holds as UTF-8 lines:
"S<TAB>name" for each sheet, then "R<TAB>cell<TAB>cell..." for each of its rows, or one line
"E<TAB>message" when the workbook cannot be read. Backslash, tab, CR and LF in texts are
written as \\\\, \\t, \\r and \\n; a cell that is not text is written as #type:value. The
output goes to a temporary name first and takes its own name only when complete, so that a
waiting test never reads half of it."""
import os
import sys


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n"))


def cell_text(cell, xlrd):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return escape(cell.value)
    if cell.ctype == xlrd.XL_CELL_EMPTY:
        return ""
    return "#%d:%r" % (cell.ctype, cell.value)


def dump(path):
    try:
        import xlrd
        book = xlrd.open_workbook(path)
    except Exception as error:  # the test shows whatever the reader said
        return ["E\t" + escape("%s: %s" % (type(error).__name__, error))]
    lines = []
    for sheet in book.sheets():
        lines.append("S\t" + escape(sheet.name))
        for r in range(sheet.nrows):
            lines.append("\t".join(["R"] + [cell_text(c, xlrd) for c in sheet.row(r)]))
    return lines


def main():
    source, target = sys.argv[1], sys.argv[2]
    lines = dump(source)
    with open(target + ".part", "w", encoding="utf-8", errors="surrogatepass", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
