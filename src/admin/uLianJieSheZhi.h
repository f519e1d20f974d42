#pragma once
// The connection settings dialog "连接设置": where this PC keeps its books, the embedded file
// (the default) or a PostgreSQL server; trying the server, initialising an empty server database,
// copying this PC's books file into it.
// The work is ServerSetup's; the window only gathers what is typed.
#include "ServerSettings.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TfrmLianJieSheZhi : public QDialog {
    Q_OBJECT
public:
    // Shows the settings kept in `settingsPath`; 确定 keeps the typed ones there and the password in
    // `passwordPath`.
    TfrmLianJieSheZhi(QWidget* owner, const QString& settingsPath = ServerSettingsStore::defaultPath(),
                      const QString& passwordPath = defaultPasswordPath());
    static QString defaultPasswordPath();

    // The settings as typed.
    ServerSettings typed() const;
    void btnTestClick();
    void btnInitialiseClick();
    // "导入本机数据": a RARU.DLL picked by the user goes into the typed server database.
    void btnImportClick();
    void btnOKClick();

    QRadioButton* rbFile;
    QRadioButton* rbServer;
    QLineEdit* edHost;
    QSpinBox* sePort;
    QLineEdit* edDatabase;
    QLineEdit* edUser;
    QLineEdit* edPassword;
    QLineEdit* edConnectionString;
    QPushButton* btnTest;
    QPushButton* btnInitialise;
    QPushButton* btnImport;
    QProgressBar* importProgress;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void show(const ServerSettings& settings);
    void enableServerFields();
    QString settingsPath_;
    QString passwordPath_;
};
