#!/usr/bin/env python3
"""Builds the formula database that the programs carry as the resource STORM.

Input: a folder with schema.sql and one <table>.csv for every table that the
schema creates (file names matched without regard to case). Each CSV file is
UTF-8 (a byte-order mark is allowed) with a header row naming the columns; a
column named "provenance" records where a row comes from and is not stored.
Rows are inserted in file order, so a table read without ORDER BY returns them
in the order of its file.

Cells are stored by the type affinity of their column as declared in
schema.sql:
  TEXT columns      the text as written; an empty cell is the empty text ''
  INTEGER, REAL and NUMERIC columns
                    a decimal number; an empty cell is NULL, anything else
                    that is not a number stops the build
  columns without a declared type
                    a number when the cell looks like one, else the text; an
                    empty cell is NULL
So an empty `hide` or `condition` (TEXT) is '', an empty `prior` (REAL) NULL.

The SQL is piped into the sqlcipher shell on its standard input, together with
the key, so that the password never appears on a command line; it is read from
a file that the build writes into its own folder, and any text the shell
prints is scrubbed of it. The content is deterministic; the bytes of two
builds still differ because SQLCipher salts every new file at random. With an
empty password the database is written unencrypted.
"""

import argparse
import csv
import os
import re
import sqlite3
import subprocess
import sys

NUMBER = re.compile(r"[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?\Z")
PROVENANCE = "provenance"


class BuildError(Exception):
    pass


def affinity(declared_type):
    """The column affinity SQLite derives from a declared type."""
    t = declared_type.upper()
    if "INT" in t:
        return "INTEGER"
    if "CHAR" in t or "CLOB" in t or "TEXT" in t:
        return "TEXT"
    if "BLOB" in t or not t:
        return "NONE"
    if "REAL" in t or "FLOA" in t or "DOUB" in t:
        return "REAL"
    return "NUMERIC"


def quote_text(value):
    return "'" + value.replace("'", "''") + "'"


def quote_name(name):
    return '"' + name.replace('"', '""') + '"'


def read_schema(schema_sql):
    """Tables in creation order, each with {lower-case column: (name, affinity, not null)}.

    The schema is run in an in-memory database only to learn its tables and
    the declared types of their columns.
    """
    connection = sqlite3.connect(":memory:")
    try:
        connection.executescript(schema_sql)
        names = [row[0] for row in connection.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table' "
            "AND name NOT LIKE 'sqlite%' ORDER BY rowid")]
        tables = []
        for name in names:
            columns = {}
            for _cid, column, declared, notnull, _default, _pk in connection.execute(
                    "PRAGMA table_info(" + quote_name(name) + ")"):
                columns[column.lower()] = (column, affinity(declared or ""), bool(notnull))
            tables.append((name, columns))
        return tables
    except sqlite3.Error as error:
        raise BuildError("schema.sql: " + str(error))
    finally:
        connection.close()


def cell_literal(value, column_affinity, where):
    if "\0" in value:
        raise BuildError(where + ": a cell holds a NUL character")
    if column_affinity == "TEXT":
        return quote_text(value)
    if value == "":
        return "NULL"
    if NUMBER.match(value):
        return value
    if column_affinity == "NONE":
        return quote_text(value)
    raise BuildError(where + ": '" + value + "' is not a number")


def table_inserts(path, table, columns):
    """The INSERT statements of one CSV file, and the number of its rows."""
    file_name = os.path.basename(path)
    with open(path, newline="", encoding="utf-8-sig") as stream:
        reader = csv.reader(stream)
        header = next(reader, None)
        if not header:
            raise BuildError(file_name + ": no header row")
        kept = []  # (cell index, column name, affinity, not null)
        for index, title in enumerate(header):
            key = title.strip().lower()
            if key == PROVENANCE:
                continue
            if key not in columns:
                raise BuildError(file_name + ": table " + table + " has no column '" + title + "'")
            kept.append((index,) + columns[key])
        if len({name.lower() for _, name, _, _ in kept}) != len(kept):
            raise BuildError(file_name + ": a column is named twice")

        prefix = ("INSERT INTO " + quote_name(table) + " ("
                  + ", ".join(quote_name(name) for _, name, _, _ in kept) + ") VALUES (")
        statements = []
        while True:
            try:
                row = next(reader)
            except StopIteration:
                break
            except csv.Error as error:
                raise BuildError(file_name + ":" + str(reader.line_num) + ": " + str(error))
            where = file_name + ":" + str(reader.line_num)
            if not row:
                continue  # a blank line
            if len(row) != len(header):
                raise BuildError(where + ": " + str(len(row)) + " cells, the header has "
                                 + str(len(header)))
            values = []
            for index, name, column_affinity, not_null in kept:
                literal = cell_literal(row[index], column_affinity, where)
                if literal == "NULL" and not_null:
                    raise BuildError(where + ": column " + name + " must not be empty")
                values.append(literal)
            statements.append(prefix + ", ".join(values) + ");")
        return statements, len(statements)


def find_csv_files(source_dir, tables):
    by_name = {}
    for entry in sorted(os.listdir(source_dir)):
        if entry.lower().endswith(".csv"):
            by_name[entry[:-4].lower()] = os.path.join(source_dir, entry)
    table_names = {name.lower() for name, _ in tables}
    stray = sorted(set(by_name) - table_names)
    if stray:
        raise BuildError("no table for " + ", ".join(by_name[s] for s in stray))
    missing = [name for name, _ in tables if name.lower() not in by_name]
    if missing:
        raise BuildError("no CSV file for table " + ", ".join(missing))
    return {name: by_name[name.lower()] for name, _ in tables}


def key_statements(password, kdf_iter):
    if not password:
        return []
    statements = ["PRAGMA key = " + quote_text(password) + ";"]
    if kdf_iter > 0:
        statements.append("PRAGMA kdf_iter = " + str(kdf_iter) + ";")
    return statements


def run_shell(shell, database, script, password):
    """Runs an SQL script through the sqlcipher shell; returns its output."""
    result = subprocess.run(
        [shell, "-bail", "-batch", "-init", os.devnull, database],
        input=script.encode("utf-8"), stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def scrub(data):
        text = data.decode("utf-8", "replace")
        return text.replace(password, "********") if password else text

    if result.returncode != 0 or result.stderr:
        raise BuildError("sqlcipher: " + scrub(result.stderr or result.stdout).strip())
    return scrub(result.stdout)


def build(source_dir, password, kdf_iter, shell, output):
    with open(os.path.join(source_dir, "schema.sql"), encoding="utf-8-sig") as stream:
        schema_sql = stream.read()
    tables = read_schema(schema_sql)
    if not tables:
        raise BuildError("schema.sql creates no table")
    files = find_csv_files(source_dir, tables)

    keys = key_statements(password, kdf_iter)
    script = keys + [schema_sql, ";", "BEGIN;"]
    row_counts = {}
    for table, columns in tables:
        statements, count = table_inserts(files[table], table, columns)
        script.extend(statements)
        row_counts[table] = count
    script.append("COMMIT;")

    partial = output + ".part"
    if os.path.exists(partial):
        os.remove(partial)
    try:
        run_shell(shell, partial, "\n".join(script) + "\n", password)
        # Read the new file back through a fresh connection: the key must open
        # it, and every table must hold the rows of its file.
        check = keys + ["PRAGMA integrity_check;"]
        check += ["SELECT count(*) FROM " + quote_name(table) + ";" for table, _ in tables]
        lines = run_shell(shell, partial, "\n".join(check) + "\n", password).split()
        expected = ["ok"] + [str(row_counts[table]) for table, _ in tables]
        if lines != expected:
            raise BuildError("the written database does not read back as built")
        os.replace(partial, output)
    finally:
        if os.path.exists(partial):
            os.remove(partial)
    return row_counts


def read_password(path):
    with open(path, "rb") as stream:
        text = stream.read().decode("utf-8")
    return text.rstrip("\r\n")


def main():
    parser = argparse.ArgumentParser(description="Builds the formula database.")
    parser.add_argument("--source", required=True, help="folder with schema.sql and the CSV files")
    parser.add_argument("--password-file", required=True,
                        help="UTF-8 file holding the password (empty: no encryption)")
    parser.add_argument("--kdf-iter", type=int, default=0,
                        help="key derivation iterations (0: the engine's default)")
    parser.add_argument("--sqlcipher", default="sqlcipher", help="the sqlcipher shell")
    parser.add_argument("--output", required=True, help="database file to write")
    args = parser.parse_args()

    try:
        counts = build(args.source, read_password(args.password_file), args.kdf_iter,
                       args.sqlcipher, args.output)
    except (BuildError, OSError, UnicodeDecodeError, csv.Error) as error:
        print("builddb: " + str(error), file=sys.stderr)
        return 1
    summary = ", ".join(table + " " + str(count) for table, count in counts.items())
    print("builddb: " + os.path.basename(args.output) + ": " + summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
