-- Month closings in the operation log. Closing a month (a new row of JieZhangYue) writes one
-- 结账 row and reopening it (the row removed) one 反结账 row, each with the closing's month, time
-- and operator, and 结转条数, the number of carry entries:
--   at a closing, the balance sets of the month, one carry entry each, written by the closing
--   right after its row (a carry entry needs its closing to stand, so none is there yet); the
--   sets are grouped as the closing groups them, by operator and, for the bank, account;
--   at a reopening, the entries still carrying the month's mark, which the reopening removes
--   right after.
-- Each is one index range read, no more than the closing or reopening reads itself; the carry
-- entries are logged one by one by the journals' triggers (新增, 删除), so the number lets a
-- reader see at a glance that the rows below belong together and none is missing.
-- A change of a closing row, which the program never makes, is a 修改 like any other.

CREATE TRIGGER CaoZuoRiZhi_JieZhangYue_insert AFTER INSERT ON JieZhangYue
BEGIN
  INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiHou)
  VALUES (CurrentOperator(), '结账', 'JieZhangYue', NEW.YueFen,
    json_object('YueFen', NEW.YueFen, 'JieZhangSJ', NEW.JieZhangSJ, 'JieZhangRen', NEW.JieZhangRen, '结转条数',
      (SELECT count(*) FROM (SELECT 1 FROM XJRJZ
                             WHERE YeWuRQ >= NEW.YueFen || '-01 00:00:00'
                               AND YeWuRQ < strftime('%Y-%m-01 00:00:00', NEW.YueFen || '-01', '+1 month')
                             GROUP BY Fillter))
      + (SELECT count(*) FROM (SELECT 1 FROM YHRJZ
                               WHERE yewuRQ >= NEW.YueFen || '-01 00:00:00'
                                 AND yewuRQ < strftime('%Y-%m-01 00:00:00', NEW.YueFen || '-01', '+1 month')
                               GROUP BY Fillter, KaiHuBank))));
END;

CREATE TRIGGER CaoZuoRiZhi_JieZhangYue_update AFTER UPDATE OF YueFen, JieZhangSJ, JieZhangRen ON JieZhangYue
WHEN OLD.YueFen IS NOT NEW.YueFen COLLATE BINARY OR OLD.JieZhangSJ IS NOT NEW.JieZhangSJ COLLATE BINARY OR OLD.JieZhangRen IS NOT NEW.JieZhangRen COLLATE BINARY
BEGIN
  INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou)
  VALUES (CurrentOperator(), '修改', 'JieZhangYue', NEW.YueFen,
    '{' || substr(
      CASE WHEN OLD.YueFen IS NOT NEW.YueFen COLLATE BINARY THEN ',"YueFen":' || json_quote(OLD.YueFen) ELSE '' END ||
      CASE WHEN OLD.JieZhangSJ IS NOT NEW.JieZhangSJ COLLATE BINARY THEN ',"JieZhangSJ":' || json_quote(OLD.JieZhangSJ) ELSE '' END ||
      CASE WHEN OLD.JieZhangRen IS NOT NEW.JieZhangRen COLLATE BINARY THEN ',"JieZhangRen":' || json_quote(OLD.JieZhangRen) ELSE '' END, 2) || '}',
    '{' || substr(
      CASE WHEN OLD.YueFen IS NOT NEW.YueFen COLLATE BINARY THEN ',"YueFen":' || json_quote(NEW.YueFen) ELSE '' END ||
      CASE WHEN OLD.JieZhangSJ IS NOT NEW.JieZhangSJ COLLATE BINARY THEN ',"JieZhangSJ":' || json_quote(NEW.JieZhangSJ) ELSE '' END ||
      CASE WHEN OLD.JieZhangRen IS NOT NEW.JieZhangRen COLLATE BINARY THEN ',"JieZhangRen":' || json_quote(NEW.JieZhangRen) ELSE '' END, 2) || '}');
END;

CREATE TRIGGER CaoZuoRiZhi_JieZhangYue_delete AFTER DELETE ON JieZhangYue
BEGIN
  INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian)
  VALUES (CurrentOperator(), '反结账', 'JieZhangYue', OLD.YueFen,
    json_object('YueFen', OLD.YueFen, 'JieZhangSJ', OLD.JieZhangSJ, 'JieZhangRen', OLD.JieZhangRen, '结转条数',
      (SELECT count(*) FROM XJRJZ WHERE JieZhuanYue = OLD.YueFen) + (SELECT count(*) FROM YHRJZ WHERE JieZhuanYue = OLD.YueFen)));
END;
