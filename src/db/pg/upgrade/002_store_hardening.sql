-- Store hardening. Operators and bank accounts get keys that are never used again once deleted
-- (AUTOINCREMENT). The embedded file's other change, width checks that also refuse a NUL character,
-- has nothing to add here: the server refuses a NUL in text before any check.

CREATE OR REPLACE TRIGGER take_key BEFORE INSERT ON bankInfo
  FOR EACH ROW EXECUTE FUNCTION next_key('bankInfo', 'bankID', 'autoincrement');
CREATE OR REPLACE TRIGGER take_key BEFORE INSERT ON tuser
  FOR EACH ROW EXECUTE FUNCTION next_key('tuser', 'userID', 'autoincrement');

-- SQLite's rebuilt tables record the largest key each holds (0 when empty) as their counter.
INSERT INTO sqlite_sequence (name, seq)
  SELECT t.name, greatest(coalesce(s.seq, 0), t.largest)
  FROM (VALUES ('XJRJZ', (SELECT coalesce(max(autoID), 0) FROM XJRJZ)),
               ('YHRJZ', (SELECT coalesce(max(autoID), 0) FROM YHRJZ)),
               ('ZhanYao', (SELECT coalesce(max(AutoID), 0) FROM ZhanYao)),
               ('bankInfo', (SELECT coalesce(max(bankID), 0) FROM bankInfo)),
               ('tuser', (SELECT coalesce(max(userID), 0) FROM tuser))) AS t (name, largest)
  LEFT JOIN sqlite_sequence s USING (name)
ON CONFLICT (name) DO UPDATE SET seq = excluded.seq;
