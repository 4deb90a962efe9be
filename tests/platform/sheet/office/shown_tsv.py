#!/usr/bin/env python3
"""Turns a CSV that LibreOffice wrote with "save cell contents as shown"
(";" between fields, '"' around fields that need it, UTF-8) into the list of
non-empty cells the reader tests compare against:

    A1<TAB>shown text

one line per cell, row by row. A line break inside a cell is written as the
two characters backslash and n. A tab, a carriage return or a backslash in a
cell would make that ambiguous, so such a cell stops the script instead.

Usage: shown_tsv.py INPUT.csv OUTPUT.tsv
"""
import csv
import sys


def column_name(index):
    name = ''
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord('A') + rest) + name
    return name


def main(source, target):
    lines = []
    with open(source, encoding='utf-8', newline='') as f:
        for row_index, row in enumerate(csv.reader(f, delimiter=';', quotechar='"')):
            for col_index, text in enumerate(row):
                if text == '':
                    continue
                cell = f'{column_name(col_index)}{row_index + 1}'
                if any(c in text for c in '\t\r\\'):
                    sys.exit(f'{source}: {cell} holds a tab, carriage return or backslash')
                lines.append(f"{cell}\t{text.replace(chr(10), chr(92) + 'n')}\n")
    with open(target, 'w', encoding='utf-8', newline='\n') as f:
        f.writelines(lines)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
