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


# The portraits' shape, a row of 24 pixels at a time: True where the face is.
PORTRAIT = [[(x - 12) ** 2 + (y - 10) ** 2 < 40 or (y > 17 and abs(x - 12) < 8) for x in range(24)]
            for y in range(24)]


def photo(seed):
    """A small portrait: a 24x24 PNG in a colour of its own."""
    r = random.Random(seed)
    bg = bytes((r.randrange(150, 250), r.randrange(150, 250), r.randrange(150, 250)))
    face = bytes((r.randrange(200, 256), r.randrange(160, 210), r.randrange(120, 170)))
    rows = b"".join(b"\0" + b"".join(face if inside else bg for inside in row) for row in PORTRAIT)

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


def keep_freed_memory():
    """Each photo's compression takes some 300 KB of state that the C library
    gave back to the system when freed and faulted in afresh for the next:
    ten thousand times, most of the script's time. Keep it instead (glibc's
    settings; elsewhere nothing changes)."""
    try:
        libc = ctypes.CDLL(None)
        libc.mallopt(-1, 256 << 20)  # M_TRIM_THRESHOLD
        libc.mallopt(-3, 64 << 20)  # M_MMAP_THRESHOLD
    except (OSError, AttributeError):
        pass


def main():
    keep_freed_memory()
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
        make_sqlite_screens(os.path.join(os.path.dirname(os.path.abspath(sys.argv[2])), "VYR.db"))
    else:
        write_screens(sys.stdout, engine)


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


# ---- The earlier screen product's catalog (owner VYR): screens to import ----
# SRVNPNL1 holds one row per screen, SRVNPNL2 one row per field, as that
# product kept them; the screens (owner HR) lie over the demo's tables and
# between them use every control code, join and sort form the importer
# knows. The screens named BAD... and LONGDESC are damaged on purpose.

SCREEN_TABLES = """CREATE TABLE {q}SRVNPNL1 (
  OWNER CHAR(8) NOT NULL, PNLID CHAR(18) NOT NULL, DESCR VARCHAR(254),
  TBLIDS VARCHAR(254), PRIMTBL VARCHAR(37), JOINS VARCHAR(254), ORDERS VARCHAR(254),
  PRIMARY KEY (OWNER, PNLID));
CREATE TABLE {q}SRVNPNL2 (
  OWNER CHAR(8) NOT NULL, PNLID CHAR(18) NOT NULL, CTRLS CHAR(4) NOT NULL, ROWX CHAR(3) NOT NULL,
  COL CHAR(3) NOT NULL, FLDTP CHAR(1), SZFLD SMALLINT, ICFLG CHAR(2), DFLT VARCHAR(80), TBLID VARCHAR(37),
  ELEID VARCHAR(18), PRCSN SMALLINT, FOLDS CHAR(1), TESTS CHAR(1), INRQD CHAR(1), SEWHR CHAR(1),
  UPWHR CHAR(1), UPRQD CHAR(1), EMITS CHAR(1), REFNO SMALLINT, MINVAL VARCHAR(254), MAXVAL VARCHAR(80),
  SPAGE SMALLINT NOT NULL, DEWHR CHAR(1));
"""

SCREENS = [
    # owner, id, description, tables, primary table, joins, orders
    ("HR", "EMPSCR", "員工與部門 Employees and departments", "HR.EMPLOYEE,HR.DEPARTMENT", "HR.EMPLOYEE",
     "HR.EMPLOYEE.DEPTNO = HR.DEPARTMENT.DEPTNO", "HR.EMPLOYEE.LASTNAME DESC,2"),
    ("HR", "DEPTSCR", "部門 Departments", "HR.DEPARTMENT", "HR.DEPARTMENT", None, "HR.DEPARTMENT.DEPTNO ASC"),
    ("HR", "PROJSCR", "專案與人員 Projects and staff", "HR.DEPARTMENT,HR.PROJECT,HR.ASSIGNMENT", "HR.PROJECT",
     "HR.PROJECT.DEPTNO = HR.DEPARTMENT.DEPTNOANDHR.ASSIGNMENT.PROJNO = HR.PROJECT.PROJNO",
     "6 DESC,HR.PROJECT.PROJNAME"),
    ("HR", "NOTESCR", "公告 Notices", "HR.NOTICE", "HR.NOTICE", None, "0 DESC"),
    ("HR", "BADTABLE", "表格已不存在 A table that no longer exists", "HR.EMPLOYEE,HR.RETIRED", "HR.EMPLOYEE",
     None, None),
    ("HR", "BADNAME", "表格名稱無效 A table name without owner", "EMPLOYEE", "EMPLOYEE", None, None),
    ("HR", "BADCOLUMN", "直欄已不存在 A column that is gone", "HR.EMPLOYEE", "HR.EMPLOYEE", None,
     "HR.EMPLOYEE.LASTNAME,HR.EMPLOYEE.MIDINIT,1"),
    ("HR", "BADJOIN", "聯結未知表格 A join naming an unknown table", "HR.EMPLOYEE", "HR.EMPLOYEE",
     "HR.EMPLOYEE.DEPTNO = HR.DIVISION.DEPTNO", None),
    ("HR", "LONGDESC", "說明過長 " + "An over-long description that no list column can show whole. " * 4,
     "HR.DEPARTMENT", "HR.DEPARTMENT", None, None),
]

SCREEN_FIELD_COLUMNS = ("CTRLS", "ROWX", "COL", "FLDTP", "SZFLD", "ICFLG", "DFLT", "TBLID", "ELEID", "PRCSN",
                        "FOLDS", "TESTS", "INRQD", "SEWHR", "UPWHR", "UPRQD", "EMITS", "REFNO", "MINVAL", "MAXVAL",
                        "SPAGE", "DEWHR")


def field(ctrls, row, col, size=0, dflt=None, tbl=None, ele=None, prcsn=0, folds=None, tests=None, ins=None,
          se=None, upw=None, ups=None, emits=None, minv=None, maxv=None, page=1, dele=None, ic=None, fldtp="C"):
    return (ctrls, "%03d" % row, "%03d" % col, fldtp, size, ic, dflt, tbl, ele, prcsn, folds, tests, ins, se, upw,
            ups, emits, 0, minv, maxv, page, dele)


E, D, P, A, N = "HR.EMPLOYEE", "HR.DEPARTMENT", "HR.PROJECT", "HR.ASSIGNMENT", "HR.NOTICE"
SCREEN_FIELDS = {
    "EMPSCR": [
        field("PHS", 1, 2, dflt="員工資料"),
        field("PLS", 3, 2, dflt="員工編號"),
        field("UHM", 3, 14, 6, tbl=E, ele="EMPNO", folds="N", ic="IC", ins="R", dele="R", fldtp="N"),
        field("PLS", 4, 2, dflt="姓"),
        field("ULM", 4, 14, 30, tbl=E, ele="LASTNAME", folds="U", ins="R", upw="R", ups="R"),
        field("PLS", 5, 2, dflt="名"),
        field("ULM", 5, 14, 30, tbl=E, ele="FIRSTNAME", se="I", ups="I"),
        field("PHSM", 6, 14, 30, dflt="職員", tbl=E, ele="JOB", ins="E", ups="E"),
        field("PHMS", 7, 14, 10, tbl=E, ele="HIREDATE", tests="D", ins="D", upw="D", fldtp="D"),
        field("PLSM", 8, 14, 11, tbl=E, ele="SALARY", folds="N", prcsn=2, tests="-", minv="0", maxv="999999.99",
              fldtp="N"),
        field("PLMS", 9, 14, 4, dflt="0000", tbl=E, ele="PHONE", ins="O", emits="-", ups="O"),
        field("ULM", 10, 14, 3, tbl=E, ele="DEPTNO", tests="I", minv="A00!B01 !C01", se="R", upw="I"),
        field("PHS", 1, 2, dflt="部門", page=2),
        field("UHM", 2, 14, 36, tbl=D, ele="DEPTNAME", ins="I", upw="N", ups="N", page=2),
        field("ULM", 3, 14, 40, tbl=D, ele="LOCATION", ins="T", ups="T", se="N", dele="N", page=2),
        field("ULM", 4, 14, 13, tbl=D, ele="BUDGET", folds="R", prcsn=2, ins="O", emits="D", ups="O", page=2,
              fldtp="N"),
    ],
    "DEPTSCR": [
        field("PHS", 1, 2, dflt="部門"),
        field("PLS", 3, 2, dflt="代號"),
        field("ULM", 3, 14, 3, tbl=D, ele="DEPTNO", folds="U", ic="IC", ins="R", upw="R"),
        field("PLS", 4, 2, dflt="名稱"),
        field("ULM", 4, 14, 36, tbl=D, ele="DEPTNAME", ins="R"),
        field("PLS", 5, 2, dflt="地點"),
        field("ULM", 5, 14, 20, tbl=D, ele="LOCATION"),
        field("PLS", 6, 2, dflt="預算"),
        field("PLSM", 6, 14, 13, tbl=D, ele="BUDGET", folds="L", prcsn=2, fldtp="N"),
    ],
    "PROJSCR": [
        field("PHS", 1, 2, dflt="專案"),
        field("UHM", 2, 14, 3, tbl=P, ele="DEPTNO", ic="IC"),
        field("UHM", 2, 20, 5, tbl=P, ele="PROJNO", folds="N", prcsn=0, fldtp="N"),
        field("ULM", 3, 14, 40, tbl=P, ele="PROJNAME"),
        field("ULM", 4, 14, 36, tbl=D, ele="DEPTNAME", se="I", upw="I", ups="I"),
        field("PLS", 6, 2, dflt="人員"),
        field("ULM", 6, 14, 8, tbl=A, ele="EMPNO", fldtp="N"),
        field("ULM", 7, 14, 30, tbl=A, ele="ROLE", tests="I", minv="負責人 Lead!成員 Member!顧問 Adviser!審查 Reviewer"),
        field("PLSM", 8, 14, 7, tbl=A, ele="HOURS", folds="N", prcsn=2, tests="-", minv="0", ins="O", emits="0",
              ups="O", fldtp="N"),
    ],
    "NOTESCR": [
        field("PLS", 1, 2, dflt="日期"),
        field("ULM", 1, 14, 10, tbl=N, ele="POSTED", tests="D", ins="D", ups="D", fldtp="D"),
        field("ULM", 2, 14, 3, tbl=N, ele="DEPTNO", ins="O", emits="1"),
        field("ULM", 3, 14, 60, tbl=N, ele="TITLE", ins="R", ups="R"),
        field("ULM", 4, 14, 60, tbl=N, ele="BODY", ins="O", emits="T", ups="O", dele="R"),
    ],
    "BADTABLE": [field("ULM", 1, 2, 6, tbl=E, ele="EMPNO")],
    "BADNAME": [field("ULM", 1, 2, 6, tbl=E, ele="EMPNO")],
    "BADCOLUMN": [
        field("ULM", 1, 14, 6, tbl=E, ele="EMPNO"),
        field("ULM", 2, 14, 1, tbl=E, ele="MIDINIT", folds="U", ins="R"),
    ],
    "BADJOIN": [field("ULM", 1, 14, 6, tbl=E, ele="EMPNO")],
    "LONGDESC": [field("ULM", 1, 14, 3, tbl=D, ele="DEPTNO")],
}


def write_screens(out, engine):
    q = "VYR." if engine == "sqlite" else "vyr."
    if engine == "postgres":
        out.write("SET client_min_messages = warning; DROP SCHEMA IF EXISTS vyr CASCADE; CREATE SCHEMA vyr;\n")
    out.write("BEGIN;\n")
    out.write(SCREEN_TABLES.format(q=q if engine == "postgres" else ""))
    for s in SCREENS:
        out.write("INSERT INTO %sSRVNPNL1 VALUES (%s);\n" % (
            q if engine == "postgres" else "", ", ".join(lit(v) for v in s)))
        for f in SCREEN_FIELDS[s[1]]:
            values = [lit(s[0]), lit(s[1])] + [str(v) if isinstance(v, int) else lit(v) for v in f]
            out.write("INSERT INTO %sSRVNPNL2 (OWNER, PNLID, %s) VALUES (%s);\n" % (
                q if engine == "postgres" else "", ", ".join(SCREEN_FIELD_COLUMNS), ", ".join(values)))
    out.write("COMMIT;\n")


def make_sqlite_screens(path):
    """The catalog owner's file beside the demo owner's, made whole or not at all."""
    sql = io.StringIO()
    write_screens(sql, "sqlite")
    tmp = path + ".new"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp, isolation_level=None)
    db.executescript(sql.getvalue())
    db.close()
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
