-- Month closings in the operation log, as the embedded file writes them: closing a month (a new
-- row of JieZhangYue) writes one 结账 row and reopening it (the row removed) one 反结账 row, each
-- with the closing's month, time and operator and 结转条数, the number of carry entries: at a
-- closing the balance sets of the month (grouped as the closing groups them), at a reopening the
-- entries still carrying the month's mark. A change of a closing row is a 修改 like any other.

CREATE FUNCTION log_closing() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  closing JieZhangYue := CASE WHEN TG_OP = 'INSERT' THEN NEW ELSE OLD END;
  month_start text := closing.YueFen || '-01 00:00:00';
  -- No end for a month the shape check lets pass but no calendar has ("2024-13"), as SQLite's
  -- date functions give none: such a month counts no sets.
  month_end text := CASE WHEN substr(closing.YueFen, 6, 2) BETWEEN '01' AND '12'
                         THEN to_char(to_date(closing.YueFen || '-01', 'YYYY-MM-DD') + interval '1 month', 'YYYY-MM-DD') || ' 00:00:00' END;
  carried bigint;
  values_json text;
BEGIN
  IF TG_OP = 'INSERT' THEN
    carried := (SELECT count(*) FROM (SELECT 1 FROM XJRJZ WHERE YeWuRQ >= month_start AND YeWuRQ < month_end
                                      GROUP BY Fillter) AS cash_sets)
             + (SELECT count(*) FROM (SELECT 1 FROM YHRJZ WHERE yewuRQ >= month_start AND yewuRQ < month_end
                                      GROUP BY Fillter, KaiHuBank) AS bank_sets);
  ELSE
    carried := (SELECT count(*) FROM XJRJZ WHERE JieZhuanYue = closing.YueFen)
             + (SELECT count(*) FROM YHRJZ WHERE JieZhuanYue = closing.YueFen);
  END IF;
  -- SQLite's json_object in its compact form, keys in the same order.
  values_json := '{"YueFen":' || coalesce(to_json(closing.YueFen::text)::text, 'null')
    || ',"JieZhangSJ":' || coalesce(to_json(closing.JieZhangSJ::text)::text, 'null')
    || ',"JieZhangRen":' || coalesce(to_json(closing.JieZhangRen::text)::text, 'null')
    || ',' || to_json('结转条数'::text) || ':' || carried || '}';
  INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou)
  VALUES (CurrentOperator(), CASE WHEN TG_OP = 'INSERT' THEN '结账' ELSE '反结账' END, 'JieZhangYue', closing.YueFen,
          CASE WHEN TG_OP = 'DELETE' THEN values_json END, CASE WHEN TG_OP = 'INSERT' THEN values_json END);
  RETURN NULL;
END $$;
CREATE TRIGGER log_closing AFTER INSERT OR DELETE ON JieZhangYue
  FOR EACH ROW EXECUTE FUNCTION log_closing();
CREATE TRIGGER log_change AFTER UPDATE OF YueFen, JieZhangSJ, JieZhangRen ON JieZhangYue
  FOR EACH ROW EXECUTE FUNCTION log_change('JieZhangYue', 'YueFen', '修改', '', 'YueFen', 'JieZhangSJ', 'JieZhangRen');
