# The records of a dBase VII table of text (C), number (N) and memo (M)
# fields, printed as dbfread_records.py prints a table: the header and the
# 48-byte field descriptors are taken apart here, the memo values read by
# dbfread's own dBase IV/VII memo reader.
import os
import struct
import sys

from dbfread.memo import DB4MemoFile

table, encoding = sys.argv[1], sys.argv[2]
with open(table, 'rb') as f:
    data = f.read()
count, header_size, record_size = struct.unpack('<IHH', data[4:12])
fields = []
at = 68
while data[at] != 0x0D:
    name = data[at:at + 32].split(b'\0', 1)[0].decode('ascii')
    fields.append((name, chr(data[at + 32]), data[at + 33]))
    at += 48
memos = DB4MemoFile(os.path.splitext(table)[0] + '.dbt')
for n in range(count):
    record = data[header_size + n * record_size:header_size + (n + 1) * record_size]
    if record[:1] == b'*':
        continue
    values, at = [], 1
    for name, kind, size in fields:
        raw = record[at:at + size]
        at += size
        if kind == 'M':
            block = int(raw.strip() or b'0') if size == 10 else struct.unpack('<I', raw)[0]
            memo = memos[block]
            values.append('' if memo is None else memo.decode(encoding))
        else:
            values.append(raw.decode(encoding).strip())
    print('|'.join(v.rstrip(' ').replace('\n', '\\n') for v in values))
