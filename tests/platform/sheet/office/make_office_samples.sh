#!/bin/sh
# Remakes the office-made samples in this folder from the hand-written .fods
# workbooks, and the .shown.tsv files that say what LibreOffice shows in each
# cell of them for a Turkish user.
#
# Needs: libreoffice-calc-nogui libreoffice-l10n-tr gnumeric python3
#   apt-get install -y libreoffice-calc-nogui libreoffice-l10n-tr gnumeric
# Run from anywhere: sh tests/platform/sheet/office/make_office_samples.sh
# Without ssconvert (gnumeric) the *_gnumeric.* files are left as they are.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
work=$(mktemp -d /tmp/office-samples.XXXXXX)
trap 'rm -rf "$work"' EXIT

command -v soffice >/dev/null || { echo "soffice not found (apt-get install libreoffice-calc-nogui)" >&2; exit 1; }
[ -d /usr/lib/libreoffice/program/resource/tr ] ||
    { echo "LibreOffice's Turkish interface is missing (apt-get install libreoffice-l10n-tr)" >&2; exit 1; }

# A private LibreOffice profile: $1 name, $2 locale (number formats, booleans),
# $3 interface language (error texts such as #DIV/0!), $4 recalculation on
# load for .ods/.xlsx: 0 always, 1 never.
profile() {
    mkdir -p "$work/$1/user"
    cat >"$work/$1/user/registrymodifications.xcu" <<XCU
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>$3</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>$2</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="DefaultLocale" oor:op="fuse"><value>$2</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="UILocale" oor:op="fuse"><value>$3</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>$4</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>$4</value></prop></item>
</oor:items>
XCU
}
profile make_tr tr-TR tr 0     # writes the samples, formulas computed on load
profile show_tr tr-TR tr 1     # reads them back, showing the results they hold
profile make_en en-US en-US 0  # writes the English CSV files

# soffice PROFILE OUTDIR FILTER FILE...
office() {
    prof=$1 outdir=$2 filter=$3
    shift 3
    mkdir -p "$outdir"
    soffice "-env:UserInstallation=file://$work/$prof" --headless --norestore \
        --convert-to "$filter" --outdir "$outdir" "$@" >"$work/soffice.log" 2>&1 ||
        { cat "$work/soffice.log" >&2; exit 1; }
}

# CSV filter options: separator, quote, charset (76 = UTF-8), first line,
# column formats, language (1055 tr-TR, 1033 en-US), quoted field as text,
# detect special numbers, save cell contents as shown.
CSV_TR='csv:Text - txt - csv (StarCalc):59,34,76,1,,1055,false,true,true'
CSV_EN='csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true'

books="accounts_formulas stock_formulas"
sources=""
for b in $books; do sources="$sources $b.fods"; done

office make_tr "$work/xls" 'xls:MS Excel 97' $sources
office make_tr "$work/xlsx" 'xlsx:Calc MS Excel 2007 XML' $sources
office make_tr "$work/ods" 'ods:calc8' $sources
office make_tr "$work/csv_tr" "$CSV_TR" $sources
office make_en "$work/csv_en" "$CSV_EN" $sources prices.fods
for b in $books; do
    cp "$work/xls/$b.xls" "$work/xlsx/$b.xlsx" "$work/ods/$b.ods" .
    cp "$work/csv_tr/$b.csv" "${b}_tr.csv"
    cp "$work/csv_en/$b.csv" "${b}_en.csv"
done
cp "$work/csv_en/prices.csv" prices_en.csv

if command -v ssconvert >/dev/null; then
    # Gnumeric reads LibreOffice's .xlsx (its .ods import spreads a column's
    # default style over cells that name the Default style) and computes the
    # formulas again before writing, so the results stored are its own.
    for b in $books; do
        for t in excel_biff8:xls xlsx2:xlsx; do
            ssconvert --recalc -T "Gnumeric_Excel:${t%%:*}" "$b.xlsx" "${b}_gnumeric.${t#*:}" \
                >"$work/ssconvert.log" 2>&1 || { cat "$work/ssconvert.log" >&2; exit 1; }
        done
    done
else
    echo "ssconvert not found: the *_gnumeric.* files are not remade" >&2
fi

# The oracle: each spreadsheet read back by LibreOffice with the Turkish
# profile and saved as shown. W.shown.tsv comes from W.ods; another file of W
# gets its own FILE.shown.tsv only where what LibreOffice shows for it differs.
for b in $books; do
    rm -f "$b".*.shown.tsv "${b}"_gnumeric.*.shown.tsv
    for f in "$b.ods" "$b.xls" "$b.xlsx" "${b}_gnumeric.xls" "${b}_gnumeric.xlsx"; do
        [ -f "$f" ] || continue
        out="$work/shown/$f"
        office show_tr "$out" "$CSV_TR" "$f"
        python3 shown_tsv.py "$out/${f%.*}.csv" "$work/$f.shown.tsv"
    done
    cp "$work/$b.ods.shown.tsv" "$b.shown.tsv"
    for f in "$b.xls" "$b.xlsx" "${b}_gnumeric.xls" "${b}_gnumeric.xlsx"; do
        [ -f "$work/$f.shown.tsv" ] || continue
        cmp -s "$work/$f.shown.tsv" "$b.shown.tsv" || cp "$work/$f.shown.tsv" "$f.shown.tsv"
    done
done
echo "made in $here"
