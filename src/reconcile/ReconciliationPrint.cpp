/*
 * Lays out and paints the printed reconciliation table. The constructor flattens a Reconciliation
 * into rows, in the same section order and labels as the on-screen rows. rowsPerPage and pageCount
 * split the rows into pages from millimetre heights, and paintPage draws one page: title, account
 * line, column-title row, its slice of rows and the foot. painter wraps the page loop in a
 * callback that PrintPages drives for printing, images and preview, so all three share one page
 * count.
 */
#include "ReconciliationPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace {

// These vertical bands are what rowsPerPage subtracts from the page height before dividing by
// RowMm.
constexpr double TitleMm = 14;     // title band
constexpr double HeadMm = 10;      // account, day and unit line
constexpr double FootMm = 10;      // preparer and page number
constexpr double RowMm = 7;
// LineMm is the pen width of the cell borders, and PadMm is the gap kept on each side of a cell's
// text.
constexpr double LineMm = 0.2;
constexpr double PadMm = 1.5;
// Column widths as shares of the table's width: item, date, summary, number, amount.
constexpr double Shares[5] = {0.26, 0.13, 0.28, 0.16, 0.17};

// Sets a list of families for Qt to try in order, so the CJK text renders in whichever one the
// system has.
QFont printFont(double points, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Amounts as accountants print them: two decimals at least, thousands grouped.
QString amountText(Money m)
{
    // Formats the absolute units and puts the sign back at the end. The fraction is zero-padded to
    // four digits, then trailing zeros are trimmed but never below two. So a remainder of 500
    // prints as .05, and 1234 stays .1234.
    const bool negative = m < Money();
    const std::int64_t u = negative ? -m.units() : m.units();
    QString whole = QString::number(u / Money::Scale);
    // The index starts three places from the end and steps left. The i > 0 test stops a comma
    // landing before the first digit, so 1234567 becomes 1,234,567.
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    QString frac = QStringLiteral("%1").arg(u % Money::Scale, 4, 10, QLatin1Char('0'));
    while (frac.size() > 2 && frac.endsWith(u'0'))
        frac.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + whole + u'.' + frac;
}

} // namespace

// Rows are built once, here. Headings get the heading flag so paintPage bolds them, and the
// verdict row is flagged the same way.
ReconciliationPrint::ReconciliationPrint(Reconciliation data, QString preparer)
    : data_(std::move(data)), preparer_(std::move(preparer))
{
    const auto heading = [&](const QString& title, Money amount) {
        rows_ << Row{title, {}, {}, {}, amountText(amount), true};
    };
    const auto items = [&](const QString& title, const QVector<ReconciliationItem>& list) {
        heading(title, Reconciliation::total(list));
        for (const ReconciliationItem& i : list)
            rows_ << Row{{}, i.when.left(10), i.summary, i.number, amountText(i.amount), false};
    };
    heading(QStringLiteral("银行对账单余额"), data_.statementBalance);
    items(QStringLiteral("加：企业已收、银行未收"), data_.bookInBankNot);
    items(QStringLiteral("减：企业已付、银行未付"), data_.bookOutBankNot);
    heading(QStringLiteral("调节后余额"), data_.adjustedStatement());
    heading(QStringLiteral("银行日记账余额"), data_.bookBalance);
    items(QStringLiteral("加：银行已收、企业未收"), data_.bankInBookNot);
    items(QStringLiteral("减：银行已付、企业未付"), data_.bankOutBookNot);
    heading(QStringLiteral("调节后余额"), data_.adjustedBook());
    rows_ << Row{data_.verdict(), {}, {}, {}, {}, true};
}

QPageLayout ReconciliationPrint::defaultPageLayout() { return PrintPages::a4(15); }

// For a paint area 267 mm tall, (267 − 34) / 7 = 33.28, which truncates to 33; less the title row,
// that leaves 32. The result is never below 1, so even a tiny page makes progress.
int ReconciliationPrint::rowsPerPage(const QRectF& pageMm) const
{
    // The table's own title row repeats on every page.
    return std::max(1, int((pageMm.height() - TitleMm - HeadMm - FootMm) / RowMm) - 1);
}

// Divides the row count by rows per page, rounding up, with at least one page so an empty table
// still prints its head. For example, 70 rows at 32 per page gives 3 pages.
int ReconciliationPrint::pageCount(const QPageLayout& page) const
{
    const int per = rowsPerPage(page.paintRect(QPageLayout::Millimeter));
    return std::max(1, int((rows_.size() + per - 1) / per));
}

// All positions are millimetres multiplied by dotsPerMm, measured from the paint rectangle's
// top-left corner.
void ReconciliationPrint::paintPage(QPainter& p, const QRectF& pageMm, double dotsPerMm, int page, int pages) const
{
    const auto d = [dotsPerMm](double mm) { return mm * dotsPerMm; };
    const double width = d(pageMm.width());
    QPen pen(Qt::black);
    pen.setWidthF(d(LineMm));
    p.setPen(pen);

    p.setFont(printFont(16, true));
    p.drawText(QRectF(0, 0, width, d(TitleMm)), Qt::AlignCenter, QStringLiteral("银行存款余额调节表"));
    p.setFont(printFont(10));
    const QRectF head(0, d(TitleMm), width, d(HeadMm));
    p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("开户银行：") + data_.account);
    p.drawText(head, Qt::AlignHCenter | Qt::AlignVCenter, data_.day.toString(QStringLiteral("截止日期：yyyy年MM月dd日")));
    p.drawText(head, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("单位：元"));

    // x holds the six column edges as running sums of the shares. The shares add up to 1, so the
    // last edge falls at the full width.
    double x[6] = {0};
    for (int i = 0; i < 5; ++i)
        x[i + 1] = x[i] + width * Shares[i];
    const auto drawRow = [&](double y, const Row& r, bool title) {
        const QString cells[5] = {r.item, r.date, r.summary, r.number, r.amount};
        p.setFont(printFont(10, title || r.heading));
        for (int i = 0; i < 5; ++i) {
            const QRectF cell(x[i], y, x[i + 1] - x[i], d(RowMm));
            p.drawRect(cell);
            // The column-title row is centred. Other rows right-align the amount and left-align
            // the rest, all vertically centred.
            const Qt::Alignment align = title ? Qt::AlignCenter : (i == 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            const QRectF inner = cell.adjusted(d(PadMm), 0, -d(PadMm), 0);
            // Text wider than the padded cell is cut with an ellipsis. It is measured with the
            // device's metrics, so the cut matches the output resolution.
            p.drawText(inner, int(align), QFontMetricsF(p.font(), p.device()).elidedText(cells[i], Qt::ElideRight, inner.width()));
        }
    };
    double y = d(TitleMm + HeadMm);
    drawRow(y, Row{QStringLiteral("项目"), QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("凭证号/流水号"),
                   QStringLiteral("金额"), true},
            true);
    const int per = rowsPerPage(pageMm);
    // Page p shows rows from p·per up to (p+1)·per, capped at the row count. Each row sits one
    // RowMm below the previous one, starting under the title row.
    for (int i = page * per; i < std::min<int>(int(rows_.size()), (page + 1) * per); ++i) {
        y += d(RowMm);
        drawRow(y, rows_.at(i), false);
    }

    p.setFont(printFont(10));
    // The foot is anchored to the bottom of the page, whatever the number of rows above it.
    const QRectF foot(0, d(pageMm.height() - FootMm), width, d(FootMm));
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("编制人：") + preparer_);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("第 %1 页 共 %2 页").arg(page + 1).arg(pages));
}

void ReconciliationPrint::render(QPrinter* printer) const { PrintPages::print(printer, painter(printer->pageLayout())); }

QVector<QImage> ReconciliationPrint::renderImages(const QPageLayout& page, int dpi) const
{
    return PrintPages::images(page, dpi, painter(page));
}

// pages is worked out once, when the callback is made. newPage is called before every page after
// the first, and a false return ends painting there. The callback captures this, so the object
// must outlive it.
PrintPages::Painter ReconciliationPrint::painter(const QPageLayout& page) const
{
    return [this, pages = pageCount(page)](QPainter& p, const QRectF& pageMm, double dotsPerMm, const std::function<bool()>& newPage) {
        for (int i = 0; i < pages; ++i) {
            if (i > 0 && !newPage())
                return;
            paintPage(p, pageMm, dotsPerMm, i, pages);
        }
    };
}

void ReconciliationPrint::preview(QWidget* parent) const
{
    // The render callback captures this, so the object must stay alive for as long as the preview
    // can call it.
    PrintPages::preview(parent, defaultPageLayout(), [this](QPrinter* p) { render(p); });
}
