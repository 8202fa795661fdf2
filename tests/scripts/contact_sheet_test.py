"""scripts/contact-sheet: its PNG reader against every filter and against the headless host's own
frames, its writer by round trip, the box shrink and the sheet's layout.
usage: contact_sheet_test.py CONTACT_SHEET STARDRIFT
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from importlib.machinery import SourceFileLoader
from importlib.util import module_from_spec, spec_from_loader

CONTACT_SHEET, STARDRIFT = sys.argv[1], sys.argv[2]
loader = SourceFileLoader("contact_sheet", CONTACT_SHEET)
sheet = module_from_spec(spec_from_loader("contact_sheet", loader))
loader.exec_module(sheet)


def encode(width, rows, bpp, filters):
    """A PNG by the book, one row at a time with the filter given for it: the reference the reader
    is held to (written out byte by byte, unlike the reader's fast Up path)."""
    out, prior = bytearray(), bytes(width * bpp)
    for row, kind in zip(rows, filters):
        out.append(kind)
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            predicted = [0, a, b, (a + b) >> 1, sheet._paeth(a, b, c)][kind] if kind <= 4 else 0
            out.append((x - predicted) & 0xFF)
        prior = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    colour = 2 if bpp == 3 else 6
    header = struct.pack(">IIBBBBB", width, len(rows), 8, colour, 0, 0, 0)
    return sheet.SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(out))) + chunk(b"IEND", b"")


def noise(width, height, bpp, seed):
    return [bytes((seed * 31 + y * 17 + i * 7 + (i * y) % 13) & 0xFF for i in range(width * bpp)) for y in range(height)]


class Reader(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_every_filter_in_rgb_and_rgba(self):
        for bpp in (3, 4):
            for filters in ([0] * 5, [1] * 5, [2] * 5, [3] * 5, [4] * 5, [4, 3, 2, 1, 0]):
                with self.subTest(bpp=bpp, filters=filters):
                    rows = noise(7, 5, bpp, bpp + filters[0])
                    with open(self.path("f.png"), "wb") as f:
                        f.write(encode(7, rows, bpp, filters))
                    width, height, got = sheet.read_png(self.path("f.png"))
                    rgb = [bytes(b for i, b in enumerate(r) if i % bpp < 3) for r in rows]
                    self.assertEqual((width, height, got), (7, 5, rgb))

    def test_a_headless_frame_reads_and_writes_back_unchanged(self):
        with open(self.path("s.txt"), "w") as f:
            f.write("at 3 shot frame.png\nat 3 quit\n")
        subprocess.run(
            [STARDRIFT, "headless", "--size", "90x130", "--script", self.path("s.txt"), "--out", self.dir.name,
             "--prefs", self.path("p.db"), "--start", "2026-12-23T22:00:00Z"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        width, height, rows = sheet.read_png(self.path("frame.png"))
        self.assertEqual((width, height), (90, 130))
        self.assertGreater(len(set(rows)), 1, "a frame of the drift has more than one distinct row")
        sheet.write_png(self.path("copy.png"), width, rows)
        self.assertEqual(sheet.read_png(self.path("copy.png")), (width, height, rows))

    def test_refusals_name_the_file_and_what_was_found(self):
        cases = [
            (b"GIF89a", "a PNG file expected"),
            (encode(2, [bytes(6)], 3, [5]), "filter 0 to 4 expected, 5 found"),
        ]
        deep = bytearray(encode(1, [bytes(3)], 3, [0]))
        deep[24] = 16  # IHDR's bit depth; the CRC is not checked
        cases.append((bytes(deep), "found depth 16, colour type 2, interlace 0"))
        for data, message in cases:
            with self.subTest(message=message):
                with open(self.path("bad.png"), "wb") as f:
                    f.write(data)
                with self.assertRaises(ValueError) as caught:
                    sheet.read_png(self.path("bad.png"))
                self.assertIn(self.path("bad.png"), str(caught.exception))
                self.assertIn(message, str(caught.exception))


class Shrink(unittest.TestCase):
    def test_box_average_rounds_and_drops_a_partial_edge(self):
        # (width, rows, factor, expected width, expected rows)
        cases = [
            (2, [bytes([0, 0, 0, 255, 255, 255]), bytes([0, 0, 0, 0, 0, 0])], 2, 1, [bytes([64, 64, 64])]),
            (3, [bytes([10, 20, 30] * 3)] * 3, 2, 1, [bytes([10, 20, 30])]),
            (2, [bytes([1, 2, 3, 4, 5, 6])], 1, 2, [bytes([1, 2, 3, 4, 5, 6])]),
            (3, [bytes([9] * 9), bytes([0] * 9), bytes([0] * 9)], 3, 1, [bytes([3, 3, 3])]),
        ]
        for width, rows, factor, want_width, want_rows in cases:
            with self.subTest(width=width, factor=factor):
                self.assertEqual(sheet.shrink(width, rows, factor), (want_width, want_rows))


class Layout(unittest.TestCase):
    def test_cells_sit_in_columns_with_a_gap_between(self):
        with tempfile.TemporaryDirectory() as d:
            cells = []
            for k, colour in enumerate([(255, 0, 0), (0, 255, 0), (0, 0, 255)]):
                path = os.path.join(d, f"{k}.png")
                sheet.write_png(path, 4, [bytes(colour) * 4] * 3)
                cells.append((path, ""))
            sheet.make_sheet(os.path.join(d, "sheet.png"), 2, 1, "", cells)
            width, height, rows = sheet.read_png(os.path.join(d, "sheet.png"))
        g = sheet.GAP
        self.assertEqual((width, height), (g + 2 * (4 + g), g + 2 * (3 + g)))

        def pixel(x, y):
            return tuple(rows[y][3 * x : 3 * x + 3])

        # (x, y, colour): each cell's corners, the gaps around them, and the empty fourth cell
        for x, y, colour in [
            (g, g, (255, 0, 0)), (g + 3, g + 2, (255, 0, 0)),
            (2 * g + 4, g, (0, 255, 0)), (2 * g + 7, g + 2, (0, 255, 0)),
            (g, 2 * g + 3, (0, 0, 255)), (g + 3, 2 * g + 5, (0, 0, 255)),
            (0, 0, sheet.GAP_COLOUR), (g + 4, g, sheet.GAP_COLOUR), (g, g + 3, sheet.GAP_COLOUR),
            (2 * g + 4, 2 * g + 3, sheet.GAP_COLOUR),
        ]:
            with self.subTest(x=x, y=y):
                self.assertEqual(pixel(x, y), colour)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
