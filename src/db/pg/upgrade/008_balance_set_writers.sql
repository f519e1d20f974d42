-- Writers of different balance sets no longer wait for each other. A journal save or delete
-- takes the writer lock (PgSession::writerLock) shared, with a lock of its own for each balance
-- set it rewrites; every other change of the books takes it exclusively, as before. Two things
-- the store did under the exclusive lock now hold without it:
--   * keys: each AUTOINCREMENT table takes its keys from a sequence of its own (key_<table>),
--     never given twice and always increasing; a key given explicitly (a copy between the file
--     and the server) moves the sequence on. Unlike the file, a refused or rolled-back insert
--     leaves its number unused here (the file gives it again): a sequence is not rolled back.
--     sqlite_sequence keeps each table's highest key given, brought up to date at each commit
--     that writes the log, so a copy back to a file goes on after it;
--   * the operation log: a change's rows wait in CaoZuoRiZhi_waiting until its transaction
--     commits; then, under a chain lock held only for the commit, they are numbered and chained
--     after the rows of the transactions committed before, in that order. The log's numbers stay
--     without a gap (a rolled-back transaction never numbered its rows) and its rows, JSON and
--     chain are those of the file. Rows of the log are read after their commit.
-- Every store write of a key or a log row takes the writer lock shared at least, so no such
-- write slips in beside a change of the whole books (a restore, a closing).

CREATE FUNCTION take_writer_lock_shared() RETURNS void
  LANGUAGE sql
  RETURN pg_advisory_xact_lock_shared(20240301);

-- The log's rows are numbered and chained by one committing transaction at a time; it takes the
-- writer lock shared first, as every writer does, so it never waits for a change of the whole
-- books while holding the chain.
CREATE FUNCTION take_chain_lock() RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  PERFORM take_writer_lock_shared();
  PERFORM pg_advisory_xact_lock(20240302);
END $$;

-- The sequence of a table's keys; NULL for a table without one.
CREATE FUNCTION key_sequence(table_name text) RETURNS regclass
  STABLE LANGUAGE sql
  RETURN to_regclass('key_' || table_name);

CREATE SEQUENCE key_XJRJZ;
CREATE SEQUENCE key_YHRJZ;
CREATE SEQUENCE key_ZhanYao;
CREATE SEQUENCE key_bankInfo;
CREATE SEQUENCE key_tuser;
CREATE SEQUENCE key_YinHangDuiZhangDan;
CREATE SEQUENCE key_YinHangDuiZhang;

-- Each sequence goes on after the table's counter or largest key, as SQLite would: the first
-- key of an empty table never used is 1.
CREATE FUNCTION keys_follow_counters() RETURNS void
  LANGUAGE plpgsql AS $$
DECLARE
  t record;
  largest bigint;
BEGIN
  FOR t IN SELECT * FROM (VALUES ('XJRJZ', 'autoID'), ('YHRJZ', 'autoID'), ('ZhanYao', 'AutoID'),
                                 ('bankInfo', 'bankID'), ('tuser', 'userID'),
                                 ('YinHangDuiZhangDan', 'autoID'), ('YinHangDuiZhang', 'autoID')) AS k (name, key_column) LOOP
    EXECUTE format('SELECT max(%I) FROM %I', lower(t.key_column), lower(t.name)) INTO largest;
    largest := greatest(coalesce(largest, 0), coalesce((SELECT seq FROM sqlite_sequence WHERE name = t.name), 0));
    PERFORM setval(key_sequence(t.name), greatest(largest, 1), largest > 0);
  END LOOP;
END $$;
SELECT keys_follow_counters();

-- A key from the table's sequence, or the given one, which moves the sequence on.
CREATE FUNCTION sequence_key(counter regclass, given bigint) RETURNS bigint
  LANGUAGE plpgsql AS $$
BEGIN
  IF given IS NULL THEN
    RETURN nextval(counter);
  END IF;
  IF given > coalesce(pg_sequence_last_value(counter), 0) THEN
    PERFORM setval(counter, given);
  END IF;
  RETURN given;
END $$;

-- The counters of sqlite_sequence catch up with the sequences: run at each commit under the
-- chain lock, so no two writers update them at once.
CREATE FUNCTION counters_follow_sequences() RETURNS void
  LANGUAGE sql AS $$
  INSERT INTO sqlite_sequence (name, seq)
    SELECT name, given
    FROM (SELECT name, pg_sequence_last_value(key_sequence(name)) AS given
          FROM unnest(ARRAY['XJRJZ', 'YHRJZ', 'ZhanYao', 'bankInfo', 'tuser', 'YinHangDuiZhangDan', 'YinHangDuiZhang']) AS name) AS s
    WHERE given IS NOT NULL
  ON CONFLICT (name) DO UPDATE SET seq = excluded.seq WHERE sqlite_sequence.seq < excluded.seq;
$$;

-- A counter written directly (a copy) moves its table's sequence on.
CREATE FUNCTION counter_moves_sequence() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  counter regclass := key_sequence(NEW.name);
BEGIN
  IF counter IS NOT NULL THEN
    PERFORM sequence_key(counter, NEW.seq);
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER moves_sequence AFTER INSERT OR UPDATE OF seq ON sqlite_sequence
  FOR EACH ROW EXECUTE FUNCTION counter_moves_sequence();

-- key_for now numbers the log alone, under the chain lock its caller holds.
CREATE OR REPLACE FUNCTION key_for(table_name text, stored_as regclass, key_column text, mode text, given bigint)
  RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE
  largest bigint;
  counter bigint;
BEGIN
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

-- Arguments as before: the table's name as SQLite spells it, its key column, the mode (every
-- keyed table has a sequence now).
CREATE OR REPLACE FUNCTION next_key() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  key_column text := lower(TG_ARGV[1]);
  given bigint := (to_jsonb(NEW) ->> key_column)::bigint;
  counter regclass := key_sequence(TG_ARGV[0]);
  key bigint;
BEGIN
  IF counter IS NULL THEN
    RAISE EXCEPTION 'no key sequence for %', TG_ARGV[0];
  END IF;
  PERFORM take_writer_lock_shared();
  key := sequence_key(counter, given);
  IF given IS NULL THEN
    NEW := jsonb_populate_record(NEW, jsonb_build_object(key_column, key));
  END IF;
  RETURN NEW;
END $$;

-- The log's rows of open transactions, in the order they were written; each transaction sees
-- only its own. The same checks as the log's, so a row is refused when written, not at commit.
CREATE TABLE CaoZuoRiZhi_waiting (
  waiting_order bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  XuHao      bigint,
  ShiJian    text COLLATE "C" NOT NULL CHECK (is_moment_text(ShiJian)),
  CaoZuoYuan citext COLLATE "C",
  LeiBie     citext COLLATE "C" NOT NULL,
  BiaoMing   citext COLLATE "C",
  JiLuHao    text COLLATE "C",
  XiuGaiQian text COLLATE "C",
  XiuGaiHou  text COLLATE "C"
);

-- A new row waits for the commit; at the commit (zz.log_commit on) it is numbered and chained
-- under the chain lock. Its chain value is always the database's own.
CREATE OR REPLACE FUNCTION log_row_chained() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.JiaoYanZhi IS NOT NULL THEN
    RAISE EXCEPTION '操作日志的校验值由数据库生成';
  END IF;
  IF current_setting('zz.log_commit', true) IS DISTINCT FROM 'on' THEN
    INSERT INTO CaoZuoRiZhi_waiting (XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou)
    VALUES (NEW.XuHao, NEW.ShiJian, NEW.CaoZuoYuan, NEW.LeiBie, NEW.BiaoMing, NEW.JiLuHao, NEW.XiuGaiQian, NEW.XiuGaiHou);
    RETURN NULL;
  END IF;
  PERFORM take_chain_lock();
  NEW.XuHao := key_for('CaoZuoRiZhi', TG_RELID, 'xuhao', 'autoincrement', NEW.XuHao);
  NEW.JiaoYanZhi := LogChain(
    (SELECT JiaoYanZhi FROM CaoZuoRiZhi WHERE XuHao < NEW.XuHao ORDER BY XuHao DESC LIMIT 1),
    NEW.XuHao || chr(31) || NEW.ShiJian || chr(31) || coalesce(NEW.CaoZuoYuan, '') || chr(31) || NEW.LeiBie
      || chr(31) || coalesce(NEW.BiaoMing, '') || chr(31) || coalesce(NEW.JiLuHao, '')
      || chr(31) || coalesce(NEW.XiuGaiQian, '') || chr(31) || coalesce(NEW.XiuGaiHou, ''));
  RETURN NEW;
END $$;

-- At the commit: the transaction's waiting rows go into the log in the order written, and the
-- key counters catch up. The first of its rows' deferred triggers does it all; the others find
-- nothing left.
CREATE FUNCTION log_rows_at_commit() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  w CaoZuoRiZhi_waiting;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM CaoZuoRiZhi_waiting) THEN
    RETURN NULL;
  END IF;
  PERFORM take_chain_lock();
  PERFORM set_config('zz.log_commit', 'on', true);
  FOR w IN SELECT * FROM CaoZuoRiZhi_waiting ORDER BY waiting_order LOOP
    INSERT INTO CaoZuoRiZhi (XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou)
    VALUES (w.XuHao, w.ShiJian, w.CaoZuoYuan, w.LeiBie, w.BiaoMing, w.JiLuHao, w.XiuGaiQian, w.XiuGaiHou);
  END LOOP;
  DELETE FROM CaoZuoRiZhi_waiting;
  PERFORM set_config('zz.log_commit', '', true);
  PERFORM counters_follow_sequences();
  RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER at_commit AFTER INSERT ON CaoZuoRiZhi_waiting
  DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW EXECUTE FUNCTION log_rows_at_commit();
CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON CaoZuoRiZhi_waiting
  FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();

-- As before, but a data initialisation's own row may still be waiting for the commit.
CREATE OR REPLACE FUNCTION log_change() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  old_row json := CASE WHEN TG_OP <> 'INSERT' THEN to_json(OLD) END;
  new_row json := CASE WHEN TG_OP <> 'DELETE' THEN to_json(NEW) END;
  whole_row json := coalesce(new_row, old_row);
  spec text;
  name text;
  was text;
  now text;
  before_json text := '';
  after_json text := '';
  changed boolean := false;
  kind text := CASE TG_OP WHEN 'INSERT' THEN '新增' WHEN 'DELETE' THEN '删除' ELSE TG_ARGV[2] END;
  row_key text;
BEGIN
  -- The latest row is the transaction's own latest, waiting for the commit, or else the log's.
  IF TG_OP = 'DELETE' AND TG_ARGV[3] = 'quiet after initialisation'
     AND coalesce((SELECT LeiBie = '数据初始化' AND BiaoMing IS NOT DISTINCT FROM TG_ARGV[0]::citext
                   FROM CaoZuoRiZhi_waiting ORDER BY waiting_order DESC LIMIT 1),
                  (SELECT LeiBie = '数据初始化' AND BiaoMing IS NOT DISTINCT FROM TG_ARGV[0]::citext
                   FROM CaoZuoRiZhi ORDER BY XuHao DESC LIMIT 1),
                  false) THEN
    RETURN NULL;
  END IF;
  -- Values as SQLite's json_quote writes them: to_json gives the same text (numbers as digits,
  -- strings with the same escapes, null).
  FOREACH spec IN ARRAY TG_ARGV[4:] LOOP
    name := ltrim(spec, '=~');
    IF TG_OP <> 'UPDATE' THEN
      IF left(spec, 1) <> '~' THEN
        after_json := after_json || ',' || to_json(name) || ':' || (whole_row -> lower(name));
      END IF;
      CONTINUE;
    END IF;
    was := (old_row -> lower(name))::text;
    now := (new_row -> lower(name))::text;
    IF was IS DISTINCT FROM now THEN
      IF left(spec, 1) = '~' THEN
        after_json := after_json || ',' || to_json(name) || ':' || to_json('密码已修改'::text);
      ELSE
        before_json := before_json || ',' || to_json(name) || ':' || was;
        after_json := after_json || ',' || to_json(name) || ':' || now;
      END IF;
      changed := changed OR left(spec, 1) <> '=';
    END IF;
  END LOOP;
  IF TG_OP = 'UPDATE' AND NOT changed THEN
    RETURN NULL;
  END IF;
  IF TG_OP = 'DELETE' THEN
    before_json := after_json;
  END IF;
  row_key := CASE WHEN TG_ARGV[1] = '' THEN '1' ELSE whole_row ->> lower(TG_ARGV[1]) END;
  INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou)
  VALUES (CurrentOperator(), kind, TG_ARGV[0], row_key,
          CASE WHEN TG_OP <> 'INSERT' THEN '{' || substr(before_json, 2) || '}' END,
          CASE WHEN TG_OP <> 'DELETE' THEN '{' || substr(after_json, 2) || '}' END);
  RETURN NULL;
END $$;
