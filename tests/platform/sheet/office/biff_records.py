#!/usr/bin/python3
"""Lists the cell records of the first sheet of a BIFF8 .xls file, with the
FORMAT and XF records they use, to see how an office program stored a sample:
a FORMULA's cached result (number, string, boolean or error) and the STRING
record that follows a text result, BOOLERR, LABELSST, RK, MULRK and NUMBER.

Usage: biff_records.py FILE.xls   (needs python3-olefile)
"""
import struct
import sys

import olefile

NAMES = {0x0006: 'FORMULA', 0x0207: 'STRING', 0x0205: 'BOOLERR', 0x041E: 'FORMAT',
         0x00E0: 'XF', 0x00FD: 'LABELSST', 0x027E: 'RK', 0x00BD: 'MULRK',
         0x0203: 'NUMBER', 0x0204: 'LABEL', 0x0201: 'BLANK', 0x00BE: 'MULBLANK',
         0x0809: 'BOF', 0x000A: 'EOF', 0x00FC: 'SST', 0x003C: 'CONTINUE', 0x0085: 'BOUNDSHEET'}
ERRORS = {0x00: '#NULL!', 0x07: '#DIV/0!', 0x0F: '#VALUE!', 0x17: '#REF!',
          0x1D: '#NAME?', 0x24: '#NUM!', 0x2A: '#N/A'}


def records(data):
    pos = 0
    while pos + 4 <= len(data):
        kind, size = struct.unpack_from('<HH', data, pos)
        yield kind, data[pos + 4:pos + 4 + size]
        pos += 4 + size


def unicode_string(body, pos, count_size):
    count = body[pos] if count_size == 1 else struct.unpack_from('<H', body, pos)[0]
    flags = body[pos + count_size]
    pos += count_size + 1
    if flags & 0x08:
        pos += 2
    if flags & 0x04:
        pos += 4
    if flags & 0x01:
        return body[pos:pos + 2 * count].decode('utf-16-le', 'replace')
    return body[pos:pos + count].decode('latin-1')


def rk(value):
    number = (struct.unpack('<d', struct.pack('<Q', (value & 0xFFFFFFFC) << 32))[0]
              if not value & 2 else float(value >> 2 if value < 2**31 else (value >> 2) - 2**30))
    return number / 100 if value & 1 else number


def cell(row, col):
    name = ''
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        name = chr(65 + rest) + name
    return f'{name}{row + 1}'


def main(path):
    data = olefile.OleFileIO(path).openstream('Workbook').read()
    formats, xfs, sheet_bofs = {}, [], 0
    for kind, body in records(data):
        name = NAMES.get(kind)
        if kind == 0x0809:
            sheet_bofs += 1
            if sheet_bofs > 2:
                break
        elif kind == 0x041E:
            formats[struct.unpack_from('<H', body)[0]] = unicode_string(body, 2, 2)
        elif kind == 0x00E0:
            xfs.append(struct.unpack_from('<H', body, 2)[0])
        if sheet_bofs < 2 or name is None or kind in (0x0809, 0x000A):
            continue
        row, col, xf = struct.unpack_from('<HHH', body) if len(body) >= 6 else (0, 0, 0)
        where = cell(row, col)
        fmt = lambda x: f'xf {x} fmt {xfs[x]} {formats.get(xfs[x], "(built-in)")!r}' if x < len(xfs) else f'xf {x}'
        if kind == 0x0006:
            result = body[6:14]
            if result[6:8] == b'\xff\xff':
                kinds = {0: 'string (STRING record follows)', 1: f'boolean {result[2]}',
                         2: f'error {ERRORS.get(result[2], result[2])}', 3: 'empty string'}
                text = kinds.get(result[0], f'special {result[0]}')
            else:
                text = f'number {struct.unpack("<d", result)[0]!r}'
            print(f'{where:6} FORMULA  {text}; {fmt(xf)}')
        elif kind == 0x0207:
            print(f'{"":6} STRING   {unicode_string(body, 0, 2)!r}')
        elif kind == 0x0205:
            value, is_error = body[6], body[7]
            print(f'{where:6} BOOLERR  {"error " + ERRORS.get(value, str(value)) if is_error else "boolean " + str(value)}; {fmt(xf)}')
        elif kind == 0x00FD:
            print(f'{where:6} LABELSST sst #{struct.unpack_from("<I", body, 6)[0]}; {fmt(xf)}')
        elif kind == 0x027E:
            print(f'{where:6} RK       {rk(struct.unpack_from("<I", body, 6)[0])!r}; {fmt(xf)}')
        elif kind == 0x0203:
            print(f'{where:6} NUMBER   {struct.unpack_from("<d", body, 6)[0]!r}; {fmt(xf)}')
        elif kind == 0x00BD:
            for i in range((len(body) - 6) // 6):
                x, value = struct.unpack_from('<HI', body, 4 + 6 * i)
                print(f'{cell(row, col + i):6} MULRK    {rk(value)!r}; {fmt(x)}')
        elif kind in (0x0201, 0x00BE):
            print(f'{where:6} {name}')
        elif kind == 0x0204:
            print(f'{where:6} LABEL    {unicode_string(body, 6, 2)!r}; {fmt(xf)}')


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
