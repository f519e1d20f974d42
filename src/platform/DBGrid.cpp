/*
 * Shows a dataset through a DatasetModel in a read-only table view, with a second one-row view
 * underneath that shows footer text for the same columns. The footer view is kept aligned with the
 * grid: it copies the grid's column widths, hidden states, visual order, horizontal scroll
 * position and row header width. The view's current row and the dataset's current row follow each
 * other. A row picked in the view moves the dataset, the dataset's afterScroll moves the view
 * back, and following_ stops each side echoing the other. Column widths are refitted when the
 * viewport's width changes and when the grid is shown.
 */
#include "DBGrid.h"

#include "Application.h"
#include "Dataset.h"
#include "ChineseFormat.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The single footer row, shown in a second view kept in step with the grid's columns.
class FooterModel : public QAbstractTableModel {
public:
    // Holds no data of its own. A footer change repaints the whole row, and a reset of the source
    // resets this model too, so its column count follows the source's.
    explicit FooterModel(DatasetModel* source, QObject* parent) : QAbstractTableModel(parent), src_(source)
    {
        // The check avoids asking for index(0, -1) when the source has no columns.
        connect(src_, &DatasetModel::footerChanged, this, [this] {
            if (columnCount() > 0)
                Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
        });
        connect(src_, &QAbstractItemModel::modelReset, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : src_->columnCount(); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role == Qt::DisplayRole)
            return src_->footerText(i.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(src_->columns().value(i.column()).alignment);
        return {};
    }
    // The footer is no data row: its row header carries no number.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Vertical && role == Qt::DisplayRole)
            return QString();
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    DatasetModel* src_;
};

// footerModel_ is built from model_, which works only because model_ is declared, and so
// initialised, before footerModel_.
DBGrid::DBGrid(QWidget* parent) : QWidget(parent), view_(new QTableView(this)), footer_(new QTableView(this)),
    model_(new DatasetModel(this)), footerModel_(new FooterModel(model_, this)), findBar_(new QWidget(this)),
    findEdit_(new QLineEdit(findBar_)), findStatus_(new QLabel(findBar_))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Stretch factor 1 gives all spare height to the grid, while the footer and the find bar keep
    // their own heights.
    lay->addWidget(view_, 1);
    lay->addWidget(footer_);
    lay->addWidget(findBar_);

    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(false);
    view_->verticalHeader()->setDefaultSectionSize(25);
    view_->verticalHeader()->setMinimumSectionSize(25);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setSortIndicatorShown(false);
    view_->setWordWrap(false);
    view_->setSortingEnabled(false); // sorting goes through the dataset, never a proxy

    footer_->setModel(footerModel_);
    // The row header's width depends on how many digits the row count has, so it is fitted now and
    // again on every reset, insertion and removal.
    fitRowHeader();
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { fitRowHeader(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { fitRowHeader(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { fitRowHeader(); });
    footer_->horizontalHeader()->hide();
    footer_->verticalHeader()->setDefaultSectionSize(25);
    footer_->verticalHeader()->setMinimumSectionSize(25);
    footer_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Two pixels more than its single 25-pixel row. It has no scroll bars of its own because it
    // follows the grid's scrolling.
    footer_->setFixedHeight(27);
    footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->setSelectionMode(QAbstractItemView::NoSelection);
    footer_->setFocusPolicy(Qt::NoFocus);
    footer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer_->setStyleSheet(QStringLiteral("QTableView { background: palette(button); }"));

    // The find bar, hidden until Ctrl+F.
    auto* findLay = new QHBoxLayout(findBar_);
    findLay->setContentsMargins(4, 2, 4, 2);
    auto* findLabel = new QLabel(QStringLiteral("查找(&F):"), findBar_);
    findLabel->setBuddy(findEdit_);
    auto* findNextButton = new QPushButton(QStringLiteral("查找下一个(&N)"), findBar_);
    auto* closeButton = new QToolButton(findBar_);
    closeButton->setText(QStringLiteral("×"));
    closeButton->setToolTip(QStringLiteral("关闭查找"));
    closeButton->setAccessibleName(QStringLiteral("关闭查找"));
    findLay->addWidget(findLabel);
    findLay->addWidget(findEdit_, 1);
    findLay->addWidget(findNextButton);
    findLay->addWidget(findStatus_);
    findLay->addWidget(closeButton);
    findBar_->hide();
    setTabOrder(findEdit_, findNextButton);
    setTabOrder(findNextButton, closeButton);

    auto* findAction = new QAction(QStringLiteral("查找"), this);
    findAction->setShortcut(QKeySequence::Find);
    // The shortcut works while focus is in the grid or any of its children, without reaching
    // widgets outside it.
    findAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(findAction);
    connect(findAction, &QAction::triggered, this, guarded([this] { showFindBar(); }));
    // The status is empty after a hit; findNext itself moves the dataset to the found row.
    const auto doFind = guarded([this] {
        findStatus_->setText(findNext(findEdit_->text()) ? QString() : QStringLiteral("未找到"));
    });
    connect(findEdit_, &QLineEdit::returnPressed, this, doFind);
    connect(findNextButton, &QPushButton::clicked, this, doFind);
    connect(closeButton, &QToolButton::clicked, this, [this] {
        findBar_->hide();
        view_->setFocus();
    });

    QHeaderView* header = view_->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, guarded([this](int logical) {
        // The Ctrl state is read at click time and decides whether the column joins the sort order
        // or replaces it.
        titleClicked(logical, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    }));
    connect(header, &QHeaderView::sectionResized, this, &DBGrid::syncFooterWidths);
    connect(header, &QHeaderView::sectionMoved, this, &DBGrid::syncFooterWidths);
    // The link runs one way only: the footer never scrolls itself, it only mirrors the grid.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(), &QScrollBar::setValue);
    // The room to fit into changes with the grid's size and with the vertical scroll bar coming
    // and going; both resize the viewport.
    view_->viewport()->installEventFilter(this);
    connect(view_, &QTableView::doubleClicked, this, [this] { Q_EMIT doubleClicked(); });
    // While following_ is set, the selection is being changed by this grid to match the dataset or
    // a sort, so the change is not sent back to the dataset.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded([this](const QModelIndex& cur, const QModelIndex&) {
                if (!following_ && cur.isValid() && dataset())
                    dataset()->moveTo(cur.row());
            }));
    // After a reset the hidden columns are applied again, the footer is realigned and the
    // dataset's current row is reselected.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyHidden();
        syncFooterWidths();
        followDataset();
    });
}

// Every connection from the old dataset to this grid is dropped, not only afterScroll.
// followDataset then shows the new dataset's current row, and it does nothing when ds is null.
void DBGrid::setDataset(Dataset* ds)
{
    if (Dataset* old = dataset())
        disconnect(old, nullptr, this, nullptr);
    model_->setDataset(ds);
    if (ds)
        connect(ds, &Dataset::afterScroll, this, &DBGrid::followDataset);
    followDataset();
}

void DBGrid::setColumns(const QVector<GridColumn>& columns)
{
    // The hidden flags and the widths both come from the columns, so both are redone after the
    // model takes the new ones.
    model_->setColumns(columns);
    applyHidden();
    fitColumns();
}

void DBGrid::applyHidden()
{
    const auto& cols = model_->columns();
    // Model column c is view column c, so each visible flag maps across by index.
    for (int c = 0; c < cols.size(); ++c)
        view_->setColumnHidden(c, !cols[c].visible);
}

void DBGrid::setMultiSelect(bool on)
{
    view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DBGrid::setFooterVisible(bool on)
{
    footerShown_ = on;
    footer_->setVisible(on);
}

// Walks the screen positions from left to right and maps each to its model column. Example: if the
// user dragged column 2 to the front of three columns, the result is 2, 0, 1, less any hidden
// ones.
QVector<int> DBGrid::visibleColumnsInViewOrder() const
{
    QVector<int> out;
    const QHeaderView* h = view_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!view_->isColumnHidden(c))
            out << c;
    }
    return out;
}

QVector<int> DBGrid::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        rows << i.row();
    // selectionModel()->selectedRows() lists the rows in selection order, so they are sorted to
    // return them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The second member of each pair is the ascending flag. Example with order [(1, asc)]: a plain
// click on 1 gives [(1, desc)], a plain click on 3 gives [(3, asc)], a Ctrl+click on 3 gives [(1,
// asc), (3, asc)], and a second Ctrl+click on 3 flips it to (3, desc).
void DBGrid::titleClicked(int column, bool addToSort)
{
    if (column < 0 || column >= model_->columnCount())
        return;
    DatasetModel::SortOrder order = model_->sortOrder();
    int at = -1;
    // If a column is listed twice, its last position is the one used.
    for (int i = 0; i < order.size(); ++i)
        if (order[i].first == column)
            at = i;
    if (addToSort) {
        if (at >= 0)
            order[at].second = !order[at].second;
        else
            order << qMakePair(column, true);
    } else {
        const bool ascending = at >= 0 ? !order[at].second : true;
        order = {qMakePair(column, ascending)};
    }
    sortBy(order);
}

// following_ is held through the sort so that the resets and selection changes it causes do not
// move the dataset. It is cleared before an exception is rethrown; otherwise the grid would stop
// following the dataset for good. followDataset then reselects the dataset's current row.
void DBGrid::sortBy(const DatasetModel::SortOrder& order)
{
    following_ = true;
    try {
        model_->sortRows(order);
    } catch (...) {
        following_ = false;
        throw;
    }
    following_ = false;
    followDataset();
}

// Tries rows in the order start+1, start+2 and so on, wrapping, so the current row comes last.
// Example: with 5 rows and current row 3 it tries 4, 0, 1, 2, 3. A current row of -1 starts at row
// 0. Cells are matched by the text the model shows, column by column in screen order, and a hit
// moves only the dataset.
bool DBGrid::findNext(const QString& text)
{
    Dataset* ds = dataset();
    if (!ds || text.isEmpty() || ds->rowCount() == 0)
        return false;
    const QVector<int> cols = visibleColumnsInViewOrder();
    const int n = ds->rowCount();
    const int start = ds->currentRow();
    for (int k = 1; k <= n; ++k) {
        const int r = (start + k) % n;
        for (int c : cols) {
            if (model_->cellText(r, c).contains(text, Qt::CaseInsensitive)) {
                ds->moveTo(r);
                return true;
            }
        }
    }
    return false;
}

void DBGrid::showFindBar()
{
    findStatus_->clear();
    findBar_->show();
    findEdit_->setFocus();
    // The previous search text is selected, so typing replaces it.
    findEdit_->selectAll();
}

bool DBGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == view_->viewport() && e->type() == QEvent::Resize) {
        const auto* r = static_cast<QResizeEvent*>(e);
        // Only a change in width refits the columns; a height-only resize leaves them alone. The
        // event is always passed on, never consumed.
        if (r->size().width() != r->oldSize().width())
            fitColumns();
    }
    return QWidget::eventFilter(watched, e);
}

void DBGrid::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // fitColumns shares out the width only once isVisible() is true, so it has to run again when
    // the grid is shown.
    fitColumns();
}

int DBGrid::minimumColumnWidth(const GridColumn& c) const
{
    // Every column other than a date column may shrink down to 20 pixels.
    if (c.kind != GridColumn::Kind::DateTime)
        return 20;
    // The longest date text a cell shows, with the cell's margins and a little air.
    const QString widest = ChineseFormat::dateTime(QDate(2000, 12, 28), QTime(20, 48, 48));
    // Measured on each call with the view's current font and style, so the minimum follows font
    // changes.
    return view_->fontMetrics().horizontalAdvance(widest) + 2 * view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 10;
}

void DBGrid::fitRowHeader()
{
    // The indicator column is as narrow as it may be (12 pixels) while it still shows the largest
    // row number whole; the footer's row header keeps step so its cells stay under their columns.
    const QFontMetrics m(view_->verticalHeader()->font());
    // Example: with 1234 rows the width is that of "1234" in the header font plus 6 pixels, and
    // never below 12.
    const int width = std::max(12, m.horizontalAdvance(QString::number(model_->rowCount())) + 6);
    view_->verticalHeader()->setFixedWidth(width);
    footer_->verticalHeader()->setFixedWidth(width);
}

// Worked case with 300 pixels available and two visible columns: a date column with design width
// 50 and minimum 150, and a plain column with design width 250. The first pass gives the date
// 50*300/300 = 50 pixels, which is below 150, so it is pinned. The next pass shares 300-150 = 150
// pixels over a total of 250, and the plain column's 150 is at least 20, so the pinning stops. The
// result is 150 + 150 pixels.
void DBGrid::fitColumns()
{
    const auto& cols = model_->columns();
    if (!isVisible()) {
        // Nothing to fit into yet: the design widths hold until the grid is shown.
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].visible)
                view_->setColumnWidth(c, std::max(cols[c].width, minimumColumnWidth(cols[c])));
        syncFooterWidths();
        return;
    }
    const int avail = view_->viewport()->width();
    // A viewport not yet laid out keeps whatever widths the columns have.
    if (avail <= 0)
        return;
    // The columns share the width in proportion to their design widths; a column whose share is
    // below its minimum (a date that would be cut) gets its minimum and the others share the rest.
    QVector<bool> pinned(cols.size(), false);
    qint64 total = 0; // design widths of the columns that share
    int left = 0;     // the width they share
    const auto share = [&] {
        total = 0;
        left = avail;
        for (int c = 0; c < cols.size(); ++c) {
            if (!cols[c].visible)
                continue;
            if (pinned[c])
                left -= minimumColumnWidth(cols[c]);
            else
                total += std::max(cols[c].width, 1);
        }
        // When the pinned minimums exceed the room, left becomes 0. The sharing columns then each
        // get the 20-pixel floor, and the grid scrolls sideways.
        left = std::max(left, 0);
    };
    // Each repeat pins at least one more column and never unpins one, so the loop ends after at
    // most one pass per column plus one.
    for (bool again = true; again;) {
        again = false;
        share();
        // total > 0 guards the division when every visible column is pinned or none is visible.
        for (int c = 0; c < cols.size() && total > 0; ++c)
            if (cols[c].visible && !pinned[c] && std::max(cols[c].width, 1) * qint64(left) / total < minimumColumnWidth(cols[c]))
                pinned[c] = again = true;
    }
    // Shares are recomputed because the final pass may have pinned more columns.
    share();
    // Cumulative rounding, so the widths add up to the available width exactly.
    qint64 run = 0;
    int given = 0;
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols[c].visible)
            continue;
        if (pinned[c]) {
            view_->setColumnWidth(c, minimumColumnWidth(cols[c]));
            continue;
        }
        run += std::max(cols[c].width, 1);
        const int upTo = int(run * left / total);
        // The 20-pixel floor can take the sum past the available width when left is very small.
        view_->setColumnWidth(c, std::max(20, upTo - given));
        given = upTo;
    }
    syncFooterWidths();
}

void DBGrid::syncFooterWidths()
{
    const QHeaderView* h = view_->horizontalHeader();
    QHeaderView* fh = footer_->horizontalHeader();
    // Loops in model column order, copying each column's hidden state and width and moving its
    // footer section to the screen position it has in the grid.
    for (int c = 0; c < model_->columnCount(); ++c) {
        footer_->setColumnHidden(c, view_->isColumnHidden(c));
        footer_->setColumnWidth(c, view_->columnWidth(c));
        const int want = h->visualIndex(c);
        const int now = fh->visualIndex(c);
        // visualIndex returns -1 for a section the header does not yet have, and such a column is
        // skipped.
        if (want >= 0 && now >= 0 && want != now)
            fh->moveSection(now, want);
    }
}

void DBGrid::followDataset()
{
    Dataset* ds = dataset();
    // following_ also stops a re-entrant call made while this one is still updating the selection.
    if (!ds || following_)
        return;
    following_ = true;
    const int row = ds->currentRow();
    if (row >= 0 && row < model_->rowCount()) {
        const QVector<int> shown = visibleColumnsInViewOrder();
        // The index sits on the first column shown on screen, so scrollTo does not pull the view
        // sideways to some other column.
        const QModelIndex i = model_->index(row, shown.isEmpty() ? 0 : shown.first());
        view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->scrollTo(i);
    } else {
        // A current row outside the model, such as -1, clears the selection.
        view_->selectionModel()->clearSelection();
    }
    following_ = false;
}
