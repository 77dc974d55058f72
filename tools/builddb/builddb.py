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

The SQL runs in this process through the SQLCipher library (libsqlcipher,
loaded with ctypes), so that the password never appears on a command line; it
is read from a file that the build writes into its own folder, and any
message that is printed is scrubbed of it. With an empty password the database
is written unencrypted.

The same sources and password build the same bytes. SQLCipher takes the
file's salt and every page's IV from OpenSSL's random generator; while the
database is written, that generator is replaced (RAND_set_rand_method) by an
HMAC-SHA256 counter stream keyed with the password and seeded with a hash of
the SQL. The salt is therefore unique to the sources and the key, and every
page write still gets its own IV from a stream that does not repeat; a reader
opens the file like any other SQLCipher database. The sqlcipher shell then
reads the file back in a separate process as a check.
"""

import argparse
import csv
import ctypes
import ctypes.util
import hashlib
import hmac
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


def scrub_text(text, password):
    return text.replace(password, "********") if password else text


class DeterministicRandom:
    """OpenSSL's random generator replaced by an HMAC-SHA256 counter stream.

    Installed with RAND_set_rand_method into the libcrypto that libsqlcipher
    uses, for as long as the `with` block lasts; the generator in force before
    is restored afterwards (and must be, before the callbacks are freed).
    """

    SEED_FN = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int)
    BYTES_FN = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_ubyte), ctypes.c_int)
    CLEANUP_FN = ctypes.CFUNCTYPE(None)
    ADD_FN = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int, ctypes.c_double)
    STATUS_FN = ctypes.CFUNCTYPE(ctypes.c_int)

    class Method(ctypes.Structure):
        pass

    Method._fields_ = [("seed", SEED_FN), ("bytes", BYTES_FN), ("cleanup", CLEANUP_FN),
                       ("add", ADD_FN), ("pseudorand", BYTES_FN), ("status", STATUS_FN)]

    def __init__(self, library, seed):
        self.library = library
        self.seed = seed
        self.counter = 0
        self.pending = b""
        self.drawn = 0
        try:
            self.set_method = library.RAND_set_rand_method
            self.get_method = library.RAND_get_rand_method
        except AttributeError:
            raise BuildError("the SQLCipher library's libcrypto has no RAND_set_rand_method; "
                             "the database cannot be built reproducibly")
        self.set_method.argtypes = [ctypes.c_void_p]
        self.set_method.restype = ctypes.c_int
        self.get_method.argtypes = []
        self.get_method.restype = ctypes.c_void_p
        self.method = self.Method(self.SEED_FN(lambda _buf, _num: 1),
                                  self.BYTES_FN(self.fill),
                                  self.CLEANUP_FN(lambda: None),
                                  self.ADD_FN(lambda _buf, _num, _entropy: 1),
                                  self.BYTES_FN(self.fill),
                                  self.STATUS_FN(lambda: 1))
        self.previous = None

    def fill(self, buffer, length):
        if length < 0:
            return 0
        while len(self.pending) < length:
            self.counter += 1
            self.pending += hmac.new(self.seed, self.counter.to_bytes(8, "big"),
                                     hashlib.sha256).digest()
        chunk, self.pending = self.pending[:length], self.pending[length:]
        ctypes.memmove(buffer, chunk, length)
        self.drawn += length
        return 1

    def __enter__(self):
        self.previous = self.get_method()
        if self.set_method(ctypes.byref(self.method)) != 1:
            raise BuildError("OpenSSL refused the build's random generator")
        return self

    def __exit__(self, *_exc):
        self.set_method(self.previous)
        return False


def load_sqlcipher(path):
    name = path or ctypes.util.find_library("sqlcipher")
    if not name:
        raise BuildError("the SQLCipher library (libsqlcipher) was not found")
    try:
        library = ctypes.CDLL(name)
    except OSError as error:
        raise BuildError("cannot load " + name + ": " + str(error))
    library.sqlite3_open_v2.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p),
                                        ctypes.c_int, ctypes.c_char_p]
    library.sqlite3_open_v2.restype = ctypes.c_int
    library.sqlite3_exec.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p,
                                     ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p)]
    library.sqlite3_exec.restype = ctypes.c_int
    library.sqlite3_errmsg.argtypes = [ctypes.c_void_p]
    library.sqlite3_errmsg.restype = ctypes.c_char_p
    library.sqlite3_free.argtypes = [ctypes.c_void_p]
    library.sqlite3_close.argtypes = [ctypes.c_void_p]
    library.sqlite3_close.restype = ctypes.c_int
    return library


SQLITE_OPEN_READWRITE = 0x2
SQLITE_OPEN_CREATE = 0x4


def run_library(library, database, script, password):
    """Runs an SQL script on a new database file through libsqlcipher."""
    connection = ctypes.c_void_p()
    rc = library.sqlite3_open_v2(os.fsencode(database), ctypes.byref(connection),
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, None)
    error = None
    if rc != 0:
        error = "cannot create " + database
    else:
        message = ctypes.c_char_p()
        rc = library.sqlite3_exec(connection, script.encode("utf-8"), None, None,
                                  ctypes.byref(message))
        if rc != 0:
            text = message.value or library.sqlite3_errmsg(connection) or b""
            error = scrub_text(text.decode("utf-8", "replace"), password).strip()
            if message.value is not None:
                library.sqlite3_free(message)
    # Closing also ends a transaction that an error left open.
    if library.sqlite3_close(connection) != 0 and error is None:
        error = "the database did not close"
    if error is not None:
        raise BuildError("sqlcipher: " + error)


def random_seed(password, script):
    """The seed of the build's random stream: the key and everything built."""
    digest = hashlib.sha256(script.encode("utf-8")).digest()
    return hmac.new(password.encode("utf-8"), b"pluvix formula database\0" + digest,
                    hashlib.sha256).digest()


def run_shell(shell, database, script, password):
    """Runs an SQL script through the sqlcipher shell; returns its output."""
    result = subprocess.run(
        [shell, "-bail", "-batch", "-init", os.devnull, database],
        input=script.encode("utf-8"), stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def scrub(data):
        return scrub_text(data.decode("utf-8", "replace"), password)

    if result.returncode != 0 or result.stderr:
        raise BuildError("sqlcipher: " + scrub(result.stderr or result.stdout).strip())
    return scrub(result.stdout)


def build(source_dir, password, kdf_iter, shell, output, library_path=None):
    with open(os.path.join(source_dir, "schema.sql"), encoding="utf-8-sig") as stream:
        schema_sql = stream.read()
    tables = read_schema(schema_sql)
    if not tables:
        raise BuildError("schema.sql creates no table")
    files = find_csv_files(source_dir, tables)

    keys = key_statements(password, kdf_iter)
    content = [schema_sql, ";", "BEGIN;"]
    row_counts = {}
    for table, columns in tables:
        statements, count = table_inserts(files[table], table, columns)
        content.extend(statements)
        row_counts[table] = count
    content.append("COMMIT;")
    content_sql = "\n".join(content) + "\n"
    library = load_sqlcipher(library_path)

    partial = output + ".part"
    for leftover in (partial, partial + "-journal"):
        if os.path.exists(leftover):
            os.remove(leftover)
    try:
        script = "\n".join(keys) + "\n" + content_sql
        if password:
            seed = random_seed(password, "kdf_iter " + str(kdf_iter) + "\n" + content_sql)
            with DeterministicRandom(library, seed) as generator:
                run_library(library, partial, script, password)
            if generator.drawn == 0:
                raise BuildError("SQLCipher did not take its salt from OpenSSL's generator; "
                                 "the database would not be reproducible")
        else:
            run_library(library, partial, script, password)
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
        for leftover in (partial, partial + "-journal"):
            if os.path.exists(leftover):
                os.remove(leftover)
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
    parser.add_argument("--sqlcipher", default="sqlcipher",
                        help="the sqlcipher shell that reads the new file back")
    parser.add_argument("--sqlcipher-library", default=None,
                        help="libsqlcipher to write with (default: the system's)")
    parser.add_argument("--output", required=True, help="database file to write")
    args = parser.parse_args()

    try:
        counts = build(args.source, read_password(args.password_file), args.kdf_iter,
                       args.sqlcipher, args.output, args.sqlcipher_library)
    except (BuildError, OSError, UnicodeDecodeError, csv.Error) as error:
        print("builddb: " + str(error), file=sys.stderr)
        return 1
    summary = ", ".join(table + " " + str(count) for table, count in counts.items())
    print("builddb: " + os.path.basename(args.output) + ": " + summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
