-- The program's database on a PostgreSQL server: the tables, columns (in the same order) and
-- checks of the embedded file's schema.sql, so that both engines keep and refuse the same values.
--   * Names are written without quotes: the server keeps them in lower case and the program's
--     statements may spell them in any case, as SQLite allows.
--   * SQLite's TEXT COLLATE NOCASE is citext COLLATE "C" in a database whose character classes are
--     C: equal, ordered, grouped and matched by LIKE with the letters A-Z folded and nothing else,
--     then in byte order. Other text is text COLLATE "C" (SQLite's BINARY). Widths count
--     characters in both engines.
--   * INTEGER is bigint (money in ten-thousandths, keys, yes/no 0/1): 64 bits in both engines.
--   * Keys are given as SQLite gives them (see key_for below), so the same changes number the same
--     rows on both engines and a copy between them keeps every key. From upgrade step 008 on they
--     come from a sequence per table instead, so writers do not wait for each other to number:
--     there a refused or rolled-back insert leaves its number unused, where the file gives it again.
-- Text never holds a NUL character: PostgreSQL refuses it before any check, where the embedded
-- file needs a check of its own (upgrade step 002).

-- citext folds letter case by the database's character classes (LC_CTYPE), not by the column's
-- collation: only a database made with LC_CTYPE 'C' folds A-Z and nothing else, as NOCASE does.
DO $$
BEGIN
  IF (SELECT datctype FROM pg_database WHERE datname = current_database()) NOT IN ('C', 'POSIX') THEN
    RAISE EXCEPTION '账簿的服务器数据库须以 LC_CTYPE ''C'' 建立（createdb --template=template0 --encoding=UTF8 --locale=C），文字的比较才与本机数据文件相同';
  END IF;
END $$;

CREATE EXTENSION IF NOT EXISTS citext;

-- The schema version, PRAGMA user_version's counterpart: one row, set by the program after each
-- step.
CREATE TABLE user_version (
  user_version integer NOT NULL CHECK (user_version > 0)
);
CREATE UNIQUE INDEX user_version_one_row ON user_version ((true));
INSERT INTO user_version VALUES (1);

-- The highest key each AUTOINCREMENT table has ever given, as SQLite's own table of that name
-- keeps it (same columns, same rows), so keys of deleted rows are never handed out again.
CREATE TABLE sqlite_sequence (
  name text COLLATE "C" PRIMARY KEY,
  seq  bigint NOT NULL
);

-- The shape of a moment, "yyyy-MM-dd HH:mm:ss", ASCII digits only (SQLite's GLOB [0-9]).
CREATE FUNCTION is_moment_text(t text) RETURNS boolean
  IMMUTABLE LANGUAGE sql
  RETURN t ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$';

-- One writer at a time for what must be numbered in commit order (keys, the operation log's
-- chain), held to the end of the transaction. The program takes the same key (PgSession::writerLock)
-- when it begins to write.
CREATE FUNCTION take_writer_lock() RETURNS void
  LANGUAGE sql
  RETURN pg_advisory_xact_lock(20240301);

-- The key of a new row, as SQLite gives an INTEGER PRIMARY KEY: a key given (not NULL) is kept;
-- else the next after the largest in the table (mode 'rowid'), or after the largest it ever gave
-- (mode 'autoincrement', recorded in sqlite_sequence under the table's name as SQLite spells it).
-- Numbered under the writer lock and recorded in the transaction, so a refused or rolled-back
-- insert leaves no gap, as in SQLite.
CREATE FUNCTION key_for(table_name text, stored_as regclass, key_column text, mode text, given bigint)
  RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE
  largest bigint;
  counter bigint;
BEGIN
  PERFORM take_writer_lock();
  IF mode = 'autoincrement' THEN
    SELECT seq INTO counter FROM sqlite_sequence WHERE name = table_name;
  END IF;
  IF given IS NULL THEN
    EXECUTE format('SELECT max(%I) FROM %s', key_column, stored_as) INTO largest;
    given := greatest(coalesce(largest, 0), coalesce(counter, 0)) + 1;
  END IF;
  IF mode = 'autoincrement' THEN
    IF counter IS NULL THEN
      INSERT INTO sqlite_sequence (name, seq) VALUES (table_name, given);
    ELSIF given > counter THEN
      UPDATE sqlite_sequence SET seq = given WHERE name = table_name;
    END IF;
  END IF;
  RETURN given;
END $$;

-- Arguments: the table's name as SQLite spells it, its key column, the mode of key_for.
CREATE FUNCTION next_key() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  key_column text := lower(TG_ARGV[1]);
  given bigint := (to_jsonb(NEW) ->> key_column)::bigint;
  key bigint := key_for(TG_ARGV[0], TG_RELID, key_column, TG_ARGV[2], given);
BEGIN
  IF given IS NULL THEN
    NEW := jsonb_populate_record(NEW, jsonb_build_object(key_column, key));
  END IF;
  RETURN NEW;
END $$;

-- SQLite has no TRUNCATE; here it would pass by the row triggers that guard and log the books.
CREATE FUNCTION refuse_truncate() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '账簿的表只能逐行删除';
END $$;

CREATE TABLE XJRJZ (
  autoID      bigint PRIMARY KEY,
  YeWuRQ      text COLLATE "C" CHECK (YeWuRQ IS NULL OR is_moment_text(YeWuRQ)),
  PingZhengNo citext COLLATE "C" CHECK (length(PingZhengNo) <= 50),
  ZhanYao     citext COLLATE "C" CHECK (length(ZhanYao) <= 100),
  Detail      citext COLLATE "C" CHECK (length(Detail) <= 200),
  ZhanYaoType citext COLLATE "C" CHECK (length(ZhanYaoType) <= 4),
  QCJE        bigint,
  JieFang     bigint,
  DaiFang     bigint,
  YuE         bigint,
  JingBR      citext COLLATE "C" CHECK (length(JingBR) <= 8),
  Fillter     citext COLLATE "C" CHECK (length(Fillter) <= 50),
  FilltDate   text COLLATE "C" CHECK (FilltDate IS NULL OR is_moment_text(FilltDate)),
  Remark      citext COLLATE "C" CHECK (length(Remark) <= 50),
  faPiaoDW    citext COLLATE "C" CHECK (length(faPiaoDW) <= 60),
  KeMuDM      citext COLLATE "C" CHECK (length(KeMuDM) <= 50),
  MakeTime    text COLLATE "C" CHECK (MakeTime IS NULL OR is_moment_text(MakeTime))
);
CREATE TRIGGER take_key BEFORE INSERT ON XJRJZ
  FOR EACH ROW EXECUTE FUNCTION next_key('XJRJZ', 'autoID', 'autoincrement');

CREATE TABLE YHRJZ (
  autoID      bigint PRIMARY KEY,
  yewuRQ      text COLLATE "C" CHECK (yewuRQ IS NULL OR is_moment_text(yewuRQ)),
  PingZhengNo citext COLLATE "C" CHECK (length(PingZhengNo) <= 50),
  Zhanyao     citext COLLATE "C" CHECK (length(Zhanyao) <= 100),
  Detail      citext COLLATE "C" CHECK (length(Detail) <= 200),
  Shuxing     citext COLLATE "C" CHECK (length(Shuxing) <= 4),
  JieFang     bigint,
  DaiFang     bigint,
  YuE         bigint,
  JingBR      citext COLLATE "C" CHECK (length(JingBR) <= 8),
  Fillter     citext COLLATE "C" CHECK (length(Fillter) <= 50),
  FilltDate   text COLLATE "C" CHECK (FilltDate IS NULL OR is_moment_text(FilltDate)),
  Remark      citext COLLATE "C" CHECK (length(Remark) <= 50),
  KaiHuBank   citext COLLATE "C" CHECK (length(KaiHuBank) <= 60),
  FaPiaoDW    citext COLLATE "C" CHECK (length(FaPiaoDW) <= 60),
  KeMuDM      citext COLLATE "C" CHECK (length(KeMuDM) <= 50)
);
CREATE TRIGGER take_key BEFORE INSERT ON YHRJZ
  FOR EACH ROW EXECUTE FUNCTION next_key('YHRJZ', 'autoID', 'autoincrement');

CREATE TABLE ZhanYao (
  AutoID    bigint PRIMARY KEY,
  Code      citext COLLATE "C" CHECK (length(Code) <= 4),
  ZhanYao   citext COLLATE "C" CHECK (length(ZhanYao) <= 60),
  ZYType    citext COLLATE "C" CHECK (length(ZYType) <= 4),
  Fillter   citext COLLATE "C" CHECK (length(Fillter) <= 10),
  FilltDate text COLLATE "C" CHECK (FilltDate IS NULL OR is_moment_text(FilltDate)),
  KuMuCode  citext COLLATE "C" CHECK (length(KuMuCode) <= 50)
);
CREATE TRIGGER take_key BEFORE INSERT ON ZhanYao
  FOR EACH ROW EXECUTE FUNCTION next_key('ZhanYao', 'AutoID', 'autoincrement');

-- bankID is the row's key (SQLite's rowid under a name, so "Select *" carries it).
CREATE TABLE bankInfo (
  bankName citext COLLATE "C" CHECK (length(bankName) <= 60),
  bankID   bigint PRIMARY KEY
);
CREATE TRIGGER take_key BEFORE INSERT ON bankInfo
  FOR EACH ROW EXECUTE FUNCTION next_key('bankInfo', 'bankID', 'rowid');

-- password holds an argon2id hash, longer than a typed password.
CREATE TABLE tuser (
  username citext COLLATE "C" CHECK (length(username) <= 50),
  password text COLLATE "C" CHECK (length(password) <= 128),
  F1  bigint CHECK (F1 IN (0, 1)),
  F2  bigint CHECK (F2 IN (0, 1)),
  F3  bigint CHECK (F3 IN (0, 1)),
  F4  bigint CHECK (F4 IN (0, 1)),
  F5  bigint CHECK (F5 IN (0, 1)),
  F6  bigint CHECK (F6 IN (0, 1)),
  F7  bigint CHECK (F7 IN (0, 1)),
  F8  bigint CHECK (F8 IN (0, 1)),
  F9  bigint CHECK (F9 IN (0, 1)),
  F0  bigint CHECK (F0 IN (0, 1)),
  F11 bigint CHECK (F11 IN (0, 1)),
  F12 bigint CHECK (F12 IN (0, 1)),
  F13 bigint CHECK (F13 IN (0, 1)),
  F14 bigint CHECK (F14 IN (0, 1)),
  userID bigint PRIMARY KEY
);
CREATE TRIGGER take_key BEFORE INSERT ON tuser
  FOR EACH ROW EXECUTE FUNCTION next_key('tuser', 'userID', 'rowid');

CREATE TABLE FinscalYearMonth (
  YearMonth text COLLATE "C" CHECK (YearMonth IS NULL OR is_moment_text(YearMonth))
);

CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON XJRJZ FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();
CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON YHRJZ FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();
CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON ZhanYao FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();
CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON bankInfo FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();
CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON tuser FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();
CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON FinscalYearMonth FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();

-- The journal lists and balance sets: one operator's month, for the bank of one account.
CREATE INDEX XJRJZ_Fillter_YeWuRQ ON XJRJZ (Fillter, YeWuRQ);
CREATE INDEX YHRJZ_Fillter_KaiHuBank_yewuRQ ON YHRJZ (Fillter, KaiHuBank, yewuRQ);
CREATE INDEX YHRJZ_Fillter_yewuRQ ON YHRJZ (Fillter, yewuRQ);
-- The statistics by day cover every operator over a date range.
CREATE INDEX XJRJZ_YeWuRQ ON XJRJZ (YeWuRQ);
CREATE INDEX YHRJZ_yewuRQ ON YHRJZ (yewuRQ);
-- The catalogues' deletion guards count entries by summary text and by account.
CREATE INDEX XJRJZ_ZhanYao ON XJRJZ (ZhanYao);
CREATE INDEX YHRJZ_Zhanyao ON YHRJZ (Zhanyao);
CREATE INDEX YHRJZ_KaiHuBank ON YHRJZ (KaiHuBank);
