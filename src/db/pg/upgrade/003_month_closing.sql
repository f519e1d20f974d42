-- Month closing. A closed month (one row of JieZhangYue) is no longer changed: the journals'
-- triggers refuse to insert, change or delete an entry dated in it, or to move one into or out
-- of it. An update that changes no value passes, since a balance rewrite writes every row of a
-- set. Text is compared byte for byte there, so a change of letter case is a change too.
-- The closing of a month writes one carry entry per balance set into the next month, marked with
-- the closed month (JieZhuanYue); while that closing stands, nothing but the balance rewrite
-- (YuE) may change a carry entry, and none can be made or deleted by hand.
-- Operators who may set the accounting period (F2 holders administer the operators) may close.
-- The refusal names the month, formatted here by the trigger itself (SQLite's RAISE takes only a
-- fixed text, so the embedded file rewrites a trigger per closed month for the same words).

CREATE TABLE JieZhangYue (
  YueFen      text COLLATE "C" PRIMARY KEY CHECK (YueFen ~ '^[0-9]{4}-[0-1][0-9]$'),
  JieZhangSJ  text COLLATE "C" CHECK (is_moment_text(JieZhangSJ)),
  JieZhangRen citext COLLATE "C" CHECK (length(JieZhangRen) <= 50)
);

ALTER TABLE XJRJZ ADD COLUMN JieZhuanYue text COLLATE "C" CHECK (JieZhuanYue IS NULL OR JieZhuanYue ~ '^[0-9]{4}-[0-1][0-9]$');
ALTER TABLE YHRJZ ADD COLUMN JieZhuanYue text COLLATE "C" CHECK (JieZhuanYue IS NULL OR JieZhuanYue ~ '^[0-9]{4}-[0-1][0-9]$');
-- Reopening a month finds its carry entries by their mark.
CREATE INDEX XJRJZ_JieZhuanYue ON XJRJZ (JieZhuanYue) WHERE JieZhuanYue IS NOT NULL;
CREATE INDEX YHRJZ_JieZhuanYue ON YHRJZ (JieZhuanYue) WHERE JieZhuanYue IS NOT NULL;

ALTER TABLE tuser ADD COLUMN F15 bigint CHECK (F15 IN (0, 1));
UPDATE tuser SET F15 = CASE WHEN F2 = 1 THEN 1 ELSE 0 END;

-- "2024年03月已结账，不能修改" for "2024-03".
CREATE FUNCTION closed_month_refusal(month text) RETURNS text
  IMMUTABLE LANGUAGE sql
  RETURN substr(month, 1, 4) || '年' || substr(month, 6, 2) || '月已结账，不能修改';

CREATE FUNCTION is_closed(month text) RETURNS boolean
  STABLE LANGUAGE sql
  RETURN EXISTS (SELECT 1 FROM JieZhangYue WHERE YueFen = month);

-- The carry rules first, then the lock, in the order the embedded file's triggers take them.
-- Argument: the journal's date column.
CREATE FUNCTION journal_rules() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  date_column text := lower(TG_ARGV[0]);
  old_row jsonb;
  new_row jsonb;
  old_month text;
  new_month text;
BEGIN
  IF TG_OP = 'INSERT' THEN
    new_month := substr(to_jsonb(NEW) ->> date_column, 1, 7);
    IF NEW.JieZhuanYue IS NOT NULL AND NOT is_closed(NEW.JieZhuanYue) THEN
      RAISE EXCEPTION '上月结转的期初金额只能由月末结账生成';
    END IF;
    IF is_closed(new_month) THEN
      RAISE EXCEPTION '%', closed_month_refusal(new_month);
    END IF;
    RETURN NEW;
  END IF;

  IF TG_OP = 'DELETE' THEN
    old_month := substr(to_jsonb(OLD) ->> date_column, 1, 7);
    IF OLD.JieZhuanYue IS NOT NULL AND is_closed(OLD.JieZhuanYue) THEN
      RAISE EXCEPTION '上月结转的期初金额只能由反结账删除';
    END IF;
    IF is_closed(old_month) THEN
      RAISE EXCEPTION '%', closed_month_refusal(old_month);
    END IF;
    RETURN OLD;
  END IF;

  -- jsonb keeps text as written, so equal values here are equal byte for byte.
  old_row := to_jsonb(OLD);
  new_row := to_jsonb(NEW);
  IF old_row = new_row THEN
    RETURN NEW;
  END IF;
  IF (OLD.JieZhuanYue IS NOT NULL OR NEW.JieZhuanYue IS NOT NULL) AND old_row - 'yue' <> new_row - 'yue' THEN
    RAISE EXCEPTION '上月结转的期初金额只能由月末结账和反结账修改';
  END IF;
  -- The entry's own month is named when it is closed, else the month it was to move into.
  old_month := substr(old_row ->> date_column, 1, 7);
  new_month := substr(new_row ->> date_column, 1, 7);
  IF is_closed(old_month) THEN
    RAISE EXCEPTION '%', closed_month_refusal(old_month);
  END IF;
  IF is_closed(new_month) THEN
    RAISE EXCEPTION '%', closed_month_refusal(new_month);
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER journal_rules BEFORE INSERT OR UPDATE OR DELETE ON XJRJZ
  FOR EACH ROW EXECUTE FUNCTION journal_rules('YeWuRQ');
CREATE TRIGGER journal_rules BEFORE INSERT OR UPDATE OR DELETE ON YHRJZ
  FOR EACH ROW EXECUTE FUNCTION journal_rules('yewuRQ');
