"""Dumps a DBF table the way the table engine's tests dump it, read by an
independent program: dbfread (the Python library) or pgdbf (the converter to
PostgreSQL). One line per value, "--" after each live record; "SKIP" stands for a value
the reader cannot give, a line starting "~" a value whose trailing blanks the
reader drops.

usage: independent_dump.py dbfread|pgdbf TABLE ENCODING
ENCODING is a Python codec for the table's text, or "" to pass its bytes.
"""
import datetime
import decimal
import os
import subprocess
import sys

try:
    import dbfread
except ImportError:
    sys.stdout.write('reader missing: python3-dbfread\n')
    sys.exit(3)


SKIP = object()


def escape(text):
    return text.replace(b'\\', b'\\\\').replace(b'\n', b'\\n').replace(b'\r', b'\\r')


def text_bytes(value, encoding):
    # Decoded text goes out as UTF-8; text read as latin-1 goes back to its bytes.
    return value.encode('utf-8' if encoding else 'latin-1')


def number(value):
    return ('%.10g' % float(value)).encode()


def canonical(value, encoding):
    if value is SKIP:
        return b'SKIP'
    if value is None or value == '' or value == b'':
        return b'NULL'
    if isinstance(value, bool):
        return b'true' if value else b'false'
    if isinstance(value, int):
        return str(value).encode()
    if isinstance(value, (float, decimal.Decimal)):
        return number(value)
    if isinstance(value, datetime.datetime):
        return (value.strftime('%Y-%m-%d %H:%M:%S') + '.%03d' % (value.microsecond // 1000)).encode()
    if isinstance(value, datetime.date):
        return value.isoformat().encode()
    if isinstance(value, bytes):
        return value
    return text_bytes(value, encoding)


def dbfread_dump(path, encoding, out):
    # Records as lists of (name, value): tables may repeat a field name.
    table = dbfread.DBF(path, encoding=encoding or 'latin-1', ignore_missing_memofile=True, recfactory=list)
    # dbfread reads a dBase IV memo as its length field says, which counts the
    # 8-byte block head too, and cuts it at the first 1F byte: the value comes
    # with 8 bytes of what follows it. Padded with blanks (as the engine writes
    # it) the value is known; otherwise dbfread cannot tell it.
    db4_memo = table.header.dbversion & 0x07 in (3, 4) and table.header.dbversion & 0x08
    for record in table:
        for field, (_, value) in zip(table.fields, record):
            if db4_memo and field.type in 'MBG' and isinstance(value, (str, bytes)):
                pad = ' ' * 8 if isinstance(value, str) else b' ' * 8
                value = value[:-8] if value.endswith(pad) else SKIP
            out.write(escape(canonical(value, encoding)) + b'\n')
        out.write(b'--\n')


def unescape_copy(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i:i + 1]
        if c == b'\\' and i + 1 < len(text):
            n = text[i + 1:i + 2]
            out += {b'n': b'\n', b'r': b'\r', b't': b'\t', b'\\': b'\\'}.get(n, n)
            i += 2
        else:
            out += c
            i += 1
    return bytes(out)


def pgdbf_value(field, text, encoding, db4_memo):
    if text == b'\\N':
        return b'NULL'
    raw = unescape_copy(text)
    kind = field.type
    if (kind == 'M' and db4_memo) or kind == 'G' or (kind == 'C' and field.length > 255):
        # pgdbf reads no dBase IV memo blocks, no general fields and only the
        # low byte of a FoxPro character field's length.
        return b'SKIP'
    if kind in 'NFBYI':
        stripped = raw.strip()
        if not stripped:
            return b'NULL'
        if kind in 'NI':
            try:
                return str(int(stripped)).encode()
            except ValueError:
                pass
        return number(stripped)
    if kind == 'L':
        # pgdbf writes a blank logical as false too.
        return b'true' if raw == b't' else b'SKIP'
    if kind == 'D':
        return raw if raw else b'NULL'
    if kind == 'T':
        # pgdbf writes date-times as a Julian day and whole seconds only.
        return b'SKIP'
    if not raw:
        return b'NULL'
    if kind == 'M':
        # pgdbf drops the trailing blanks of memo text: compare without them.
        return b'~' + raw
    return raw


def pgdbf_dump(path, encoding, out):
    table = dbfread.DBF(path, encoding='latin-1', ignore_missing_memofile=True, load=False)
    db4_memo = table.header.dbversion & 0x07 in (3, 4) and table.header.dbversion & 0x08
    command = ['pgdbf', '-P', '-C', '-D', '-T']
    pg_encodings = {'cp866': 'CP866', 'cp1251': 'CP1251'}
    if encoding:
        command += ['-s', pg_encodings.get(encoding, encoding)]
    base = os.path.splitext(path)[0]
    for ext in ('.fpt', '.FPT', '.dbt', '.DBT'):
        if os.path.exists(base + ext):
            command += ['-m', base + ext]
            break
    command.append(path)
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    except FileNotFoundError:
        sys.stdout.write('reader missing: pgdbf\n')
        sys.exit(3)
    copying = False
    for line in result.stdout.split(b'\n'):
        if line.startswith(b'\\COPY') or line.startswith(b'COPY'):
            copying = True
            continue
        if not copying:
            continue
        if line == b'\\.':
            break
        values = line.split(b'\t')
        for field, text in zip(table.fields, values):
            out.write(escape(pgdbf_value(field, text, encoding, db4_memo)) + b'\n')
        out.write(b'--\n')


def main():
    reader, path, encoding = sys.argv[1], sys.argv[2], sys.argv[3]
    out = sys.stdout.buffer
    if reader == 'dbfread':
        dbfread_dump(path, encoding, out)
    else:
        pgdbf_dump(path, encoding, out)


if __name__ == '__main__':
    main()
