#!/usr/bin/python3
"""Reads a workbook as LibreOffice Calc does: every sheet converted to UTF-8 CSV, written in the
lines of xls_dump.py ("S<TAB>name", then "R<TAB>cell..." per row; "E<TAB>message" on failure),
sheets in the workbook's order. Arguments: the workbook, the file for the lines, a work folder."""
import csv
import re

import libreoffice
from reader_output import escape

# Comma, double quote, UTF-8, from line 1, cells as shown, every sheet into a file of its own.
CSV_FORMAT = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"


def read(report, _):
    # The office names each sheet as it writes it: "Writing sheet NAME -> PATH".
    sheets = re.findall(r"^Writing sheet (.*) -> (.*\.csv)$", report, re.MULTILINE)
    if not sheets:
        raise libreoffice.ConversionError("no sheet was written: " + report.strip())
    lines = []
    for name, path in sheets:
        lines.append("S\t" + escape(name))
        with open(path, encoding="utf-8", newline="") as sheet:
            for row in csv.reader(sheet):
                lines.append("\t".join(["R"] + [escape(cell) for cell in row]))
    return lines


if __name__ == "__main__":
    libreoffice.main(CSV_FORMAT, read)
