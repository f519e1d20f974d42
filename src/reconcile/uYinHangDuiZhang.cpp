/*
 * A dialog for reconciling one bank account's journal entries against its statement lines over a
 * date range. The constructor builds the button row, the account and range controls and two grids,
 * then installs three dialog hooks (chooseLayout, confirmImport, editLine) that the handlers call.
 * Each handler reads the chosen account, range or selected keys, hands the work to
 * StatementImport, ReconcileLists or Matching, and then calls Refresh. Refresh reloads the Entries
 * and Lines datasets from the combo, both date edits and the unpaired check box, and recounts the
 * paired rows. FormShow refills the account list when the dialog is shown, and the global pointer
 * is cleared when its dialog is destroyed.
 */
#include "uYinHangDuiZhang.h"

#include "AppError.h"
#include "Application.h"
#include "BankAccounts.h"
#include "DBGrid.h"
#include "FileDialogs.h"
#include "Matching.h"
#include "Maximise.h"
#include "Messages.h"
#include "ReconcileLists.h"
#include "Tables.h"
#include "StatementParse.h"
#include "uDM.h"
#include "uDuiZhangDanEdit.h"
#include "uDuiZhangDanGeShi.h"
#include "uDuiZhangDanYuLan.h"
#include "uYinHangTiaoJieBiao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

// The reconciliation tables' fields, by short names.
namespace LineField = StatementLineField;

// The destructor resets this pointer when it points at the dialog being destroyed, so it is not
// left pointing at a freed dialog.
TfrmYinHangDuiZhang* frmYinHangDuiZhang = nullptr;

namespace {

// Yields an empty name when DM is null; the result is passed as the operator stamp on imports,
// added lines and matches.
QString currentUser() { return DM ? DM->CurrentUser : QString(); }

const QString hint = QStringLiteral("提示");

// Auto-default is turned off so that pressing Enter in the combo or a date edit does not press
// whichever button last had focus.
QPushButton* button(const QString& caption, QWidget* parent, QHBoxLayout* row)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

TfrmYinHangDuiZhang::TfrmYinHangDuiZhang(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("银行对账"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // The buttons above, each with its keyboard accelerator.
    auto* buttons = new QHBoxLayout;
    btnImport = button(QStringLiteral("导入对账单(&I)"), this, buttons);
    btnAddLine = button(QStringLiteral("新增(&N)"), this, buttons);
    btnEditLine = button(QStringLiteral("修改(&M)"), this, buttons);
    btnDeleteLine = button(QStringLiteral("删除(&D)"), this, buttons);
    buttons->addSpacing(12);
    btnAutoMatch = button(QStringLiteral("自动对账(&A)"), this, buttons);
    btnHandMatch = button(QStringLiteral("手工对账(&H)"), this, buttons);
    btnUnmatch = button(QStringLiteral("取消对账(&U)"), this, buttons);
    buttons->addSpacing(12);
    btnReconciliation = button(QStringLiteral("余额调节表(&R)"), this, buttons);
    btnExit = button(QStringLiteral("退出(&X)"), this, buttons);
    buttons->addStretch(1);

    // Account and range on top.
    ComboAccount = new QComboBox(this);
    ComboAccount->setMinimumWidth(180);
    const QDate today = QDate::currentDate();
    // The range starts as the whole current month: from the 1st to daysInMonth, for example the
    // 1st to the 30th in a 30-day month.
    EditFrom = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    EditTo = new QDateEdit(QDate(today.year(), today.month(), today.daysInMonth()), this);
    for (QDateEdit* d : {EditFrom, EditTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // The day tolerance passed to Matching::autoReconcile, from 0 to 60 days with a default of 3.
    SpinDays = new QSpinBox(this);
    SpinDays->setRange(0, 60);
    SpinDays->setValue(3);
    SpinDays->setSuffix(QStringLiteral(" 天"));
    CheckUnpaired = new QCheckBox(QStringLiteral("只显示未达账项(&F)"), this);
    auto* range = new QHBoxLayout;
    // The buddy lets the label's & accelerator move focus to the box beside it.
    const auto labelled = [&](const QString& caption, QWidget* box) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(box);
        range->addWidget(l);
        range->addWidget(box);
    };
    labelled(QStringLiteral("开户银行(&B)："), ComboAccount);
    labelled(QStringLiteral("日期从(&S)："), EditFrom);
    labelled(QStringLiteral("到(&T)："), EditTo);
    labelled(QStringLiteral("自动对账日期相差不超过(&W)："), SpinDays);
    range->addWidget(CheckUnpaired);
    range->addStretch(1);

    // Entries and lines side by side; several rows can be chosen for 手工对账.
    GridEntries = new DBGrid(this);
    GridEntries->setDataset(&Entries);
    // Multi-select lets selectedKeys return several rows at once for hand matching, unmatching and
    // deleting.
    GridEntries->setMultiSelect(true);
    GridEntries->setColumns({GridColumn::dateTime(JournalField::bankDate, QStringLiteral("日期"), 130).footed(QStringLiteral("合计")),
                             GridColumn::text(JournalField::voucher, QStringLiteral("凭证号"), 70),
                             GridColumn::text(JournalField::bankSummary, QStringLiteral("摘要"), 110),
                             GridColumn::money(JournalField::debit, QStringLiteral("借方（增加）"), 90).summed(),
                             GridColumn::money(JournalField::credit, QStringLiteral("贷方（减少）"), 90).summed(),
                             GridColumn::text(JournalField::operatorName, QStringLiteral("操作人"), 60),
                             GridColumn::text(ReconcileLists::pairedField, QStringLiteral("对账"), 44)
                                 .aligned(Qt::AlignCenter)});
    GridEntries->view()->setAccessibleName(QStringLiteral("银行日记账"));
    GridLines = new DBGrid(this);
    GridLines->setDataset(&Lines);
    GridLines->setMultiSelect(true);
    GridLines->setColumns({GridColumn::dateTime(LineField::when, QStringLiteral("交易日期"), 130).footed(QStringLiteral("合计")),
                           GridColumn::text(LineField::summary, QStringLiteral("摘要"), 100),
                           GridColumn::money(LineField::moneyIn, QStringLiteral("收入（贷方）"), 90).summed(),
                           GridColumn::money(LineField::moneyOut, QStringLiteral("支出（借方）"), 90).summed(),
                           GridColumn::money(LineField::balance, QStringLiteral("余额"), 90),
                           GridColumn::text(LineField::counterparty, QStringLiteral("对方户名"), 100),
                           GridColumn::text(LineField::serial, QStringLiteral("流水号"), 80),
                           GridColumn::text(ReconcileLists::pairedField, QStringLiteral("对账"), 44)
                               .aligned(Qt::AlignCenter)});
    GridLines->view()->setAccessibleName(QStringLiteral("银行对账单"));

    const auto boxed = [this](const QString& title, QWidget* grid) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(grid);
        return box;
    };
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(boxed(QStringLiteral("银行日记账"), GridEntries));
    split->addWidget(boxed(QStringLiteral("银行对账单"), GridLines));
    // The statement has more columns: it gets the larger share.
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 7);
    LabelCounts = new QLabel(this);

    auto* top = new QVBoxLayout(this);
    top->addLayout(buttons);
    top->addLayout(range);
    top->addWidget(split, 1);
    top->addWidget(LabelCounts);
    resize(1200, 700);
    maximise(this);

    // The hooks are kept as members so the handlers never open these dialogs directly. Each hook
    // returns false on cancel and leaves its argument unchanged in that case.
    chooseLayout = [this](const SheetReader::Rows& rows, StatementLayout& layout) {
        TfrmDuiZhangDanGeShi dlg(rows, this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        layout = dlg.layout();
        return true;
    };
    confirmImport = [this](const ImportPreview& p) { return TfrmDuiZhangDanYuLan(p, this).exec() == QDialog::Accepted; };
    editLine = [this](StatementLine& l) {
        TfrmDuiZhangDanEdit dlg(this);
        dlg.setLine(l);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        l = dlg.line();
        return true;
    };

    onSignal(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    onSignal(btnAddLine, &QPushButton::clicked, this, [this] { btnAddLineClick(); });
    onSignal(btnEditLine, &QPushButton::clicked, this, [this] { btnEditLineClick(); });
    onSignal(btnDeleteLine, &QPushButton::clicked, this, [this] { btnDeleteLineClick(); });
    onSignal(btnAutoMatch, &QPushButton::clicked, this, [this] { btnAutoMatchClick(); });
    onSignal(btnHandMatch, &QPushButton::clicked, this, [this] { btnHandMatchClick(); });
    onSignal(btnUnmatch, &QPushButton::clicked, this, [this] { btnUnmatchClick(); });
    onSignal(btnReconciliation, &QPushButton::clicked, this, [this] { btnReconciliationClick(); });
    onSignal(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // Any change of account, range or filter reloads both grids. FormShow blocks the combo's
    // signals while refilling it, so Refresh runs only once there.
    onSignal(ComboAccount, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    onSignal(EditFrom, &QDateEdit::dateChanged, this, [this] { Refresh(); });
    onSignal(EditTo, &QDateEdit::dateChanged, this, [this] { Refresh(); });
    onSignal(CheckUnpaired, &QCheckBox::toggled, this, [this] { Refresh(); });
    // A double-click on a statement line acts like the edit button, which works on the current
    // row.
    onSignal(GridLines, &DBGrid::doubleClicked, this, [this] { btnEditLineClick(); });
}

TfrmYinHangDuiZhang::~TfrmYinHangDuiZhang()
{
    if (frmYinHangDuiZhang == this)
        frmYinHangDuiZhang = nullptr;
}

void TfrmYinHangDuiZhang::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows started by the program reach FormShow. A spontaneous show, such as one from the
    // window system, keeps the grids as they are.
    if (!e->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TfrmYinHangDuiZhang::FormShow()
{
    // The name is saved before the combo is cleared so that the same account can be selected again
    // afterwards.
    const QString chosen = ComboAccount->currentText();
    {
        const QSignalBlocker block(ComboAccount);
        ComboAccount->clear();
        ComboAccount->addItems(BankAccountNames());
        // findText gives -1 when the saved account is no longer listed; std::max turns that into
        // index 0, the first account.
        ComboAccount->setCurrentIndex(std::max(0, ComboAccount->findText(chosen)));
    }
    Refresh();
}

QString TfrmYinHangDuiZhang::account() const { return ComboAccount->currentText(); }

// Throws AppError before any file or edit dialog opens, so a handler stops at once when no account
// is chosen.
QString TfrmYinHangDuiZhang::requireAccount() const
{
    if (account().isEmpty())
        throw AppError(QStringLiteral("请先选择开户银行"));
    return account();
}

void TfrmYinHangDuiZhang::Refresh()
{
    const bool unpaired = CheckUnpaired->isChecked();
    // Both queries are built from the same account, range and filter, so the two grids always show
    // the same slice.
    const Connection::Statement e = ReconcileLists::entries(account(), EditFrom->date(), EditTo->date(), unpaired);
    const Connection::Statement l = ReconcileLists::lines(account(), EditFrom->date(), EditTo->date(), unpaired);
    Entries.close();
    Entries.open(e.sql, e.params);
    Lines.close();
    Lines.open(l.sql, l.params);
    // Counts rows whose paired field is non-empty. For example, 10 rows of which 3 carry a value
    // give 3 for that grid's paired count.
    const auto paired = [](const Dataset& ds) {
        int n = 0;
        const int f = ds.fieldIndex(ReconcileLists::pairedField);
        for (int r = 0; r < ds.rowCount(); ++r)
            n += ds.valueAt(r, f).toString().isEmpty() ? 0 : 1;
        return n;
    };
    LabelCounts->setText(QStringLiteral("日记账 %1 条，其中两清 %2 条；对账单 %3 条，其中两清 %4 条")
                             .arg(Entries.rowCount())
                             .arg(paired(Entries))
                             .arg(Lines.rowCount())
                             .arg(paired(Lines)));
}

// The key is read from column 0 of each row. When nothing is selected the current row is used, and
// with no current row the result is empty.
QVector<qint64> TfrmYinHangDuiZhang::selectedKeys(const DBGrid* grid) const
{
    QVector<qint64> keys;
    const Dataset* ds = grid->dataset();
    QVector<int> rows = grid->selectedRows();
    if (rows.isEmpty() && ds->currentRow() >= 0)
        rows << ds->currentRow();
    for (int r : rows)
        keys << ds->valueAt(r, 0).toLongLong();
    return keys;
}

void TfrmYinHangDuiZhang::btnImportClick()
{
    // The account is checked before the file dialog opens, and importFile checks it again because
    // it can be called directly with a path.
    requireAccount();
    const QString path = FileDialogs::current().openFile(this, QStringLiteral("导入对账单"),
                                                         QStringLiteral("对账单文件 (*.csv *.txt *.xls *.xlsx);;所有文件 (*)"));
    if (!path.isEmpty())
        importFile(path);
}

void TfrmYinHangDuiZhang::importFile(const QString& path)
{
    const QString acct = requireAccount();
    const SheetReader::Rows rows = SheetReader::read(path);
    // The account's remembered titles are tried first, then the usual ones. Only when neither fits
    // is the user asked to choose.
    std::optional<StatementLayout> layout = StatementImport::layoutFor(rows, acct);
    if (!layout) {
        StatementLayout chosen;
        if (!chooseLayout(rows, chosen))
            return;
        // The chosen layout is remembered before the preview, so it stays saved even if the import
        // is then cancelled at confirmation.
        StatementImport::rememberLayout(acct, rows, chosen);
        layout = chosen;
    }
    // The preview counts duplicates and checks balance breaks against stored lines. commit refuses
    // a preview that has breaks or no fresh lines.
    const ImportPreview preview = StatementImport::preview(acct, path, StatementParse::lines(rows, *layout));
    if (!confirmImport(preview))
        return;
    // The final message reports the number commit returns and the preview's duplicate count. For
    // example, 12 rows with 2 already stored would give 10 and 2.
    const int stored = StatementImport::commit(preview, currentUser(), QDateTime::currentDateTime());
    Refresh();
    Messages::current().information(this, QStringLiteral("导入成功，共导入 %1 条，跳过已导入的 %2 条").arg(stored).arg(preview.duplicates), hint);
}

void TfrmYinHangDuiZhang::btnAddLineClick()
{
    const QString acct = requireAccount();
    StatementLine l;
    // A new line starts at midnight UTC on the range's end date. The user changes it in the edit
    // dialog.
    l.when = QDateTime(EditTo->date(), QTime(0, 0), Qt::UTC);
    if (!editLine(l))
        return;
    ReconcileLists::addLine(acct, l, currentUser(), QDateTime::currentDateTime());
    Refresh();
}

void TfrmYinHangDuiZhang::btnEditLineClick()
{
    // Editing works on the current row only, not on the multi-selection, and shows a hint when
    // there is no current row.
    if (Lines.currentRow() < 0) {
        Messages::current().information(this, QStringLiteral("请选择要修改的对账单记录"), hint);
        return;
    }
    const qint64 key = Lines.valueAt(Lines.currentRow(), 0).toLongLong();
    // The line is fetched again by its key, so the editor starts from the stored values rather
    // than the grid's.
    StatementLine l = ReconcileLists::line(key);
    if (!editLine(l))
        return;
    ReconcileLists::updateLine(key, l);
    Refresh();
}

void TfrmYinHangDuiZhang::btnDeleteLineClick()
{
    const QVector<qint64> keys = selectedKeys(GridLines);
    if (keys.isEmpty())
        return;
    // The confirmation gives the number of keys about to be deleted. Declining leaves everything
    // as it was.
    if (!Messages::current().question(this, QStringLiteral("确定要删除所选的 %1 条对账单记录吗？").arg(keys.size()),
                                      QStringLiteral("系统提示")))
        return;
    ReconcileLists::deleteLines(keys);
    Refresh();
}

void TfrmYinHangDuiZhang::btnAutoMatchClick()
{
    // autoReconcile returns the number of pairs it made, and that number is shown after the
    // reload.
    const int made = Matching::autoReconcile(requireAccount(), EditFrom->date(), EditTo->date(), SpinDays->value(), currentUser(),
                                             QDateTime::currentDateTime());
    Refresh();
    Messages::current().information(this, QStringLiteral("自动对账完成，新对上 %1 笔").arg(made), hint);
}

void TfrmYinHangDuiZhang::btnHandMatchClick()
{
    const QString acct = requireAccount();
    // An AppError from pairByHand is shown to the user as a message instead of being passed on,
    // and the grids are not reloaded.
    try {
        Matching::pairByHand(acct, selectedKeys(GridEntries), selectedKeys(GridLines), currentUser(), QDateTime::currentDateTime());
    } catch (const AppError& e) {
        Messages::current().information(this, e.message(), hint);
        return;
    }
    Refresh();
}

void TfrmYinHangDuiZhang::btnUnmatchClick()
{
    const int undone = Matching::unpair(selectedKeys(GridEntries), selectedKeys(GridLines));
    // Zero undone means none of the selected rows was paired. The user is told so, and the grids
    // are not reloaded.
    if (undone == 0) {
        Messages::current().information(this, QStringLiteral("所选记录没有对账"), hint);
        return;
    }
    Refresh();
}

void TfrmYinHangDuiZhang::btnReconciliationClick()
{
    // Opens the modal reconciliation statement for the account as of the range's end date.
    TfrmYinHangTiaoJieBiao dlg(requireAccount(), EditTo->date(), this);
    dlg.exec();
}
