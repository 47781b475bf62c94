#!/usr/bin/python3
"""Reads a word-processor document as LibreOffice Writer does: converted to OpenDocument, its
body written in order as lines "P<TAB>text" for a paragraph, "T" opening a table and
"R<TAB>cell<TAB>cell..." for each of its rows, and "I<TAB>width<TAB>height<TAB>hex" for a
picture in a paragraph (after the paragraph's text): its pixels as ImageMagick decodes the
picture file the office stored, 8-bit R, G, B from the top row down, in hexadecimal.
"E<TAB>message" when the document cannot be read. LibreOffice 7.4's rich-text import holds each
space of a run of spaces as U+2006 and a space (it shows as a slightly wider space): the lines
give such a pair as the one space it was.
Arguments: the document, the file for the lines, a work folder."""
import subprocess
import xml.etree.ElementTree as ElementTree
import zipfile

import libreoffice
from reader_output import escape

CONVERT = "/usr/bin/convert"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
DRAW = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
XLINK = "http://www.w3.org/1999/xlink"


def tag(namespace, name):
    return "{%s}%s" % (namespace, name)


WIDENED_SPACE = "\u2006 "


def inline_text(element):
    """The text of a paragraph as shown: runs of spaces, tabs and line breaks kept."""
    parts = [element.text or ""]
    for child in element:
        if child.tag == tag(TEXT, "s"):
            parts.append(" " * int(child.get(tag(TEXT, "c"), "1")))
        elif child.tag == tag(TEXT, "tab"):
            parts.append("\t")
        elif child.tag == tag(TEXT, "line-break"):
            parts.append("\n")
        elif child.tag != tag(DRAW, "frame"):
            parts.append(inline_text(child))
        parts.append(child.tail or "")
    return "".join(parts)


def decode_picture(data):
    """Width, height and RGB bytes of a stored picture, as ImageMagick decodes it."""
    ppm = subprocess.run([CONVERT, "-", "-depth", "8", "ppm:-"], input=data, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, check=True, timeout=60).stdout
    fields = ppm.split(maxsplit=4)
    if len(fields) < 5 or fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("ImageMagick gave no 8-bit picture")
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4]
    if len(pixels) != width * height * 3:
        raise ValueError("the decoded picture has %d bytes for %d x %d" % (len(pixels), width, height))
    return width, height, pixels


def paragraph_lines(paragraph, package):
    lines = ["P\t" + escape(inline_text(paragraph).replace(WIDENED_SPACE, " "))]
    for image in paragraph.iter(tag(DRAW, "image")):
        width, height, pixels = decode_picture(package.read(image.get(tag(XLINK, "href"))))
        lines.append("I\t%d\t%d\t%s" % (width, height, pixels.hex()))
    return lines


def cell_text(cell):
    return "\n".join(inline_text(p).replace(WIDENED_SPACE, " ") for p in cell.iter() if p.tag in (tag(TEXT, "p"), tag(TEXT, "h")))


def body_lines(element, package):
    lines = []
    for child in element:
        if child.tag in (tag(TEXT, "p"), tag(TEXT, "h")):
            lines.extend(paragraph_lines(child, package))
        elif child.tag == tag(TABLE, "table"):
            lines.append("T")
            for row in child.iter(tag(TABLE, "table-row")):
                cells = [c for c in row if c.tag in (tag(TABLE, "table-cell"), tag(TABLE, "covered-table-cell"))]
                lines.append("\t".join(["R"] + [escape(cell_text(c)) for c in cells]))
        elif child.tag in (tag(TEXT, "section"), tag(TEXT, "list"), tag(TEXT, "list-item")):
            lines.extend(body_lines(child, package))
    return lines


def read(_, written):
    with zipfile.ZipFile(written[0]) as package:
        content = ElementTree.fromstring(package.read("content.xml"))
        body = content.find("%s/%s" % (tag(OFFICE, "body"), tag(OFFICE, "text")))
        if body is None:
            raise ValueError("the converted document has no text body")
        return body_lines(body, package)


if __name__ == "__main__":
    libreoffice.main("odt", read)
