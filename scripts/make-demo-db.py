#!/usr/bin/env python3
"""Writes the SQL that builds the demo database for one engine.

The tables come from res/demo/schema.sql, the fixed rows from the CSV files
beside it; the employees, their assignments and the notices are generated
from a fixed seed, so every run gives the same rows. The employees' bank
accounts are stored encrypted with the demo password, as the database
component's ENCRYPT stores them on each engine: sealed with the crypto
library on the embedded engine, pgcrypto's symmetric encryption on
PostgreSQL (whose schema the second argument names).

On the embedded engine the tables are made as the database component makes
them: DECIMAL and NUMERIC columns keep their value's text under the
component's collation KOLT_DECIMAL (registered here for the load), so that
every digit is kept; the rows are written straight into the owner's file.

usage: make-demo-db.py sqlite FILE | make-demo-db.py postgres CRYPTO_SCHEMA"""
import csv
import ctypes
import ctypes.util
import decimal
import io
import os
import random
import re
import sqlite3
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "demo")
EMPLOYEES = 10000
DEMO_PASSWORD = "demo-secret"
ACCOUNT_LENGTH = 120


class Sealer:
    """The embedded engine's encrypted values (format 1): 0x01, a 16-byte
    Argon2id salt (the library's interactive limits), a 24-byte nonce, then
    the text under XChaCha20-Poly1305 with the format byte and the salt as
    associated data. One salt, so one key, for the whole run, as one session
    of the component seals."""

    def __init__(self, password):
        name = ctypes.util.find_library("sodium")
        if not name:
            sys.exit("make-demo-db.py: the crypto library (libsodium) is not installed")
        lib = self.lib = ctypes.CDLL(name)
        if lib.sodium_init() < 0:
            sys.exit("make-demo-db.py: the crypto library cannot start")
        for f in ("crypto_pwhash_opslimit_interactive", "crypto_pwhash_memlimit_interactive"):
            getattr(lib, f).restype = ctypes.c_size_t
        self.salt = os.urandom(16)
        self.key = ctypes.create_string_buffer(32)
        pw = password.encode()
        if lib.crypto_pwhash(self.key, ctypes.c_ulonglong(32), pw, ctypes.c_ulonglong(len(pw)), self.salt,
                             ctypes.c_ulonglong(lib.crypto_pwhash_opslimit_interactive()),
                             ctypes.c_size_t(lib.crypto_pwhash_memlimit_interactive()),
                             ctypes.c_int(lib.crypto_pwhash_alg_argon2id13())) != 0:
            sys.exit("make-demo-db.py: not enough memory to derive the key")

    def seal(self, text):
        data = text.encode()
        header = b"\x01" + self.salt
        nonce = os.urandom(24)
        out = ctypes.create_string_buffer(len(data) + 16)
        n = ctypes.c_ulonglong(0)
        self.lib.crypto_aead_xchacha20poly1305_ietf_encrypt(out, ctypes.byref(n), data, ctypes.c_ulonglong(len(data)),
                                                           header, ctypes.c_ulonglong(len(header)), None, nonce,
                                                           self.key)
        return header + nonce + out.raw[:n.value]


def lit(v):
    if v is None or v == "":
        return "NULL"
    return "'" + str(v).replace("'", "''") + "'"


def blob(data, engine):
    return ("X'%s'" if engine == "sqlite" else "'\\x%s'::bytea") % data.hex()


def photo(seed):
    """A small portrait: a 24x24 PNG in a colour of its own."""
    r = random.Random(seed)
    bg = bytes((r.randrange(150, 250), r.randrange(150, 250), r.randrange(150, 250)))
    face = bytes((r.randrange(200, 256), r.randrange(160, 210), r.randrange(120, 170)))
    rows = b""
    for y in range(24):
        row = b"\0"
        for x in range(24):
            inside = (x - 12) ** 2 + (y - 10) ** 2 < 40 or (y > 17 and abs(x - 12) < 8)
            row += face if inside else bg
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 24, 24, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def resume(name, job, dept):
    return ("{\\rtf1\\ansi\\ansicpg65001\\deff0{\\fonttbl{\\f0 Noto Sans CJK TC;}}"
            "\\f0\\fs22{\\b %s}\\par %s \\endash  %s\\par {\\i Experience:} "
            "\\u8226? %s\\par}" % (name, job, dept, "project delivery, teamwork"))


def rows(name):
    with open(os.path.join(ROOT, name), encoding="utf-8") as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))


def decimal_order(a, b):
    """The component's KOLT_DECIMAL: by value; text that is no number after
    every number, by its bytes."""
    def key(t):
        try:
            return (0, decimal.Decimal(t), "")
        except decimal.InvalidOperation:
            return (1, 0, t)
    ka, kb = key(a), key(b)
    return (ka > kb) - (ka < kb)


def sqlite_types(schema):
    """The engine's declarations of the component's decimal columns."""
    return re.sub(r"\b(DECIMAL|DEC|NUMERIC)\b(\s*\([^)]*\))?",
                  lambda m: ("NUMERIC" if m.group(1) == "NUMERIC" else "DECIMAL") + "_TEXT" + (m.group(2) or "").strip()
                  + " COLLATE KOLT_DECIMAL", schema)


def main():
    engine = sys.argv[1] if len(sys.argv) > 1 else "sqlite"
    if engine not in ("sqlite", "postgres") or len(sys.argv) != 3:
        sys.exit("usage: make-demo-db.py sqlite FILE | make-demo-db.py postgres CRYPTO_SCHEMA")
    out = io.StringIO() if engine == "sqlite" else sys.stdout
    write(out, engine)
    if engine == "sqlite":
        db = sqlite3.connect(sys.argv[2], isolation_level=None)
        db.create_collation("KOLT_DECIMAL", decimal_order)
        db.executescript(out.getvalue())
        db.close()


def write(out, engine):
    out.write("BEGIN;\n")
    schema = open(os.path.join(ROOT, "schema.sql"), encoding="utf-8").read()
    schema = schema.replace("CLOB_TYPE", "TEXT").replace("BLOB_TYPE", "BLOB" if engine == "sqlite" else "BYTEA")
    if engine == "sqlite":
        schema = sqlite_types(schema)
    # Bit data as the component declares it on each engine.
    schema = schema.replace("ACCOUNT_TYPE", "VARBINARY(%d)" % ACCOUNT_LENGTH if engine == "sqlite" else
                            "kolt.bit_data CHECK (octet_length(BANKACCT) <= %d)" % ACCOUNT_LENGTH)
    out.write(schema + "\n")
    if engine == "sqlite":
        sealer = Sealer(DEMO_PASSWORD)

        def account(text):
            return blob(sealer.seal(text), engine)
    else:
        # A low key-stretching count: the demo's password is no secret, and
        # 10,000 values are made at once.
        crypto = '"%s"' % sys.argv[2].replace('"', '""')

        def account(text):
            return "%s.pgp_sym_encrypt(%s, %s, 'cipher-algo=aes256, s2k-count=1024')" % (
                crypto, lit(text), lit(DEMO_PASSWORD))

    depts = rows("departments.csv")
    for d in depts:
        out.write("INSERT INTO DEPARTMENT VALUES (%s, %s, %s, %s, %s);\n" % (
            lit(d["DEPTNO"]), lit(d["DEPTNAME"]), lit(d["DEPTNAME_EN"]), lit(d["LOCATION"]), lit(d["BUDGET"])))
    projects = rows("projects.csv")
    for p in projects:
        out.write("INSERT INTO PROJECT VALUES (%s, %s, %s, %s, %s, %s);\n" % (
            lit(p["DEPTNO"]), p["PROJNO"], lit(p["PROJNAME"]), lit(p["PROJNAME_EN"]), lit(p["STARTDATE"]),
            lit(p["ENDDATE"])))

    with open(os.path.join(ROOT, "names.csv"), encoding="utf-8") as f:
        words = [line.rstrip("\n").split(",") for line in f if not line.startswith("#") and line.strip()]
    surnames = [(w[1], w[2]) for w in words if w[0] == "S"]
    given = [(w[1], w[2]) for w in words if w[0] == "G"]
    jobs = [(w[1], w[2]) for w in words if w[0] == "J"]

    r = random.Random(19)
    # Accounts from a generator of their own: the other rows stay as they were.
    banks = random.Random(23)
    by_dept = {}
    for i in range(EMPLOYEES):
        empno = 100001 + i
        dept = depts[i % len(depts)]
        sur, giv, job = r.choice(surnames), r.choice(given), r.choice(jobs)
        year, month, day = 1985 + r.randrange(39), 1 + r.randrange(12), 1 + r.randrange(28)
        salary = "%d.%02d" % (28000 + r.randrange(120000), r.randrange(100))
        note = None if i % 7 == 0 else "%s 負責%s。 %s %s works as %s in %s." % (
            sur[0] + giv[0], dept["DEPTNAME"], giv[1], sur[1], job[1].lower(), dept["DEPTNAME_EN"])
        name_en = "%s %s" % (giv[1], sur[1])
        bank = "%03d-%03d-%06d %s" % (banks.randrange(1000), banks.randrange(1000), banks.randrange(1000000),
                                      dept["LOCATION"] or "")
        out.write("INSERT INTO EMPLOYEE VALUES (%d, %s, %s, %s, %s, %s, '%04d-%02d-%02d', '%s', '%04d', %s, %s, %s, %s);\n" % (
            empno, lit(sur[0]), lit(giv[0]), lit(name_en), lit(dept["DEPTNO"]), lit(job[0]), year, month, day, salary,
            r.randrange(10000), lit(note), lit(resume(sur[0] + giv[0] + " / " + name_en, job[1], dept["DEPTNAME_EN"])),
            blob(photo(empno), engine), account(bank.strip())))
        by_dept.setdefault(dept["DEPTNO"], []).append(empno)

    roles = ["負責人 Lead", "成員 Member", "顧問 Adviser", "審查 Reviewer"]
    for p in projects:
        staff = by_dept[p["DEPTNO"]]
        for k, empno in enumerate(r.sample(staff, 40)):
            out.write("INSERT INTO ASSIGNMENT VALUES (%s, %s, %d, %s, '%d.%02d');\n" % (
                lit(p["DEPTNO"]), p["PROJNO"], empno, lit(roles[0 if k == 0 else 1 + k % 3]), 20 + r.randrange(400),
                r.randrange(4) * 25))

    for i in range(200):
        d = depts[i % len(depts)]
        out.write("INSERT INTO NOTICE VALUES ('2023-%02d-%02d', %s, %s, %s);\n" % (
            1 + i % 12, 1 + i % 28, lit(None if i % 5 == 0 else d["DEPTNO"]),
            lit("公告 Notice %d：%s" % (i + 1, d["DEPTNAME"])), lit("請各位同仁留意。 Please take note.")))
    # The same notice twice: a table without a key must tell such rows apart.
    out.write("INSERT INTO NOTICE VALUES ('2023-12-31', 'A00', '年終 Year end', NULL);\n" * 2)
    out.write("COMMIT;\n")


if __name__ == "__main__":
    main()
