-- Bank reconciliation. Statement lines as the bank printed them, the pairs that tie journal
-- entries to lines, the column mapping remembered for each account's files, and the right F17.
-- A pair is a group: one or more entries with one or more lines whose sums agree per direction.

CREATE TABLE YinHangDuiZhangDan (
  autoID        bigint PRIMARY KEY,
  KaiHuBank     citext COLLATE "C" NOT NULL CHECK (length(KaiHuBank) BETWEEN 1 AND 60),
  JiaoYiSJ      text COLLATE "C" NOT NULL CHECK (is_moment_text(JiaoYiSJ)),
  ZhanYao       citext COLLATE "C" CHECK (length(ZhanYao) <= 200),
  -- Money into the account (the bank's 贷方) and out of it (借方), ten-thousandths, one side only.
  ShouRu        bigint NOT NULL DEFAULT 0 CHECK (ShouRu >= 0),
  ZhiChu        bigint NOT NULL DEFAULT 0 CHECK (ZhiChu >= 0),
  YuE           bigint,
  DuiFangHuMing citext COLLATE "C" CHECK (length(DuiFangHuMing) <= 100),
  LiuShuiHao    citext COLLATE "C" CHECK (length(LiuShuiHao) <= 60),
  -- Where the line came from: the file's name and its line there, or no line when typed by hand.
  LaiYuan       text COLLATE "C" CHECK (length(LaiYuan) <= 260),
  LaiYuanHang   bigint,
  DaoRuSJ       text COLLATE "C" NOT NULL CHECK (is_moment_text(DaoRuSJ)),
  DaoRuRen      citext COLLATE "C" CHECK (length(DaoRuRen) <= 50),
  CHECK (ShouRu = 0 OR ZhiChu = 0)
);
CREATE INDEX YinHangDuiZhangDan_KaiHuBank_JiaoYiSJ ON YinHangDuiZhangDan (KaiHuBank, JiaoYiSJ);
CREATE TRIGGER take_key BEFORE INSERT ON YinHangDuiZhangDan
  FOR EACH ROW EXECUTE FUNCTION next_key('YinHangDuiZhangDan', 'autoID', 'autoincrement');

CREATE TABLE YinHangDuiZhang (
  autoID        bigint PRIMARY KEY,
  ZuHao         bigint NOT NULL,
  RiJiZhangID   bigint,
  DuiZhangDanID bigint,
  ShouGong      bigint NOT NULL CHECK (ShouGong IN (0, 1)),
  DuiZhangSJ    text COLLATE "C" NOT NULL CHECK (is_moment_text(DuiZhangSJ)),
  DuiZhangRen   citext COLLATE "C" CHECK (length(DuiZhangRen) <= 50),
  CHECK ((RiJiZhangID IS NULL) <> (DuiZhangDanID IS NULL))
);
-- An entry or a line belongs to one pair at most.
CREATE UNIQUE INDEX YinHangDuiZhang_RiJiZhangID ON YinHangDuiZhang (RiJiZhangID);
CREATE UNIQUE INDEX YinHangDuiZhang_DuiZhangDanID ON YinHangDuiZhang (DuiZhangDanID);
CREATE INDEX YinHangDuiZhang_ZuHao ON YinHangDuiZhang (ZuHao);
CREATE TRIGGER take_key BEFORE INSERT ON YinHangDuiZhang
  FOR EACH ROW EXECUTE FUNCTION next_key('YinHangDuiZhang', 'autoID', 'autoincrement');

-- A pair names rows that exist.
CREATE FUNCTION pair_members() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.RiJiZhangID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM YHRJZ WHERE autoID = NEW.RiJiZhangID) THEN
    RAISE EXCEPTION '对账的日记账记录不存在';
  END IF;
  IF NEW.DuiZhangDanID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM YinHangDuiZhangDan WHERE autoID = NEW.DuiZhangDanID) THEN
    RAISE EXCEPTION '对账的对账单记录不存在';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER members BEFORE INSERT ON YinHangDuiZhang
  FOR EACH ROW EXECUTE FUNCTION pair_members();

-- Deleting an entry or a line, or changing what was paired (amount, direction, account), undoes
-- its whole pair: the other members become unpaired again. The account compares as its column
-- does, without regard to letter case. Argument: the pair's column that names the row.
CREATE FUNCTION unpair() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('DELETE FROM YinHangDuiZhang WHERE ZuHao IN (SELECT ZuHao FROM YinHangDuiZhang WHERE %I = $1)', lower(TG_ARGV[0]))
    USING OLD.autoID;
  RETURN NULL;
END $$;
CREATE TRIGGER unpair_on_delete AFTER DELETE ON YHRJZ
  FOR EACH ROW EXECUTE FUNCTION unpair('RiJiZhangID');
CREATE TRIGGER unpair_on_change AFTER UPDATE OF JieFang, DaiFang, KaiHuBank ON YHRJZ
  FOR EACH ROW
  WHEN (OLD.JieFang IS DISTINCT FROM NEW.JieFang OR OLD.DaiFang IS DISTINCT FROM NEW.DaiFang
        OR OLD.KaiHuBank IS DISTINCT FROM NEW.KaiHuBank)
  EXECUTE FUNCTION unpair('RiJiZhangID');
CREATE TRIGGER unpair_on_delete AFTER DELETE ON YinHangDuiZhangDan
  FOR EACH ROW EXECUTE FUNCTION unpair('DuiZhangDanID');
CREATE TRIGGER unpair_on_change AFTER UPDATE OF ShouRu, ZhiChu, KaiHuBank ON YinHangDuiZhangDan
  FOR EACH ROW
  WHEN (OLD.ShouRu IS DISTINCT FROM NEW.ShouRu OR OLD.ZhiChu IS DISTINCT FROM NEW.ZhiChu
        OR OLD.KaiHuBank IS DISTINCT FROM NEW.KaiHuBank)
  EXECUTE FUNCTION unpair('DuiZhangDanID');

CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON YinHangDuiZhangDan FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();
CREATE TRIGGER refuse_truncate BEFORE TRUNCATE ON YinHangDuiZhang FOR EACH STATEMENT EXECUTE FUNCTION refuse_truncate();

-- The statement columns chosen by hand for an account's files, as "role=column title" lines.
CREATE TABLE YinHangDuiZhangGeShi (
  KaiHuBank citext COLLATE "C" PRIMARY KEY CHECK (length(KaiHuBank) <= 60),
  GeShi     text COLLATE "C" NOT NULL CHECK (length(GeShi) <= 2000)
);

-- The right to reconcile, held by everyone who keeps the bank journal.
ALTER TABLE tuser ADD COLUMN F17 bigint CHECK (F17 IN (0, 1));
UPDATE tuser SET F17 = F0;
