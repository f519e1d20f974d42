-- Store hardening. Operators and bank accounts get keys that are never used again once deleted
-- (AUTOINCREMENT): their counters start at the largest key they hold, as SQLite's rebuilt tables
-- record it. The embedded file's other change, width checks that also refuse a NUL character,
-- has nothing to add here: the server refuses a NUL in text before any check.

CREATE OR REPLACE TRIGGER take_key BEFORE INSERT ON bankInfo
  FOR EACH ROW EXECUTE FUNCTION next_key('bankInfo', 'bankID', 'autoincrement');
CREATE OR REPLACE TRIGGER take_key BEFORE INSERT ON tuser
  FOR EACH ROW EXECUTE FUNCTION next_key('tuser', 'userID', 'autoincrement');

INSERT INTO sqlite_sequence (name, seq) SELECT 'bankInfo', max(bankID) FROM bankInfo HAVING count(*) > 0;
INSERT INTO sqlite_sequence (name, seq) SELECT 'tuser', max(userID) FROM tuser HAVING count(*) > 0;
