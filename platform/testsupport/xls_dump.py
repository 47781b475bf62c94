#!/usr/bin/python3
"""Reads an .xls workbook with xlrd and writes what it holds: "S<TAB>name" for each sheet, then
"R<TAB>cell<TAB>cell..." for each of its rows, or one line "E<TAB>message" when the workbook
cannot be read. A cell that is not text is written as #type:value.
Arguments: the workbook, the file for the lines."""
import sys

from reader_output import error_line, escape, write_lines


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
        return [error_line(error)]
    lines = []
    for sheet in book.sheets():
        lines.append("S\t" + escape(sheet.name))
        for r in range(sheet.nrows):
            lines.append("\t".join(["R"] + [cell_text(c, xlrd) for c in sheet.row(r)]))
    return lines


if __name__ == "__main__":
    write_lines(sys.argv[2], dump(sys.argv[1]))
