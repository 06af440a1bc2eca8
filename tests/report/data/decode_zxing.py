# Prints "<format> <text>" for each barcode zxing-cpp finds in a binary PPM
# (P6) image.
import sys

import numpy
import zxingcpp

data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
at += 1
width, height = int(fields[1]), int(fields[2])
image = numpy.frombuffer(data, dtype=numpy.uint8, offset=at, count=width * height * 3).reshape(height, width, 3)
for result in zxingcpp.read_barcodes(numpy.ascontiguousarray(image[:, :, 0])):
    print(result.format.name, result.text)
