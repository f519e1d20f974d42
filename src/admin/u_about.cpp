/*
 * Builds the modal about box: a painted picture of a ledger and a stack of coins on the left, and
 * on the right the program name, build line, web and mail links and where the books are kept, with
 * one button that closes it. picture() paints into a pixmap of whatever size the caller passes,
 * and the constructor fixes the label to that same size. The mail line comes from the support-mail
 * settings. The database line comes from DM, which may be null, and databaseText() formats a file
 * path so that it can wrap. The global frmabout is cleared by the destructor only while it still
 * points at this dialog.
 */
#include "u_about.h"

#include "Application.h"
#include "u_OnLineAsk.h"
#include "uDM.h"

#include <QFrame>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmabout* frmabout = nullptr;

// Every position and size is a fraction of the given size, so any size keeps the same proportions.
// The pixmap starts transparent, so whatever lies outside the rounded background shows through.
QPixmap Tfrmabout::picture(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xA6, 0xCA, 0xF0));
    sky.setColorAt(1, QColor(0xE8, 0xF1, 0xFB));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, w, h), 6, 6);

    // The ledger: a dark cover with a light page and ruled lines.
    const QRectF cover(w * 0.14, h * 0.10, w * 0.72, h * 0.50);
    p.setBrush(QColor(0x2F, 0x55, 0x8C));
    p.drawRoundedRect(cover, 4, 4);
    // The page is inset more on the left (8% of the width) than on the right (5%), which leaves a
    // strip of cover showing as a spine; at 84×190 that is about 6.7 px against 4.2 px, and 4.75
    // px at top and bottom.
    const QRectF page = cover.adjusted(w * 0.08, h * 0.025, -w * 0.05, -h * 0.025);
    p.setBrush(QColor(0xFD, 0xFB, 0xF3));
    p.drawRect(page);
    p.setPen(QPen(QColor(0xC0, 0x39, 0x2B), 1.2));
    // A vertical margin rule, drawn at 22% of the page width.
    p.drawLine(QPointF(page.left() + page.width() * 0.22, page.top()), QPointF(page.left() + page.width() * 0.22, page.bottom()));
    p.setPen(QPen(QColor(0x7F, 0xA7, 0xD6), 1));
    // Lines are ruled at every eighth of the page height, and the bound stops short of the bottom
    // edge. At 84×190 the page is 85.5 px tall and the step is about 10.7 px, so seven lines are
    // drawn and none lands on the edge.
    for (qreal y = page.top() + page.height() / 8; y < page.bottom() - 2; y += page.height() / 8)
        p.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));

    // A stack of coins below the ledger.
    const qreal cw = w * 0.56, ch = h * 0.06;
    // The coins are centred horizontally: at width 84 each is about 47 px wide and starts about
    // 18.5 px in.
    const qreal cx = (w - cw) / 2;
    for (int i = 0; i < 4; ++i) {
        // Each coin sits three quarters of a coin height above the one before, so the coins
        // overlap. Later coins paint over earlier ones, so the highest coin is drawn last and
        // appears on top; at height 190 the bottom coin starts at 163.4 and each step is about 8.6
        // px.
        const qreal y = h * 0.86 - i * ch * 0.75;
        QLinearGradient gold(cx, 0, cx + cw, 0);
        gold.setColorAt(0, QColor(0xC8, 0x9B, 0x2C));
        gold.setColorAt(0.5, QColor(0xF5, 0xD2, 0x6B));
        gold.setColorAt(1, QColor(0xB7, 0x86, 0x1F));
        p.setPen(QPen(QColor(0x8A, 0x63, 0x12), 1));
        p.setBrush(gold);
        p.drawEllipse(QRectF(cx, y, cw, ch));
    }
    return pm;
}

Tfrmabout::Tfrmabout(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("关于"));

    Image1 = new QLabel(this);
    // The label is fixed to the pixmap's own size, so the whole picture shows with no spare room
    // around it.
    Image1->setPixmap(picture(QSize(84, 190)));
    Image1->setFixedSize(84, 190);
    Image1->setAccessibleName(QStringLiteral("账本图标"));

    StaticText1 = new QLabel(QStringLiteral("rivizivid"), this);
    QFont nameFont = StaticText1->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    StaticText1->setFont(nameFont);
    StaticText1->setStyleSheet(QStringLiteral("color: grey;"));
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    StaticText2 = new QLabel(QStringLiteral("版本 V2.0 Build(20240324)"), this);
    makerLine = new QLabel(QStringLiteral("版权所有 (C) 2023-2024 rivizivid 软件工作室"), this);
    webLine = new QLabel(QStringLiteral("网址：<a href=\"https://www.example.com/\">https://www.example.com/</a>"), this);
    // The same build setting as the status bar and the consultation's receiving mailbox.
    const QString mailbox = SupportMail::settings().to.toHtmlEscaped();
    // With no receiving address configured, the line shows SupportMail::shownAddress() as plain
    // text instead of a mailto link. The configured address is HTML-escaped first because the
    // label is switched to rich text just below.
    mailLine = new QLabel(mailbox.isEmpty() ? QStringLiteral("邮箱：") + SupportMail::shownAddress()
                                            : QStringLiteral("邮箱：<a href=\"mailto:%1\">%1</a>").arg(mailbox),
                          this);
    // Both lines carry links, so they are set to rich text, made clickable, and hand the link to
    // the system when clicked.
    for (QLabel* l : {webLine, mailLine}) {
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        l->setOpenExternalLinks(true);
    }
    // DM may be null at this point. When DM reports a server name, that name is shown instead of a
    // file path.
    const QString server = DM ? DM->BooksServer() : QString();
    databaseLine = new QLabel(server.isEmpty() ? databaseText(DM ? DM->DatabasePath() : QString())
                                               : QStringLiteral("数据库服务器：") + server,
                              this);
    databaseLine->setWordWrap(true);
    // The text is made selectable so the path or server name can be copied.
    databaseLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Bevel2 = new QFrame(this);
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Sunken);
    RzButton1 = new QPushButton(QStringLiteral("确定"), this);
    RzButton1->setDefault(true);
    RzButton1->setAutoDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(StaticText1);
    text->addWidget(Bevel1);
    text->addWidget(StaticText2);
    text->addSpacing(10);
    text->addWidget(makerLine);
    text->addWidget(webLine);
    text->addWidget(mailLine);
    text->addSpacing(6);
    text->addWidget(databaseLine);
    text->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(10);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzButton1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Bevel2);
    all->addLayout(buttons);
    setFixedSize(400, 310);

    onSignal(RzButton1, &QPushButton::clicked, this, [this] { RzButton1Click(); });
}

QString Tfrmabout::databaseText(const QString& path)
{
    // A zero-width space after each separator lets the label wrap a long path between folders.
    QString shown = QDir::toNativeSeparators(path);
    // For example, D:\账\cash.db gets a zero-width space after each of its two backslashes, so it
    // can break after either one. An empty path leaves only the caption.
    shown.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    return QStringLiteral("数据库文件：") + shown;
}

Tfrmabout::~Tfrmabout()
{
    // The global is cleared only when it refers to this dialog, so a different instance stored
    // there is left alone.
    if (frmabout == this)
        frmabout = nullptr;
}

void Tfrmabout::RzButton1Click() { close(); }
