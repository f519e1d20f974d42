#pragma once
// The names of the books' tables and fields, in one place for every folder. Field names are
// matched without regard to letter case; the spelling here is the schema's.
#include <QString>

namespace Table {
inline const QString cash = QStringLiteral("XJRJZ");
inline const QString bank = QStringLiteral("YHRJZ");
inline const QString summaries = QStringLiteral("ZhanYao");
inline const QString bankAccounts = QStringLiteral("bankInfo");
inline const QString operators = QStringLiteral("tuser");
inline const QString period = QStringLiteral("FinscalYearMonth");
inline const QString closedMonths = QStringLiteral("JieZhangYue");
// Bank reconciliation: statement lines, the pairs tying entries to lines, and the statement
// columns chosen by hand for each account's files.
inline const QString statementLines = QStringLiteral("YinHangDuiZhangDan");
inline const QString statementPairs = QStringLiteral("YinHangDuiZhang");
inline const QString statementLayouts = QStringLiteral("YinHangDuiZhangGeShi");
}

// Fields both journals have under one spelling.
namespace JournalField {
inline const QString key = QStringLiteral("autoID");
inline const QString voucher = QStringLiteral("PingZhengNo");
inline const QString detail = QStringLiteral("Detail");
inline const QString openingAmount = QStringLiteral("QCJE"); // cash only
inline const QString debit = QStringLiteral("JieFang");
inline const QString credit = QStringLiteral("DaiFang");
inline const QString balance = QStringLiteral("YuE");
inline const QString handler = QStringLiteral("JingBR");
inline const QString operatorName = QStringLiteral("Fillter");
inline const QString enteredAt = QStringLiteral("FilltDate");
inline const QString remark = QStringLiteral("Remark");
inline const QString account = QStringLiteral("KaiHuBank"); // bank only
inline const QString subjectCode = QStringLiteral("KeMuDM");
// A carry entry's mark: the closed month ("yyyy-MM") whose closing wrote it; null for the others.
inline const QString carriedFrom = QStringLiteral("JieZhuanYue");
// Spelt differently by the two tables; JournalDesign names the one of each.
inline const QString cashDate = QStringLiteral("YeWuRQ");
inline const QString bankDate = QStringLiteral("yewuRQ");
inline const QString cashSummary = QStringLiteral("ZhanYao");
inline const QString bankSummary = QStringLiteral("Zhanyao");
inline const QString cashCategory = QStringLiteral("ZhanYaoType");
inline const QString bankCategory = QStringLiteral("Shuxing");
inline const QString cashInvoice = QStringLiteral("faPiaoDW");
inline const QString bankInvoice = QStringLiteral("FaPiaoDW");
}

namespace SummaryField {
inline const QString key = QStringLiteral("AutoID");
inline const QString text = QStringLiteral("ZhanYao");
inline const QString category = QStringLiteral("ZYType");
inline const QString enteredAt = QStringLiteral("FilltDate");
inline const QString subjectCode = QStringLiteral("KuMuCode");
}

namespace BankAccountField {
inline const QString key = QStringLiteral("bankID");
inline const QString name = QStringLiteral("bankName");
}

namespace OperatorField {
inline const QString key = QStringLiteral("userID");
inline const QString name = QStringLiteral("username");
inline const QString password = QStringLiteral("password");
}

namespace PeriodField {
inline const QString yearMonth = QStringLiteral("YearMonth");
}

// One row per closed month.
namespace ClosedMonthField {
inline const QString month = QStringLiteral("YueFen");         // "yyyy-MM"
inline const QString closedAt = QStringLiteral("JieZhangSJ");  // "yyyy-MM-dd HH:mm:ss"
inline const QString closedBy = QStringLiteral("JieZhangRen"); // the operator's user name
}

namespace StatementLineField {
inline const QString key = QStringLiteral("autoID");
inline const QString account = QStringLiteral("KaiHuBank");
inline const QString when = QStringLiteral("JiaoYiSJ");
inline const QString summary = QStringLiteral("ZhanYao");
inline const QString moneyIn = QStringLiteral("ShouRu");   // into the account (the bank's 贷方)
inline const QString moneyOut = QStringLiteral("ZhiChu");  // out of it (the bank's 借方)
inline const QString balance = QStringLiteral("YuE");      // as printed, or null
inline const QString counterparty = QStringLiteral("DuiFangHuMing");
inline const QString serial = QStringLiteral("LiuShuiHao");
inline const QString source = QStringLiteral("LaiYuan");         // the file's name
inline const QString sourceLine = QStringLiteral("LaiYuanHang"); // its line there; null when typed by hand
inline const QString importedAt = QStringLiteral("DaoRuSJ");
inline const QString importedBy = QStringLiteral("DaoRuRen");
}

// The members of one pair share its group; each member is an entry or a line.
namespace StatementPairField {
inline const QString key = QStringLiteral("autoID");
inline const QString group = QStringLiteral("ZuHao");
inline const QString entry = QStringLiteral("RiJiZhangID");
inline const QString line = QStringLiteral("DuiZhangDanID");
inline const QString byHand = QStringLiteral("ShouGong");
inline const QString pairedAt = QStringLiteral("DuiZhangSJ");
inline const QString pairedBy = QStringLiteral("DuiZhangRen");
}

namespace StatementLayoutField {
inline const QString account = QStringLiteral("KaiHuBank");
inline const QString mapping = QStringLiteral("GeShi"); // "role=column title" lines
}
