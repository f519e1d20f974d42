/*
 * A chart view of one month's day-end balances for a list of accounts. It draws a line per account
 * on a left value axis, and adds receipt and payment bars on a right axis for the one selected
 * account. setMonth and selectAccount update the stored accounts and selection, and both redraw
 * through rebuild, which clears every series and axis first. image lays the chart out at a
 * requested size, and render and preview use it to print.
 */
#include "BalanceChart.h"
#include "PrintPages.h"
#include "SameName.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QValueAxis>

BalanceChart::BalanceChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("BalanceChart"));
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(300);
    setAccessibleName(QStringLiteral("余额图"));
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

void BalanceChart::setMonth(const QDate& anyDay, const QVector<AccountMonth>& accounts)
{
    // The old selection's name and bank flag are read before accounts_ is replaced, so the same
    // account can be found in the new list.
    const QString current = selectedAccount();
    const bool currentBank = selected_ >= 0 && accounts_[selected_].isBank;
    month_ = QDate(anyDay.year(), anyDay.month(), 1);
    accounts_ = accounts;
    selected_ = accounts_.isEmpty() ? -1 : 0;
    // The first account is the fallback. The loop has no break, so if several accounts match, the
    // last one wins.
    for (int i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].isBank == currentBank && sameName(accounts_[i].account, current))
            selected_ = i;
    rebuild();
}

void BalanceChart::selectAccount(const QString& account, bool isBank)
{
    // Nothing is redrawn when no account matches or the match is already selected.
    for (int i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].isBank == isBank && sameName(accounts_[i].account, account) && i != selected_) {
            selected_ = i;
            rebuild();
            return;
        }
}

QString BalanceChart::selectedAccount() const { return selected_ >= 0 ? accounts_[selected_].account : QString(); }

void BalanceChart::rebuild()
{
    QChart* c = chart();
    // Clearing all series and axes lets rebuild run again without stacking old data on the chart.
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a);
    c->setTitle(QStringLiteral("%1年%2月 各账户日末余额").arg(month_.year()).arg(month_.month(), 2, 10, QLatin1Char('0'))
                + (selected_ >= 0 ? QStringLiteral("，%1 收支").arg(accounts_[selected_].account) : QString()));
    // An invalid month, as before the first setMonth, gives zero days and so empty axes. Each
    // account's receipts, payments and dayEnd are indexed up to days − 1.
    const int days = month_.isValid() ? month_.daysInMonth() : 0;

    auto* dayAxis = new QBarCategoryAxis;
    for (int d = 1; d <= days; ++d)
        dayAxis->append(QString::number(d));
    dayAxis->setTitleText(QStringLiteral("日"));
    auto* balanceAxis = new QValueAxis;
    balanceAxis->setTitleText(QStringLiteral("余额"));
    balanceAxis->setLabelFormat(QStringLiteral("%.0f"));
    auto* flowAxis = new QValueAxis;
    flowAxis->setTitleText(QStringLiteral("收入/支出"));
    flowAxis->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(dayAxis, Qt::AlignBottom);
    c->addAxis(balanceAxis, Qt::AlignLeft);
    c->addAxis(flowAxis, Qt::AlignRight);

    // low and high start at 0, so the balance axis always includes zero.
    double low = 0, high = 0, flowHigh = 0;
    if (selected_ >= 0) {
        const AccountMonth& a = accounts_[selected_];
        auto* in = new QBarSet(QStringLiteral("收入"));
        auto* out = new QBarSet(QStringLiteral("支出"));
        in->setColor(QColor(0x4C, 0xAF, 0x50));
        out->setColor(QColor(0xE5, 0x73, 0x73));
        for (int d = 0; d < days; ++d) {
            *in << a.receipts[d].toDouble();
            *out << a.payments[d].toDouble();
            flowHigh = std::max({flowHigh, a.receipts[d].toDouble(), a.payments[d].toDouble()});
        }
        auto* bars = new QBarSeries;
        bars->append(in);
        bars->append(out);
        c->addSeries(bars);
        bars->attachAxis(dayAxis);
        bars->attachAxis(flowAxis);
    }
    for (const AccountMonth& a : accounts_) {
        auto* line = new QLineSeries;
        line->setName(a.account);
        for (int d = 0; d < days; ++d) {
            const double v = a.dayEnd[d].toDouble();
            line->append(d, v);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        c->addSeries(line);
        line->attachAxis(dayAxis);
        line->attachAxis(balanceAxis);
    }
    // Balances from 200 to 500 give a range of 0 to 525. All-zero balances give 0 to 1, which
    // avoids an empty range.
    balanceAxis->setRange(low, high > low ? high * 1.05 : low + 1);
    balanceAxis->applyNiceNumbers();
    // Flows peaking at 800 give a range of 0 to 880 before the axis rounds it to nice numbers.
    flowAxis->setRange(0, flowHigh > 0 ? flowHigh * 1.1 : 1);
    flowAxis->applyNiceNumbers();
}

QImage BalanceChart::image(const QSize& size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Laid out at the image's size, so labels keep their size rather than being scaled.
    const QSizeF wasSize = chart()->size();
    const QRectF wasScene = scene()->sceneRect();
    chart()->resize(size);
    scene()->setSceneRect(QRectF(QPointF(0, 0), size));
    scene()->render(&p, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    p.end();
    chart()->resize(wasSize);
    scene()->setSceneRect(wasScene);
    return img;
}

void BalanceChart::render(QPrinter* printer)
{
    QPainter p(printer);
    if (!p.isActive())
        return;
    // Drawn as an image of the page's proportions at 150 dots per inch, then placed on the page.
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    // The page is drawn from an image at 150 dots per inch and then stretched to fit. For example,
    // a 600 dpi page 4000 pixels wide is drawn from an image 1000 pixels wide.
    const double scale = 150.0 / printer->resolution();
    const QImage img = image(QSize(int(page.width() * scale), int(page.height() * scale)));
    p.drawImage(QRectF(QPointF(0, 0), page.size()), img);
}

void BalanceChart::preview(QWidget* parent)
{
    // Previews on landscape A4 pages and prints through render.
    PrintPages::preview(parent, PrintPages::a4(12, QPageLayout::Landscape), [this](QPrinter* p) { render(p); });
}
