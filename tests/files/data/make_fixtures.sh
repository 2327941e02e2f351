#!/usr/bin/env bash
# How the fixtures here were made, once, by hand; CI only reads the committed files.
# Needs LibreOffice (apt-get install --no-install-recommends libreoffice-calc) and iconv.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
cp staff.fods "$work/"
# staff.fods is our own sheet: text employee numbers with leading zeros, numbers (one shown
# as 00000, one as 0.00), an empty row, a cell with a line break, a rich-text cell with a
# comma, and a second sheet that must not be read.
(cd "$work" && HOME="$work" soffice --headless --convert-to xlsx staff.fods >/dev/null)
(cd "$work" && HOME="$work" soffice --headless --convert-to xls staff.fods >/dev/null)
(cd "$work" && HOME="$work" soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true" staff.fods >/dev/null)
cp "$work/staff.xlsx" staff_libreoffice.xlsx
cp "$work/staff.xls" staff_libreoffice.xls
cp "$work/staff.csv" staff_libreoffice.csv
rm -rf "$work"
# A CSV as Excel on Simplified Chinese Windows saves it: GBK, CR LF, quotes only where needed,
# a line break inside a quoted cell as a bare LF, an empty row as commas.
printf '工号,姓名,部门\r\n00123,李四,财务部\r\n,,\r\n00456,李四,人事部\r\n789,"王""小""五","市场部, 华东"\r\n1001,"张\n三",行政部·综合\r\n' \
  | iconv -f UTF-8 -t GBK > staff_excel_gbk.csv
# Excel's "Unicode text": UTF-16 little-endian with its mark, tabs between cells, CR LF.
{ printf '\xff\xfe'; printf '林晓雯\t财务部\r\n\r\n陈志远\t人事部\r\n' | iconv -f UTF-8 -t UTF-16LE; } > names_utf16.txt
# Notepad's ANSI on Chinese Windows: GBK without a mark.
printf '周婉清\n郭子昂\n' | iconv -f UTF-8 -t GBK > names_gbk.txt
printf 'not a workbook, just text\n' > text_named.xlsx
: > empty.csv
