#!/usr/bin/env python3
"""Draws the part list's header icon (an eye) into parts/ as a baseline JPEG file.

The icon is drawn with make_images' Canvas and written by the small encoder below: 4:4:4 YCbCr, one flat
quantisation table, and Huffman tables of fixed-length codes (4 bits for every DC size, 8 bits for every
AC symbol), which the format allows in place of the usual tables.
"""
import math
import os

from make_images import Canvas, HERE

QUANT = 2
ZIGZAG = [
    (row, s - row)
    for s in range(15)
    for row in (range(min(s, 7), max(0, s - 7) - 1, -1) if s % 2 == 0 else range(max(0, s - 7), min(s, 7) + 1))
]
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
DC_CODES = {symbol: (code, 4) for code, symbol in enumerate(DC_SYMBOLS)}
AC_CODES = {symbol: (code, 8) for code, symbol in enumerate(AC_SYMBOLS)}


class BitWriter:
    def __init__(self):
        self.data = bytearray()
        self.value = 0
        self.count = 0

    def write(self, bits, length):
        for shift in range(length - 1, -1, -1):
            self.value = (self.value << 1) | ((bits >> shift) & 1)
            self.count += 1
            if self.count == 8:
                self.data.append(self.value)
                if self.value == 0xFF:
                    self.data.append(0x00)
                self.value = 0
                self.count = 0

    def flush(self):
        while self.count:
            self.write(1, 1)


def segment(marker, payload):
    return bytes([0xFF, marker]) + (len(payload) + 2).to_bytes(2, "big") + payload


def forward_dct(block):
    result = [[0.0] * 8 for _ in range(8)]
    for v in range(8):
        for u in range(8):
            total = 0.0
            for y in range(8):
                for x in range(8):
                    total += block[y][x] * math.cos((2 * x + 1) * u * math.pi / 16) * math.cos((2 * y + 1) * v * math.pi / 16)
            cu = 1 / math.sqrt(2) if u == 0 else 1.0
            cv = 1 / math.sqrt(2) if v == 0 else 1.0
            result[v][u] = 0.25 * cu * cv * total
    return result


def magnitude(value):
    size = abs(value).bit_length()
    return size, (value if value >= 0 else value + (1 << size) - 1)


def encode_block(writer, block, previous_dc):
    coefficients = forward_dct(block)
    quantised = [int(round(coefficients[row][col] / QUANT)) for row, col in ZIGZAG]
    size, bits = magnitude(quantised[0] - previous_dc)
    writer.write(*DC_CODES[size])
    writer.write(bits, size)
    run = 0
    for value in quantised[1:]:
        if value == 0:
            run += 1
            continue
        while run > 15:
            writer.write(*AC_CODES[0xF0])
            run -= 16
        size, bits = magnitude(value)
        writer.write(*AC_CODES[(run << 4) | size])
        writer.write(bits, size)
        run = 0
    if run:
        writer.write(*AC_CODES[0x00])
    return quantised[0]


def write_jpeg(path, size, pixels):
    """Writes the RGBA pixels of a square canvas, blended over white; the size is a multiple of 8."""
    planes = [[[0.0] * size for _ in range(size)] for _ in range(3)]
    for y in range(size):
        for x in range(size):
            at = (y * size + x) * 4
            alpha = pixels[at + 3] / 255.0
            r, g, b = (pixels[at + c] * alpha + 255 * (1 - alpha) for c in range(3))
            planes[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            planes[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            planes[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b

    writer = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, size, 8):
        for bx in range(0, size, 8):
            for c in range(3):
                block = [row[bx:bx + 8] for row in planes[c][by:by + 8]]
                previous[c] = encode_block(writer, block, previous[c])
    writer.flush()

    def huffman_table(table_class, symbols, length):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return bytes([table_class << 4]) + bytes(counts) + bytes(symbols)

    data = b"\xFF\xD8"
    data += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    data += segment(0xDB, bytes([0]) + bytes([QUANT] * 64))
    data += segment(0xC0, bytes([8]) + size.to_bytes(2, "big") * 2 + bytes([3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]))
    data += segment(0xC4, huffman_table(0, DC_SYMBOLS, 4) + huffman_table(1, AC_SYMBOLS, 8))
    data += segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    data += bytes(writer.data) + b"\xFF\xD9"
    with open(path, "wb") as out:
        out.write(data)


def eye_icon():
    canvas = Canvas(16)
    outline = [(0.04, 0.5), (0.25, 0.24), (0.5, 0.16), (0.75, 0.24), (0.96, 0.5), (0.75, 0.76), (0.5, 0.84), (0.25, 0.76)]
    canvas.polygon(outline, (40, 60, 90, 255))
    inner = [(0.12, 0.5), (0.3, 0.31), (0.5, 0.25), (0.7, 0.31), (0.88, 0.5), (0.7, 0.69), (0.5, 0.75), (0.3, 0.69)]
    canvas.polygon(inner, (255, 255, 255, 255))
    canvas.disc(0.5, 0.5, 0.22, (30, 120, 200, 255))
    canvas.disc(0.5, 0.5, 0.1, (10, 10, 10, 255))
    write_jpeg(os.path.join(HERE, "parts", "vector-eye-icon.jpg"), canvas.size, canvas.pixels)


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "parts"), exist_ok=True)
    eye_icon()
