#!/usr/bin/env python3
"""Writes the small .xlsx, .ods and .csv sample files the reader tests open.

The files are written here by hand, part by part, so that each holds exactly
the cell kinds a test asks about (shared and inline strings, numbers, dates by
their number format, booleans, errors, formulas with their cached values,
repeated cells). The .xls samples come from our own writer (make_xls_samples).
Run from this folder: python3 make_samples.py
"""
import zipfile

XLSX_TYPES = 'application/vnd.openxmlformats-officedocument.spreadsheetml'


def xlsx(path, rows, strings, date1904=False, sheet_part='worksheets/sheet1.xml'):
    """rows: list of (row_number, [cell xml, ...])."""
    content_types = f'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="{XLSX_TYPES}.sheet.main+xml"/>
<Override PartName="/xl/{sheet_part}" ContentType="{XLSX_TYPES}.worksheet+xml"/>
</Types>'''
    rels = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>'''
    # Two sheets: the first in the workbook's order is "Cariler", whose part is named second.
    workbook = f'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr{' date1904="1"' if date1904 else ''}/>
<sheets><sheet name="Cariler" sheetId="1" r:id="rId7"/><sheet name="Diger" sheetId="2" r:id="rId2"/></sheets>
</workbook>'''
    wb_rels = f'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/other.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="{sheet_part}"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>'''
    # Styles: 0 general, 1 built-in date (14), 2 custom date and time, 3 custom time,
    # 4 custom number with a quoted "d" that is no date, 5 built-in time (20).
    styles = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="3"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\\ hh:mm:ss"/><numFmt numFmtId="165" formatCode="[h]:mm:ss"/><numFmt numFmtId="166" formatCode="#,##0.00\\ &quot;adet&quot;"/></numFmts>
<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="165" applyNumberFormat="1"/><xf numFmtId="166" applyNumberFormat="1"/><xf numFmtId="20" applyNumberFormat="1"/></cellXfs>
</styleSheet>'''
    sst = ''.join(f'<si>{s}</si>' for s in strings)
    shared = f'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="{len(strings)}" uniqueCount="{len(strings)}">{sst}</sst>'''
    data = ''.join(f'<row r="{r}">{"".join(cells)}</row>' for r, cells in rows)
    sheet = f'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>{data}</sheetData></worksheet>'''
    other = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>ikinci sayfa</t></is></c></row></sheetData></worksheet>'''
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', content_types)
        z.writestr('_rels/.rels', rels)
        z.writestr('xl/workbook.xml', workbook)
        z.writestr('xl/_rels/workbook.xml.rels', wb_rels)
        z.writestr('xl/styles.xml', styles)
        z.writestr('xl/sharedStrings.xml', shared)
        z.writestr('xl/' + sheet_part, sheet)
        z.writestr('xl/worksheets/other.xml', other)


def c(ref, value, t=None, s=None, formula=None):
    attrs = f' r="{ref}"' if ref else ''
    if t:
        attrs += f' t="{t}"'
    if s is not None:
        attrs += f' s="{s}"'
    inner = (f'<f>{formula}</f>' if formula else '') + (f'<v>{value}</v>' if value is not None else '')
    return f'<c{attrs}>{inner}</c>'


# The cell kinds, one a row: column A names the kind, column B holds the value.
TYPES = [
    ('metin', c('B1', 1, 's')),                          # shared string
    ('tam sayı', c('B2', '5325554040')),                 # a phone stored as a number
    ('ondalık', c('B3', '12.5')),
    ('tarih', c('B4', '45351', s=1)),                    # 29.02.2024
    ('tarih ve saat', c('B5', '45291.999976851854', s=2)),  # 31.12.2023 23:59:58
    ('saat', c('B6', '0.5729166666666666', s=5)),        # 13:45:00
    ('mantıksal', c('B7', '1', 'b')),
    ('satır içi metin', '<c r="B8" t="inlineStr"><is><r><t>Satır </t></r><r><t>içi</t></r></is></c>'),
    ('formül metni', c('B9', 'ANKARA', 'str', formula='UPPER(&quot;ankara&quot;)')),
    ('hata', c('B10', '#DIV/0!', 'e', formula='1/0')),
    ('küçük ondalık', c('B11', '0.30000000000000004')),
    ('büyük sayı', c('B12', '1E+20')),
    ('negatif', c('B13', '-0.01')),
    ('biçimli sayı', c('B14', '1234.5', s=4)),
]


def types_rows():
    rows = []
    for i, (label, cell) in enumerate(TYPES, start=1):
        rows.append((i, [c(f'A{i}', label, 'inlineStr').replace(f'<v>{label}</v>', f'<is><t>{label}</t></is>'), cell]))
    return rows


xlsx('types.xlsx', types_rows(), ['<t>yok</t>', '<r><t>Şahin </t></r><r><t>Öztürk</t></r><rPh><t>okunuş</t></rPh>'])

# An account list: a title row, an empty row, a heading, accounts; one row without a title.
ACCOUNTS_XLSX = [
    (1, [c('A1', 0, 's')]),
    (3, [c('A3', 1, 's'), c('B3', 2, 's'), c('C3', 3, 's'), c('D3', 4, 's')]),
    (4, [c('A4', 5, 's'), c('B4', 'C001', 'str'), c('C4', '1234567890'), c('D4', '5325554040')]),
    (5, [c('A5', 6, 's'), c('B5', 'C002', 'str'), c('C5', '98765432101'), c('D5', 7, 's')]),
    (6, [c('B6', 'C003', 'str'), c('C6', '111')]),
    (7, [c('A7', 8, 's'), c('B7', 'C004', 'str')]),
]
xlsx('accounts.xlsx', ACCOUNTS_XLSX,
     ['<t>Cari Listesi</t>', '<t>Ünvan</t>', '<t>Kod</t>', '<t>Vergi No</t>', '<t>Telefon</t>',
      '<t>Şahin Ticaret</t>', '<t>Öztürk Gıda</t>', '<t>0212 555 40 40</t>', '<t xml:space="preserve">   </t>'])

# A workbook in the 1904 date system, whose sheet part lies under another name.
xlsx('date1904.xlsx', [(1, [c('A1', '0', s=1), c('B1', '43889', s=1)])], [], date1904=True,
     sheet_part='worksheets/sayfa.xml')


def ods(path, rows_xml):
    content = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">
<office:body><office:spreadsheet>
<table:table table:name="Cariler"><table:table-column table:number-columns-repeated="3"/>{rows_xml}</table:table>
<table:table table:name="Diger"><table:table-row><table:table-cell office:value-type="string"><text:p>ikinci sayfa</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>'''
    manifest = '''<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>'''
    with zipfile.ZipFile(path, 'w') as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
        z.writestr('META-INF/manifest.xml', manifest, zipfile.ZIP_DEFLATED)
        z.writestr('content.xml', content, zipfile.ZIP_DEFLATED)


def ocell(value_attrs, text, repeat=None):
    rep = f' table:number-columns-repeated="{repeat}"' if repeat else ''
    body = f'<text:p>{text}</text:p>' if text is not None else ''
    return f'<table:table-cell{rep} {value_attrs}>{body}</table:table-cell>'


def orow(label, cell):
    first = ocell('office:value-type="string"', label)
    return f'<table:table-row>{first}{cell}</table:table-row>'


ODS_TYPES = ''.join([
    orow('metin', ocell('office:value-type="string"', 'Şahin<text:s text:c="2"/>Öztürk<text:line-break/>Ltd')),
    orow('tam sayı', ocell('office:value-type="float" office:value="5325554040"', '5,33E+09')),
    orow('ondalık', ocell('office:value-type="float" office:value="12.5"', '12,50')),
    orow('tarih', ocell('office:value-type="date" office:date-value="2024-02-29"', '29.02.24')),
    orow('tarih ve saat', ocell('office:value-type="date" office:date-value="2023-12-31T23:59:58"', 'x')),
    orow('saat', ocell('office:value-type="time" office:time-value="PT13H45M00S"', '13:45')),
    orow('mantıksal', ocell('office:value-type="boolean" office:boolean-value="true"', 'DOĞRU')),
    orow('para', ocell('office:value-type="currency" office:currency="TRY" office:value="1234.5"', '1.234,50 ₺')),
    orow('yüzde', ocell('office:value-type="percentage" office:value="0.18"', '%18')),
    # Three empty rows written as one, then a row whose cell repeats across two columns.
    '<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="3"/></table:table-row>',
    '<table:table-row><table:table-cell table:number-columns-repeated="2" office:value-type="string"><text:p>aynı</text:p></table:table-cell>'
    '<table:covered-table-cell/><table:table-cell office:value-type="string"><text:p>son</text:p></table:table-cell></table:table-row>',
    # The usual tail: empty rows to the end of the sheet.
    '<table:table-row table:number-rows-repeated="1048560"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>',
])
ods('types.ods', ODS_TYPES)

# CSV files: UTF-8 with a byte order mark and ";", Windows-1254 with ",", quotes with
# separators, line breaks and doubled quotes inside.
csv_rows = [
    'Ünvan;Kod;Not',
    'Şahin Ticaret;C001;"İstanbul; Kadıköy"',
    '"Öztürk ""Gıda""";C002;"iki',
    'satır"',
    ';C003;',
    'Çağlar Ltd;C004',
]
with open('accounts_utf8.csv', 'wb') as f:
    f.write(b'\xef\xbb\xbf' + '\r\n'.join(csv_rows).encode('utf-8') + b'\r\n')
with open('accounts_cp1254.csv', 'wb') as f:
    f.write('\n'.join(r.replace(';', ',') for r in csv_rows).encode('cp1254'))
