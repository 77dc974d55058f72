-- A small formula database with the full schema, used by the tests and as the
-- default content until the shipped tables are in place.
CREATE TABLE options (
  name  TEXT NOT NULL,
  value TEXT
);

CREATE TABLE storm (
  id        INTEGER PRIMARY KEY,
  type      INTEGER NOT NULL,
  a1        TEXT,
  c         TEXT,
  a1c       TEXT,
  b         TEXT,
  n         TEXT,
  area      TEXT,
  source    TEXT,
  title     TEXT,
  condition TEXT NOT NULL DEFAULT '',
  province  TEXT NOT NULL,
  city      TEXT NOT NULL,
  hide      TEXT,
  prior     REAL
);

CREATE TABLE autocity (
  autocityid INTEGER NOT NULL,
  city       TEXT NOT NULL,
  province   TEXT NOT NULL,
  deleted    TEXT,
  calc_type  INTEGER NOT NULL
);

CREATE TABLE substorm (
  autocityid INTEGER NOT NULL,
  repeatyear INTEGER NOT NULL,
  stormtime  INTEGER NOT NULL,
  type       INTEGER NOT NULL,
  storm      REAL NOT NULL
);

CREATE TABLE pipe (
  PipeName     TEXT NOT NULL,
  PipeType     TEXT,
  Diamter      TEXT,
  InnerDiamter TEXT,
  Prefix       TEXT,
  CrudeRadio   REAL
);

CREATE TABLE Table_G (
  pipename TEXT NOT NULL,
  diameter TEXT,
  pre      TEXT,
  flow     REAL NOT NULL
);
