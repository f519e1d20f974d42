-- Operation log: one row per change of the books and per event the program reports, written by
-- the database itself so that no code path and no other program using the server escapes it.
--   CurrentOperator()          the operator the program set on its connection (the session
--                              setting zz.operator); a connection that never set it cannot
--                              change the books;
--   LogChain(previous, content) lower-case hex SHA-256 of previous || content (previous NULL: '').
-- A row's content is its fields joined by chr(31), NULL as '':
--   XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou
-- Before and after values are JSON objects in SQLite's compact form ({"col":value,...}), written
-- byte for byte as the embedded file's triggers write them (same keys, same order, same escapes),
-- so a log copied from one engine to the other still verifies: only the changed columns for a
-- change, the whole row for an insert or delete.

-- The new right: the window of the log, granted to those who keep the operators.
ALTER TABLE tuser ADD COLUMN F16 bigint CHECK (F16 IN (0, 1));
UPDATE tuser SET F16 = CASE WHEN F2 = 1 THEN 1 ELSE 0 END;

-- ShiJian: the local time of the statement, as SQLite's 'now' (the session's time zone is the
-- program's).
CREATE TABLE CaoZuoRiZhi (
  XuHao      bigint PRIMARY KEY,
  ShiJian    text COLLATE "C" NOT NULL DEFAULT to_char(statement_timestamp(), 'YYYY-MM-DD HH24:MI:SS')
             CHECK (is_moment_text(ShiJian)),
  CaoZuoYuan citext COLLATE "C",
  LeiBie     citext COLLATE "C" NOT NULL,
  BiaoMing   citext COLLATE "C",
  JiLuHao    text COLLATE "C",
  XiuGaiQian text COLLATE "C",
  XiuGaiHou  text COLLATE "C",
  JiaoYanZhi text COLLATE "C"
);

-- The window filters by time, operator, kind and table, newest first.
CREATE INDEX CaoZuoRiZhi_ShiJian ON CaoZuoRiZhi (ShiJian);
CREATE INDEX CaoZuoRiZhi_CaoZuoYuan ON CaoZuoRiZhi (CaoZuoYuan);
CREATE INDEX CaoZuoRiZhi_LeiBie ON CaoZuoRiZhi (LeiBie);
CREATE INDEX CaoZuoRiZhi_BiaoMing ON CaoZuoRiZhi (BiaoMing);

CREATE FUNCTION CurrentOperator() RETURNS text
  STABLE LANGUAGE plpgsql AS $$
DECLARE
  name text := current_setting('zz.operator', true);
BEGIN
  IF name IS NULL THEN
    RAISE EXCEPTION '此连接未经程序登录，不能修改账簿';
  END IF;
  RETURN name;
END $$;

CREATE FUNCTION LogChain(previous text, content text) RETURNS text
  IMMUTABLE LANGUAGE sql
  RETURN encode(sha256(convert_to(coalesce(previous, '') || content, 'UTF8')), 'hex');

-- A new row is numbered and chained at once, under the writer lock, so the chain follows the
-- numbers even with several programs writing. Its chain value is always the database's own.
CREATE FUNCTION log_row_chained() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.JiaoYanZhi IS NOT NULL THEN
    RAISE EXCEPTION '操作日志的校验值由数据库生成';
  END IF;
  NEW.XuHao := key_for('CaoZuoRiZhi', TG_RELID, 'xuhao', 'autoincrement', NEW.XuHao);
  NEW.JiaoYanZhi := LogChain(
    (SELECT JiaoYanZhi FROM CaoZuoRiZhi WHERE XuHao < NEW.XuHao ORDER BY XuHao DESC LIMIT 1),
    NEW.XuHao || chr(31) || NEW.ShiJian || chr(31) || coalesce(NEW.CaoZuoYuan, '') || chr(31) || NEW.LeiBie
      || chr(31) || coalesce(NEW.BiaoMing, '') || chr(31) || coalesce(NEW.JiLuHao, '')
      || chr(31) || coalesce(NEW.XiuGaiQian, '') || chr(31) || coalesce(NEW.XiuGaiHou, ''));
  RETURN NEW;
END $$;
CREATE TRIGGER chain BEFORE INSERT ON CaoZuoRiZhi
  FOR EACH ROW EXECUTE FUNCTION log_row_chained();

-- Nobody changes or removes a log row.
CREATE FUNCTION log_rows_kept() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    RAISE EXCEPTION '操作日志不能修改';
  END IF;
  RAISE EXCEPTION '操作日志不能删除';
END $$;
CREATE TRIGGER kept BEFORE UPDATE OR DELETE ON CaoZuoRiZhi
  FOR EACH ROW EXECUTE FUNCTION log_rows_kept();
CREATE TRIGGER kept_whole BEFORE TRUNCATE ON CaoZuoRiZhi
  FOR EACH STATEMENT EXECUTE FUNCTION log_rows_kept();

-- Every change of the books, one row each. Arguments: the table as SQLite spells it; its key
-- column ('' for the period's table, whose one row is row 1 as SQLite numbers it); the kind of a
-- change; 'quiet after initialisation' where a data initialisation's own row stands for the
-- deletions that follow it; then the columns in the order the JSON names them, where
-- '=column' is written when it changed but is no change of its own (the balance, rewritten
-- for whole sets) and '~column' is never written, its change shown as '密码已修改'.
CREATE FUNCTION log_change() RETURNS trigger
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
  IF TG_OP = 'DELETE' AND TG_ARGV[3] = 'quiet after initialisation'
     AND EXISTS (SELECT 1 FROM CaoZuoRiZhi WHERE XuHao = (SELECT max(XuHao) FROM CaoZuoRiZhi)
                 AND LeiBie = '数据初始化' AND BiaoMing = TG_ARGV[0]::citext) THEN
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

-- XJRJZ, YHRJZ: a data initialisation logs one row for the whole journal just before it empties it.
CREATE TRIGGER log_change AFTER INSERT OR UPDATE OF autoID, YeWuRQ, PingZhengNo, ZhanYao, Detail, ZhanYaoType, QCJE, JieFang, DaiFang, JingBR, Fillter, FilltDate, Remark, faPiaoDW, KeMuDM, MakeTime, JieZhuanYue OR DELETE ON XJRJZ
  FOR EACH ROW EXECUTE FUNCTION log_change('XJRJZ', 'autoID', '修改', 'quiet after initialisation', 'autoID', 'YeWuRQ', 'PingZhengNo', 'ZhanYao', 'Detail', 'ZhanYaoType', 'QCJE', 'JieFang', 'DaiFang', '=YuE', 'JingBR', 'Fillter', 'FilltDate', 'Remark', 'faPiaoDW', 'KeMuDM', 'MakeTime', 'JieZhuanYue');
CREATE TRIGGER log_change AFTER INSERT OR UPDATE OF autoID, yewuRQ, PingZhengNo, Zhanyao, Detail, Shuxing, JieFang, DaiFang, JingBR, Fillter, FilltDate, Remark, KaiHuBank, FaPiaoDW, KeMuDM, JieZhuanYue OR DELETE ON YHRJZ
  FOR EACH ROW EXECUTE FUNCTION log_change('YHRJZ', 'autoID', '修改', 'quiet after initialisation', 'autoID', 'yewuRQ', 'PingZhengNo', 'Zhanyao', 'Detail', 'Shuxing', 'JieFang', 'DaiFang', '=YuE', 'JingBR', 'Fillter', 'FilltDate', 'Remark', 'KaiHuBank', 'FaPiaoDW', 'KeMuDM', 'JieZhuanYue');
CREATE TRIGGER log_change AFTER INSERT OR UPDATE OF AutoID, Code, ZhanYao, ZYType, Fillter, FilltDate, KuMuCode OR DELETE ON ZhanYao
  FOR EACH ROW EXECUTE FUNCTION log_change('ZhanYao', 'AutoID', '修改', '', 'AutoID', 'Code', 'ZhanYao', 'ZYType', 'Fillter', 'FilltDate', 'KuMuCode');
CREATE TRIGGER log_change AFTER INSERT OR UPDATE OF bankName, bankID OR DELETE ON bankInfo
  FOR EACH ROW EXECUTE FUNCTION log_change('bankInfo', 'bankID', '修改', '', 'bankName', 'bankID');
CREATE TRIGGER log_change AFTER INSERT OR UPDATE OF username, password, F1, F2, F3, F4, F5, F6, F7, F8, F9, F0, F11, F12, F13, F14, F15, F16, F17, F18, userID OR DELETE ON tuser
  FOR EACH ROW EXECUTE FUNCTION log_change('tuser', 'userID', '修改', '', 'username', '~password', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F0', 'F11', 'F12', 'F13', 'F14', 'F15', 'F16', 'F17', 'F18', 'userID');
-- The period table holds one row: row 1, as SQLite numbers it.
CREATE TRIGGER log_change AFTER INSERT OR UPDATE OF YearMonth OR DELETE ON FinscalYearMonth
  FOR EACH ROW EXECUTE FUNCTION log_change('FinscalYearMonth', '', '修改记账年月', '', 'YearMonth');
