#!/usr/bin/env python3
"""Reads an exported table the way a spreadsheet user's tools would, for the tests.

    read_export.py csv FILE
    read_export.py xlsx FILE

Prints one JSON object. For a CSV file (read with the csv module, ";" between fields):
    {"bom": true|false, "rows": [[text, ...], ...]}
For an .xlsx workbook (read with openpyxl):
    {"sheet": title, "freeze": "A2", "sheets": n,
     "bold": [true|false for each header cell],
     "rows": [[{"kind": "text"|"number"|"date"|"time"|"empty", "value": ..., "format": ...}, ...], ...]}
Numbers are given as JSON numbers, dates as "yyyy-mm-dd", times as "hh:mm:ss".
"""
import csv
import datetime
import io
import json
import sys


def read_csv(path):
    with open(path, "rb") as f:
        data = f.read()
    bom = data.startswith(b"\xef\xbb\xbf")
    text = data.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";", quotechar='"', strict=True))
    return {"bom": bom, "rows": rows}


def cell_of(cell):
    value = cell.value
    if value is None:
        return {"kind": "empty"}
    fmt = cell.number_format
    if isinstance(value, datetime.datetime):
        if value.hour or value.minute or value.second:
            return {"kind": "datetime", "value": value.isoformat(), "format": fmt}
        return {"kind": "date", "value": value.date().isoformat(), "format": fmt}
    if isinstance(value, datetime.date):
        return {"kind": "date", "value": value.isoformat(), "format": fmt}
    if isinstance(value, datetime.time):
        return {"kind": "time", "value": value.strftime("%H:%M:%S"), "format": fmt}
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return {"kind": "number", "value": value, "format": fmt}
    return {"kind": "text", "value": str(value), "format": fmt}


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = [[cell_of(c) for c in row] for row in sheet.iter_rows()]
    bold = [bool(c.font and c.font.b) for c in next(sheet.iter_rows(min_row=1, max_row=1))]
    return {"sheet": sheet.title, "sheets": len(book.worksheets), "freeze": sheet.freeze_panes,
            "bold": bold, "rows": rows}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    result = read_csv(path) if kind == "csv" else read_xlsx(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
