/*
 * Builds the connection settings dialog, fills it from the settings file and hands each button's
 * work to ServerSetup with the fields as `typed` reads them. The password box starts empty on
 * every opening, because the loaded settings carry no password. Initialise and import report
 * failures through runGuarded. 确定 closes the dialog only after the settings and password were
 * kept.
 */
#include "uLianJieSheZhi.h"

#include "Application.h"
#include "FileDialogs.h"
#include "Messages.h"
#include "PgPass.h"
#include "ServerSetup.h"
#include "u_DBbak.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmLianJieSheZhi::TfrmLianJieSheZhi(QWidget* owner, const QString& settingsPath, const QString& passwordPath)
    : QDialog(owner), settingsPath_(settingsPath), passwordPath_(passwordPath)
{
    setObjectName(QStringLiteral("frmLianJieSheZhi"));
    setWindowTitle(QStringLiteral("连接设置"));

    rbFile = new QRadioButton(QStringLiteral("本机数据文件"), this);
    rbServer = new QRadioButton(QStringLiteral("服务器"), this);
    edHost = new QLineEdit(this);
    sePort = new QSpinBox(this);
    // 1 to 65535 is the range of TCP ports; with no arrow buttons, the port is typed.
    sePort->setRange(1, 65535);
    sePort->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edDatabase = new QLineEdit(this);
    edUser = new QLineEdit(this);
    edPassword = new QLineEdit(this);
    edPassword->setEchoMode(QLineEdit::Password);
    edConnectionString = new QLineEdit(this);
    edConnectionString->setPlaceholderText(QStringLiteral("可选：连接串、URI 或 service=名称"));
    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnInitialise = new QPushButton(QStringLiteral("初始化服务器数据库"), this);
    btnImport = new QPushButton(QStringLiteral("导入本机数据"), this);
    importProgress = new QProgressBar(this);
    importProgress->setTextVisible(false);
    importProgress->setValue(0);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // No auto-default, so Enter in a text field cannot press 初始化 or 导入 by accident.
    for (QPushButton* b : {btnTest, btnInitialise, btnImport, btnOK, btnCancel})
        b->setAutoDefault(false);

    auto* choice = new QHBoxLayout;
    choice->addWidget(rbFile);
    choice->addWidget(rbServer);
    choice->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器地址："), edHost);
    form->addRow(QStringLiteral("端口："), sePort);
    form->addRow(QStringLiteral("数据库名："), edDatabase);
    form->addRow(QStringLiteral("用户名："), edUser);
    form->addRow(QStringLiteral("密码："), edPassword);
    form->addRow(QStringLiteral("连接字符串："), edConnectionString);
    auto* serverButtons = new QHBoxLayout;
    serverButtons->addWidget(btnTest);
    serverButtons->addWidget(btnInitialise);
    serverButtons->addWidget(btnImport);
    serverButtons->addStretch();
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(btnOK);
    closing->addWidget(btnCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(choice);
    all->addLayout(form);
    all->addLayout(serverButtons);
    all->addWidget(importProgress);
    all->addLayout(closing);
    edHost->setMinimumWidth(260);

    // One handler is enough: in an exclusive pair, rbServer toggles whenever either radio button
    // is chosen.
    onSignal(rbServer, &QRadioButton::toggled, this, [this] { enableServerFields(); });
    onSignal(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });
    onSignal(btnInitialise, &QPushButton::clicked, this, [this] { btnInitialiseClick(); });
    onSignal(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    onSignal(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    onSignal(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Loads the kept settings, so the dialog opens as last saved.
    show(ServerSettingsStore::load(settingsPath_));
}

QString TfrmLianJieSheZhi::defaultPasswordPath() { return PgPass::defaultPath(); }

void TfrmLianJieSheZhi::show(const ServerSettings& s)
{
    (s.useServer ? rbServer : rbFile)->setChecked(true);
    edHost->setText(s.host);
    sePort->setValue(s.port);
    edDatabase->setText(s.database);
    edUser->setText(s.user);
    edConnectionString->setText(s.connectionString);
    // Called directly because setChecked on a button that already has that state emits no toggled,
    // which would leave the fields' enabled state out of date.
    enableServerFields();
}

void TfrmLianJieSheZhi::enableServerFields()
{
    const bool server = rbServer->isChecked();
    // The buttons and the progress bar follow the choice too, so no server action can start while
    // the file is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{edHost, sePort, edDatabase, edUser, edPassword, edConnectionString,
                                                      btnTest, btnInitialise, btnImport, importProgress})
        w->setEnabled(server);
}

ServerSettings TfrmLianJieSheZhi::typed() const
{
    ServerSettings s;
    s.useServer = rbServer->isChecked();
    s.host = edHost->text().trimmed();
    s.port = sePort->value();
    s.database = edDatabase->text().trimmed();
    s.user = edUser->text().trimmed();
    s.connectionString = edConnectionString->text().trimmed();
    return s;
}

void TfrmLianJieSheZhi::btnTestClick()
{
    // testConnection catches its own AppError and returns a text in those cases, so the result is
    // shown as information without runGuarded.
    Messages::current().information(this, ServerSetup::testConnection(typed(), edPassword->text()), windowTitle());
}

void TfrmLianJieSheZhi::btnInitialiseClick()
{
    // Declining the question returns before any connection is made.
    if (!Messages::current().question(this, QStringLiteral("在服务器数据库中建立账簿（只用于空的数据库）？"), windowTitle()))
        return;
    // The success message appears only when runGuarded reports that initialise finished without an
    // error.
    if (runGuarded([this] { ServerSetup::initialise(typed(), edPassword->text()); }))
        Messages::current().information(this, QStringLiteral("服务器数据库已初始化"), windowTitle());
}

void TfrmLianJieSheZhi::btnImportClick()
{
    const QString file = FileDialogs::current().openFile(this, QStringLiteral("导入本机数据"),
                                                         QStringLiteral("数据库文件 (*.DLL);;所有文件 (*)"));
    // An empty name means the user cancelled the picker, so the import does not start.
    if (file.isEmpty())
        return;
    // Reset first, so a bar left full by an earlier import does not look finished.
    importProgress->setValue(0);
    // Captured by reference because `file` is a local; progressOf moves the bar in thousandths,
    // 500 for half the rows.
    if (runGuarded([&] { ServerSetup::importLocal(typed(), edPassword->text(), file, Tfrm_DBbak::progressOf(importProgress)); }))
        Messages::current().information(this, QStringLiteral("本机数据已导入服务器"), windowTitle());
}

void TfrmLianJieSheZhi::btnOKClick()
{
    // When keeping fails, the dialog stays open with what was typed, so it can be corrected.
    if (runGuarded([this] { ServerSetup::keep(typed(), edPassword->text(), settingsPath_, passwordPath_); }))
        accept();
}
